// rimshot-board: the world board's server and its verifier processes.
//
//   rimshot-board [--listen ADDR] [--port N] [--db sqlite:PATH | postgresql://...]
//                 [--verifiers N] [--game PATH] [--replay-seconds S] [--behind-proxy]
//                 [--key-limit BURST/PER_MINUTE] [--address-limit BURST/PER_MINUTE]
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "board/server.h"
#include "board/store.h"
#include "board/verifier.h"

namespace fs = std::filesystem;
using namespace rimshot::board;

namespace {

constexpr const char* kUsage =
    "usage: rimshot-board [--listen ADDR] [--port N] [--db sqlite:PATH | postgresql://...]\n"
    "                     [--verifiers N] [--game PATH] [--replay-seconds S] [--behind-proxy]\n"
    "                     [--key-limit BURST/PER_MINUTE] [--address-limit BURST/PER_MINUTE]\n";

std::atomic<bool> g_stop{false};
BoardServer* g_server = nullptr;

// Takes the whole string or nothing: from_chars stops at the first character that does not fit, so
// "80x" parses as 80 but leaves r.ptr short of the end and fails. An out-of-range number has
// already been written to `out` by then, so read it only after true.
bool whole(const std::string& s, long lo, long hi, long& out) {
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

// "5/6" splits into 5 and 6; "5/6/7" fails because the second part is "6/7". Both halves must
// parse before either output is written, so a bad option leaves the caller's values alone.
bool rate(const std::string& s, double& burst, double& per_minute) {
    const size_t slash = s.find('/');
    long b = 0, p = 0;
    if (slash == std::string::npos || !whole(s.substr(0, slash), 1, 1000000, b) ||
        !whole(s.substr(slash + 1), 1, 1000000, p))
        return false;
    burst = double(b);
    per_minute = double(p);
    return true;
}

int fail(const std::string& why) {
    std::cerr << "rimshot-board: " << why << "\n" << kUsage;
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    ServerConfig server;
    VerifierConfig verifier;
    std::string db = "sqlite:rimshot-board.db";
    long verifiers = 2;
    // By default the game is looked for beside this binary, whatever the working directory:
    // /opt/b/rimshot-board gives /opt/b/rimshot.
    verifier.game = (fs::path(fs::read_symlink("/proc/self/exe").parent_path()) / "rimshot").string();
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Advances `i` past the value it takes, so the loop's own ++i lands on the next option.
        // False when the option was the last argument.
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        long n = 0;
        if (a == "--help" || a == "-h") {
            std::cout << kUsage;
            return 0;
        } else if (a == "--listen") {
            if (!value(server.listen) || server.listen.empty()) return fail("--listen needs an address");
        } else if (a == "--port") {
            if (!value(v) || !whole(v, 0, 65535, n)) return fail("--port needs a port 0..65535 (0: a free one)");
            server.port = int(n);
        } else if (a == "--db") {
            if (!value(db)) return fail("--db needs sqlite:PATH or postgresql://...");
        } else if (a == "--verifiers") {
            if (!value(v) || !whole(v, 0, 64, n)) return fail("--verifiers needs a count 0..64");
            verifiers = n;
        } else if (a == "--game") {
            if (!value(verifier.game) || verifier.game.empty()) return fail("--game needs the game binary's path");
        } else if (a == "--replay-seconds") {
            double seconds = 0;
            // A missing value gives an empty result whose null ptr fails the test below. The range
            // is written as a negated "inside", because from_chars accepts "nan" and a NaN would
            // slip past a plain "outside" test.
            const auto r =
                value(v) ? std::from_chars(v.data(), v.data() + v.size(), seconds) : std::from_chars_result{};
            if (!r.ptr || r.ec != std::errc() || r.ptr != v.data() + v.size() || !(seconds >= 0.01 && seconds <= 3600))
                return fail("--replay-seconds needs 0.01..3600");
            verifier.replay_seconds = seconds;
        } else if (a == "--key-limit") {
            if (!value(v) || !rate(v, server.key_burst, server.key_per_minute))
                return fail("--key-limit needs BURST/PER_MINUTE, e.g. 5/6");
        } else if (a == "--address-limit") {
            if (!value(v) || !rate(v, server.address_burst, server.address_per_minute))
                return fail("--address-limit needs BURST/PER_MINUTE, e.g. 20/30");
        } else if (a == "--behind-proxy") {
            server.behind_proxy = true;
        } else {
            return fail("unknown option '" + a.substr(0, 40) + "'");
        }
    }
    if (verifiers > 0 && access(verifier.game.c_str(), X_OK) != 0)
        return fail("the game binary " + verifier.game + " is not there to replay runs (--game PATH)");
    // Built before the fork, so the server and its verifiers hold the same path, named by the
    // server's pid.
    verifier.scratch = (fs::temp_directory_path() / ("rimshot-board-" + std::to_string(getpid()))).string();

    {
        // The schema is made once, before the verifiers open the store too.
        std::string error;
        if (!open_store(db, error)) {
            std::cerr << "rimshot-board: " << error << "\n";
            return 3;
        }
    }
    // The verifiers first, while this process has no threads: each is a process of its own
    // with its own connection, and ends with the server.
    std::vector<pid_t> children;
    for (long k = 0; k < verifiers; ++k) {
        const pid_t pid = fork();
        if (pid < 0) {
            std::cerr << "rimshot-board: cannot start a verifier\n";
            break;
        }
        if (pid == 0) {
            // Covers a server that dies without reaching the kill loop at the end of main: the
            // kernel then sends the verifier SIGTERM, which sets its own copy of g_stop, the flag
            // handed to verifier_loop.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            signal(SIGTERM, [](int) { g_stop = true; });
            // Ctrl-C reaches the whole foreground process group; a verifier ignores it and waits
            // for the server's SIGTERM.
            signal(SIGINT, SIG_IGN);
            std::string error;
            auto store = open_store(db, error);
            if (!store) {
                std::cerr << "rimshot-board: verifier: " << error << "\n";
                _exit(3);
            }
            verifier_loop(verifier, *store, g_stop);
            std::error_code ec;
            fs::remove_all(verifier.scratch, ec);
            // _exit rather than return: the child must not run on into the server code below, nor
            // run exit handlers copied from the parent.
            _exit(0);
        }
        children.push_back(pid);
    }

    std::string error;
    auto store = open_store(db, error);
    int code = 0;
    if (!store) {
        std::cerr << "rimshot-board: " << error << "\n";
        code = 3;
    } else {
        BoardServer board(server, *store);
        g_server = &board;
        // The signals are taken by a thread of their own, which stops the server.
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGTERM);
        sigaddset(&set, SIGINT);
        // Blocked before any thread starts, because threads inherit the mask: a thread with
        // SIGTERM unblocked would let its default action end the process before sigwait saw it. It
        // must also stay after the forks, since a verifier would inherit the block and its handler
        // would not run.
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread waiter([set] {
            int sig = 0;
            sigwait(&set, &sig);
            g_stop = true;
            if (g_server) g_server->stop();
        });
        if (!board.run(error)) {
            std::cerr << "rimshot-board: " << error << "\n";
            code = 3;
        }
        // run() came back without a signal, for instance because the port is taken. The waiter
        // still sits in sigwait, and the join below would hang without this.
        if (!g_stop) {
            g_stop = true;
            kill(getpid(), SIGTERM);  // wakes the waiter
        }
        // Joined before `board` leaves scope, since the waiter calls stop() through g_server.
        waiter.join();
        g_server = nullptr;
    }
    // All are signalled before the first wait, so they wind down side by side. The scratch
    // directory goes only after the last has been reaped.
    for (pid_t pid : children) kill(pid, SIGTERM);
    for (pid_t pid : children) waitpid(pid, nullptr, 0);
    std::error_code ec;
    fs::remove_all(verifier.scratch, ec);
    return code;
}
