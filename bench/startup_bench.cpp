// Start-up of the real game binary, headless: from starting the process to its first frame
// drawn (the splash over the menu, at the 1080 x 1920 screen), for the main game and for the
// engine's demo scene. The script draws and then prints a line, so the line's arrival marks the
// drawn frame; the whole run to the process's end is reported too, with the child's peak
// memory. Each run is a fresh process. The game keeps its painted art in a cache folder (a
// temporary one here, filled by the first run); it is timed with that cache and with none, each
// against a minimal SDL program that opens the same renderer and presents one frame (the
// platform's floor), in turn in the same run, so the ratios are paired. Both sides print once
// their first frame is handed to the driver, and neither reads a pixel back or waits for the
// rasteriser: the same work to the same line.
#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game_process.h"

extern char** environ;

namespace {

struct Start {
    bool ok = false;
    double first_frame_s = 0, whole_s = 0, peak_mb = 0;
};

std::string g_cache_dir;

// One start of `binary` (the game headless with the start-up script and `extra`, or in its
// window with `extra` alone, or the floor program); `cache` is the game's art cache folder ("":
// none). A windowed run prints nothing: it only has to end well.
Start start_once(const char* binary, const std::vector<std::string>& extra, const std::string& cache = "",
                 bool windowed = false) {
    Start r;
    const bool game = std::string(binary) == RIMSHOT_BINARY;
    std::vector<std::string> words{binary};
    if (game && !windowed) words.insert(words.end(), {"--headless", "--store", ":memory:", "--script", "-"});
    if (game && windowed) words.insert(words.end(), {"--store", ":memory:"});
    words.insert(words.end(), extra.begin(), extra.end());
    std::vector<std::string> env_words;
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("RIMSHOT_CACHE_DIR=", 0) != 0) env_words.emplace_back(*e);
    env_words.push_back("RIMSHOT_CACHE_DIR=" + cache);
    std::vector<char*> envp;
    for (std::string& w : env_words) envp.push_back(w.data());
    envp.push_back(nullptr);
    const auto t0 = std::chrono::steady_clock::now();
    const bench::Child child = bench::spawn_with_input(words, envp.data(), "draw\nprint frame\n");
    if (child.pid == 0) return r;
    const pid_t pid = child.pid;
    const int out_fd = child.out;
    char c = 0;
    bool line = false;
    while (read(out_fd, &c, 1) == 1)
        if (c == '\n') {
            line = true;
            break;
        }
    const auto t1 = std::chrono::steady_clock::now();
    while (read(out_fd, &c, 1) == 1) {}
    close(out_fd);
    int status = 0;
    rusage u{};
    const bool ended = wait4(pid, &status, 0, &u) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    const auto t2 = std::chrono::steady_clock::now();
    r.ok = (line || windowed) && ended;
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
        const Start s = start_once(RIMSHOT_BINARY, extra, g_cache_dir);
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

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The game (its art cache filled, and with none), the floor program and the floor linked with
// the game's libraries, in turn; the time reported is the game's with its cache.
void BM_StartGameVsFloor(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::vector<double> cached, painted, floor_ms, libs_ms, cached_vs_floor;
    double peak = 0;
    int turn = 0;
    for (auto _ : state) {
        Start runs[4];
        for (int k = 0; k < 4; ++k) {
            const int which = (k + turn) % 4;
            runs[which] = which == 2   ? start_once(MINIMAL_SDL_BINARY, {})
                          : which == 3 ? start_once(MINIMAL_SDL_GAME_LIBS_BINARY, {})
                                       : start_once(RIMSHOT_BINARY, {}, which == 0 ? g_cache_dir : "");
        }
        ++turn;
        if (!runs[0].ok || !runs[1].ok || !runs[2].ok || !runs[3].ok) {
            state.SkipWithError("the game or the floor program did not start and draw");
            return;
        }
        state.SetIterationTime(runs[0].first_frame_s);
        cached.push_back(runs[0].first_frame_s * 1e3);
        painted.push_back(runs[1].first_frame_s * 1e3);
        floor_ms.push_back(runs[2].first_frame_s * 1e3);
        libs_ms.push_back(runs[3].first_frame_s * 1e3);
        // Each round's own ratio too: on a busy machine the median of pairs is the steadier one.
        cached_vs_floor.push_back(runs[2].first_frame_s > 0 ? runs[0].first_frame_s / runs[2].first_frame_s : 0);
        peak = std::max(peak, runs[0].peak_mb);
    }
    const double c = median(cached), p = median(painted), f = median(floor_ms), l = median(libs_ms);
    state.counters["cached_med_ms"] = c;
    state.counters["painted_med_ms"] = p;
    state.counters["floor_med_ms"] = f;
    state.counters["libs_floor_med_ms"] = l;
    state.counters["cached_vs_floor"] = f > 0 ? c / f : 0;
    state.counters["cached_vs_floor_paired"] = median(cached_vs_floor);
    state.counters["painted_vs_floor"] = f > 0 ? p / f : 0;
    state.counters["libs_floor_vs_floor"] = f > 0 ? l / f : 0;
    state.counters["cached_vs_libs_floor"] = l > 0 ? c / l : 0;
    state.counters["peak_MB"] = peak;
}

// A windowed session (the offscreen driver's window, not the headless path): 120 frames of the
// menu, and the process's peak memory.
void BM_WindowedPeakMemory(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    double peak = 0;
    for (auto _ : state) {
        const Start s = start_once(RIMSHOT_BINARY, {"--frames", "120"}, g_cache_dir, true);
        state.SetIterationTime(s.whole_s);
        if (!s.ok) {
            state.SkipWithError("the windowed game did not run");
            return;
        }
        peak = std::max(peak, s.peak_mb);
    }
    state.counters["peak_MB"] = peak;
}

void BM_StartGame(benchmark::State& state) { run(state, {}); }
void BM_StartDemo(benchmark::State& state) { run(state, {"--demo"}); }

}  // namespace

BENCHMARK(BM_StartGame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
BENCHMARK(BM_StartDemo)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20)
    ->Repetitions(3)
    ->ReportAggregatesOnly();
BENCHMARK(BM_StartGameVsFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_WindowedPeakMemory)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // A cache folder of this run's own, filled by one start before anything is timed.
    g_cache_dir =
        (std::filesystem::temp_directory_path() / ("rimshot_startup_bench_" + std::to_string(getpid()))).string();
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    start_once(RIMSHOT_BINARY, {}, g_cache_dir);
    start_once(RIMSHOT_BINARY, {"--demo"}, g_cache_dir);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(g_cache_dir);
    return 0;
}
