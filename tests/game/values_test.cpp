// Bad values never stop play: text that is not UTF-8 in what the driver prints, effect
// arguments and time scales out of range, particle steps of any length, SIGTERM and SIGINT
// during a headless run, counters at the int maximum, and stored looks, tap radii and current
// skins that the game cannot use. The driver's side runs the real binary headless; the game's
// side runs the real main scene through the engine's frame loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/sSettings.h"
#include "endless_fixture.h"
#include "engine/gfx/particles.h"
#include "engine/store/sqlite_store.h"
#include "engine/store/store.h"
#include "game/playfield/TapBall.h"
#include "game/Skin_Controller.h"
#include "game/themes/Theme_Controller.h"
#include "support/process.h"
#include "support/scratch.h"

using nlohmann::json;
namespace fs = std::filesystem;
namespace keys = rimshot::keys;

namespace {

// A test that looks for this in the output counts one for each bad stretch: two stray bytes such
// as \xFF\xFE become two of them, a sequence cut short such as \xE2\x82 becomes one.
constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

using testkit::Outcome;

// A fresh folder per test for scripts, stores and what else a run keeps; the binary runs
// headless on scripts written there.
class Scratch {
public:
    // The last argument of 0 leaves a driver that is already set in the environment as it is. The
    // started binary inherits these, since a Command adds to this process's environment.
    Scratch() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    /// Starts the binary headless on this script, for at most a minute (then it is killed and
    /// reads as a hang, -1).
    testkit::Process start(const std::string& script, std::vector<std::string> args) {
        // Each start gets its own file, script1.txt, script2.txt and so on, so a later script
        // never overwrites one that a program still running may be reading.
        const std::string f = folder.write("script" + std::to_string(++runs_) + ".txt", script);
        args.insert(args.begin(), {"--headless", "--script", f});
        testkit::Command c = testkit::command(RIMSHOT_BINARY, args);
        c.time_limit = std::chrono::minutes(1);
        return testkit::Process(c);
    }
    // The default store lives in memory, so nothing carries over from one run to the next; a test
    // that needs that passes a file path instead.
    Outcome run(const std::string& script, std::vector<std::string> args = {"--store", ":memory:"}) {
        return start(script, std::move(args)).wait();
    }

    // Must stay above `dir`: members are initialised in the order they are declared, and `dir` is
    // copied from this one's path.
    const testkit::ScratchDir folder;
    const fs::path dir = folder.path;

private:
    int runs_ = 0;
};

// Counts newline characters, so a last line without one is not counted; a check for exactly 1 also
// demands that the line is ended.
int lines_in(const std::string& s) { return int(std::count(s.begin(), s.end(), '\n')); }

// Counts lines, not matches: a line holding the text twice adds one. Tests compare with exactly 0
// or 1, so a message logged twice fails too.
int log_lines_with(engine::App& app, const std::string& needle) {
    int n = 0;
    for (const std::string& l : app.log().lines()) n += l.find(needle) != std::string::npos ? 1 : 0;
    return n;
}

// A store that has been through a first launch, so the start-up leaves what a test puts in it.
void not_a_first_launch(engine::Store& st) {
    // Call this before the game is opened, then overwrite the one key under test; the others hold
    // usable values, so a mending seen in the log comes from that key.
    st.set_int(keys::kLaunchCount, 1);
    st.set_int(keys::kSlowMotion, 0);
    st.set_int(keys::kTutorialPassed, 1);
    st.set_int(keys::kTheme, 1);
    st.set_float(keys::kTapRadius, rimshot::sSettings::kFirstTapRadius);
    st.set_int(keys::kTapZoneUpdateState, 1);
    st.set_int(rimshot::skin_keys::kMarker, 1);
    st.set_int(rimshot::skin_keys::kStartingSkin, 1);
    st.set_text("skins.current", rimshot::skin_keys::kStartingSkin);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The driver

TEST(BadValues, TextThatIsNotUtf8IsPrintedWithReplacementsInsteadOfAborting) {
    Scratch s;
    const std::string bad = kReplacement;
    struct Case {
        const char* what;
        std::string script;
        std::vector<std::string> args;
        int code;
        std::string pointer;  // into the JSON printed
        json want;            // null: prints nothing to look at
    };
    // Shared by two cases below, the first writing the file and the next reading it in a new
    // process, so their order matters.
    const std::string db = (s.dir / "kept.db").string();
    const std::vector<std::string> memory{"--store", ":memory:"};
    const Case cases[] = {
        {"a stored text", "set k text \xFF\xFE ok\nstate\n", memory, 0, "/store/k", bad + bad + " ok"},
        {"a stored key", "set \xC3 int 4\nprint store\n", memory, 0, "/" + bad, 4},
        {"the device model",
         "print device.model\n",
         {"--store", ":memory:", "--device-model", "ab\xC3"},
         0,
         "",
         "ab" + bad},
        {"a file store, written", "set k text \xE2\x82\n", {"--store", db}, 0, "", nullptr},
        {"the same store, later", "print store.k\n", {"--store", db}, 0, "", bad},
        {"a failed expect", "set k text \xFF\nexpect store.k == \"x\"\n", memory, 1, "", nullptr},
    };
    for (const Case& c : cases) {
        Outcome r = s.run(c.script, c.args);
        ASSERT_EQ(r.code, c.code) << c.what << ": " << r.err;
        // Exit code 1 is the failed expect. It has no JSON to parse, so the replaced text is
        // looked for in the message on standard error.
        if (c.code == 1) { EXPECT_NE(r.err.find("actual \"" + bad + "\""), std::string::npos) << r.err; }
        if (c.want.is_null()) continue;
        // With exceptions turned off a bad document comes back as a discarded value, so the next
        // check can name the case and show the output.
        const json j = json::parse(r.out, nullptr, false);
        ASSERT_FALSE(j.is_discarded()) << c.what << ": " << r.out;
        // An empty pointer means the whole document, which is how the bare string printed for the
        // device model is compared; "/store/k" goes two levels down.
        const json::json_pointer at(c.pointer);
        ASSERT_TRUE(j.contains(at)) << c.what << ": " << r.out;
        EXPECT_EQ(j.at(at), c.want) << c.what << ": " << r.out;
    }
}

TEST(BadValues, EffectArgumentsOutOfTheirRangeAreAnErrorLine) {
    Scratch s;
    struct Case {
        const char* line;
        const char* says;  // nullptr: the line is fine
    };
    // Each message names the argument refused and quotes it as written. In `effect slowmo 0.2 inf`
    // the 0.2 passes as AMOUNT, so the complaint must be about SECONDS. The two last cases sit on
    // or inside the limits and must run through.
    const Case cases[] = {
        {"effect slowmo 1e10 1", "AMOUNT '1e10'"},
        {"effect slowmo nan 1", "AMOUNT 'nan'"},
        {"effect slowmo -0.5 1", "AMOUNT '-0.5'"},
        {"effect slowmo 0.2 inf", "SECONDS 'inf'"},
        {"effect slowmo 0.2 -1", "SECONDS '-1'"},
        {"effect quake nan 0.3", "SIZE 'nan'"},
        {"effect quake 1e9 1", "SIZE '1e9'"},
        {"effect quake 0.3 1e30", "SECONDS '1e30'"},
        {"effect tap 1e300 0", "X '1e300'"},
        {"effect tap 0 -inf", "Y '-inf'"},
        {"effect score 1.5 0 5", "N '1.5'"},
        {"effect score -2 0 5", "N '-2'"},
        {"effect slowmo 100 1\nwait 0.75\nexpect time.scale == 100", nullptr},  // the fastest allowed
        {"effect quake 10 0.5\nwait 1", nullptr},
    };
    for (const Case& c : cases) {
        Outcome r = s.run(std::string("frames 1\n") + c.line + "\n");
        if (!c.says) {
            EXPECT_EQ(r.code, 0) << c.line << ": " << r.err;
            continue;
        }
        // A refused line ends the run with 2, unlike the 1 of an expect that does not hold.
        EXPECT_EQ(r.code, 2) << c.line;
        // Searching backwards from position 0 can match only at the very start, so this is a test
        // for a prefix.
        EXPECT_EQ(r.err.rfind("script:2: effect ", 0), 0u) << c.line << " -> " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.line << " -> " << r.err;
        EXPECT_EQ(lines_in(r.err), 1) << r.err;
    }
}

TEST(BadValues, SigtermAndSigintEndAHeadlessWaitWithTheStoreSynced) {
    Scratch s;
    // Each signal has its own store file, so the second run starts from nothing and its launch
    // count is 1 as well.
    for (const int sig : {SIGTERM, SIGINT}) {
        const fs::path db = s.dir / ("signal" + std::to_string(sig) + ".db");
        // Started without waiting, because the signal has to be sent while the program is alive.
        testkit::Process game =
            s.start("set k int 7\nframes 1\nprint frame\nwait 100000\nset after int 1\n", {"--store", db.string()});
        // Once the frame is printed the script is in its long wait.
        for (int i = 0; i < 6000 && game.out_so_far().empty(); ++i) usleep(10'000);
        // The loop above looks every 10 ms for up to 6000 turns, about the minute the program is
        // given. If nothing came, the test stops here and the destructor of `game` kills the
        // program.
        ASSERT_EQ(game.out_so_far(), "1\n");
        game.kill(sig);
        Outcome r = game.wait();
        // 143 for SIGTERM and 130 for SIGINT. Process::wait reports the same number for a program
        // that the signal simply killed, so the message checked next is what shows that it ended
        // by itself.
        EXPECT_EQ(r.code, 128 + sig) << r.err;
        // Line 3 or 4: the signal may land just after the print, before the wait has begun.
        EXPECT_NE(r.err.find(sig == SIGTERM ? "stopped by SIGTERM at script line " : "stopped by SIGINT"),
                  std::string::npos)
            << r.err;
        EXPECT_EQ(lines_in(r.err), 1) << r.err;
        // Closed, not killed: the journal has been folded into the file and removed.
        EXPECT_FALSE(fs::exists(db.string() + "-wal"));
        // Opened only after wait() has returned, so what is read here is what the ended program
        // left on disk and not something it still held in memory.
        std::string message;
        auto store = engine::SqliteStore::open(db.string(), message);
        ASSERT_TRUE(store) << message;
        EXPECT_EQ(store->get_int("k"), 7);
        EXPECT_EQ(store->get_int(keys::kLaunchCount), 1);
        EXPECT_FALSE(store->has_key("after")) << "the script stopped at the wait";
    }
}

// ---------------------------------------------------------------------------------------------
// The engine under the game

TEST(BadValues, TheTimeScaleIgnoresWhatIsNotANumberAndHoldsItsMaximum) {
    core_test::Game g;
    g.launch();
    g.frames(1);
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    constexpr float kInf = std::numeric_limits<float>::infinity();
    struct Case {
        float asked;
        float got;  // from a scale of 0.5
        bool logged;
    };
    // What is not finite, -inf included, leaves the scale at 0.5 and is logged. A finite value is
    // clamped: 1e10 becomes 100 with a log line, -3 becomes 0 without one.
    const Case cases[] = {{kNan, 0.5f, true},    {kInf, 0.5f, true},  {-kInf, 0.5f, true}, {1e10f, 100.f, true},
                          {100.f, 100.f, false}, {0.2f, 0.2f, false}, {-3.f, 0.f, false}};
    for (const Case& c : cases) {
        // Set anew for each case, because a refused value leaves the scale that stood before;
        // without this the result would depend on the case that ran last.
        g.app->set_time_scale(0.5f);
        // Taken after the reset, so the difference below counts only what the call under test
        // logs.
        const size_t lines = g.app->log().lines().size();
        g.app->set_time_scale(c.asked);
        EXPECT_FLOAT_EQ(g.app->time_scale(), c.got) << c.asked;
        EXPECT_EQ(g.app->log().lines().size() - lines, c.logged ? 1u : 0u) << c.asked;
        // The clock is read after real frames have run at the resulting scale, not just after the
        // setter.
        g.frames(2);
        EXPECT_TRUE(std::isfinite(g.app->time().game)) << c.asked;
    }
}

TEST(BadValues, AParticleStepOfAnyLengthEnds) {
    core_test::Game g;
    g.launch();
    g.frames(1);
    auto* sparks = g.app->create_object("Sparks")->add_component<engine::ParticleEmitter>();
    sparks->looping = true;
    // Chosen to make counting hopeless: a step of 1e10 seconds spans 1e12 cycles of 0.01 seconds
    // and, at 1e4 a second, 1e14 births. A simulation that walked through them one by one would
    // not end.
    sparks->duration = 0.01f;
    sparks->rate = 1e4f;
    sparks->bursts = {{0.f, 3}};
    sparks->max_particles = 50;
    // Longer than the 1e10 step, so particles do not make room by dying of age there and the
    // maximum of 50 has to hold by itself.
    sparks->lifetime_min = sparks->lifetime_max = 1e12f;
    g.frames(1);
    ASSERT_TRUE(sparks->is_emitting());
    // The steps share one emitter and follow each other, so an infinite or NaN age left by an
    // early one would still show after a later, finite one.
    for (const float dt :
         {1e10f, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN(), 1e30f, 0.f, -1.f}) {
        sparks->simulate(dt);
        EXPECT_LE(sparks->particle_count(), 50) << dt;
        for (const auto& p : sparks->particles()) ASSERT_TRUE(std::isfinite(p.age)) << dt;
    }
    EXPECT_TRUE(sparks->is_emitting());
    // Through the frame loop at the fastest time scale.
    g.app->set_time_scale(1e10f);
    // The scale asked for is held at 100, as the time scale test checks, so these are long steps
    // but finite ones.
    g.frames(10);
    EXPECT_LE(sparks->particle_count(), 50);
}

// ---------------------------------------------------------------------------------------------
// The game's counters and stored values

TEST(BadValues, CountersAtTheIntMaximumStayThere) {
    using rimshot::sSettings;
    core_test::Game g;
    struct Case {
        const char* key;
        // A pointer to the member function, so one table can pair each stored key with the method
        // that raises it.
        void (sSettings::*increment)();
    };
    const Case cases[] = {{keys::kLaunchCount, &sSettings::Increment_LaunchCount},
                          {keys::kPlayCount, &sSettings::Increment_PlayCount},
                          {keys::kSlowMotion, &sSettings::Increment_SlowMo},
                          {keys::kRateOfferCount, &sSettings::Increment_Rate_Offer_Count}};
    // Stored before the launch, so the game starts up with each counter one step short of the
    // maximum.
    for (const Case& c : cases) g.store.set_int(c.key, INT_MAX - 1);
    g.launch();
    g.frames(1);  // counts the launch: the last step still counts
    EXPECT_EQ(g.store.get_int(keys::kLaunchCount), INT_MAX);
    sSettings& s = *sSettings::instance;
    // A counter still at INT_MAX - 1 takes the first call and must refuse the second; the launch
    // count is already full and must refuse both. One step more would overflow a signed int, which
    // is undefined behaviour.
    for (const Case& c : cases) {
        (s.*c.increment)();
        (s.*c.increment)();
        EXPECT_EQ(g.store.get_int(c.key), INT_MAX) << c.key;
    }
    // The session count is set on the object and read back from it, so it is tested apart from the
    // stored counters.
    s.sessions = INT_MAX - 1;
    s.Increment_Session();
    s.Increment_Session();
    EXPECT_EQ(s.Get_SessionCount(), INT_MAX);
}

TEST(BadValues, AStoredThemeThatIsNoLookLoadsDarkIsMendedAndTheButtonWorks) {
    using rimshot::Theme;
    struct Case {
        const char* what;
        // INT_MIN is a marker for the test only; it is never written to the store.
        int stored;  // INT_MIN: no key
        Theme loads;
        bool mended;
    };
    const Case cases[] = {{"0", 0, Theme::Dark, true},        {"7", 7, Theme::Dark, true},
                          {"-3", -3, Theme::Dark, true},      {"absent", INT_MIN, Theme::Dark, true},
                          {"light", -1, Theme::Light, false}, {"dark", 1, Theme::Dark, false}};
    for (const Case& c : cases) {
        // A new game for each case gives it an empty log and store, so the count of messages below
        // belongs to this case alone.
        endless_test::Endless g;
        not_a_first_launch(g.store);
        // Needed because not_a_first_launch has just written this key.
        if (c.stored == INT_MIN) g.store.remove(keys::kTheme);
        else g.store.set_int(keys::kTheme, c.stored);
        g.open();
        g.run_for(1.2f);  // the menu's switches have slid in
        const rimshot::Theme_Controller& tc = *rimshot::Theme_Controller::instance;
        EXPECT_EQ(tc.theme, c.loads) << c.what;
        EXPECT_EQ(g.store.get_int(keys::kTheme), int(c.loads)) << c.what;
        EXPECT_EQ(log_lines_with(*g.app, "is not a look; using the dark look"), c.mended ? 1 : 0) << c.what;
        ASSERT_TRUE(g.click("btn_Theme")) << c.what;
        // The two looks are 1 and -1, so a click changes the sign: a stored 7 that loaded as 1
        // must be -1 afterwards, in the controller and in the store.
        EXPECT_EQ(int(tc.theme), -int(c.loads)) << c.what;
        EXPECT_EQ(g.store.get_int(keys::kTheme), -int(c.loads)) << c.what;
    }
}

TEST(BadValues, AStoredTapRadiusOutsideItsRangeLoadsAsWhereTheRuleStandsAndIsMended) {
    constexpr float kNan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        float stored;
        int update_state;
        float loads;
        bool mended;
    };
    // Values from 1 to 1.5 load as stored, both ends included. What replaces a bad one depends on
    // the update state: NaN becomes 1.5 with state 1 and 1 with state 0.
    const Case cases[] = {
        {kNan, 1, 1.5f, true},
        {-1.f, 1, 1.5f, true},
        {0.f, 1, 1.5f, true},
        {1e9f, 1, 1.5f, true},
        {std::numeric_limits<float>::infinity(), 1, 1.5f, true},
        {1.2f, 1, 1.2f, false},
        {1.f, 0, 1.f, false},
        {1.5f, 1, 1.5f, false},
        {kNan, 0, 1.f, true},  // the narrowing is over: the final radius
    };
    for (const Case& c : cases) {
        endless_test::Endless g;
        not_a_first_launch(g.store);
        g.store.set_float(keys::kTapRadius, c.stored);
        g.store.set_int(keys::kTapZoneUpdateState, c.update_state);
        g.open();
        EXPECT_FLOAT_EQ(g.gc().Get_TapRadius(), c.loads) << c.stored << " " << c.update_state;
        // For a mended case this shows the new value was written back; for the others, that the
        // stored one was left alone.
        EXPECT_FLOAT_EQ(g.store.get_float(keys::kTapRadius), c.loads) << c.stored;
        EXPECT_EQ(log_lines_with(*g.app, "stored tap radius"), c.mended ? 1 : 0) << c.stored;
        // Checked again once a run has begun, so that starting play does not bring the stored
        // value back or move the radius.
        g.play();
        EXPECT_FLOAT_EQ(g.gc().Get_TapRadius(), c.loads) << "in play: " << c.stored;
    }
}

TEST(BadValues, AStoredCurrentSkinThatCannotBeWornIsTheStartingSkinAndTheRunHasABall) {
    struct Case {
        const char* stored;
        const char* loads;
        bool mended;
    };
    const Case cases[] = {{"", "skins.skin1", true},
                          {"nope", "skins.skin1", true},
                          {"skins.skin3", "skins.skin1", true},  // still locked
                          {"skins.skin2", "skins.skin2", false}};
    for (const Case& c : cases) {
        endless_test::Endless g;
        not_a_first_launch(g.store);
        // A skin's own key holds its lock: 1 is unlocked, 0 is locked. "skins.current" holds the
        // name of such a key, so a name can be known and still not be wearable.
        g.store.set_int("skins.skin2", 1);
        g.store.set_int("skins.skin3", 0);
        g.store.set_text("skins.current", c.stored);
        g.open();
        EXPECT_EQ(rimshot::Skin_Controller::instance->Get_currentSkinID(), c.loads) << c.stored;
        EXPECT_EQ(g.store.get_text("skins.current"), c.loads) << c.stored;
        EXPECT_EQ(log_lines_with(*g.app, "is not an unlocked skin"), c.mended ? 1 : 0) << c.stored;
        g.play();
        ASSERT_TRUE(g.gc().Is_Ready()) << c.stored;
        // A pointer to look through only; the game keeps the ball. It is checked for null before
        // its first use.
        const rimshot::TapBall* ball = g.gc().ball.get();
        ASSERT_NE(ball, nullptr) << c.stored;
        EXPECT_TRUE(ball->Is_Ready()) << c.stored;
        EXPECT_EQ(g.balls().size(), 1u) << c.stored;
    }
    // The starting skin itself stored locked: it is the one every player has.
    endless_test::Endless g;
    not_a_first_launch(g.store);
    // Written after the helper, which stores this skin as unlocked. The checks below want the lock
    // lifted in the controller and in the store.
    g.store.set_int(rimshot::skin_keys::kStartingSkin, 0);
    g.open();
    EXPECT_FALSE(rimshot::Skin_Controller::instance->Is_Locked(rimshot::skin_keys::kStartingSkin));
    EXPECT_EQ(g.store.get_int(rimshot::skin_keys::kStartingSkin), 1);
    EXPECT_EQ(rimshot::Skin_Controller::instance->Get_currentSkinID(), rimshot::skin_keys::kStartingSkin);
}
