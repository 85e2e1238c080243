#include "scenes/core_sounds.h"

#include "engine/synth.h"

namespace rimshot::scenes {

namespace synth = engine::synth;

namespace {

// A short, round knock: a falling sine thump with a little click of filtered noise on top.
synth::Buffer knock() {
    synth::Buffer b = synth::sweep(synth::Wave::Sine, 420, 140, 0.14f, 0.9f);
    synth::apply_decay(b, 0.03f);
    synth::Buffer click = synth::noise(0.02f, 0.5f, 7);
    synth::low_pass(click, 3500);
    synth::fade_out(click, 0.015f);
    synth::add(b, click, 0.6f);
    synth::fade_in(b, 0.001f);
    synth::fade_out(b, 0.02f);
    synth::normalize(b, 0.9f);
    return b;
}

// The ball meeting the floor: low and soft.
synth::Buffer ground() {
    synth::Buffer b = synth::sweep(synth::Wave::Sine, 160, 60, 0.18f, 1.f);
    synth::apply_decay(b, 0.045f);
    synth::Buffer thud = synth::noise(0.05f, 0.4f, 11);
    synth::low_pass(thud, 600);
    synth::add(b, thud, 0.5f);
    synth::fade_in(b, 0.002f);
    synth::fade_out(b, 0.03f);
    synth::normalize(b, 0.85f);
    return b;
}

// A bounce off a wall or rim: brighter and shorter than the knock.
synth::Buffer bounce() {
    synth::Buffer b = synth::sweep(synth::Wave::Triangle, 700, 300, 0.09f, 0.8f);
    synth::apply_decay(b, 0.02f);
    synth::Buffer tick = synth::noise(0.012f, 0.4f, 23);
    synth::high_pass(tick, 1500);
    synth::add(b, tick, 0.5f);
    synth::fade_in(b, 0.001f);
    synth::fade_out(b, 0.015f);
    synth::normalize(b, 0.8f);
    return b;
}

// Perfect mode: a rising three-note chime.
synth::Buffer chime() {
    synth::Buffer b;
    const float notes[] = {784.f, 988.f, 1319.f};
    for (int i = 0; i < 3; ++i) {
        synth::Buffer n = synth::sine(notes[i], 0.45f, 0.6f);
        synth::add(n, synth::sine(notes[i] * 2, 0.45f, 0.15f));
        synth::apply_adsr(n, {0.004f, 0.08f, 0.4f, 0.3f});
        synth::add(b, n, 1.f, 0.07f * float(i));
    }
    synth::fade_out(b, 0.05f);
    synth::normalize(b, 0.8f);
    return b;
}

}  // namespace

std::vector<std::shared_ptr<engine::AudioClip>> make_core_clips() {
    std::vector<std::shared_ptr<engine::AudioClip>> clips(5);
    clips[0] = synth::make_clip("knock", knock());
    clips[1] = synth::make_clip("ground", ground());
    clips[3] = synth::make_clip("bounce", bounce());
    clips[4] = synth::make_clip("perfect", chime());
    return clips;
}

}  // namespace rimshot::scenes
