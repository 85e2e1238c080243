#include "game/feedback/sounds.h"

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
    {kKnock, "knock", knock},     {kGround, "ground", ground},         {kBounce, "bounce", bounce},
    {kPerfect, "perfect", chime}, {kIceBreak, "ice_break", ice_break}, {kNewBest, "new_best", fanfare},
    {-1, "click", click},
};
constexpr size_t kRecipeCount = sizeof kRecipes / sizeof kRecipes[0];

std::function<ClipRef()> maker(const Recipe& r) {
    return [&r] { return synth::make_clip(r.name, r.make()); };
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
