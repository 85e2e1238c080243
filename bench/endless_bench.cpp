// The endless mode headless, through the real main scene and the whole frame loop (nothing
// drawn): a seeded ten-minute run played by the built-in player at full skill (wall time, game
// seconds per wall second, peak memory), the same run as a whole process of the game binary
// (launch included), the cost of one frame with 1 ball in play against 200 balls brought in by
// multipliers, each beside its floor (the same field, bodies and step in bare Box2D: BareField),
// and the cost of bringing in the 200th ball.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

extern char** environ;

#include "game/sSettings.h"
#include "modes/endless/Game_Controller.h"
#include "engine/core/app.h"
#include "game_process.h"
#include "engine/platform/clock.h"
#include "engine/core/collider.h"
#include "engine/store/memory_store.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "game/playfield/TapBall.h"
#include "game/scene_context.h"
#include "app/game_scenes.h"
#include "app/auto_player.h"

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr double kRunSeconds = 600;  // ten minutes of game time

// CPU seconds of the calling thread: on a shared machine, a fairer clock for paired ratios.
double thread_cpu_s() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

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
        rimshot::scenes::auto_player(*app, true, skill);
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

// The same ten minutes as the game binary plays them from a script, nothing drawn: the whole
// process from its start to its end, launch included, and its peak memory.
void BM_EndlessTenMinuteProcess(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    const std::string script = "autoplay on 1\nwait " + std::to_string(int(kRunSeconds)) + "\nprint time.game\n";
    double wall = 0, peak = 0, game = 0, cpu = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        const bench::Child child = bench::spawn_with_input(
            {RIMSHOT_BINARY, "--headless", "--no-draw", "--store", ":memory:", "--seed", "42", "--script", "-"},
            environ, script);
        std::string printed;
        char buf[256];
        int status = 0;
        rusage u{};
        bool ended = false;
        if (child.pid != 0) {
            for (ssize_t n; (n = read(child.out, buf, sizeof buf)) > 0;) printed.append(buf, size_t(n));
            close(child.out);
            ended = wait4(child.pid, &status, 0, &u) == child.pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
        }
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (!ended) {
            state.SkipWithError("the game binary did not play the run");
            return;
        }
        game = std::atof(printed.c_str());
        peak = double(u.ru_maxrss) / 1024.0;
        cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) * 1e-6;
        state.SetIterationTime(wall);
    }
    state.counters["game_s"] = game;
    state.counters["wall_s"] = wall;
    state.counters["x_realtime"] = wall > 0 ? game / wall : 0;
    state.counters["cpu_s"] = cpu;  // every thread's
    state.counters["peak_rss_MB"] = peak;
}
BENCHMARK(BM_EndlessTenMinuteProcess)->Iterations(1)->Repetitions(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The floor the frames are measured against: the game's own world in a bare Box2D world,
// stepped with the game's step. Every body of the game's world that takes part in the
// simulation is copied with its type (static, kinematic, dynamic), its mass and every fixture as
// it is (shape, friction, restitution, density, sensor, layer and ignore group as Box2D's own
// filter bits, so the same pairs touch: balls pass through each other and meet the walls, the
// floor, the rims and the sensors). Before each frame the bare world is matched with the game's:
// a body the game has made (a ball brought in, a zone switched on) joins, one it has taken out
// (a ball landed or burnt out, a zone switched off) leaves, one whose fixtures changed is made
// again, and every moving body starts the frame as the game's does (place, velocity, sleep): the
// game's taps and kicks do not leave bare balls resting on the floor while the game's fly. So
// the bare world holds the same bodies in the same state at the same moments and does only the
// stepping. The matching is outside the timing; each frame's steps are timed.
struct BareField {
    struct Copy {
        b2Body* body = nullptr;
        uint64_t shapes = 0;  // the game body's fixtures when it was copied
    };
    b2World world{b2Vec2(0, -9.81f)};
    std::unordered_map<uintptr_t, Copy> bodies;  // by the game body's user data (its component's key)
    int balls = 0;                               // dynamic bodies with fixtures
    const engine::PhysicsWorld& game;

    explicit BareField(engine::App& app) : game(app.physics()) { match(app); }

    static uintptr_t key_of(const b2Body& b) {
        // Box2D reads user data only through a non-const body; nothing is changed here.
        return const_cast<b2Body&>(b).GetUserData().pointer;
    }

    /// What the body's fixtures are: their keys, filters and sensor flags.
    static uint64_t shapes_of(const b2Body& b) {
        uint64_t h = 0x9e3779b97f4a7c15ull;
        for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
            const b2Filter fl = f->GetFilterData();
            const uint64_t k = uint64_t(const_cast<b2Fixture*>(f)->GetUserData().pointer);
            h = (h ^ (k + (uint64_t(fl.categoryBits) << 48) + (uint64_t(uint16_t(fl.groupIndex)) << 32) +
                      (f->IsSensor() ? 1 : 0))) *
                0xff51afd7ed558ccdull;
        }
        return h;
    }

    b2Filter filter_of(const b2Fixture& f) const {
        // The game's filter: a layer index, a layer matrix and a group. Box2D's own: category and
        // mask bits (16 layers; the game names fewer).
        const b2Filter g = f.GetFilterData();
        b2Filter out;
        out.categoryBits = uint16_t(engine::PhysicsWorld::layer_bit(g.categoryBits));
        out.maskBits = 0;
        for (int other = 0; other < 16; ++other)
            if (game.layers_collide(g.categoryBits, other)) out.maskBits |= uint16_t(1u << other);
        out.groupIndex = g.groupIndex;
        return out;
    }

    b2Body* copy(const b2Body& b) {
        b2BodyDef d;
        d.type = b.GetType();
        d.position = b.GetPosition();
        d.angle = b.GetAngle();
        d.linearVelocity = b.GetLinearVelocity();
        d.angularVelocity = b.GetAngularVelocity();
        d.linearDamping = b.GetLinearDamping();
        d.angularDamping = b.GetAngularDamping();
        d.gravityScale = b.GetGravityScale();
        d.fixedRotation = b.IsFixedRotation();
        d.bullet = b.IsBullet();
        d.awake = b.IsAwake();
        d.allowSleep = b.IsSleepingAllowed();
        b2Body* out = world.CreateBody(&d);
        for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
            b2FixtureDef fd;
            fd.shape = f->GetShape();
            fd.friction = f->GetFriction();
            fd.restitution = f->GetRestitution();
            fd.density = f->GetDensity();
            fd.isSensor = f->IsSensor();
            fd.filter = filter_of(*f);
            out->CreateFixture(&fd);
        }
        if (d.type == b2_dynamicBody) {
            b2MassData md;
            b.GetMassData(&md);
            out->SetMassData(&md);
        }
        if (!d.awake) out->SetAwake(false);  // a fixture made wakes its body
        return out;
    }

    /// The same start as the game's body: where it stands, how it moves, whether it sleeps. A
    /// body that already stands where the game's does is not moved (a move is work of its own
    /// in the next step, which the game's body has only when the game has moved it).
    static void start_as(b2Body& bare, const b2Body& b) {
        if (bare.GetType() != b.GetType()) bare.SetType(b.GetType());
        if (bare.GetPosition() != b.GetPosition() || bare.GetAngle() != b.GetAngle())
            bare.SetTransform(b.GetPosition(), b.GetAngle());
        if (b.GetType() == b2_staticBody) return;
        bare.SetGravityScale(b.GetGravityScale());
        bare.SetLinearDamping(b.GetLinearDamping());
        bare.SetAngularDamping(b.GetAngularDamping());
        bare.SetLinearVelocity(b.GetLinearVelocity());
        bare.SetAngularVelocity(b.GetAngularVelocity());
        if (bare.IsAwake() != b.IsAwake()) bare.SetAwake(b.IsAwake());
    }

    /// Brings the bare world to the game's: joins the new, drops the gone, starts the rest as
    /// the game's.
    void match(engine::App& app) {
        const b2World& from = app.physics().box2d_world();
        world.SetGravity(from.GetGravity());
        std::unordered_map<uintptr_t, const b2Body*> now;
        for (const b2Body* b = from.GetBodyList(); b; b = b->GetNext())
            if (b->IsEnabled()) now.emplace(key_of(*b), b);
        for (auto it = bodies.begin(); it != bodies.end();) {
            const auto at = now.find(it->first);
            if (at != now.end() && shapes_of(*at->second) == it->second.shapes) {
                ++it;
            } else {
                world.DestroyBody(it->second.body);
                it = bodies.erase(it);
            }
        }
        balls = 0;
        for (const auto& [key, b] : now) {
            auto [it, added] = bodies.try_emplace(key);
            if (added) it->second = {copy(*b), shapes_of(*b)};
            else start_as(*it->second.body, *b);
            balls += b->GetType() == b2_dynamicBody && b->GetFixtureList() != nullptr;
        }
    }

    /// CPU seconds taken by `steps` steps of `dt`.
    double run(int steps, float dt) {
        const double t0 = thread_cpu_s();
        for (int i = 0; i < steps; ++i) world.Step(dt, 8, 3);
        return thread_cpu_s() - t0;
    }
};

// One frame of a run with `balls` in play. With one ball the built-in player keeps it up; with
// many, multipliers bring balls in at random places of the upper field, and whenever landings
// have thinned them out they are brought back to the count between timed frames. Beside each
// frame the floor (BareField) takes the same steps with the same bodies.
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
    BareField bare(*g.app);
    long long steps = 0, sum_bodies = 0;
    int sum_balls = 0, n = 0;
    double engine_s = 0, bare_s = 0;  // CPU time of the frames' steps alone
    const float dt = g.app->time().fixed_step;
    for (auto _ : state) {
        state.PauseTiming();
        if (g.balls() < want * 9 / 10) top_up();
        bare.match(*g.app);
        state.ResumeTiming();
        const uint64_t before = g.app->time().physics_steps;
        const double t0 = thread_cpu_s();
        g.frame();
        engine_s += thread_cpu_s() - t0;
        const int frame_steps = int(g.app->time().physics_steps - before);
        state.PauseTiming();
        bare_s += bare.run(frame_steps, dt);
        state.ResumeTiming();
        steps += frame_steps;
        sum_balls += g.balls();
        sum_bodies += bare.balls;
        ++n;
        if (gc.session_end) state.SkipWithError("the run ended");
    }
    state.counters["balls"] = n ? double(sum_balls) / n : 0;
    state.counters["floor_balls"] = n ? double(sum_bodies) / n : 0;
    state.counters["steps_per_frame"] = n ? double(steps) / n : 0;
    state.counters["frame_us"] = n ? engine_s / n * 1e6 : 0;
    state.counters["floor_frame_us"] = n ? bare_s / n * 1e6 : 0;
    state.counters["ratio_to_floor"] = bare_s > 0 ? engine_s / bare_s : 0;
}
BENCHMARK(BM_EndlessFrame)->Arg(1)->Arg(50)->Arg(200)->Unit(benchmark::kMicrosecond);

// What bringing in the 200th ball costs: its set-up and its joining the balls that ignore each
// other (the same with 1 or 200 in play).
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
