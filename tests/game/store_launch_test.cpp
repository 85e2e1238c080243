// The settings store as a launch meets it, through the real binary: a first launch killed before
// any one of its store steps still leaves a game that plays at the next launch; one copy of the
// game per store; only a regular file as the store. In-process: the session's start-up batch.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
#include "test_support.h"

extern char** environ;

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

int exit_code(pid_t pid) {
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
}

struct Outcome {
    int code = -1;
    std::string out, err;
};

// A copy of the game: the real binary, headless or in a window on the offscreen driver.
struct Copy {
    std::vector<std::string> args;
    std::vector<std::string> env;  // NAME=VALUE added to this process's environment
    int stdin_fd = -1;             // -1: /dev/null
    int stdout_fd = -1;            // -1: the file `out`
    fs::path out, err;

    pid_t start() const {
        std::vector<std::string> env_text;
        for (char** e = environ; *e; ++e) env_text.emplace_back(*e);
        env_text.emplace_back("SDL_VIDEODRIVER=offscreen");
        env_text.emplace_back("SDL_AUDIODRIVER=dummy");
        env_text.insert(env_text.end(), env.begin(), env.end());
        std::vector<char*> envp, argv;
        for (auto& e : env_text) envp.push_back(e.data());
        envp.push_back(nullptr);
        std::string binary = RIMSHOT_BINARY;
        std::vector<std::string> args_text = args;
        argv.push_back(binary.data());
        for (auto& a : args_text) argv.push_back(a.data());
        argv.push_back(nullptr);

        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        if (stdin_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stdin_fd, 0);
        else posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
        if (stdout_fd >= 0) posix_spawn_file_actions_adddup2(&fa, stdout_fd, 1);
        else posix_spawn_file_actions_addopen(&fa, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&fa, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        pid_t pid = -1;
        const int rc = posix_spawn(&pid, binary.c_str(), &fa, nullptr, argv.data(), envp.data());
        posix_spawn_file_actions_destroy(&fa);
        return rc == 0 ? pid : -1;
    }

    Outcome finish(pid_t pid) const {
        Outcome o;
        o.code = exit_code(pid);
        if (stdout_fd < 0) o.out = read_file(out);
        o.err = read_file(err);
        return o;
    }

    Outcome operator()() const { return finish(start()); }
};

class StoreLaunch : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir_ = fs::temp_directory_path() / ("rimshot-store-launch-" + std::to_string(getpid()) + "-" + info->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }

    fs::path write_script(const std::string& name, const std::string& text) {
        fs::path p = dir_ / name;
        std::ofstream(p) << text;
        return p;
    }

    /// A headless run of `script` on the store `db`; its output goes to files named by `tag`.
    Copy headless(const fs::path& db, const fs::path& script, const std::string& tag) {
        Copy r;
        r.args = {"--headless", "--store", db.string(), "--script", script.string(), "--clock", "2024-05-01T10:00:00"};
        r.out = dir_ / (tag + ".out");
        r.err = dir_ / (tag + ".err");
        return r;
    }

    fs::path dir_;
};

// Reads one line from `fd` (the game's stdout through a pipe); empty at the end.
std::string read_line(int fd) {
    std::string line;
    char c = 0;
    while (read(fd, &c, 1) == 1) {
        if (c == '\n') return line;
        line += c;
    }
    return line;
}

// A pipe whose ends the copies of the game do not inherit (but for the one handed over as their
// stdin or stdout): a copy holding the writing end itself would never see its script end.
bool make_pipe(int fds[2]) { return pipe2(fds, O_CLOEXEC) == 0; }

bool send(int fd, const std::string& text) {
    return write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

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
    Outcome clean = headless(clean_db, first, "clean")();
    ASSERT_EQ(clean.code, 0) << clean.err;
    Outcome clean_check = headless(clean_db, check, "clean-check")();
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
            Copy killed = headless(db, first, "kill" + std::to_string(n));
            killed.env = {"RIMSHOT_STORE_KILL_AT=" + std::to_string(n)};
            Result r{killed(), {}};
            if (r.killed.code == 0) {
                int seen = first_survivor;
                while (n < seen && !first_survivor.compare_exchange_weak(seen, n)) {}
            }
            r.next = headless(db, check, "next" + std::to_string(n))();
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
    int in[2], out[2];
    ASSERT_TRUE(make_pipe(in));
    ASSERT_TRUE(make_pipe(out));
    Copy first;
    first.args = {"--headless", "--store", db.string(), "--script", "-"};
    first.stdin_fd = in[0];
    first.stdout_fd = out[1];
    first.err = dir_ / "first.err";
    const pid_t first_pid = first.start();
    ASSERT_GT(first_pid, 0);
    close(in[0]);
    close(out[1]);
    ASSERT_TRUE(send(in[1], "set best int 77\nprint store.best\n"));
    ASSERT_EQ(read_line(out[0]), "77");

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
        second.out = dir_ / "second.out";
        second.err = dir_ / "second.err";
        Outcome o = second();
        EXPECT_EQ(o.code, rimshot::kExitStoreInUse) << o.err;
        EXPECT_EQ(o.err, "rimshot: the settings store " + db.string() + " is in use by another copy of the game\n");
    }

    // The first copy goes on with its data; a restart in it opens the store again.
    ASSERT_TRUE(send(in[1],
                     "expect store.best == 77\nrestart\nframes 2\nexpect store.best == 77\n"
                     "set after int 5\nprint store.after\n"));
    EXPECT_EQ(read_line(out[0]), "5");
    close(in[1]);
    EXPECT_EQ(read_line(out[0]), "");
    close(out[0]);
    EXPECT_EQ(exit_code(first_pid), 0) << read_file(first.err);

    // The store is free once the first copy has ended, and after a copy that was killed too.
    const fs::path expect_both = write_script("both.txt", "expect store.best == 77\nexpect store.after == 5\n");
    Outcome after = headless(db, expect_both, "after")();
    EXPECT_EQ(after.code, 0) << after.err;

    ASSERT_TRUE(make_pipe(in));
    ASSERT_TRUE(make_pipe(out));
    Copy victim = first;
    victim.stdin_fd = in[0];
    victim.stdout_fd = out[1];
    const pid_t victim_pid = victim.start();
    ASSERT_GT(victim_pid, 0);
    close(in[0]);
    close(out[1]);
    ASSERT_TRUE(send(in[1], "print store.best\n"));
    EXPECT_EQ(read_line(out[0]), "77");
    kill(victim_pid, SIGKILL);
    EXPECT_EQ(exit_code(victim_pid), 128 + SIGKILL);
    close(in[1]);
    close(out[0]);
    Outcome after_kill = headless(db, expect_both, "after-kill")();
    EXPECT_EQ(after_kill.code, 0) << after_kill.err;
}

// ---------------------------------------------------------------------------------------------
// Only a regular file (or nothing yet) as the store.

TEST_F(StoreLaunch, ACopyWhoseStoreIsTakenWhileItWasClosedSaysSoWithTheSameCode) {
    const fs::path db = dir_ / "settings.db";
    // A scripted quit lets go of the store; another copy takes it before the script launches again.
    struct Piped {
        Copy copy;
        int in = -1, out = -1;
        pid_t pid = -1;
    };
    auto start = [&](const char* tag) {
        Piped p;
        int in[2], out[2];
        if (!make_pipe(in) || !make_pipe(out)) return p;
        p.copy.args = {"--headless", "--no-draw", "--store", db.string(), "--script", "-"};
        p.copy.stdin_fd = in[0];
        p.copy.stdout_fd = out[1];
        p.copy.err = dir_ / (std::string(tag) + ".err");
        p.pid = p.copy.start();
        close(in[0]);
        close(out[1]);
        p.in = in[1];
        p.out = out[0];
        return p;
    };
    Piped first = start("first");
    ASSERT_GT(first.pid, 0);
    ASSERT_TRUE(send(first.in, "print frame\nquit\n"));
    ASSERT_EQ(read_line(first.out), "0");
    // The quit has been read once the second copy gets the store (it may be refused until then).
    Piped second;
    for (int i = 0; i < 200; ++i) {
        second = start("second");
        ASSERT_GT(second.pid, 0);
        ASSERT_TRUE(send(second.in, "print frame\n"));
        if (read_line(second.out) == "0") break;
        close(second.in);
        close(second.out);
        exit_code(second.pid);
        second.pid = -1;
        usleep(20'000);
    }
    ASSERT_GT(second.pid, 0) << "the first copy never let go of the store";
    ASSERT_TRUE(send(first.in, "launch\n"));
    close(first.in);
    close(first.out);
    Outcome o = first.copy.finish(first.pid);
    EXPECT_EQ(o.code, rimshot::kExitStoreInUse) << o.err;
    EXPECT_NE(o.err.find("is in use by another copy of the game"), std::string::npos) << o.err;
    close(second.in);
    close(second.out);
    EXPECT_EQ(exit_code(second.pid), 0);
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
        r.out = dir_ / "out.txt";
        r.err = dir_ / "err.txt";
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
