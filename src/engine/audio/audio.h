#pragma once
// Sound: clips of generated PCM, sources that play them, and the per-application audio module
// that runs them either on the sound device's mixer channels (in a window) or on a
// deterministic simulated pool (headless, tests). Everything here is called from the thread
// that runs the frames; the mixer's own thread never touches these objects.
//
// Timing of the simulated pool: a sound started at real time t (App::time().real when play()
// was called, or the due time of a delayed play) sounds while the application's real time is
// below t + length. It is found finished in the input step of the first frame whose real time
// reaches t + length (within 1 µs, so sums of 1/60 s steps do not overshoot by a frame), and
// everything later in that frame sees the source free. The time scale never changes this:
// sounds run on real time, as a paused or slowed game still sounds at normal speed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/component.h"
#include "engine/core/signal.h"

namespace engine {

enum class SampleFormat : uint8_t { Int16, Float32 };

/// A sound in memory: interleaved PCM, mono or stereo, at 44100 Hz, kept as 16-bit integers or
/// 32-bit floats. Immutable once made; shared between sources with std::shared_ptr.
class AudioClip {
public:
    static constexpr int kSampleRate = 44100;

    /// A clip from float samples (nominally -1..1, interleaved when stereo), kept in `store_as`
    /// (int16 clamps to -1..1). `channels` must be 1 or 2, else nullptr; a trailing partial
    /// frame is dropped.
    static std::shared_ptr<AudioClip> from_float(std::string name, int channels, std::vector<float> samples,
                                                 SampleFormat store_as = SampleFormat::Float32);
    /// A clip from 16-bit samples (interleaved when stereo); `channels` 1 or 2, else nullptr.
    static std::shared_ptr<AudioClip> from_int16(std::string name, int channels, std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int channels() const { return channels_; }
    int sample_rate() const { return kSampleRate; }
    SampleFormat format() const { return format_; }
    /// Sample frames (one sample per channel each).
    size_t frames() const { return frames_; }
    /// Length in seconds.
    double length() const { return double(frames_) / kSampleRate; }
    /// One sample as a float in -1..1 (int16 scaled by 1/32768); 0 outside the clip.
    float sample(size_t frame, int channel = 0) const;
    /// The largest absolute sample, 0..1 (int16 full scale reads as 32767/32768).
    float peak() const;
    /// The raw samples: exactly one of these is filled, by format().
    const std::vector<int16_t>& int16_samples() const { return i16_; }
    const std::vector<float>& float_samples() const { return f32_; }
    /// Bytes of sample data (what a WAV file's data chunk holds).
    size_t byte_size() const;

private:
    AudioClip() = default;
    std::string name_;
    int channels_ = 1;
    SampleFormat format_ = SampleFormat::Int16;
    size_t frames_ = 0;
    std::vector<int16_t> i16_;
    std::vector<float> f32_;
};

class AudioSystem;

/// Plays one clip at a time on its object. A source whose component is disabled, or whose
/// object is inactive or being destroyed, does not start, and stops when it becomes so; a
/// destroyed source stops its sound. The clip is shared: the source keeps it alive while it plays.
class AudioSource : public Component {
public:
    ~AudioSource() override;

    /// The clip the next play() uses; changing it does not affect a sound already playing.
    void set_clip(std::shared_ptr<AudioClip> clip) { clip_ = std::move(clip); }
    const std::shared_ptr<AudioClip>& clip() const { return clip_; }
    /// Volume 0..1 (clamped); applies to a sound already playing too.
    void set_volume(float v);
    float volume() const { return volume_; }

    /// Starts the clip now, restarting it when this source is already playing or waiting.
    /// False (and nothing happens) without a clip or when the source cannot play (see above).
    bool play();
    /// Starts the clip after `seconds` of real time (0 or less: now). Until then the source
    /// is waiting (is_waiting()); the start counts in AudioSystem::started() when it happens.
    bool play_delayed(float seconds);
    /// Stops the sound, or cancels a waiting delayed play.
    void stop();
    /// The clip is sounding now.
    bool is_playing() const { return state_ == State::Playing; }
    /// A delayed play has been asked for and has not started yet.
    bool is_waiting() const { return state_ == State::Waiting; }
    /// Playing or waiting: a pool does not take this source.
    bool is_busy() const { return state_ != State::Idle; }

    void on_disable() override;
    void on_destroy() override;

private:
    friend class AudioSystem;
    enum class State : uint8_t { Idle, Waiting, Playing };
    std::shared_ptr<AudioClip> clip_;
    float volume_ = 1;
    State state_ = State::Idle;
    // Set by AudioSystem while busy:
    std::shared_ptr<AudioClip> sounding_;  // what is (or will be) playing, kept alive meanwhile
    double start_at_ = 0;                  // real time the sound starts (waiting) or started (playing)
    double end_at_ = 0;                    // real time the simulated sound ends
    int channel_ = -1;                     // mixer channel while playing in the mixer backend
};

/// The application's sound module (one per App; get it with app.module<AudioSystem>()). Starts
/// on the simulated pool; a windowed runner switches to the mixer with use_mixer().
class AudioSystem : public Module {
public:
    enum class Backend : uint8_t { Simulated, Mixer };

    explicit AudioSystem(App& app);
    ~AudioSystem() override;
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    /// Runs sounds on the deterministic simulated pool (closing the device if it was open).
    /// Sounds playing at the switch are stopped. Call between frames.
    void use_simulated();
    /// Opens the sound device and runs sounds on its mixer channels (sounds playing at the
    /// switch are stopped). When the device cannot be opened, says so in one line on stderr
    /// and the log, stays simulated and returns false. Call between frames.
    bool use_mixer();
    Backend backend() const { return backend_; }

    /// Master volume 0..1 (clamped), applied to every sound; 0 still starts sounds, silently.
    void set_master_volume(float v);
    float master_volume() const { return master_; }

    /// Sounds that have started since this application began (delayed ones once they start).
    uint64_t started() const { return started_; }
    /// One sound that started: its clip's name and the application's frame count then.
    struct Played {
        std::string clip;
        uint64_t frame = 0;
    };
    /// How many of the latest starts played() keeps.
    static constexpr size_t kPlayedKept = 64;
    /// The latest sounds that started, oldest first (at most kPlayedKept).
    const std::vector<Played>& played() const { return played_; }
    /// Sounds dropped by pools because every source was busy.
    uint64_t dropped() const { return dropped_; }
    /// Sources playing right now.
    int busy() const;
    /// Counts one dropped sound (for pools that manage their own sources).
    void count_drop() { ++dropped_; }
    /// Announced when a sound starts (its source is playing, clip() is what it plays); lets
    /// tests and scripts see which sounds a moment made. Subscribers may play or stop sources.
    Signal<const AudioSource&> on_started;

    /// Plays `clip` at `volume` on the first source of `pool`, in array order, that is not
    /// busy (null entries and sources that cannot play are passed over). When every source is
    /// busy the sound is dropped (count_drop()) and false returned: a sound never cuts off
    /// another.
    bool play_first_free(std::span<AudioSource* const> pool, const std::shared_ptr<AudioClip>& clip, float volume);

    /// Frame step 1: starts delayed plays that are due and frees sources whose sound has ended.
    void after_input() override;
    /// Application shutdown: stops every sound, closes the device; later plays do not start.
    void shutdown() override;

private:
    friend class AudioSource;
    struct Mixer;  // the device side, only in the source file

    bool start(AudioSource& s, double delay);
    void stop(AudioSource& s);
    void begin_sound(AudioSource& s, double at);
    int play_on_channel(const AudioSource& s);
    void finish(AudioSource& s);
    void apply_volume(const AudioSource& s);
    void stop_all();
    void close_mixer();

    App& app_;
    Backend backend_ = Backend::Simulated;
    float master_ = 1;
    uint64_t started_ = 0;
    uint64_t dropped_ = 0;
    std::vector<Played> played_;
    bool shut_down_ = false;
    bool in_after_input_ = false;           // stop() leaves the list alone while after_input walks it
    std::vector<Ref<AudioSource>> active_;  // busy sources, in the order they were started
    std::unique_ptr<Mixer> mixer_;
};

}  // namespace engine
