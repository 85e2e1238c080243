#pragma once
// Sounds made in code: oscillators, pitch sweeps, envelopes, one-pole filters, mixing and
// normalisation on plain float buffers, then a clip from the result. A buffer is mono, at the
// clips' 44100 Hz, with samples nominally in -1..1. Everything is deterministic: noise comes
// from its own seed, never from a shared generator, so a sound is the same on every run.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio.h"

namespace engine {

namespace synth {

constexpr int kSampleRate = AudioClip::kSampleRate;
using Buffer = std::vector<float>;

/// Samples in `seconds` (rounded to the nearest sample; 0 for negative or non-finite).
size_t frames_for(float seconds);
/// A silent buffer of that length.
Buffer silence(float seconds);

enum class Wave : uint8_t { Sine, Triangle, Square, Saw, Noise };
enum class Sweep : uint8_t { Linear, Exponential };

/// One oscillator voice. Every wave starts at 0 (phase 0) except a square, which starts high.
struct Tone {
    Wave wave = Wave::Sine;
    float seconds = 0.1f;
    /// Frequency in Hz at the start. For noise: a new random value `freq` times a second
    /// (sample-and-hold), white noise at the sample rate or above.
    float freq = 440;
    /// Frequency at the end of a pitch sweep; 0 or less: no sweep.
    float freq_end = 0;
    Sweep sweep = Sweep::Exponential;  ///< exponential sweeps sound even across octaves
    float amplitude = 1;
    float duty = 0.5f;  ///< square: the part of a period that is high (0.01..0.99)
    uint64_t seed = 1;  ///< noise
};

/// Renders one voice.
Buffer tone(const Tone& t);
Buffer sine(float freq, float seconds, float amplitude = 1);
Buffer triangle(float freq, float seconds, float amplitude = 1);
Buffer square(float freq, float seconds, float amplitude = 1, float duty = 0.5f);
Buffer saw(float freq, float seconds, float amplitude = 1);
/// White noise, uniform in -amplitude..amplitude.
Buffer noise(float seconds, float amplitude = 1, uint64_t seed = 1);
/// A voice whose pitch glides from `from_hz` to `to_hz` over its length.
Buffer sweep(Wave wave, float from_hz, float to_hz, float seconds, float amplitude = 1,
             Sweep curve = Sweep::Exponential);

/// Attack (0 → 1), decay (1 → sustain), sustain, release (→ 0), in seconds / level. The
/// release takes the last `release` seconds of the buffer and ends at exactly 0; when the
/// parts do not fit, the release starts from wherever the attack or decay has got to.
struct Adsr {
    float attack = 0.005f;
    float decay = 0.05f;
    float sustain = 0.7f;
    float release = 0.1f;
};
/// Multiplies the buffer by the envelope.
void apply_adsr(Buffer& b, const Adsr& env);
/// Exponential decay: the level halves every `half_life` seconds (0 or less: no change).
void apply_decay(Buffer& b, float half_life);
/// Linear ramps over the first / last `seconds` of the buffer (clicks at the ends go away).
void fade_in(Buffer& b, float seconds);
void fade_out(Buffer& b, float seconds);

/// One-pole low pass at `cutoff_hz` (-6 dB per octave above it): dulls, softens.
void low_pass(Buffer& b, float cutoff_hz);
/// One-pole high pass at `cutoff_hz`: thins, removes rumble.
void high_pass(Buffer& b, float cutoff_hz);

/// Adds `b` × gain into `into`, starting `at_seconds` in; `into` grows to fit.
void add(Buffer& into, const Buffer& b, float gain = 1, float at_seconds = 0);
/// `a` followed by `b`.
Buffer concat(const Buffer& a, const Buffer& b);
/// Multiplies every sample by `g`.
void gain(Buffer& b, float g);
/// The largest absolute sample.
float peak(const Buffer& b);
/// Scales the buffer so its peak is `target` (a silent buffer stays silent).
void normalize(Buffer& b, float target = 1);
/// Clamps every sample to -1..1.
void limit(Buffer& b);

/// A mono clip of the buffer (int16 clamps to -1..1). The caller shares the returned clip.
std::shared_ptr<AudioClip> make_clip(std::string name, const Buffer& mono, SampleFormat format = SampleFormat::Int16);
/// A stereo clip; the shorter side is padded with silence.
std::shared_ptr<AudioClip> make_stereo_clip(std::string name, const Buffer& left, const Buffer& right,
                                            SampleFormat format = SampleFormat::Int16);

}  // namespace synth

/// Writes the clip as a WAV file (16-bit PCM, or 32-bit float for float clips) so it can be
/// played or measured outside the game. False when the file cannot be written.
bool write_wav(const AudioClip& clip, const std::string& path);

}  // namespace engine
