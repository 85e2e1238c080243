// Runs the game binary as the replaying worker: `--replay FILE --no-draw --end-state OUT`,
// with the digest the recording printed as `--expect-digest`. The recording never names
// the folder the game reads levels from here (the game's own are read), and the process is
// killed at the time bound.
#include "board/verifier.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/checks.h"

namespace rimshot::board {

namespace fs = std::filesystem;

namespace {

struct Ran {
    int code = -1;  ///< exit code; -1 killed at the bound or by a signal
    bool timed_out = false;
    bool started = true;
};

Ran run_bounded(const std::vector<std::string>& argv, const std::string& err_path, double seconds) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid < 0) return {-1, false, false};
    if (pid == 0) {
        setpgid(0, 0);  // its own group: the bound ends whatever it started too
        const int null_fd = open("/dev/null", O_RDWR);
        const int err_fd = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (null_fd >= 0) {
            dup2(null_fd, 0);
            dup2(null_fd, 1);
        }
        if (err_fd >= 0) dup2(err_fd, 2);
        // A second bound the kernel keeps, on the processor time (a stuck wall clock cannot help it).
        const rlim_t cpu = rlim_t(seconds) + 5;
        rlimit limit{cpu, cpu + 5};
        setrlimit(RLIMIT_CPU, &limit);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        execv(args[0], args.data());
        _exit(127);
    }
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    for (;;) {
        int status = 0;
        const pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == pid) {
            if (WIFEXITED(status)) return {WEXITSTATUS(status), false, WEXITSTATUS(status) != 127};
            return {-1, false, true};
        }
        if (std::chrono::steady_clock::now() >= until) {
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            return {-1, true, true};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

std::string first_line(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// The recording as this board replays it: the levels line names no folder of this machine.
std::string without_levels_folder(const std::string& recording) {
    std::string out;
    out.reserve(recording.size());
    std::istringstream in(recording);
    for (std::string line; std::getline(in, line);)
        out += (line.rfind("levels ", 0) == 0 ? "levels \"\"" : line) + "\n";
    return out;
}

}  // namespace

Verdict verify(const VerifierConfig& config, const Job& job) {
    Verdict v;
    std::string why;
    if (job.digest.size() != 16 || job.digest.find_first_not_of("0123456789abcdef") != std::string::npos) {
        v.reason = "the run has no digest to replay it to";
        return v;
    }
    if (!screen_recording(job.recording, why)) {
        v.reason = why;
        return v;
    }
    std::error_code ec;
    fs::create_directories(config.scratch, ec);
    const std::string stem =
        (fs::path(config.scratch) / ("run-" + std::to_string(job.id) + "-" + std::to_string(getpid()))).string();
    const std::string rec = stem + ".rec", state = stem + ".state.json", err = stem + ".err";
    {
        std::ofstream out(rec, std::ios::binary | std::ios::trunc);
        out << without_levels_folder(job.recording);
        if (!out) {
            v.reason = "the verifier could not write the recording to replay it";
            return v;
        }
    }
    const std::vector<std::string> argv = {config.game, "--replay",        rec,       "--no-draw", "--end-state",
                                           state,       "--expect-digest", job.digest};
    const Ran ran = run_bounded(argv, err, config.replay_seconds);
    const std::string err_line = first_line(err);
    auto done = [&] {
        fs::remove(rec, ec);
        fs::remove(state, ec);
        fs::remove(state + ".part", ec);
        fs::remove(err, ec);
        return v;
    };
    if (!ran.started) {
        v.reason = "the verifier cannot start the game";
        return done();
    }
    if (ran.timed_out) {
        v.reason = "the replay ran past its time bound";
        return done();
    }
    if (ran.code == 1) {
        v.reason = "the replay ended at another digest than the one claimed (a changed recording)";
        return done();
    }
    if (ran.code == 2) {
        // The game's own line names the file and line: keep only what follows the path.
        const size_t at = err_line.find(rec);
        std::string what = at == std::string::npos ? err_line : err_line.substr(at + rec.size());
        if (!what.empty() && what[0] == ':') what.erase(0, 1);
        v.reason = "the game cannot replay the recording: " + log_quote(what, 120);
        return done();
    }
    if (ran.code != 0) {
        v.reason = "the replay failed (exit " + std::to_string(ran.code) + ")";
        return done();
    }
    std::ifstream in(state);
    const nlohmann::json end = nlohmann::json::parse(in, nullptr, false);
    const auto at = [&](const char* a, const char* b) -> const nlohmann::json* {
        if (!end.is_object() || !end.contains(a) || !end[a].is_object() || !end[a].contains(b)) return nullptr;
        return &end[a][b];
    };
    const nlohmann::json* mode = at("game", "mode");
    const nlohmann::json* ended = at("game", "session_end");
    const nlohmann::json* score = at("game", "score");
    const nlohmann::json* runs = at("settings", "session_count");
    if (end.is_discarded() || !mode || !ended || !score || !runs) {
        v.reason = "the replay did not reach a run of the game";
    } else if (*mode != "endless" || (end.contains("level") && !end["level"].is_null())) {
        v.reason = "a level run, not an endless one";
    } else if (!runs->is_number_integer() || runs->get<int64_t>() < 1) {
        // A launch's later run is recorded with the runs before it: the run it claims is the
        // last one, the one that has just ended here, and its score is that run's alone.
        v.reason = "the recording holds " + runs->dump() + " runs, not one or more";
    } else if (*ended != true) {
        v.reason = "the run had not ended when the recording stops";
    } else if (!score->is_number_integer()) {
        v.reason = "the replay did not reach a score";
    } else {
        v.score = score->get<int64_t>();
        if (v.score != job.claimed_score)
            v.reason = "the replay scores " + std::to_string(v.score) + ", not the claimed " +
                       std::to_string(job.claimed_score);
        else v.verified = true;
    }
    return done();
}

void verifier_loop(const VerifierConfig& config, BoardStore& store, const std::atomic<bool>& stop) {
    const auto stale = int64_t(config.replay_seconds * 2) + 30;
    while (!stop) {
        std::optional<Job> job;
        try {
            const int64_t now = std::time(nullptr);
            job = store.claim(now, now - stale);
        } catch (const std::exception& e) {
            std::cerr << "board: verifier " << getpid() << ": " << e.what() << std::endl;
        }
        if (!job) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            continue;
        }
        const Verdict v = verify(config, *job);
        try {
            store.finish(job->id, v.verified, v.score, v.reason, std::time(nullptr));
            std::cerr << "board: run " << job->id
                      << (v.verified ? " verified, score " + std::to_string(v.score) : " refused: " + v.reason)
                      << std::endl;
        } catch (const std::exception& e) {
            std::cerr << "board: verifier " << getpid() << ": " << e.what() << std::endl;
        }
    }
}

}  // namespace rimshot::board
