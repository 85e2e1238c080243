#include "engine/audio/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

namespace engine {

namespace {

// Sums of 1/60 s frames drift by a few ulps; a sound due within this is due now.
constexpr double kTimeEpsilon = 1e-6;
constexpr int kFirstChannels = 16;

int to_mixer_volume(float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * MIX_MAX_VOLUME)); }

// The mixer library's calls. On the desktop the library (and the many sound libraries it brings:
// decoders, synthesizers, sound servers) is loaded only when a sound device is opened, so a run
// that never opens one (headless, tests) never loads it; the browser links it in.
struct MixCalls {
    decltype(&Mix_OpenAudio) OpenAudio = nullptr;
    decltype(&Mix_QuerySpec) QuerySpec = nullptr;
    decltype(&Mix_AllocateChannels) AllocateChannels = nullptr;
    decltype(&Mix_MasterVolume) MasterVolume = nullptr;
    decltype(&Mix_CloseAudio) CloseAudio = nullptr;
    decltype(&Mix_FreeChunk) FreeChunk = nullptr;
    decltype(&Mix_HaltChannel) HaltChannel = nullptr;
    decltype(&Mix_PlayChannelTimed) PlayChannelTimed = nullptr;
    decltype(&Mix_Playing) Playing = nullptr;
    decltype(&Mix_Volume) Volume = nullptr;
};

// Set once the library is loaded (for the process: it is never unloaded); null before.
const MixCalls* g_mix = nullptr;

#ifdef __EMSCRIPTEN__
bool load_mixer(std::string&) {
    static const MixCalls calls{Mix_OpenAudio, Mix_QuerySpec,   Mix_AllocateChannels, Mix_MasterVolume, Mix_CloseAudio,
                                Mix_FreeChunk, Mix_HaltChannel, Mix_PlayChannelTimed, Mix_Playing,      Mix_Volume};
    g_mix = &calls;
    return true;
}
#else
// The library's file name, as its package installs it (RIMSHOT_MIXER_LIBRARY names another one).
constexpr const char* kMixerLibrary = "libSDL2_mixer-2.0.so.0";

bool load_mixer(std::string& error) {
    if (g_mix) return true;
    const char* env = std::getenv("RIMSHOT_MIXER_LIBRARY");
    const std::string file = env && *env ? env : kMixerLibrary;
    void* so = SDL_LoadObject(file.c_str());
    if (!so) {
        error = "cannot load the sound mixer " + file;
        return false;
    }
    static MixCalls calls;
    std::string missing;
    auto find = [&](auto& fn, const char* name) {
        fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(SDL_LoadFunction(so, name));
        if (!fn && missing.empty()) missing = name;
    };
    find(calls.OpenAudio, "Mix_OpenAudio");
    find(calls.QuerySpec, "Mix_QuerySpec");
    find(calls.AllocateChannels, "Mix_AllocateChannels");
    find(calls.MasterVolume, "Mix_MasterVolume");
    find(calls.CloseAudio, "Mix_CloseAudio");
    find(calls.FreeChunk, "Mix_FreeChunk");
    find(calls.HaltChannel, "Mix_HaltChannel");
    find(calls.PlayChannelTimed, "Mix_PlayChannelTimed");
    find(calls.Playing, "Mix_Playing");
    find(calls.Volume, "Mix_Volume");
    if (!missing.empty()) {
        SDL_UnloadObject(so);
        calls = MixCalls{};
        error = "the sound mixer " + file + " has no " + missing;
        return false;
    }
    g_mix = &calls;
    return true;
}
#endif

}  // namespace

// ---------------------------------------------------------------- AudioClip

std::shared_ptr<AudioClip> AudioClip::from_float(std::string name, int channels, std::vector<float> samples,
                                                 SampleFormat store_as) {
    if (channels != 1 && channels != 2) return nullptr;
    auto c = std::shared_ptr<AudioClip>(new AudioClip());
    c->name_ = std::move(name);
    c->channels_ = channels;
    c->format_ = store_as;
    c->frames_ = samples.size() / size_t(channels);
    samples.resize(c->frames_ * size_t(channels));
    if (store_as == SampleFormat::Float32) {
        c->f32_ = std::move(samples);
    } else {
        c->i16_.resize(samples.size());
        for (size_t i = 0; i < samples.size(); ++i) {
            float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.f, 1.f) : 0.f;
            c->i16_[i] = int16_t(std::lround(v * 32767.f));
        }
    }
    return c;
}

std::shared_ptr<AudioClip> AudioClip::from_int16(std::string name, int channels, std::vector<int16_t> samples) {
    if (channels != 1 && channels != 2) return nullptr;
    auto c = std::shared_ptr<AudioClip>(new AudioClip());
    c->name_ = std::move(name);
    c->channels_ = channels;
    c->format_ = SampleFormat::Int16;
    c->frames_ = samples.size() / size_t(channels);
    samples.resize(c->frames_ * size_t(channels));
    c->i16_ = std::move(samples);
    return c;
}

float AudioClip::sample(size_t frame, int channel) const {
    if (frame >= frames_ || channel < 0 || channel >= channels_) return 0;
    size_t i = frame * size_t(channels_) + size_t(channel);
    return format_ == SampleFormat::Float32 ? f32_[i] : float(i16_[i]) / 32768.f;
}

float AudioClip::peak() const {
    float p = 0;
    if (format_ == SampleFormat::Float32) {
        for (float v : f32_) p = std::max(p, std::fabs(v));
    } else {
        int m = 0;
        for (int16_t v : i16_) m = std::max(m, std::abs(int(v)));
        p = float(m) / 32768.f;
    }
    return p;
}

size_t AudioClip::byte_size() const {
    return format_ == SampleFormat::Float32 ? f32_.size() * sizeof(float) : i16_.size() * sizeof(int16_t);
}

// ---------------------------------------------------------------- AudioSource

AudioSource::~AudioSource() {
    // Normally on_destroy has stopped it already; this covers sources freed without a flush.
    if (is_busy())
        if (auto* sys = app().find_module<AudioSystem>()) sys->stop(*this);
}

void AudioSource::set_volume(float v) {
    volume_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
    if (is_playing())
        if (auto* sys = app().find_module<AudioSystem>()) sys->apply_volume(*this);
}

bool AudioSource::play() { return app().module<AudioSystem>().start(*this, 0); }

bool AudioSource::play_delayed(float seconds) {
    return app().module<AudioSystem>().start(*this, std::isfinite(seconds) ? seconds : 0);
}

void AudioSource::stop() {
    if (!is_busy()) return;
    if (auto* sys = app().find_module<AudioSystem>()) sys->stop(*this);
}

void AudioSource::on_disable() { stop(); }
void AudioSource::on_destroy() { stop(); }

// ---------------------------------------------------------------- the mixer side

// The device side. Channels are handed to sources one at a time; a channel is free again when
// its sound has ended, which after_input() learns by polling Mix_Playing. (The mixer's
// channel-finished callback would run on the audio thread and has no user data, so it could
// only reach this module through a global; polling needs neither.)
struct AudioSystem::Mixer {
    int freq = 0;
    Uint16 format = 0;
    int channels = 0;
    std::vector<bool> channel_used;
    // What each channel plays, kept alive until the channel is released.
    std::vector<std::shared_ptr<Mix_Chunk>> channel_chunk;
    // Clips converted to the device format, made on first play. The weak pointer tells a
    // reused address apart from the clip the chunk was made from.
    struct Cached {
        const AudioClip* ptr;
        std::weak_ptr<AudioClip> clip;
        std::shared_ptr<Mix_Chunk> chunk;
    };
    std::vector<Cached> cache;

    std::shared_ptr<Mix_Chunk> chunk_for(const std::shared_ptr<AudioClip>& clip, Log& log);
    int take_channel();
    void release_channel(int ch);
};

std::shared_ptr<Mix_Chunk> AudioSystem::Mixer::chunk_for(const std::shared_ptr<AudioClip>& clip, Log& log) {
    std::erase_if(cache, [](const Cached& c) { return c.clip.expired(); });
    for (auto& c : cache)
        if (c.ptr == clip.get()) return c.chunk;

    const Uint16 src_format = clip->format() == SampleFormat::Float32 ? AUDIO_F32SYS : AUDIO_S16SYS;
    SDL_AudioCVT cvt;
    int need = SDL_BuildAudioCVT(&cvt, src_format, Uint8(clip->channels()), clip->sample_rate(), format,
                                 Uint8(channels), freq);
    if (need < 0) {
        log.debug("audio: cannot convert clip '" + clip->name() + "': " + SDL_GetError());
        return nullptr;
    }
    const size_t bytes = clip->byte_size();
    const void* src = clip->format() == SampleFormat::Float32 ? static_cast<const void*>(clip->float_samples().data())
                                                              : static_cast<const void*>(clip->int16_samples().data());
    cvt.len = int(bytes);
    cvt.buf = static_cast<Uint8*>(SDL_malloc(bytes * size_t(need > 0 ? cvt.len_mult : 1)));
    if (!cvt.buf) return nullptr;
    std::memcpy(cvt.buf, src, bytes);
    Uint32 out_len = Uint32(bytes);
    if (need > 0) {
        if (SDL_ConvertAudio(&cvt) < 0) {
            log.debug("audio: cannot convert clip '" + clip->name() + "': " + SDL_GetError());
            SDL_free(cvt.buf);
            return nullptr;
        }
        out_len = Uint32(cvt.len_cvt);
    }
    // Allocated the way the mixer's own loaders do, so Mix_FreeChunk frees both parts.
    auto* raw = static_cast<Mix_Chunk*>(SDL_malloc(sizeof(Mix_Chunk)));
    if (!raw) {
        SDL_free(cvt.buf);
        return nullptr;
    }
    raw->allocated = 1;
    raw->abuf = cvt.buf;
    raw->alen = out_len;
    raw->volume = MIX_MAX_VOLUME;
    std::shared_ptr<Mix_Chunk> chunk(raw, [](Mix_Chunk* c) { g_mix->FreeChunk(c); });
    cache.push_back({clip.get(), clip, chunk});
    return chunk;
}

int AudioSystem::Mixer::take_channel() {
    for (size_t i = 0; i < channel_used.size(); ++i) {
        if (!channel_used[i]) {
            channel_used[i] = true;
            return int(i);
        }
    }
    // Every channel is taken by a source of ours: the pool of sources is the limit, not the
    // mixer, so grow it.
    const int old_n = int(channel_used.size());
    const int n = std::max(kFirstChannels, old_n * 2);
    if (g_mix->AllocateChannels(n) < n) return -1;
    channel_used.resize(size_t(n), false);
    channel_chunk.resize(size_t(n));
    channel_used[size_t(old_n)] = true;
    return old_n;
}

void AudioSystem::Mixer::release_channel(int ch) {
    if (ch < 0 || ch >= int(channel_used.size())) return;
    channel_used[size_t(ch)] = false;
    channel_chunk[size_t(ch)].reset();
}

// ---------------------------------------------------------------- AudioSystem

AudioSystem::AudioSystem(App& app) : app_(app) {}

AudioSystem::~AudioSystem() {
    stop_all();
    close_mixer();
}

void AudioSystem::use_simulated() {
    stop_all();
    close_mixer();
    backend_ = Backend::Simulated;
}

bool AudioSystem::use_mixer() {
    if (backend_ == Backend::Mixer) return true;
    stop_all();
    auto fail = [&](const char* what) {
        std::string line =
            std::string("audio: ") + what + " (" + SDL_GetError() + "); sounds run on the simulated pool";
        std::fprintf(stderr, "%s\n", line.c_str());
        app_.log().debug(std::move(line));
        backend_ = Backend::Simulated;
        return false;
    };
    std::string load_error;
    if (!load_mixer(load_error)) return fail(load_error.c_str());
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) return fail("cannot start the sound system");
    if (g_mix->OpenAudio(AudioClip::kSampleRate, AUDIO_S16SYS, 2, 1024) < 0) {
        auto r = fail("cannot open the sound device");
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return r;
    }
    auto m = std::make_unique<Mixer>();
    g_mix->QuerySpec(&m->freq, &m->format, &m->channels);
    g_mix->AllocateChannels(kFirstChannels);
    m->channel_used.assign(kFirstChannels, false);
    m->channel_chunk.resize(kFirstChannels);
    mixer_ = std::move(m);
    g_mix->MasterVolume(to_mixer_volume(master_));
    backend_ = Backend::Mixer;
    return true;
}

void AudioSystem::close_mixer() {
    if (!mixer_) return;
    g_mix->HaltChannel(-1);
    mixer_.reset();  // frees the chunks; nothing plays them any more
    g_mix->CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    backend_ = Backend::Simulated;
}

void AudioSystem::set_master_volume(float v) {
    master_ = std::isfinite(v) ? std::clamp(v, 0.f, 1.f) : 0.f;
    if (mixer_) g_mix->MasterVolume(to_mixer_volume(master_));
}

int AudioSystem::busy() const {
    int n = 0;
    for (const auto& r : active_)
        if (const AudioSource* s = r.get(); s && s->is_playing()) ++n;
    return n;
}

bool AudioSystem::play_first_free(std::span<AudioSource* const> pool, const std::shared_ptr<AudioClip>& clip,
                                  float volume) {
    if (!clip) return false;
    for (AudioSource* s : pool) {
        if (!s || s->is_busy() || !s->is_active_and_enabled()) continue;
        s->set_volume(volume);
        s->set_clip(clip);
        return start(*s, 0);
    }
    count_drop();
    return false;
}

bool AudioSystem::start(AudioSource& s, double delay) {
    if (shut_down_ || !s.clip_ || !s.is_active_and_enabled()) return false;
    if (s.is_busy()) stop(s);
    s.sounding_ = s.clip_;
    // A source restarted while after_input walks the list may still be in it.
    const uint64_t key = key_of(&s);
    if (std::none_of(active_.begin(), active_.end(), [key](const Ref<AudioSource>& r) { return r.key() == key; }))
        active_.emplace_back(&s);
    const double now = app_.time().real;
    if (delay > 0) {
        s.state_ = AudioSource::State::Waiting;
        s.start_at_ = now + delay;
        return true;
    }
    begin_sound(s, now);
    return true;
}

void AudioSystem::begin_sound(AudioSource& s, double at) {
    s.state_ = AudioSource::State::Playing;
    s.start_at_ = at;
    s.end_at_ = at + s.sounding_->length();
    s.channel_ = mixer_ ? play_on_channel(s) : -1;
    ++started_;
    if (played_.size() == kPlayedKept) played_.erase(played_.begin());
    played_.push_back({s.sounding_->name(), app_.time().frame});
    on_started.announce(s);
}

int AudioSystem::play_on_channel(const AudioSource& s) {
    // Without a channel (an empty clip, or a mixer that refused the sound) the source is busy
    // for the clip's length of real time, so the game sees the same pool either way.
    if (s.sounding_->frames() == 0) return -1;
    auto chunk = mixer_->chunk_for(s.sounding_, app_.log());
    if (!chunk) return -1;
    const int ch = mixer_->take_channel();
    if (ch < 0) {
        app_.log().debug("audio: no free mixer channel for '" + s.sounding_->name() + "'");
        return -1;
    }
    g_mix->Volume(ch, to_mixer_volume(s.volume_));
    if (g_mix->PlayChannelTimed(ch, chunk.get(), 0, -1) < 0) {
        app_.log().debug("audio: cannot play '" + s.sounding_->name() + "': " + SDL_GetError());
        mixer_->release_channel(ch);
        return -1;
    }
    mixer_->channel_chunk[size_t(ch)] = std::move(chunk);
    return ch;
}

void AudioSystem::finish(AudioSource& s) {
    if (s.channel_ >= 0 && mixer_) {
        g_mix->HaltChannel(s.channel_);
        mixer_->release_channel(s.channel_);
    }
    s.channel_ = -1;
    s.state_ = AudioSource::State::Idle;
    s.sounding_.reset();
}

void AudioSystem::stop(AudioSource& s) {
    if (!s.is_busy()) return;
    finish(s);
    if (in_after_input_) return;  // the walk's own sweep drops it
    const uint64_t key = key_of(&s);
    std::erase_if(active_, [key](const Ref<AudioSource>& r) { return r.key() == key; });
}

void AudioSystem::apply_volume(const AudioSource& s) {
    if (mixer_ && s.channel_ >= 0) g_mix->Volume(s.channel_, to_mixer_volume(s.volume_));
}

void AudioSystem::stop_all() {
    for (auto& r : active_)
        if (AudioSource* s = r.get()) finish(*s);
    active_.clear();
}

void AudioSystem::after_input() {
    const double now = app_.time().real;
    in_after_input_ = true;
    // By index: a start announcement may play more sources, which appends to the list.
    for (size_t i = 0; i < active_.size(); ++i) {
        AudioSource* s = active_[i].get();
        if (!s) continue;
        if (s->state_ == AudioSource::State::Waiting && now + kTimeEpsilon >= s->start_at_) {
            // A simulated sound starts at its due time, not at the frame that noticed it.
            begin_sound(*s, mixer_ ? now : s->start_at_);
        }
        if (s->state_ == AudioSource::State::Playing) {
            const bool done = s->channel_ >= 0 ? g_mix->Playing(s->channel_) == 0 : now + kTimeEpsilon >= s->end_at_;
            if (done) finish(*s);
        }
    }
    in_after_input_ = false;
    std::erase_if(active_, [](const Ref<AudioSource>& r) {
        const AudioSource* s = r.get();
        return !s || !s->is_busy();
    });
}

void AudioSystem::shutdown() {
    stop_all();
    close_mixer();
    shut_down_ = true;
}

}  // namespace engine
