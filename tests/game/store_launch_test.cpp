// The settings store as a launch meets it, through the real binary: a first launch killed before
// any one of its store steps still leaves a game that plays at the next launch; one copy of the
// game per store; only a regular file as the store. In-process: the session's start-up batch.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/session.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/store/sqlite_store.h"
#include "game/game_hooks.h"
#include "support/process.h"
#include "support/scratch.h"
#include "test_support.h"

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr int kKilled = 137;  // how the store's kill point ends the process

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> v;
    std::istringstream in(text);
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
}

using testkit::Outcome;

// A copy of the game: the real binary, headless or in a window on the offscreen driver.
struct Copy {
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=VALUE added to this process's environment
    bool piped = false;            // its standard input stays open for what the test sends

    testkit::Process start() const {
        testkit::Command c = testkit::command(RIMSHOT_BINARY, args);
        c.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
        c.env.insert(c.env.end(), env.begin(), env.end());
        c.keep_input_open = piped;
        return testkit::Process(c);
    }

    Outcome operator()() const { return start().wait(); }
};

class StoreLaunch : public ::testing::Test {
protected:
    fs::path write_script(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }

    /// A headless run of `script` on the store `db`. Its frames are not drawn: what the store
    /// holds comes from the game's steps, never from its pictures, and a drawn frame of the menu
    /// costs a single core tens of milliseconds, for hundreds of launches.
    Copy headless(const fs::path& db, const fs::path& script) {
        Copy r;
        r.args = {"--headless", "--no-draw",     "--store", db.string(),
                  "--script",   script.string(), "--clock", "2024-05-01T10:00:00"};
        return r;
    }

    const testkit::ScratchDir scratch_;
    const fs::path dir_ = scratch_.path;
};

}  // namespace

// ---------------------------------------------------------------------------------------------
// The first launch, killed before each one of its store steps in turn.

TEST_F(StoreLaunch, AFirstLaunchKilledBeforeAnyOfItsStoreStepsLeavesAGameThatPlays) {
    // The first launch: the scene's build, the first frames and the late start, then a clean end.
    const fs::path first = write_script("first.txt", "frames 40\n");
    // The next launch must play: a ball, a tap radius, a look; it prints the skins and the store.
    const fs::path check = write_script("check.txt",
                                        "frames 40\n"
                                        "expect balls[0] != null\n"
                                        "expect game.tap_radius > 0\n"
                                        "expect theme != \"none\"\n"
                                        "print skins\n"
                                        "print store\n");
    auto check_output = [](const Outcome& o, json& skins, json& store) {
        auto l = lines_of(o.out);
        if (l.size() != 2) return false;
        skins = json::parse(l[0], nullptr, false);
        store = json::parse(l[1], nullptr, false);
        return skins.is_object() && store.is_object();
    };

    // What a clean first launch leaves, as the next launch sees it.
    const fs::path clean_db = dir_ / "clean.db";
    Outcome clean = headless(clean_db, first)();
    ASSERT_EQ(clean.code, 0) << clean.err;
    Outcome clean_check = headless(clean_db, check)();
    ASSERT_EQ(clean_check.code, 0) << clean_check.err;
    json clean_skins, reference;
    ASSERT_TRUE(check_output(clean_check, clean_skins, reference)) << clean_check.out;

    // Kill points 1, 2, 3, ... until a first launch runs past its last step; parallel children.
    struct Result {
        Outcome killed, next;
    };
    std::map<int, Result> results;
    std::mutex results_mutex;
    std::atomic<int> next_n{1};
    std::atomic<int> first_survivor{INT_MAX};
    auto worker = [&] {
        for (int n = next_n++; n < first_survivor; n = next_n++) {
            const fs::path db = dir_ / ("kill" + std::to_string(n) + ".db");
            Copy killed = headless(db, first);
            killed.env = {"RIMSHOT_STORE_KILL_AT=" + std::to_string(n)};
            Result r{killed(), {}};
            if (r.killed.code == 0) {
                int seen = first_survivor;
                while (n < seen && !first_survivor.compare_exchange_weak(seen, n)) {}
            }
            r.next = headless(db, check)();
            std::lock_guard<std::mutex> lock(results_mutex);
            results[n] = std::move(r);
        }
    };
    std::vector<std::thread> workers;
    const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 16u);
    for (unsigned i = 0; i < count; ++i) workers.emplace_back(worker);
    for (auto& t : workers) t.join();

    // Every key of the clean store was written by a step of its own, or more.
    const int steps = first_survivor - 1;
    ASSERT_GT(steps, static_cast<int>(reference.size())) << "the kill point does not stop the launch";

    for (int n = 1; n <= steps; ++n) {
        SCOPED_TRACE("killed before store step " + std::to_string(n) + " of " + std::to_string(steps));
        const Result& r = results.at(n);
        ASSERT_EQ(r.killed.code, kKilled) << r.killed.err;
        ASSERT_EQ(r.next.code, 0) << r.next.err;
        json skins, store;
        ASSERT_TRUE(check_output(r.next, skins, store)) << r.next.out;
        const auto& unlocked = skins["unlocked"];
        EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), skins["current"]), unlocked.end()) << skins;
        // The whole first-launch set, as a clean one leaves it; the killed launch either
        // counts (it landed) or not (the next one was the first).
        const int launches = store.value("Launch_Count", 0);
        EXPECT_TRUE(launches == 1 || launches == 2) << launches;
        store["Launch_Count"] = reference["Launch_Count"];
        EXPECT_EQ(store, reference);
    }
}

// ---------------------------------------------------------------------------------------------
// One copy of the game per store.

TEST_F(StoreLaunch, ASecondCopyOnTheSameStoreSaysSoAndLeavesTheFirstAlone) {
    const fs::path db = dir_ / "settings.db";
    // The first copy reads its script from a pipe, so it runs while the others start.
    Copy first;
    first.args = {"--headless", "--store", db.string(), "--script", "-"};
    first.piped = true;
    testkit::Process first_copy = first.start();
    ASSERT_TRUE(first_copy.started()) << first_copy.wait().err;
    ASSERT_TRUE(first_copy.send("set best int 77\nprint store.best\n"));
    ASSERT_EQ(first_copy.read_line(), "77");

    const fs::path overwrite = write_script("overwrite.txt", "set best int 1\nframes 5\n");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case seconds[] = {
        {"headless", {"--headless", "--store", db.string(), "--script", overwrite.string()}},
        {"window", {"--store", db.string(), "--frames", "5"}},
    };
    for (const Case& c : seconds) {
        SCOPED_TRACE(c.name);
        Copy second;
        second.args = c.args;
        Outcome o = second();
        EXPECT_EQ(o.code, rimshot::kExitStoreInUse) << o.err;
        EXPECT_EQ(o.err, "rimshot: the settings store " + db.string() + " is in use by another copy of the game\n");
    }

    // The first copy goes on with its data; a restart in it opens the store again.
    ASSERT_TRUE(
        first_copy.send("expect store.best == 77\nrestart\nframes 2\nexpect store.best == 77\n"
                        "set after int 5\nprint store.after\n"));
    EXPECT_EQ(first_copy.read_line(), "5");
    first_copy.close_input();
    EXPECT_EQ(first_copy.read_line(), "");
    const Outcome first_end = first_copy.wait();
    EXPECT_EQ(first_end.code, 0) << first_end.err;

    // The store is free once the first copy has ended, and after a copy that was killed too.
    const fs::path expect_both = write_script("both.txt", "expect store.best == 77\nexpect store.after == 5\n");
    Outcome after = headless(db, expect_both)();
    EXPECT_EQ(after.code, 0) << after.err;

    testkit::Process victim = first.start();
    ASSERT_TRUE(victim.started()) << victim.wait().err;
    ASSERT_TRUE(victim.send("print store.best\n"));
    EXPECT_EQ(victim.read_line(), "77");
    victim.kill(SIGKILL);
    EXPECT_EQ(victim.wait().code, 128 + SIGKILL);
    Outcome after_kill = headless(db, expect_both)();
    EXPECT_EQ(after_kill.code, 0) << after_kill.err;
}

// ---------------------------------------------------------------------------------------------
// Only a regular file (or nothing yet) as the store.

TEST_F(StoreLaunch, ACopyWhoseStoreIsTakenWhileItWasClosedSaysSoWithTheSameCode) {
    const fs::path db = dir_ / "settings.db";
    // A scripted quit lets go of the store; another copy takes it before the script launches again.
    auto start = [&] {
        Copy c;
        c.args = {"--headless", "--no-draw", "--store", db.string(), "--script", "-"};
        c.piped = true;
        return c.start();
    };
    testkit::Process first = start();
    ASSERT_TRUE(first.started()) << first.wait().err;
    ASSERT_TRUE(first.send("print frame\nquit\n"));
    ASSERT_EQ(first.read_line(), "0");
    // The quit has been read once the second copy gets the store (it may be refused until then).
    testkit::Process second;
    for (int i = 0; i < 200; ++i) {
        second = start();
        ASSERT_TRUE(second.started()) << second.wait().err;
        ASSERT_TRUE(second.send("print frame\n"));
        if (second.read_line() == "0") break;
        second = testkit::Process();
        usleep(20'000);
    }
    ASSERT_TRUE(second.started()) << "the first copy never let go of the store";
    ASSERT_TRUE(first.send("launch\n"));
    Outcome o = first.wait();
    EXPECT_EQ(o.code, rimshot::kExitStoreInUse) << o.err;
    EXPECT_NE(o.err.find("is in use by another copy of the game"), std::string::npos) << o.err;
    EXPECT_EQ(second.wait().code, 0);
}

TEST_F(StoreLaunch, AStorePathThatIsNoFileStopsTheStartWithOneLine) {
    fs::create_directory(dir_ / "folder");
    const fs::path pipe_path = dir_ / "pipe";
    ASSERT_EQ(mkfifo(pipe_path.c_str(), 0600), 0);
    const fs::path script = write_script("s.txt", "frames 1\n");
    struct Case {
        std::string path;
        bool window;
    };
    const Case cases[] = {
        {"/dev/null", false},
        {"/dev/null", true},
        {pipe_path.string(), false},
        {pipe_path.string(), true},
        {(dir_ / "folder").string(), false},
        {(dir_ / "new_folder").string() + "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (c.window ? " (window)" : " (headless)"));
        Copy r;
        if (c.window) r.args = {"--store", c.path, "--frames", "1"};
        else r.args = {"--headless", "--store", c.path, "--script", script.string()};
        Outcome o = r();
        EXPECT_EQ(o.code, rimshot::kExitCannotStart) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_NE(o.err.find(c.path), std::string::npos) << o.err;
    }
    EXPECT_FALSE(fs::exists(dir_ / "new_folder"));
    struct stat st {};
    ASSERT_EQ(lstat(pipe_path.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
}

// ---------------------------------------------------------------------------------------------
// In-process: the start-up batch of a session.

namespace {

// Writes one key when created and one on its first frame, as every persistent component does.
class WritesDefaults : public engine::Component {
public:
    void on_create() override { app().store().set_int("made", 1); }
    void on_start() override { app().store().set_int("started", 1); }
};

rimshot::GameHooks defaults_hooks() {
    rimshot::GameHooks h;
    h.name = "test";
    h.setup = [](engine::App& app) {
        app.register_scene(0, [](engine::App& a) { a.create_object("Defaults")->add_component<WritesDefaults>(); });
    };
    return h;
}

}  // namespace

TEST_F(StoreLaunch, AQuitBeforeTheFirstFrameEndsLosesTheWholeStartUp) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    const std::string db = (dir_ / "session.db").string();
    for (const std::string& where : {std::string(":memory:"), db}) {
        SCOPED_TRACE(where);
        rimshot::Options o;
        o.headless = true;
        o.store = where;
        o.screen_w = 270;
        o.screen_h = 480;
        o.screen_given = true;
        rimshot::Session s(o, defaults_hooks());
        std::string err;
        int code = 0;
        ASSERT_TRUE(s.open(err, code)) << err;

        // Killed with the scene built but its first frame not yet ended: nothing landed.
        ASSERT_TRUE(s.launch(err)) << err;
        EXPECT_EQ(s.app().store().get_int("made"), 1);  // reads inside the batch see it
        s.kill();
        ASSERT_TRUE(s.ensure_store(err)) << err;
        EXPECT_TRUE(s.store().keys().empty());

        // The first frame's end commits the start-up; a kill after it keeps everything.
        ASSERT_TRUE(s.launch(err)) << err;
        s.step(1.f / 60, false);
        EXPECT_FALSE(s.store().in_batch());
        if (where == db) {
            // The running session holds the file; a kill releases it, the next launch takes it again.
            std::string message;
            bool in_use = false;
            EXPECT_FALSE(engine::SqliteStore::open(db, message, &in_use));
            EXPECT_TRUE(in_use) << message;
        }
        s.kill();
        ASSERT_TRUE(s.ensure_store(err)) << err;
        EXPECT_EQ(s.store().get_int("made"), 1);
        EXPECT_EQ(s.store().get_int("started"), 1);
        ASSERT_TRUE(s.launch(err)) << err;
        s.step(1.f / 60, false);
        s.close();
    }
}

// A store whose header takes no writes (its write version byte set to a number SQLite does not
// write) is damage: the launch renames it aside in one line and plays on a fresh store, the
// next launch too; and a hard link to a store in use is the same store, refused as in use.
TEST_F(StoreLaunch, AStoreWhoseHeaderTakesNoWritesIsKeptAsideAndAHardLinkSharesTheLock) {
    const fs::path script = write_script("play.txt", "set best int 5\nframes 2\nexpect store.best == 5\n");
    for (int version : {3, 6, 255}) {
        SCOPED_TRACE(version);
        const fs::path db = dir_ / ("v" + std::to_string(version) + ".db");
        ASSERT_EQ(headless(db, script)().code, 0);
        std::string bytes = read_file(db);
        ASSERT_GT(bytes.size(), 20u);
        bytes[18] = char(version);
        std::ofstream(db, std::ios::binary | std::ios::trunc) << bytes;
        for (const char* suffix : {"-wal", "-shm"}) fs::remove(db.string() + suffix);

        const Outcome damaged = headless(db, script)();
        EXPECT_EQ(damaged.code, 0) << damaged.err;
        EXPECT_NE(damaged.err.find("is damaged"), std::string::npos) << damaged.err;
        EXPECT_NE(damaged.err.find(db.string() + ".damaged-"), std::string::npos) << damaged.err;
        const Outcome next = headless(db, script)();
        EXPECT_EQ(next.code, 0) << next.err;
        EXPECT_EQ(next.err.find("damaged"), std::string::npos) << next.err;
    }

    const fs::path db = dir_ / "settings.db";
    ASSERT_EQ(headless(db, script)().code, 0);
    fs::create_directory(dir_ / "other");
    const fs::path hard = dir_ / "other" / "same.db";
    fs::create_hard_link(db, hard);
    Copy first;
    first.args = {"--headless", "--store", db.string(), "--script", "-"};
    first.piped = true;
    testkit::Process first_copy = first.start();
    ASSERT_TRUE(first_copy.started()) << first_copy.wait().err;
    ASSERT_TRUE(first_copy.send("print store.best\n"));
    ASSERT_EQ(first_copy.read_line(), "5");
    const Outcome second = headless(hard, script)();
    EXPECT_EQ(second.code, rimshot::kExitStoreInUse) << second.err;
    EXPECT_EQ(second.err, "rimshot: the settings store " + hard.string() + " is in use by another copy of the game\n");
    first_copy.close_input();
    EXPECT_EQ(first_copy.wait().code, 0);
}
