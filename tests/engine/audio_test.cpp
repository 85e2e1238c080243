// Sound: the simulated pool's timing on real time, first-free pools that drop rather than cut
// off, delayed plays, master volume, the synthesis tools and the WAV writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "engine/audio/audio.h"
#include "engine/audio/synth.h"
#include "support/scratch.h"

using namespace engine;

namespace {

// At this step 6 frames make 0.1 s and 18 make 0.3 s, the counts used by the timing tests.
constexpr float kFrame = 1.f / 60.f;

// A short tone of exactly `seconds`, made as the game's sounds are.
std::shared_ptr<AudioClip> blip(float seconds, const char* name = "blip") {
    // Attack, decay and release take 0.052 s together, so even the 0.1 s blips keep a sustained
    // stretch.
    auto b = synth::sine(880, seconds, 0.5f);
    synth::apply_adsr(b, {.attack = 0.002f, .decay = 0.02f, .sustain = 0.6f, .release = 0.03f});
    return synth::make_clip(name, b);
}

// An application with `n` sources on one object, the way a sound manager holds its pool.
struct PoolFixture {
    App app;
    std::vector<AudioSource*> sources;
    explicit PoolFixture(int n) {
        app.build([&] {
            Object* o = app.create_object("sounds");
            // The vector only borrows the pointers; its order is the order in which a pool looks
            // for a free source.
            for (int i = 0; i < n; ++i) sources.push_back(o->add_component<AudioSource>());
        });
    }
    AudioSystem& audio() { return app.module<AudioSystem>(); }
    void run_frames(int n) {
        for (int i = 0; i < n; ++i) app.frame(kFrame);
    }
};

uint32_t read_u32(const std::vector<unsigned char>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 | uint32_t(b[at + 3]) << 24;
}
uint16_t read_u16(const std::vector<unsigned char>& b, size_t at) { return uint16_t(b[at] | b[at + 1] << 8); }

}  // namespace

TEST(AudioPool, OneMorePlayThanSourcesInOneInstantDropsOne) {
    // No frame runs between the plays, so no source can become free. With 3 sources there are four
    // tries: three start, the fourth is dropped, and three stay busy.
    for (int n : {1, 3, 8}) {
        PoolFixture f(n);
        auto clip = blip(0.3f);
        int played = 0;
        for (int i = 0; i < n + 1; ++i) played += f.audio().play_first_free(f.sources, clip, 1.f) ? 1 : 0;
        EXPECT_EQ(played, n) << n << " sources";
        EXPECT_EQ(f.audio().started(), uint64_t(n));
        EXPECT_EQ(f.audio().dropped(), 1u);
        EXPECT_EQ(f.audio().busy(), n);
    }
}

TEST(AudioPool, TakesTheFirstFreeSourceInArrayOrderAndNeverInterrupts) {
    // Three sources for two sounds leave one that was never used, which shows whether the search
    // starts again from the front.
    PoolFixture f(3);
    auto long_clip = blip(1.0f, "long");
    auto short_clip = blip(0.1f, "short");
    ASSERT_TRUE(f.audio().play_first_free(f.sources, long_clip, 0.4f));   // source 0
    ASSERT_TRUE(f.audio().play_first_free(f.sources, short_clip, 0.7f));  // source 1
    EXPECT_EQ(f.sources[0]->clip(), long_clip);
    EXPECT_FLOAT_EQ(f.sources[0]->volume(), 0.4f);
    EXPECT_EQ(f.sources[1]->clip(), short_clip);
    EXPECT_FALSE(f.sources[2]->is_playing());
    f.run_frames(6);  // 0.1 s: the short one has ended, the long one goes on
    EXPECT_TRUE(f.sources[0]->is_playing());
    EXPECT_FALSE(f.sources[1]->is_playing());
    // Source 0 is still busy and source 1 has just ended, so the search must stop at source 1.
    ASSERT_TRUE(f.audio().play_first_free(f.sources, short_clip, 1.f));
    EXPECT_TRUE(f.sources[1]->is_playing()) << "the freed source comes before the never-used one";
    EXPECT_FALSE(f.sources[2]->is_playing());
    EXPECT_EQ(f.sources[0]->clip(), long_clip) << "a busy source is never taken";
    // Null entries and disabled sources are passed over.
    f.sources[2]->set_enabled(false);
    // One entry is null, one still plays its 1 s clip and one is disabled, so nothing can take the
    // sound. It is the first drop of this test, as the three earlier plays found a source.
    std::vector<AudioSource*> pool{nullptr, f.sources[0], f.sources[2]};
    EXPECT_FALSE(f.audio().play_first_free(pool, short_clip, 1.f));
    EXPECT_EQ(f.audio().dropped(), 1u);
}

TEST(AudioPool, SourceIsFreeAfterItsClipLengthOfRealTimeWhateverTheTimeScale) {
    // 0.3 s is 18 frames of 1/60 s. Game time would free it after 90 frames at 0.2, never at 0,
    // and after 6 at 3.
    for (float scale : {1.f, 0.2f, 0.f, 3.f}) {
        // A fresh application for each scale keeps the counts and the clock of one round out of
        // the next.
        PoolFixture f(1);
        f.app.set_time_scale(scale);
        f.run_frames(5);  // start somewhere other than zero
        f.sources[0]->set_clip(blip(0.3f));
        ASSERT_TRUE(f.sources[0]->play());
        // 17 frames are about 0.283 s, still inside the clip; the eighteenth reaches 0.3 s.
        f.run_frames(17);
        EXPECT_TRUE(f.sources[0]->is_playing()) << "scale " << scale << ": freed too soon";
        EXPECT_EQ(f.audio().busy(), 1);
        f.run_frames(1);
        EXPECT_FALSE(f.sources[0]->is_playing()) << "scale " << scale << ": not freed after 0.3 s";
        EXPECT_EQ(f.audio().busy(), 0);
    }
}

TEST(AudioPool, MasterVolumeZeroStillStartsSounds) {
    PoolFixture f(2);
    f.audio().set_master_volume(0);
    EXPECT_FLOAT_EQ(f.audio().master_volume(), 0.f);
    // Silence changes the loudness only: the sound still counts as started and holds its source.
    EXPECT_TRUE(f.audio().play_first_free(f.sources, blip(0.2f), 1.f));
    EXPECT_EQ(f.audio().started(), 1u);
    EXPECT_TRUE(f.sources[0]->is_playing());
    // Volumes are clamped to 0..1, so 7 reads back as 1 and -1 as 0.
    f.audio().set_master_volume(7.f);
    EXPECT_FLOAT_EQ(f.audio().master_volume(), 1.f);
    f.audio().set_master_volume(-1.f);
    EXPECT_FLOAT_EQ(f.audio().master_volume(), 0.f);
}

TEST(AudioSource, PlayDelayedStartsAfterTheDelayInRealTime) {
    PoolFixture f(2);
    // At half speed a delay counted in game time would take 30 frames instead of 15.
    f.app.set_time_scale(0.5f);
    f.sources[0]->set_clip(blip(0.1f));
    ASSERT_TRUE(f.sources[0]->play_delayed(0.25f));  // 15 frames, then 6 frames of sound
    EXPECT_TRUE(f.sources[0]->is_waiting());
    EXPECT_FALSE(f.sources[0]->is_playing());
    // A waiting source is busy: a pool does not take it and cancel the delayed sound.
    EXPECT_TRUE(f.audio().play_first_free(f.sources, blip(0.1f), 1.f));
    EXPECT_TRUE(f.sources[1]->is_playing());
    // Only the immediate sound counts so far; a delayed play is counted when it begins, not when
    // it is asked for.
    EXPECT_EQ(f.audio().started(), 1u);
    f.run_frames(14);
    EXPECT_TRUE(f.sources[0]->is_waiting());
    EXPECT_EQ(f.audio().started(), 1u);
    // The fifteenth frame completes the 0.25 s and turns waiting into playing.
    f.run_frames(1);
    EXPECT_TRUE(f.sources[0]->is_playing());
    EXPECT_EQ(f.audio().started(), 2u);
    // Five of the six frames of sound; the next one ends it.
    f.run_frames(5);
    EXPECT_TRUE(f.sources[0]->is_playing());
    f.run_frames(1);
    EXPECT_FALSE(f.sources[0]->is_busy());
}

TEST(AudioSystem, AnnouncesEachSoundAsItStarts) {
    PoolFixture f(3);
    std::vector<std::string> heard;
    f.audio().on_started.add([&](const AudioSource& s) {
        // The name is recorded before the nested play, so "late" stands ahead of "echo". The echo
        // has another name, so its own announcement starts nothing further.
        heard.push_back(s.clip()->name());
        // A subscriber may start another sound from the announcement.
        if (s.clip()->name() == "late") f.audio().play_first_free(f.sources, blip(0.1f, "echo"), 1.f);
    });
    // The delay of 0.05 s is three frames. Source 0 is held while it waits, so "now" goes to
    // source 1 and "echo" later to source 2.
    f.sources[0]->set_clip(blip(0.1f, "late"));
    f.sources[0]->play_delayed(0.05f);
    f.audio().play_first_free(f.sources, blip(0.1f, "now"), 1.f);
    EXPECT_EQ(heard, (std::vector<std::string>{"now"}));
    f.run_frames(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"now", "late", "echo"}));
    // "now" lasts six frames and only three have passed, so all three sources are busy.
    EXPECT_EQ(f.audio().busy(), 3);
    EXPECT_EQ(f.audio().started(), 3u);
}

TEST(AudioSource, StopCancelsAndReplayRestarts) {
    PoolFixture f(1);
    AudioSource* s = f.sources[0];
    EXPECT_FALSE(s->play()) << "no clip";
    s->set_clip(blip(0.2f));
    ASSERT_TRUE(s->play_delayed(0.1f));
    s->stop();
    // 20 frames are about 0.33 s, well past the 0.1 s delay, so a play that was not cancelled
    // would have shown up in the count.
    f.run_frames(20);
    EXPECT_EQ(f.audio().started(), 0u) << "a stopped delayed play never starts";
    ASSERT_TRUE(s->play());
    f.run_frames(6);
    ASSERT_TRUE(s->play());  // restarts: busy for a full 0.2 s from here
    // 17 frames after the first start, the original 0.2 s (12 frames) would be over; the source is
    // busy only because the second play began the length again.
    f.run_frames(11);
    EXPECT_TRUE(s->is_playing());
    f.run_frames(1);
    EXPECT_FALSE(s->is_playing());
    // Both plays count as starts, the restart included; the cancelled one does not.
    EXPECT_EQ(f.audio().started(), 2u);
}

TEST(AudioSource, DestroyingOrDeactivatingAPlayingSourceStopsIt) {
    PoolFixture f(2);
    auto clip = blip(1.f);
    ASSERT_TRUE(f.audio().play_first_free(f.sources, clip, 1.f));
    ASSERT_TRUE(f.audio().play_first_free(f.sources, clip, 1.f));
    EXPECT_EQ(f.audio().busy(), 2);
    // Disabling takes effect on the count at once, with no frame in between.
    f.sources[1]->set_enabled(false);
    EXPECT_EQ(f.audio().busy(), 1);
    EXPECT_FALSE(f.sources[1]->play()) << "a disabled source does not start";
    // Both sources sit on this one object, so the playing source 0 goes with it. The stored
    // pointers must not be followed after this, and only the system is asked.
    f.app.destroy(&f.sources[0]->object());
    f.run_frames(1);
    EXPECT_EQ(f.audio().busy(), 0);
}

TEST(AudioSystem, NewApplicationStartsClean) {
    {
        // The inner scope ends the first application before the second is made. It leaves a
        // changed volume, one started and one dropped sound behind, so any state carried over
        // would show below.
        PoolFixture f(1);
        f.audio().set_master_volume(0.3f);
        f.audio().play_first_free(f.sources, blip(0.5f), 1.f);
        f.audio().play_first_free(f.sources, blip(0.5f), 1.f);
    }
    PoolFixture g(1);
    EXPECT_EQ(g.audio().started(), 0u);
    EXPECT_EQ(g.audio().dropped(), 0u);
    EXPECT_EQ(g.audio().busy(), 0);
    EXPECT_FLOAT_EQ(g.audio().master_volume(), 1.f);
    EXPECT_EQ(g.audio().backend(), AudioSystem::Backend::Simulated);
}

TEST(AudioSystem, AMixerLibraryThatCannotBeLoadedLeavesSoundsOnTheSimulatedPool) {
    // The mixer library is loaded at the first device opening and kept for the process; a
    // process that has loaded it already cannot show the failure.
    PoolFixture f(2);
    setenv("RIMSHOT_MIXER_LIBRARY", "/nonexistent/libno_mixer.so", 1);
    testing::internal::CaptureStderr();
    const bool opened = f.audio().use_mixer();
    const std::string err = testing::internal::GetCapturedStderr();
    unsetenv("RIMSHOT_MIXER_LIBRARY");
    if (opened) GTEST_SKIP() << "the mixer was loaded earlier in this process";
    EXPECT_EQ(f.audio().backend(), AudioSystem::Backend::Simulated);
    EXPECT_NE(err.find("audio: cannot load the sound mixer /nonexistent/libno_mixer.so"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    // Sounds go on as before, simulated.
    EXPECT_TRUE(f.audio().play_first_free(f.sources, blip(0.5f), 1.f));
    EXPECT_EQ(f.audio().started(), 1u);
    // The real library is loaded at the next opening (under the tests' dummy driver it opens).
    if (f.audio().use_mixer()) { EXPECT_EQ(f.audio().backend(), AudioSystem::Backend::Mixer); }
    f.audio().use_simulated();
}

TEST(AudioSystem, MixerBackendPlaysOnChannelsOrFallsBack) {
    // Under the tests' dummy sound driver the device opens and consumes sound in real time;
    // without any driver the module says so and stays simulated.
    PoolFixture f(3);
    // The result depends on the machine, so a refusal is checked for the fallback and then skipped
    // rather than failed.
    const bool opened = f.audio().use_mixer();
    if (!opened) {
        EXPECT_EQ(f.audio().backend(), AudioSystem::Backend::Simulated);
        GTEST_SKIP() << "no sound device here";
    }
    EXPECT_EQ(f.audio().backend(), AudioSystem::Backend::Mixer);
    // Two seconds are long enough that no channel runs out during the checks that follow.
    auto stereo = synth::make_stereo_clip("st", synth::sine(440, 2.f, 0.3f), synth::square(220, 2.f, 0.2f),
                                          SampleFormat::Float32);
    f.audio().set_master_volume(0);
    // Four plays on three sources: the last finds none free and is dropped, as in the simulated
    // pool.
    for (int i = 0; i < 4; ++i) f.audio().play_first_free(f.sources, stereo, 0.5f);
    EXPECT_EQ(f.audio().started(), 3u);
    EXPECT_EQ(f.audio().dropped(), 1u);
    f.run_frames(1);
    EXPECT_EQ(f.audio().busy(), 3) << "a 2 s sound is still on its channel one frame later";
    f.sources[0]->stop();
    EXPECT_EQ(f.audio().busy(), 2);
    // A short sound frees its channel once the device has played it (the device's clock is
    // the wall clock, so wait for it, within a generous bound).
    f.audio().use_simulated();
    ASSERT_TRUE(f.audio().use_mixer());
    auto tick = synth::make_clip("tick", synth::sine(1000, 0.05f, 0.5f));
    ASSERT_TRUE(f.audio().play_first_free(f.sources, tick, 1.f));
    // A steady clock is not moved by changes to the system time. The bound is a hundred times the
    // 0.05 s sound, and if it runs out the check after the loop reports the failure.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (f.audio().busy() > 0 && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        f.run_frames(1);
    }
    EXPECT_EQ(f.audio().busy(), 0);
    EXPECT_FALSE(f.sources[0]->is_busy());
    f.audio().use_simulated();
    EXPECT_EQ(f.audio().busy(), 0);
    EXPECT_EQ(f.audio().backend(), AudioSystem::Backend::Simulated);
}

// ---------------------------------------------------------------- clips and synthesis

TEST(AudioClip, LengthAndPeakOfSynthesisedClips) {
    // Each row pairs a buffer with the length in seconds and the peak its clip must report.
    struct Case {
        const char* what;
        synth::Buffer b;
        double length;
        float peak;
    };
    auto sq = synth::square(100, 0.5f, 0.25f);
    auto swept = synth::sweep(synth::Wave::Triangle, 200, 1600, 0.4f, 0.6f);
    // The attack ends on a crest of the 500 Hz wave (the sixth, at 10.5 ms).
    auto env = synth::sine(500, 0.2f, 1.f);
    // Were the attack to end between two crests, the decay would already have lowered the next
    // crest and the peak would stay under 1.
    synth::apply_adsr(env, {.attack = 0.0105f, .decay = 0.05f, .sustain = 0.5f, .release = 0.05f});
    auto mixed = synth::sine(300, 0.25f, 0.5f);
    // The 0.1 s of noise begins at 0.2 s, so the 0.25 s buffer has to grow to 0.3 s.
    synth::add(mixed, synth::noise(0.1f, 1.f, 7), 0.5f, 0.2f);  // runs past the end: grows
    // Normalising comes last because the added noise changes the peak.
    synth::normalize(mixed, 0.9f);
    // 0.1 s of tone and 0.15 s of silence make 0.25 s, and the peak is that of the tone.
    auto joined = synth::concat(synth::sine(500, 0.1f), synth::silence(0.15f));
    Case cases[] = {
        {"square", sq, 0.5, 0.25f},
        {"sweep", swept, 0.4, 0.6f},
        {"adsr peaks at the end of the attack", env, 0.2, 1.f},
        {"mix grows and normalises", mixed, 0.3, 0.9f},
        {"concat", joined, 0.25, 1.f},
    };
    for (auto& c : cases) {
        for (auto fmt : {SampleFormat::Int16, SampleFormat::Float32}) {
            auto clip = synth::make_clip(c.what, c.b, fmt);
            ASSERT_TRUE(clip);
            // The length may be off by one sample, since seconds are turned into whole frames.
            EXPECT_NEAR(clip->length(), c.length, 1.0 / 44100) << c.what;
            // The margin covers 16-bit rounding and a crest that falls between two samples.
            EXPECT_NEAR(clip->peak(), c.peak, 0.002f) << c.what;
            EXPECT_EQ(clip->channels(), 1);
            EXPECT_EQ(clip->sample_rate(), 44100);
        }
    }
}

TEST(AudioClip, EnvelopesAndFiltersShapeTheLevel) {
    // ADSR: silent at both ends, sustain level in the middle.
    auto b = synth::square(1000, 0.5f);
    // The sustain runs from 0.1 s to 0.4 s, so the sample at 0.25 s lies well inside it. A square
    // wave keeps one magnitude, so its absolute value is the envelope itself.
    synth::apply_adsr(b, {.attack = 0.05f, .decay = 0.05f, .sustain = 0.4f, .release = 0.1f});
    EXPECT_FLOAT_EQ(b.front(), 0.f);
    EXPECT_FLOAT_EQ(b.back(), 0.f);
    EXPECT_NEAR(std::fabs(b[synth::frames_for(0.25f)]), 0.4f, 1e-4f);
    // Exponential decay: half the level after one half-life.
    auto d = synth::square(50, 1.f);
    synth::apply_decay(d, 0.25f);
    // At 0.25 s one half-life has passed and the level is 0.5; at 0.5 s two have passed and it is
    // 0.25.
    EXPECT_NEAR(std::fabs(d[synth::frames_for(0.25f)]), 0.5f, 1e-3f);
    EXPECT_NEAR(std::fabs(d[synth::frames_for(0.5f)]), 0.25f, 1e-3f);
    // One-pole filters: a tone far above the cut-off is mostly gone through a low pass and
    // kept by a high pass, and the other way round.
    auto level_after = [](float freq, bool low, float cutoff) {
        auto s = synth::sine(freq, 0.5f);
        low ? synth::low_pass(s, cutoff) : synth::high_pass(s, cutoff);
        // The first half is left out because a filter starting from rest needs time to settle.
        return synth::peak(synth::Buffer(s.begin() + long(s.size() / 2), s.end()));  // settled half
    };
    // 8000 Hz is 40 times the cut-off, where a one-pole filter lets through about 1/40, or 0.025.
    EXPECT_LT(level_after(8000, true, 200), 0.05f);
    EXPECT_GT(level_after(50, true, 2000), 0.95f);
    EXPECT_LT(level_after(50, false, 2000), 0.05f);
    EXPECT_GT(level_after(8000, false, 200), 0.95f);
    // Noise is the same for the same seed and different for another.
    EXPECT_EQ(synth::noise(0.05f, 1, 3), synth::noise(0.05f, 1, 3));
    EXPECT_NE(synth::noise(0.05f, 1, 3), synth::noise(0.05f, 1, 4));
}

TEST(AudioClip, RejectsBadChannelCountsAndKeepsStereoInterleaved) {
    // Three samples would fill one frame of three channels, so the channel count alone is the
    // reason for the refusal.
    EXPECT_EQ(AudioClip::from_float("x", 3, {0, 0, 0}), nullptr);
    EXPECT_EQ(AudioClip::from_int16("x", 0, {0}), nullptr);
    // The left side has three samples and the right one, so the clip takes the longer length of
    // three frames.
    auto st = synth::make_stereo_clip("st", {0.5f, 0.5f, 0.5f}, {-0.25f}, SampleFormat::Float32);
    ASSERT_TRUE(st);
    EXPECT_EQ(st->frames(), 3u);
    EXPECT_FLOAT_EQ(st->sample(0, 1), -0.25f);
    EXPECT_FLOAT_EQ(st->sample(2, 1), 0.f) << "the shorter side is padded";
    EXPECT_FLOAT_EQ(st->sample(9, 0), 0.f) << "outside the clip";
    auto i16 = AudioClip::from_float("loud", 1, {2.f, -2.f}, SampleFormat::Int16);
    // Full scale is 32767 in both directions, so the lower limit is -32767 and not -32768.
    EXPECT_EQ(i16->int16_samples(), (std::vector<int16_t>{32767, -32767})) << "clamped, not wrapped";
}

TEST(AudioClip, WriteWavMakesAValidRiffFileOfTheRightSize) {
    struct Case {
        SampleFormat fmt;
        int channels;
        uint16_t tag;
        uint16_t bits;
        size_t header;
    };
    const testkit::ScratchDir scratch;
    const auto& dir = scratch.path;
    for (auto c : {Case{SampleFormat::Int16, 1, 1, 16, 44}, Case{SampleFormat::Int16, 2, 1, 16, 44},
                   Case{SampleFormat::Float32, 1, 3, 32, 58}, Case{SampleFormat::Float32, 2, 3, 32, 58}}) {
        auto b = synth::sine(440, 0.1f, 0.5f);  // 4410 frames
        auto clip = c.channels == 1 ? synth::make_clip("t", b, c.fmt) : synth::make_stereo_clip("t", b, b, c.fmt);
        const auto path =
            (dir / ("rimshot_audio_test_" + std::to_string(int(c.fmt)) + "_" + std::to_string(c.channels) + ".wav"))
                .string();
        ASSERT_TRUE(write_wav(*clip, path));
        std::ifstream in(path, std::ios::binary);
        std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const size_t data = 4410u * size_t(c.channels) * (c.bits / 8u);
        ASSERT_EQ(bytes.size(), c.header + data);
        EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
        EXPECT_EQ(read_u32(bytes, 4), bytes.size() - 8);
        EXPECT_EQ(std::string(bytes.begin() + 8, bytes.begin() + 16), "WAVEfmt ");
        EXPECT_EQ(read_u16(bytes, 20), c.tag);
        EXPECT_EQ(read_u16(bytes, 22), c.channels);
        EXPECT_EQ(read_u32(bytes, 24), 44100u);
        EXPECT_EQ(read_u32(bytes, 28), 44100u * c.channels * c.bits / 8);
        EXPECT_EQ(read_u16(bytes, 34), c.bits);
        EXPECT_EQ(std::string(bytes.begin() + long(c.header) - 8, bytes.begin() + long(c.header) - 4), "data");
        EXPECT_EQ(read_u32(bytes, c.header - 4), data);
    }
    EXPECT_FALSE(write_wav(*blip(0.1f), (dir / "no_such_dir_rimshot" / "x.wav").string()));
}
