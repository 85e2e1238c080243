/*
 * Builds sounds from numbers and saves clips as WAV files. An oscillator fills a mono float
 * buffer, and the shaping functions then change that buffer in place, so the order in which a
 * caller applies envelopes, filters and gain shapes the result. Finished buffers are packed into
 * an AudioClip, which the WAV writer can serialize. Durations become whole frames through one
 * shared rounding function, and levels may exceed -1..1 until something clamps them. No state
 * survives between calls; even noise starts afresh from its seed.
 */
#include "engine/audio/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

namespace engine {

namespace synth {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Replaces NaN and infinity, so one bad parameter cannot spread through a whole buffer.
float safe(float v, float fallback = 0) { return std::isfinite(v) ? v : fallback; }

// A small local generator (splitmix64): a sound's noise depends on its seed alone.
struct NoiseGen {
    uint64_t s;
    float next() {
        uint64_t z = (s += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        z ^= z >> 31;
        return float(double(z >> 11) * (2.0 / 9007199254740992.0) - 1.0);  // 53 bits → -1..1
    }
};

// Phase counts cycles, 0 up to 1. Triangle and saw are shifted to start at 0 like the sine: the
// triangle gives 0 at phase 0, 1 at 0.25 and -1 at 0.75. Noise gives 0 here because tone()
// produces it itself.
float wave_at(Wave w, double phase, float duty) {
    switch (w) {
        case Wave::Sine: return float(std::sin(kTwoPi * phase));
        case Wave::Triangle: {
            double p = std::fmod(phase + 0.25, 1.0);
            return float(1.0 - 4.0 * std::fabs(p - 0.5));
        }
        case Wave::Square: return phase < duty ? 1.f : -1.f;
        case Wave::Saw: return float(2.0 * std::fmod(phase + 0.5, 1.0) - 1.0);
        case Wave::Noise: break;
    }
    return 0;
}

}  // namespace

// Rounds to the nearest frame. Zero, negative and non-finite times give 0, which callers rely on
// for empty buffers, skipped fades and offsets at the start.
size_t frames_for(float seconds) {
    if (!std::isfinite(seconds) || seconds <= 0) return 0;
    return size_t(std::llround(double(seconds) * kSampleRate));
}

Buffer silence(float seconds) { return Buffer(frames_for(seconds), 0.f); }

// Phase is accumulated sample by sample instead of computed from the time, so the wave stays
// continuous while the frequency glides.
Buffer tone(const Tone& t) {
    const size_t n = frames_for(t.seconds);
    Buffer out(n);
    const double f0 = std::max(0.f, safe(t.freq));
    // An end frequency that is not positive and finite means no glide: the tone holds f0.
    const double f1 = t.freq_end > 0 && std::isfinite(t.freq_end) ? double(t.freq_end) : f0;
    // The exponential curve needs a ratio of two positive ends; otherwise the sweep is linear.
    // Halfway from 200 to 800 Hz the exponential gives 400 and the linear 500.
    const bool exponential = t.sweep == Sweep::Exponential && f0 > 0 && f1 > 0;
    // A duty of 0 or 1 would flatten the square into a constant level.
    const float duty = std::clamp(safe(t.duty, 0.5f), 0.01f, 0.99f);
    const float amp = safe(t.amplitude);
    NoiseGen gen{t.seed};
    float held = t.wave == Wave::Noise ? gen.next() : 0.f;
    double phase = 0;
    for (size_t i = 0; i < n; ++i) {
        // Dividing by n - 1 puts the last sample exactly on f1; a single-frame tone would
        // otherwise divide 0 by 0.
        const double u = n > 1 ? double(i) / double(n - 1) : 0.0;
        const double f = exponential ? f0 * std::pow(f1 / f0, u) : f0 + (f1 - f0) * u;
        if (t.wave == Wave::Noise) {
            out[i] = amp * held;
            phase += f / kSampleRate;
            // For noise the frequency is the rate of fresh random values: at a quarter of the
            // sample rate each value is held for four samples, at the full rate for one.
            if (f >= kSampleRate || phase >= 1.0) {
                held = gen.next();
                phase -= std::floor(phase);
            }
        } else {
            out[i] = amp * wave_at(t.wave, phase, duty);
            phase += f / kSampleRate;
            // The square compares phase with duty directly, so phase must stay below 1.
            phase -= std::floor(phase);
        }
    }
    return out;
}

Buffer sine(float freq, float seconds, float amplitude) {
    return tone({.wave = Wave::Sine, .seconds = seconds, .freq = freq, .amplitude = amplitude});
}

Buffer triangle(float freq, float seconds, float amplitude) {
    return tone({.wave = Wave::Triangle, .seconds = seconds, .freq = freq, .amplitude = amplitude});
}

Buffer square(float freq, float seconds, float amplitude, float duty) {
    return tone({.wave = Wave::Square, .seconds = seconds, .freq = freq, .amplitude = amplitude, .duty = duty});
}

Buffer saw(float freq, float seconds, float amplitude) {
    return tone({.wave = Wave::Saw, .seconds = seconds, .freq = freq, .amplitude = amplitude});
}

Buffer noise(float seconds, float amplitude, uint64_t seed) {
    return tone(
        {.wave = Wave::Noise, .seconds = seconds, .freq = float(kSampleRate), .amplitude = amplitude, .seed = seed});
}

Buffer sweep(Wave wave, float from_hz, float to_hz, float seconds, float amplitude, Sweep curve) {
    return tone(
        {.wave = wave, .seconds = seconds, .freq = from_hz, .freq_end = to_hz, .sweep = curve, .amplitude = amplitude});
}

// With attack and decay of 10 frames each and sustain 0.5, the gain is 0.5 at frame 5, 1 at 10,
// 0.75 at 15 and 0.5 from 20 on. The release takes the last r frames, even if that cuts into the
// earlier stages.
void apply_adsr(Buffer& b, const Adsr& env) {
    const size_t n = b.size();
    if (n == 0) return;
    const double a = std::max(0.0, double(safe(env.attack))) * kSampleRate;
    const double d = std::max(0.0, double(safe(env.decay))) * kSampleRate;
    const double s = std::clamp(double(safe(env.sustain)), 0.0, 1.0);
    const size_t r = std::min(n, frames_for(env.release));
    auto level = [&](double i) {
        // A zero-length attack or decay fails its comparison, so neither division sees a zero.
        if (i < a) return i / a;
        if (i < a + d) return 1.0 + (s - 1.0) * (i - a) / d;
        return s;
    };
    const size_t release_start = n - r;
    // The release falls from the level reached at this point, not from sustain, so an early
    // release makes no jump.
    const double release_from = level(double(release_start));
    for (size_t i = 0; i < n; ++i) {
        double g;
        if (i >= release_start && r > 0) {
            // Counts down to exactly 0 on the last sample.
            g = r > 1 ? release_from * double(n - 1 - i) / double(r - 1) : 0.0;
        } else {
            g = level(double(i));
        }
        b[i] = float(b[i] * g);
    }
}

void apply_decay(Buffer& b, float half_life) {
    if (!std::isfinite(half_life) || half_life <= 0) return;
    // The per-sample factor whose product over one half-life is 0.5.
    const double k = std::exp2(-1.0 / (double(half_life) * kSampleRate));
    double g = 1;
    for (float& v : b) {
        v = float(v * g);
        g *= k;
    }
}

// Over 4 frames the gains are 0, 0.25, 0.5 and 0.75, and the next sample is untouched. A fade
// longer than the buffer is shortened to fit it.
void fade_in(Buffer& b, float seconds) {
    const size_t n = std::min(b.size(), frames_for(seconds));
    for (size_t i = 0; i < n; ++i) b[i] = float(b[i] * double(i) / double(n));
}

// Mirrors fade_in: 4 frames get 0.75, 0.5, 0.25 and 0, so the buffer ends in silence.
void fade_out(Buffer& b, float seconds) {
    const size_t n = std::min(b.size(), frames_for(seconds));
    const size_t start = b.size() - n;
    for (size_t i = 0; i < n; ++i) b[start + i] = float(b[start + i] * double(n - 1 - i) / double(n));
}

namespace {

// The share of the remaining distance a filter covers per sample. A cutoff of 0 gives 0, which
// makes low_pass silent and high_pass leave its input unchanged.
double one_pole_coefficient(float cutoff_hz) {
    const double fc = std::clamp(double(safe(cutoff_hz)), 0.0, kSampleRate * 0.5);
    return 1.0 - std::exp(-kTwoPi * fc / kSampleRate);
}

}  // namespace

// The output chases the input from 0: with a coefficient of 0.5, a steady input of 1 gives 0.5,
// 0.75, 0.875.
void low_pass(Buffer& b, float cutoff_hz) {
    const double a = one_pole_coefficient(cutoff_hz);
    double y = 0;
    for (float& v : b) {
        y += a * (double(v) - y);
        v = float(y);
    }
}

// Subtracts what low_pass would output at the same cutoff, so the two results add up to the input,
// apart from rounding.
void high_pass(Buffer& b, float cutoff_hz) {
    const double a = one_pole_coefficient(cutoff_hz);
    double y = 0;
    for (float& v : b) {
        y += a * (double(v) - y);
        v = float(double(v) - y);
    }
}

void add(Buffer& into, const Buffer& b, float g, float at_seconds) {
    const size_t off = frames_for(at_seconds);
    // The target grows but never shrinks: 50 samples added at offset 80 to a buffer of 100 make it
    // 130 long. The sum is not clamped.
    if (into.size() < off + b.size()) into.resize(off + b.size(), 0.f);
    for (size_t i = 0; i < b.size(); ++i) into[off + i] += g * b[i];
}

Buffer concat(const Buffer& a, const Buffer& b) {
    Buffer out;
    out.reserve(a.size() + b.size());
    out.insert(out.end(), a.begin(), a.end());
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

void gain(Buffer& b, float g) {
    for (float& v : b) v *= g;
}

float peak(const Buffer& b) {
    float p = 0;
    // A NaN sample fails the comparison inside std::max and is passed over; an infinity comes
    // through, which normalize() checks for.
    for (float v : b) p = std::max(p, std::fabs(v));
    return p;
}

void normalize(Buffer& b, float target) {
    const float p = peak(b);
    // Silence has no peak to scale from and would divide by zero.
    if (p <= 0 || !std::isfinite(p)) return;
    gain(b, safe(target) / p);
}

// Clips hard. Float32 clips store samples unclamped, so this is what bounds them; infinities
// become 0, not full scale.
void limit(Buffer& b) {
    for (float& v : b) v = std::isfinite(v) ? std::clamp(v, -1.f, 1.f) : 0.f;
}

std::shared_ptr<AudioClip> make_clip(std::string name, const Buffer& mono, SampleFormat format) {
    return AudioClip::from_float(std::move(name), 1, mono, format);
}

std::shared_ptr<AudioClip> make_stereo_clip(std::string name, const Buffer& left, const Buffer& right,
                                            SampleFormat format) {
    // The shorter side is padded with silence: left {1, 2} and right {3} interleave to 1, 3, 2, 0.
    const size_t n = std::max(left.size(), right.size());
    std::vector<float> inter(n * 2, 0.f);
    for (size_t i = 0; i < left.size(); ++i) inter[2 * i] = left[i];
    for (size_t i = 0; i < right.size(); ++i) inter[2 * i + 1] = right[i];
    return AudioClip::from_float(std::move(name), 2, std::move(inter), format);
}

}  // namespace synth

namespace {

// WAV is little-endian whatever the machine is.
void put_u16(std::vector<unsigned char>& o, uint32_t v) {
    o.push_back(static_cast<unsigned char>(v & 0xff));
    o.push_back(static_cast<unsigned char>((v >> 8) & 0xff));
}
void put_u32(std::vector<unsigned char>& o, uint32_t v) {
    put_u16(o, v & 0xffff);
    put_u16(o, v >> 16);
}
// Copies exactly four characters, without a terminator.
void put_tag(std::vector<unsigned char>& o, const char* t) { o.insert(o.end(), t, t + 4); }

}  // namespace

bool write_wav(const AudioClip& clip, const std::string& path) {
    const bool is_float = clip.format() == SampleFormat::Float32;
    const uint32_t bits = is_float ? 32 : 16;
    const uint32_t block = uint32_t(clip.channels()) * bits / 8;
    const size_t data_bytes = clip.byte_size();
    // The 64 bytes of headroom cover the headers, so riff_size cannot overflow: it adds at most 50
    // to the data.
    if (data_bytes > 0xffffffffull - 64) return false;  // past what a RIFF size field holds
    std::vector<unsigned char> out;
    out.reserve(64 + data_bytes);
    // Float files carry the extended format chunk and a fact chunk, as the format requires
    // for anything other than integer PCM.
    const uint32_t fmt_size = is_float ? 18 : 16;
    // Counts everything after this field itself: 36 bytes plus data for integers, 50 plus data for
    // floats.
    const uint32_t riff_size = 4 + (8 + fmt_size) + (is_float ? 12 : 0) + 8 + uint32_t(data_bytes);
    put_tag(out, "RIFF");
    put_u32(out, riff_size);
    put_tag(out, "WAVE");
    put_tag(out, "fmt ");
    put_u32(out, fmt_size);
    // The WAV format codes: 3 is IEEE float, 1 is integer PCM.
    put_u16(out, is_float ? 3 : 1);
    put_u16(out, uint32_t(clip.channels()));
    put_u32(out, uint32_t(clip.sample_rate()));
    put_u32(out, uint32_t(clip.sample_rate()) * block);
    put_u16(out, block);
    put_u16(out, bits);
    if (is_float) {
        // Size of the empty format extension, the two bytes that make fmt_size 18.
        put_u16(out, 0);
        put_tag(out, "fact");
        put_u32(out, 4);
        put_u32(out, uint32_t(clip.frames()));
    }
    put_tag(out, "data");
    put_u32(out, uint32_t(data_bytes));
    if (is_float) {
        for (float v : clip.float_samples()) {
            uint32_t u;
            static_assert(sizeof(u) == sizeof(v));
            // Copies the bit pattern, since a cast would convert the value.
            std::memcpy(&u, &v, sizeof(u));
            put_u32(out, u);
        }
    } else {
        for (int16_t v : clip.int16_samples()) put_u16(out, uint16_t(v));
    }
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool wrote = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // Closing flushes buffered bytes and can fail too, so it counts towards success. It runs even
    // after a short write, to release the handle.
    const bool closed = std::fclose(f) == 0;
    return wrote && closed;
}

}  // namespace engine
