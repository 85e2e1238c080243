// What the field adds to the scenario driver: the settings' counters, the input and every ball
// in play (the core's presses come through the driver's own press and tap commands).
#include <nlohmann/json.hpp>

#include "game/playfield/Input_Controller.h"
#include "game/sSettings.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/core/rigidbody.h"
#include "engine/store/store.h"
#include "game/playfield/TapBall.h"
#include "game/scene_context.h"
#include "game/playfield/field_scene.h"

namespace rimshot::scenes {

namespace {

// The combo stage a ball shows: 3 perfect, 2 and 1 the two lower stages, 0 the plain look.
int shown_combo(const TapBall& b) {
    if (const auto* horn = b.go_HornMain.get(); horn && horn->active_self()) return 3;
    if (const auto* medium = b.psys_medium.get(); medium && medium->is_emitting()) return 2;
    if (const auto* low = b.psys_low.get(); low && low->is_emitting()) return 1;
    return 0;
}

}  // namespace

void add_core_state(engine::App& app, nlohmann::json& state) {
    nlohmann::json settings;
    const engine::Store* store = app.has_store() ? &app.store() : nullptr;
    settings["launch_count"] = store ? store->get_int(keys::kLaunchCount) : 0;
    settings["play_count"] = store ? store->get_int(keys::kPlayCount) : 0;
    const sSettings* ss = sSettings::instance.get();
    settings["session_count"] = ss ? ss->Get_SessionCount() : 0;
    settings["reduced_motion"] = reduced_motion(app);
    state["settings"] = settings;

    nlohmann::json input;
    const Input_Controller* in = Input_Controller::instance.get();
    input["ready"] = in ? in->ready : false;
    const engine::Vec3 tp = in ? in->tap_pos : engine::Vec3{};
    input["tap_pos"] = {{"x", tp.x}, {"y", tp.y}};
    state["input"] = input;

    nlohmann::json balls = nlohmann::json::array();
    for (engine::Object* o : app.objects()) {
        if (o->is_destroying()) continue;
        const TapBall* b = o->get_component<TapBall>();
        if (!b) continue;
        const engine::Vec3 p = o->position();
        const engine::Rigidbody* rb = b->rb_ball.get();
        if (!rb) rb = o->get_component<engine::Rigidbody>();
        const engine::Vec2 v = rb ? rb->velocity() : engine::Vec2{};
        balls.push_back({{"x", p.x},
                         {"y", p.y},
                         {"vx", v.x},
                         {"vy", v.y},
                         {"ready", b->ready},
                         {"kinematic", rb && rb->body_type() == engine::BodyType::Kinematic},
                         {"combo", shown_combo(*b)},
                         {"squash", b->Squash()},
                         {"flash", b->Contact_Flash()}});
    }
    state["balls"] = balls;
}

void add_core_commands(GameHooks& hooks) {
    // The core's presses come through the driver's own press and tap commands.
    (void)hooks;
}

}  // namespace rimshot::scenes
