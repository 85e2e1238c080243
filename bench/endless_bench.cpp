// The endless mode headless, through the real main scene and the whole frame loop (nothing
// drawn): a seeded ten-minute run played by the built-in player at full skill (wall time, game
// seconds per wall second, peak memory), and the cost of one frame with 1 ball in play against
// 200 balls brought in by multipliers.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "core/sSettings.h"
#include "endless/Game_Controller.h"
#include "engine/app.h"
#include "engine/clock.h"
#include "engine/memory_store.h"
#include "engine/object.h"
#include "engine/rigidbody.h"
#include "playfield/TapBall.h"
#include "scenes/main_scene.h"
#include "scenes/playfield_autoplay.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kRunSeconds = 600;  // ten minutes of game time

double peak_rss_mb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return double(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

// A headless game on the main scene, as the runner makes one without a window.
struct Game {
    engine::MemoryStore store;
    engine::ManualClock clock{engine::DateTime{2026, 3, 14, 9, 0, 0}};
    std::unique_ptr<engine::App> app;

    explicit Game(uint64_t seed) {
        app = std::make_unique<engine::App>(seed);
        app->set_store(&store);
        app->set_clock(&clock);
        app->set_screen_size(1080, 1920);
        rimshot::scenes::register_main_scene(*app);
        app->load_scene_now(rimshot::scenes::kMainScene);
    }
    ~Game() { app->shutdown(); }

    void frame() {
        clock.advance(kFrame);
        app->frame(kFrame);
    }
    rimshot::Game_Controller* gc() const {
        return dynamic_cast<rimshot::Game_Controller*>(rimshot::_Game_Controller_::instance.get());
    }
    /// The endless controller of the main scene; without one there is nothing to measure.
    rimshot::Game_Controller& controller() const {
        rimshot::Game_Controller* c = gc();
        if (!c) {
            std::fputs("endless_bench: the main scene has no endless controller\n", stderr);
            std::exit(1);
        }
        return *c;
    }
    int balls() const {
        rimshot::Game_Controller* c = gc();
        return c ? c->Get_ActiveBallCount() : 0;
    }
    /// The built-in player presses play and takes over.
    void play(float skill) {
        rimshot::scenes::endless_autoplay(*app, true, skill);
        for (int i = 0; i < 600 && !controller().Is_Ready(); ++i) frame();
    }
};

// A whole ten-minute run, every frame of it.
void BM_EndlessTenMinuteRun(benchmark::State& state) {
    double game = 0, wall = 0;
    int score = 0, frames = 0;
    for (auto _ : state) {
        Game g(42);
        g.play(1.f);
        const double start = g.app->time().game;
        const auto t0 = std::chrono::steady_clock::now();
        frames = 0;
        while (g.app->time().game - start < kRunSeconds && !g.controller().session_end) {
            g.frame();
            ++frames;
        }
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        game = g.app->time().game - start;
        score = g.controller().score;
        state.SetIterationTime(wall);
    }
    state.counters["game_s"] = game;
    state.counters["wall_s"] = wall;
    state.counters["x_realtime"] = game / wall;
    state.counters["frames"] = frames;
    state.counters["score"] = score;
    state.counters["peak_rss_MB"] = peak_rss_mb();
}
BENCHMARK(BM_EndlessTenMinuteRun)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// One frame of a run with `balls` in play. With one ball the built-in player keeps it up; with
// many, multipliers bring balls in at random places of the upper field, and whenever landings
// have thinned them out they are brought back to the count between timed frames.
void BM_EndlessFrame(benchmark::State& state) {
    const int want = int(state.range(0));
    Game g(7);
    g.store.set_int(rimshot::keys::kSlowMotion, 0);  // no slow-motion zone: every frame at full speed
    g.play(1.f);
    rimshot::Game_Controller& gc = g.controller();
    // No tokens of the run's own: the count of balls is the benchmark's.
    gc.pref_Multiplier.clear();
    engine::Random& rnd = g.app->random();
    // As a multiplier brings a ball (made and kicked up), without its brief slow-down of the
    // game, which would make the measured frames cheaper.
    auto top_up = [&] {
        while (g.balls() < want)
            if (rimshot::TapBall* b = gc.Create_and_Get_Ball({rnd.range(-2.4f, 2.4f), rnd.range(6.8f, 11.f), 0}))
                b->Force_Up(rimshot::Game_Controller::kMultiplyKick);
    };
    top_up();
    for (int i = 0; i < 30; ++i) g.frame();
    long long steps = 0;
    int sum_balls = 0, n = 0;
    for (auto _ : state) {
        if (g.balls() < want * 9 / 10) {
            state.PauseTiming();
            top_up();
            state.ResumeTiming();
        }
        const uint64_t before = g.app->time().physics_steps;
        g.frame();
        steps += int64_t(g.app->time().physics_steps - before);
        sum_balls += g.balls();
        ++n;
        if (gc.session_end) state.SkipWithError("the run ended");
    }
    state.counters["balls"] = n ? double(sum_balls) / n : 0;
    state.counters["steps_per_frame"] = n ? double(steps) / n : 0;
}
BENCHMARK(BM_EndlessFrame)->Arg(1)->Arg(200)->Unit(benchmark::kMicrosecond);

// What bringing in the 200th ball costs: its set-up and the pairs of balls that ignore each
// other, which grow with the square of the count.
void BM_EndlessTwoHundredthBall(benchmark::State& state) {
    Game g(7);
    g.play(1.f);
    g.app->set_physics_paused(true);  // the balls stay in play while they are counted
    rimshot::Game_Controller& gc = g.controller();
    while (g.balls() < 199) gc.Create_and_Get_Ball({0, 9, 0});
    for (auto _ : state) {
        rimshot::TapBall* b = gc.Create_and_Get_Ball({0, 9, 0});
        state.PauseTiming();
        g.app->destroy(&b->object());
        g.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_EndlessTwoHundredthBall)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
