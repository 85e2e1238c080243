#include "game/feedback/sounds.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/audio/synth.h"
#include "engine/core/workers.h"

namespace rimshot::scenes::sounds {

namespace synth = engine::synth;

namespace {

// The tap on the ball: a round, punchy "pock", a falling body with a short bright attack.
synth::Buffer knock() {
    synth::Buffer b = synth::sweep(synth::Wave::Sine, 340, 120, 0.13f, 1.f);
    synth::apply_decay(b, 0.03f);
    synth::Buffer body = synth::sweep(synth::Wave::Triangle, 680, 260, 0.05f, 0.35f);
    synth::apply_decay(body, 0.012f);
    synth::fade_out(body, 0.02f);
    synth::add(b, body);
    synth::Buffer click = synth::noise(0.012f, 0.6f, 7);
    synth::low_pass(click, 4500);
    synth::fade_out(click, 0.01f);
    synth::add(b, click, 0.5f);
    synth::fade_in(b, 0.0008f);
    synth::fade_out(b, 0.03f);
    synth::normalize(b, 0.9f);
    return b;
}

// The ball on the floor or the ice: low and soft, a thud more felt than heard.
synth::Buffer ground() {
    synth::Buffer b = synth::sweep(synth::Wave::Sine, 150, 55, 0.2f, 1.f);
    synth::apply_decay(b, 0.05f);
    synth::Buffer thud = synth::noise(0.06f, 0.5f, 11);
    synth::low_pass(thud, 500);
    synth::low_pass(thud, 500);
    synth::apply_decay(thud, 0.015f);
    synth::fade_out(thud, 0.03f);
    synth::add(b, thud, 0.8f);
    synth::fade_in(b, 0.002f);
    synth::fade_out(b, 0.04f);
    synth::normalize(b, 0.85f);
    return b;
}

// A wall or a rim: a short wooden "tok" with a little ring, brighter than the knock.
synth::Buffer bounce() {
    synth::Buffer b = synth::sweep(synth::Wave::Sine, 820, 560, 0.1f, 0.8f);
    synth::apply_decay(b, 0.018f);
    synth::Buffer ring = synth::sine(1730, 0.1f, 0.18f);
    synth::apply_decay(ring, 0.025f);
    synth::fade_out(ring, 0.03f);
    synth::add(b, ring);
    synth::Buffer tick = synth::noise(0.008f, 0.5f, 23);
    synth::high_pass(tick, 2000);
    synth::fade_out(tick, 0.006f);
    synth::add(b, tick, 0.6f);
    synth::fade_in(b, 0.0008f);
    synth::fade_out(b, 0.02f);
    synth::normalize(b, 0.8f);
    return b;
}

// Perfect mode: a quick rising arpeggio of soft bells (G, B, E an octave and a sixth up).
synth::Buffer chime() {
    synth::Buffer b;
    const float notes[] = {784.f, 988.f, 1319.f};
    for (int i = 0; i < 3; ++i) {
        const float f = notes[i];
        synth::Buffer n = synth::sine(f, 0.5f, 0.6f);
        synth::Buffer partial = synth::sine(f * 2.01f, 0.5f, 0.12f);
        synth::apply_decay(partial, 0.06f);
        synth::add(n, partial);
        synth::add(n, synth::sine(f * 3.f, 0.5f, 0.04f));
        synth::apply_adsr(n, {0.008f, 0.09f, 0.35f, 0.32f});
        synth::add(b, n, 1.f, 0.075f * float(i));
    }
    synth::fade_out(b, 0.06f);
    synth::normalize(b, 0.8f);
    return b;
}

// A new best: two bright rising steps and a held major chord under a soft shimmer, warmer
// and longer than the perfect chime, so the moment is heard once and not mistaken for it.
synth::Buffer fanfare() {
    synth::Buffer b;
    const float steps[] = {659.f, 880.f};
    for (int i = 0; i < 2; ++i) {
        synth::Buffer n = synth::sine(steps[i], 0.16f, 0.5f);
        synth::add(n, synth::sine(steps[i] * 2.f, 0.16f, 0.1f));
        synth::apply_adsr(n, {0.006f, 0.05f, 0.5f, 0.08f});
        synth::add(b, n, 1.f, 0.09f * float(i));
    }
    const float chord[] = {1047.f, 1319.f, 1568.f};
    for (float f : chord) {
        synth::Buffer n = synth::sine(f, 0.55f, 0.32f);
        synth::Buffer partial = synth::sine(f * 2.005f, 0.55f, 0.06f);
        synth::apply_decay(partial, 0.12f);
        synth::add(n, partial);
        synth::apply_adsr(n, {0.01f, 0.12f, 0.45f, 0.3f});
        synth::add(b, n, 1.f, 0.18f);
    }
    synth::Buffer shimmer = synth::noise(0.4f, 0.12f, 61);
    synth::high_pass(shimmer, 6000);
    synth::apply_adsr(shimmer, {0.05f, 0.1f, 0.4f, 0.2f});
    synth::add(b, shimmer, 1.f, 0.18f);
    synth::fade_in(b, 0.001f);
    synth::fade_out(b, 0.08f);
    synth::normalize(b, 0.8f);
    return b;
}

// The ice block breaking: a crunch of bright noise, a few cracks after it, and a glassy
// tinkle on top.
synth::Buffer ice_break() {
    // It plays at a quarter volume, so the clip itself is dense: a crunch that holds for a
    // moment rather than a single spike, softly saturated so its crackling tail stands up to
    // the first crunch and the break is heard over the knock that caused it.
    synth::Buffer b = synth::noise(0.16f, 1.f, 31);
    synth::high_pass(b, 1500);
    synth::apply_decay(b, 0.05f);
    synth::fade_out(b, 0.06f);
    const float cracks[] = {0.035f, 0.07f, 0.12f, 0.18f};
    for (int i = 0; i < 4; ++i) {
        synth::Buffer c = synth::noise(0.03f, 0.9f - 0.15f * float(i), 41 + uint64_t(i));
        synth::high_pass(c, 2500);
        synth::apply_decay(c, 0.008f);
        synth::fade_in(c, 0.0005f);
        synth::fade_out(c, 0.015f);
        synth::add(b, c, 1.f, cracks[i]);
    }
    synth::normalize(b, 1.f);
    for (float& v : b) v = std::tanh(2.5f * v);
    synth::normalize(b, 0.7f);
    // The glassy tinkle and the block's short body, kept clean on top.
    const float pings[] = {2640.f, 3520.f, 3135.f};
    for (int i = 0; i < 3; ++i) {
        synth::Buffer p = synth::sine(pings[i], 0.22f, 0.3f);
        synth::apply_decay(p, 0.045f);
        synth::fade_in(p, 0.001f);
        synth::fade_out(p, 0.06f);
        synth::add(b, p, 1.f, 0.02f + 0.05f * float(i));
    }
    synth::Buffer body = synth::sweep(synth::Wave::Sine, 420, 180, 0.08f, 0.5f);
    synth::apply_decay(body, 0.02f);
    synth::fade_out(body, 0.03f);
    synth::add(b, body);
    synth::fade_in(b, 0.001f);
    synth::fade_out(b, 0.05f);
    synth::normalize(b, 0.85f);
    return b;
}

// A basket (off the rim and in): the net's rustle, a breath of filtered noise that swells and
// falls away, with a soft low "fff" under it so it is felt as well as heard.
synth::Buffer rim_in() {
    synth::Buffer b = synth::noise(0.26f, 1.f, 71);
    synth::high_pass(b, 1800);
    synth::low_pass(b, 7000);
    synth::low_pass(b, 7000);
    synth::apply_adsr(b, {0.05f, 0.06f, 0.55f, 0.14f});
    synth::Buffer body = synth::noise(0.2f, 0.6f, 73);
    synth::low_pass(body, 900);
    synth::high_pass(body, 250);
    synth::apply_adsr(body, {0.03f, 0.05f, 0.5f, 0.1f});
    synth::add(b, body);
    synth::fade_out(b, 0.04f);
    synth::normalize(b, 0.8f);
    return b;
}

// A clean basket, nothing but net: a soft airy "shhff" that sweeps down through the mesh.
// Two breaths of noise, a bright one high in the net and a softer one below it, whose band
// slides downwards as the ball drops through, with a faint low flutter of the cords at its end.
synth::Buffer swish() {
    constexpr float kLength = 0.34f;
    synth::Buffer b = synth::noise(kLength, 1.f, 107);
    // The band slides down: the upper edge falls from 9 to 4 kHz over the sound, by pieces.
    constexpr int kPieces = 8;
    const size_t n = b.size();
    synth::Buffer out(n, 0.f);
    for (int i = 0; i < kPieces; ++i) {
        synth::Buffer piece = b;
        const float k = float(i) / float(kPieces - 1);
        synth::high_pass(piece, 2400.f - 1400.f * k);
        synth::low_pass(piece, 9000.f - 5000.f * k);
        // Each piece sounds over its own stretch of the length, overlapping its neighbours.
        const float mid = (float(i) + 0.5f) / float(kPieces);
        for (size_t j = 0; j < n; ++j) {
            const float t = float(j) / float(n);
            const float w = std::max(0.f, 1.f - std::fabs(t - mid) * float(kPieces) * 0.75f);
            out[j] += piece[j] * w;
        }
    }
    synth::apply_adsr(out, {0.04f, 0.08f, 0.6f, 0.16f});
    synth::Buffer low = synth::noise(0.22f, 0.5f, 109);
    synth::low_pass(low, 700);
    synth::high_pass(low, 180);
    synth::apply_adsr(low, {0.05f, 0.05f, 0.5f, 0.1f});
    synth::add(out, low, 1.f, 0.1f);
    synth::fade_in(out, 0.002f);
    synth::fade_out(out, 0.05f);
    synth::normalize(out, 0.8f);
    return out;
}

// A basket in perfect mode: the basket's rustle, brighter, with a glint of two high bells on top.
synth::Buffer swish_perfect() {
    synth::Buffer b = synth::noise(0.3f, 1.f, 79);
    synth::high_pass(b, 2600);
    synth::low_pass(b, 9000);
    synth::apply_adsr(b, {0.04f, 0.06f, 0.5f, 0.16f});
    synth::gain(b, 0.7f);
    const float glints[] = {2093.f, 2637.f};
    for (int i = 0; i < 2; ++i) {
        synth::Buffer g = synth::sine(glints[i], 0.26f, 0.35f);
        synth::apply_decay(g, 0.05f);
        synth::fade_in(g, 0.002f);
        synth::fade_out(g, 0.05f);
        synth::add(b, g, 1.f, 0.03f + 0.05f * float(i));
    }
    synth::fade_out(b, 0.04f);
    synth::normalize(b, 0.8f);
    return b;
}

// One combo step: a short plucked marimba note, C, E and G of the fifth octave as the combo
// climbs to perfect mode (whose chime goes on from G).
synth::Buffer combo_step(float f) {
    synth::Buffer b = synth::sine(f, 0.22f, 0.8f);
    synth::apply_decay(b, 0.06f);
    synth::Buffer over = synth::sine(f * 4.f, 0.05f, 0.2f);
    synth::apply_decay(over, 0.01f);
    synth::add(b, over);
    synth::Buffer octave = synth::sine(f * 2.f, 0.22f, 0.18f);
    synth::apply_decay(octave, 0.04f);
    synth::add(b, octave);
    synth::fade_in(b, 0.001f);
    synth::fade_out(b, 0.05f);
    synth::normalize(b, 0.8f);
    return b;
}
synth::Buffer combo_1() { return combo_step(523.f); }
synth::Buffer combo_2() { return combo_step(659.f); }
synth::Buffer combo_3() { return combo_step(784.f); }

// A booster caught: a rising bubbly "bloop" and a sparkle as the new ball appears.
synth::Buffer booster() {
    synth::Buffer b = synth::sweep(synth::Wave::Triangle, 380, 1250, 0.18f, 0.8f);
    synth::apply_adsr(b, {0.005f, 0.05f, 0.6f, 0.08f});
    synth::Buffer pop = synth::sweep(synth::Wave::Sine, 900, 1800, 0.08f, 0.5f);
    synth::apply_decay(pop, 0.025f);
    synth::fade_out(pop, 0.02f);
    synth::add(b, pop, 1.f, 0.12f);
    const float sparks[] = {2349.f, 2794.f, 3136.f};
    for (int i = 0; i < 3; ++i) {
        synth::Buffer s = synth::sine(sparks[i], 0.12f, 0.18f);
        synth::apply_decay(s, 0.03f);
        synth::fade_in(s, 0.001f);
        synth::fade_out(s, 0.03f);
        synth::add(b, s, 1.f, 0.14f + 0.035f * float(i));
    }
    synth::fade_in(b, 0.001f);
    synth::fade_out(b, 0.04f);
    synth::normalize(b, 0.8f);
    return b;
}

// The run is over: three soft notes falling down the triad (G, E, C an octave below the
// combo steps), the last one held and fading, unhurried rather than harsh.
synth::Buffer game_over() {
    synth::Buffer b;
    const float notes[] = {392.f, 330.f, 262.f};
    const float lengths[] = {0.22f, 0.22f, 0.5f};
    for (int i = 0; i < 3; ++i) {
        synth::Buffer n = synth::triangle(notes[i], lengths[i], 0.7f);
        synth::add(n, synth::sine(notes[i] * 2.f, lengths[i], 0.12f));
        synth::low_pass(n, 2500);
        synth::apply_adsr(n, {0.01f, 0.08f, 0.55f, i == 2 ? 0.35f : 0.1f});
        synth::add(b, n, 1.f, 0.16f * float(i));
    }
    synth::fade_out(b, 0.08f);
    synth::normalize(b, 0.8f);
    return b;
}

// A level passed: a quick bright run up the triad to the octave, the top note ringing.
synth::Buffer level_pass() {
    synth::Buffer b;
    const float notes[] = {523.f, 659.f, 784.f, 1047.f};
    for (int i = 0; i < 4; ++i) {
        const float len = i == 3 ? 0.5f : 0.14f;
        synth::Buffer n = synth::sine(notes[i], len, 0.6f);
        synth::add(n, synth::triangle(notes[i] * 2.f, len, 0.08f));
        synth::apply_adsr(n, {0.005f, 0.05f, 0.5f, i == 3 ? 0.3f : 0.06f});
        synth::add(b, n, 1.f, 0.075f * float(i));
    }
    synth::Buffer shimmer = synth::noise(0.35f, 0.08f, 83);
    synth::high_pass(shimmer, 6500);
    synth::apply_adsr(shimmer, {0.04f, 0.1f, 0.4f, 0.18f});
    synth::add(b, shimmer, 1.f, 0.225f);
    synth::fade_out(b, 0.06f);
    synth::normalize(b, 0.8f);
    return b;
}

// A level failed: two notes sliding down a semitone each, muted and a little sad.
synth::Buffer level_fail() {
    synth::Buffer b;
    const float from[] = {440.f, 349.f};
    for (int i = 0; i < 2; ++i) {
        const float len = i == 1 ? 0.42f : 0.2f;
        synth::Buffer n = synth::sweep(synth::Wave::Triangle, from[i], from[i] * 0.94f, len, 0.7f);
        synth::low_pass(n, 1800);
        synth::apply_adsr(n, {0.01f, 0.06f, 0.6f, i == 1 ? 0.28f : 0.08f});
        synth::add(b, n, 1.f, 0.2f * float(i));
    }
    synth::fade_out(b, 0.06f);
    synth::normalize(b, 0.8f);
    return b;
}

// A challenge reached: a clear two-note bell, "ding-ding", a fourth apart.
synth::Buffer challenge() {
    synth::Buffer b;
    const float notes[] = {1175.f, 1568.f};
    for (int i = 0; i < 2; ++i) {
        synth::Buffer n = synth::sine(notes[i], 0.42f, 0.6f);
        synth::Buffer partial = synth::sine(notes[i] * 2.76f, 0.42f, 0.1f);
        synth::apply_decay(partial, 0.04f);
        synth::add(n, partial);
        synth::apply_decay(n, 0.12f);
        synth::fade_in(n, 0.002f);
        synth::fade_out(n, 0.06f);
        synth::add(b, n, 1.f, 0.11f * float(i));
    }
    synth::fade_out(b, 0.05f);
    synth::normalize(b, 0.8f);
    return b;
}

// A skin unlocked: a sparkling upward sweep that opens onto a soft major chord.
synth::Buffer skin_unlock() {
    synth::Buffer b = synth::noise(0.2f, 0.25f, 89);
    synth::high_pass(b, 5000);
    synth::apply_adsr(b, {0.12f, 0.04f, 0.3f, 0.05f});
    synth::Buffer rise = synth::sweep(synth::Wave::Sine, 600, 1400, 0.16f, 0.4f);
    synth::apply_adsr(rise, {0.02f, 0.05f, 0.7f, 0.05f});
    synth::add(b, rise);
    const float chord[] = {880.f, 1109.f, 1319.f};
    for (float f : chord) {
        synth::Buffer n = synth::sine(f, 0.45f, 0.3f);
        synth::add(n, synth::sine(f * 2.f, 0.45f, 0.05f));
        synth::apply_adsr(n, {0.01f, 0.1f, 0.45f, 0.28f});
        synth::add(b, n, 1.f, 0.15f);
    }
    synth::fade_in(b, 0.001f);
    synth::fade_out(b, 0.06f);
    synth::normalize(b, 0.8f);
    return b;
}

// A press outside the tap area: a short low double buzz, dull and soft, a "nuh-uh".
synth::Buffer wrong_tap() {
    synth::Buffer b;
    for (int i = 0; i < 2; ++i) {
        synth::Buffer n = synth::square(180.f - 20.f * float(i), 0.07f, 0.6f, 0.4f);
        synth::low_pass(n, 900);
        synth::low_pass(n, 900);
        synth::apply_adsr(n, {0.004f, 0.02f, 0.7f, 0.03f});
        synth::add(b, n, 1.f, 0.09f * float(i));
    }
    synth::fade_out(b, 0.01f);
    // A held square is dense: at the others' peak it would be far the loudest clip.
    synth::normalize(b, 0.36f);
    return b;
}

// The slowed look: a soft airy whoosh whose pitch sinks as time slows (in) or climbs as it
// speeds back up (out).
synth::Buffer slow_whoosh(float from, float to, float seconds, uint64_t seed) {
    synth::Buffer b = synth::noise(seconds, 0.5f, seed);
    synth::low_pass(b, 1400);
    synth::high_pass(b, 200);
    synth::Buffer tone = synth::sweep(synth::Wave::Sine, from, to, seconds, 0.5f);
    synth::add(b, tone);
    synth::apply_adsr(b, {seconds * 0.35f, 0.05f, 0.7f, seconds * 0.45f});
    synth::normalize(b, 0.8f);
    return b;
}
synth::Buffer slow_in() { return slow_whoosh(520, 180, 0.42f, 97); }
synth::Buffer slow_out() { return slow_whoosh(200, 560, 0.3f, 101); }

// The interface click: tiny, dry and high, so it never sounds like the game.
synth::Buffer click() {
    synth::Buffer b = synth::sweep(synth::Wave::Sine, 2100, 1400, 0.035f, 0.8f);
    synth::apply_decay(b, 0.007f);
    synth::Buffer t = synth::noise(0.004f, 0.4f, 53);
    synth::high_pass(t, 3000);
    synth::fade_out(t, 0.002f);
    synth::add(b, t);
    synth::fade_in(b, 0.0005f);
    synth::fade_out(b, 0.01f);
    synth::normalize(b, 0.75f);
    return b;
}

using ClipRef = std::shared_ptr<engine::AudioClip>;

// Every clip with its slot (the click has none), each made on its own, so that the workers make
// them side by side and a start waits for the longest one only.
struct Recipe {
    int slot;  // -1: the interface click
    const char* name;
    synth::Buffer (*make)();
};
constexpr Recipe kRecipes[] = {
    {kKnock, "knock", knock},
    {kGround, "ground", ground},
    {kBounce, "bounce", bounce},
    {kPerfect, "perfect", chime},
    {kIceBreak, "ice_break", ice_break},
    {kNewBest, "new_best", fanfare},
    {kBasket, "basket", rim_in},
    {kBasketPerfect, "basket_perfect", swish_perfect},
    {kCombo1, "combo_1", combo_1},
    {kCombo2, "combo_2", combo_2},
    {kCombo3, "combo_3", combo_3},
    {kBooster, "booster", booster},
    {kGameOver, "game_over", game_over},
    {kLevelPass, "level_pass", level_pass},
    {kLevelFail, "level_fail", level_fail},
    {kChallenge, "challenge", challenge},
    {kSkinUnlock, "skin_unlock", skin_unlock},
    {kWrongTap, "wrong_tap", wrong_tap},
    {kSlowIn, "slow_in", slow_in},
    {kSlowOut, "slow_out", slow_out},
    {kSwish, "swish", swish},
    {-1, "click", click},
};
constexpr size_t kRecipeCount = sizeof kRecipes / sizeof kRecipes[0];

// The mix's last step for every clip: its peak brought down to the ceiling (a clip already
// under it keeps its level).
synth::Buffer mixed(synth::Buffer b) {
    const float p = synth::peak(b);
    if (p > kPeakCeiling) synth::gain(b, kPeakCeiling / p);
    return b;
}

std::function<ClipRef()> maker(const Recipe& r) {
    return [&r] { return synth::make_clip(r.name, mixed(r.make())); };
}

// The process's clips, made once: on the application's workers when prepare() asked first, else
// by the first asker.
engine::Once<ClipRef>& clip(size_t i) {
    static engine::Once<ClipRef> made[kRecipeCount];
    return made[i];
}

}  // namespace

void prepare(engine::App& app) {
    for (size_t i = 0; i < kRecipeCount; ++i) clip(i).make_soon(app.module<engine::Workers>(), maker(kRecipes[i]));
}

std::shared_ptr<engine::AudioClip> game_clip(int slot) {
    if (slot < 0 || slot >= kSlotCount) return nullptr;
    for (size_t i = 0; i < kRecipeCount; ++i)
        if (kRecipes[i].slot == slot) return clip(i).get(maker(kRecipes[i]));
    return nullptr;
}

int clips_made() {
    int n = 0;
    for (size_t i = 0; i < kRecipeCount; ++i) n += clip(i).ready() ? 1 : 0;
    return n;
}

std::vector<std::shared_ptr<engine::AudioClip>> make_game_clips() {
    std::vector<ClipRef> game(kSlotCount);
    for (size_t i = 0; i < kRecipeCount; ++i)
        if (kRecipes[i].slot >= 0) game[size_t(kRecipes[i].slot)] = clip(i).get(maker(kRecipes[i]));
    return game;
}

std::shared_ptr<engine::AudioClip> make_click() {
    for (size_t i = 0; i < kRecipeCount; ++i)
        if (kRecipes[i].slot < 0) return clip(i).get(maker(kRecipes[i]));
    return nullptr;
}

std::vector<NamedClip> all_clips() {
    std::vector<NamedClip> out;
    for (const auto& c : make_game_clips())
        if (c) out.push_back({c->name(), c});
    auto ui = make_click();
    out.push_back({ui->name(), ui});
    return out;
}

}  // namespace rimshot::scenes::sounds
