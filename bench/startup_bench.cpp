// Start-up of the real game binary, headless: from starting the process to its first frame
// drawn (the splash over the menu, at the 1080 x 1920 screen), for the main game and for the
// engine's demo scene. The script draws and then prints a line, so the line's arrival marks the
// drawn frame; the whole run to the process's end is reported too, with the child's peak
// memory. Each run is a fresh process, so nothing painted by an earlier run helps.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

struct Start {
    bool ok = false;
    double first_frame_s = 0, whole_s = 0, peak_mb = 0;
};

Start start_once(const std::vector<std::string>& extra) {
    Start r;
    int in[2], out[2];
    if (pipe(in) != 0) return r;
    if (pipe(out) != 0) {
        close(in[0]);
        close(in[1]);
        return r;
    }
    std::vector<std::string> words{RIMSHOT_BINARY, "--headless", "--store", ":memory:", "--script", "-"};
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, in[0], 0);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, in[1]);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    // The script is in the pipe before the process starts: nothing waits on this side.
    const char script[] = "draw\nprint frame\n";
    const bool written = write(in[1], script, sizeof script - 1) == ssize_t(sizeof script - 1);
    close(in[1]);
    const auto t0 = std::chrono::steady_clock::now();
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, RIMSHOT_BINARY, &fa, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&fa);
    close(in[0]);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return r;
    }
    char c = 0;
    bool line = false;
    while (read(out[0], &c, 1) == 1)
        if (c == '\n') {
            line = true;
            break;
        }
    const auto t1 = std::chrono::steady_clock::now();
    while (read(out[0], &c, 1) == 1) {}
    close(out[0]);
    int status = 0;
    rusage u{};
    const bool ended = wait4(pid, &status, 0, &u) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const auto t2 = std::chrono::steady_clock::now();
    r.ok = written && line && ended;
    r.first_frame_s = std::chrono::duration<double>(t1 - t0).count();
    r.whole_s = std::chrono::duration<double>(t2 - t0).count();
    r.peak_mb = double(u.ru_maxrss) / 1024.0;
    return r;
}

void run(benchmark::State& state, const std::vector<std::string>& extra) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double peak = 0, whole = 0;
    int n = 0;
    for (auto _ : state) {
        const Start s = start_once(extra);
        if (!s.ok) {
            state.SkipWithError("the game did not start and draw");
            return;
        }
        state.SetIterationTime(s.first_frame_s);
        peak = std::max(peak, s.peak_mb);
        whole += s.whole_s;
        ++n;
    }
    state.counters["peak_MB"] = peak;
    state.counters["to_exit_ms"] = n ? whole / n * 1000 : 0;
}

void BM_StartGame(benchmark::State& state) { run(state, {}); }
void BM_StartDemo(benchmark::State& state) { run(state, {"--demo"}); }

}  // namespace

BENCHMARK(BM_StartGame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly();
BENCHMARK(BM_StartDemo)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20)->Repetitions(3)->ReportAggregatesOnly();

BENCHMARK_MAIN();
