// Balls bouncing in a walled box for 10 s of game time: the engine's whole frame loop (headless,
// nothing drawn) against the same bodies stepped directly on Box2D, in the same process.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"

namespace {

using engine::Vec2;

constexpr float kStep = 0.005f;
constexpr float kFrame = 1.0f / 60.0f;
constexpr int kFrames = 600;                          // 10 s of frames
constexpr int kSteps = 2000;                          // 10 s of physics steps
constexpr float kWidth = 6, kHeight = 10, kWall = 1;  // inner size of the box, wall thickness
constexpr float kRadius = 0.2f;
constexpr float kBounce = 0.8f, kFriction = 0.2f;
constexpr float kGravity = -9.81f;

struct Spawn {
    Vec2 pos, vel;
};

// The same start for both runs: a grid in the upper part of the box, pseudo-random velocities.
std::vector<Spawn> spawns(int n) {
    std::vector<Spawn> out;
    uint32_t s = 12345;
    auto next = [&s] {
        s = s * 1664525u + 1013904223u;
        return float(s >> 8) / float(1u << 24) * 2.0f - 1.0f;
    };
    const int per_row = int(kWidth / (3 * kRadius));
    for (int i = 0; i < n; ++i) {
        const float x = -kWidth / 2 + 2 * kRadius + float(i % per_row) * 3 * kRadius;
        const float y = kHeight - 2 * kRadius - float(i / per_row) * 3 * kRadius;
        out.push_back({{x, y}, {next() * 5, next() * 5}});
    }
    return out;
}

struct WallBlock {
    Vec2 center, size;
};
constexpr WallBlock kWalls[] = {
    {{0, -kWall / 2}, {kWidth + 2 * kWall, kWall}},              // floor
    {{0, kHeight + kWall / 2}, {kWidth + 2 * kWall, kWall}},     // ceiling
    {{-kWidth / 2 - kWall / 2, kHeight / 2}, {kWall, kHeight}},  // left
    {{kWidth / 2 + kWall / 2, kHeight / 2}, {kWall, kHeight}},   // right
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// Where the balls ended up, to check that both runs simulated the same thing.
struct Outcome {
    double seconds = 0;
    double position_sum = 0;
    uint64_t steps = 0;
};

// The engine: objects with a Rigidbody and a CircleCollider, walls as static BoxColliders, built
// the way scenes and templates build them (fields first, bodies made once at the end).
Outcome run_engine(int n) {
    engine::App app;
    app.set_fixed_step(kStep);
    app.physics().set_gravity({0, kGravity});
    const engine::PhysicsMaterial mat{kBounce, kFriction};
    std::vector<engine::Object*> balls;
    app.build([&] {
        for (const WallBlock& w : kWalls) {
            engine::Object* o = app.create_object("wall");
            o->set_position(engine::Vec3(w.center));
            auto* c = o->add_component<engine::BoxCollider>();
            c->set_size(w.size);
            c->set_material(mat);
        }
        for (const Spawn& s : spawns(n)) {
            engine::Object* o = app.create_object("ball");
            o->set_position(engine::Vec3(s.pos));
            auto* rb = o->add_component<engine::Rigidbody>();
            auto* c = o->add_component<engine::CircleCollider>();
            c->set_radius(kRadius);
            c->set_material(mat);
            rb->set_velocity(s.vel);
            balls.push_back(o);
        }
    });
    Outcome out;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kFrames; ++i) app.frame(kFrame);
    out.seconds = seconds_since(t0);
    out.steps = app.time().physics_steps;
    for (engine::Object* o : balls) out.position_sum += double(o->position().x) + double(o->position().y);
    return out;
}

// Bare Box2D: the same bodies, shapes, materials, masses and steps, made in the same order.
Outcome run_bare(int n) {
    b2World world(b2Vec2(0, kGravity));
    for (const WallBlock& w : kWalls) {
        b2BodyDef d;
        d.position.Set(w.center.x, w.center.y);
        b2Body* b = world.CreateBody(&d);
        b2PolygonShape box;
        box.SetAsBox(w.size.x / 2, w.size.y / 2);
        b2FixtureDef fd;
        fd.shape = &box;
        fd.friction = kFriction;
        fd.restitution = kBounce;
        b->CreateFixture(&fd);
    }
    std::vector<b2Body*> balls;
    for (const Spawn& s : spawns(n)) {
        b2BodyDef d;
        d.type = b2_dynamicBody;
        d.position.Set(s.pos.x, s.pos.y);
        d.linearVelocity.Set(s.vel.x, s.vel.y);
        b2Body* b = world.CreateBody(&d);
        b2CircleShape circle;
        circle.m_radius = kRadius;
        b2FixtureDef fd;
        fd.shape = &circle;
        fd.friction = kFriction;
        fd.restitution = kBounce;
        fd.density = 1;
        b->CreateFixture(&fd);
        b2MassData md;
        b->GetMassData(&md);
        const float scale = 1.0f / md.mass;  // 1 kg, the engine's default mass
        md.mass = 1;
        md.I *= scale;
        b->SetMassData(&md);
        balls.push_back(b);
    }
    Outcome out;
    const auto t0 = std::chrono::steady_clock::now();
    for (int i = 0; i < kSteps; ++i) world.Step(kStep, 8, 3);
    out.seconds = seconds_since(t0);
    out.steps = kSteps;
    for (b2Body* b : balls) out.position_sum += double(b->GetPosition().x) + double(b->GetPosition().y);
    return out;
}

void BM_BouncingBalls(benchmark::State& state) {
    const int n = int(state.range(0));
    double engine_total = 0, bare_total = 0, divergence = 0;
    uint64_t steps = 0;
    for (auto _ : state) {
        const Outcome e = run_engine(n);
        const Outcome b = run_bare(n);
        engine_total += e.seconds;
        bare_total += b.seconds;
        steps = e.steps;
        divergence = std::abs(e.position_sum - b.position_sum);
        state.SetIterationTime(e.seconds);
    }
    const double iters = double(state.iterations());
    state.counters["engine_ms"] = engine_total / iters * 1e3;
    state.counters["bare_ms"] = bare_total / iters * 1e3;
    state.counters["ratio"] = bare_total > 0 ? engine_total / bare_total : 0;
    state.counters["steps"] = double(steps);
    // 0 when both runs moved every ball the same way (same bodies, same order, same steps).
    state.counters["divergence_m"] = divergence;
}

BENCHMARK(BM_BouncingBalls)->Arg(1)->Arg(10)->Arg(100)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
