// The core part of the main scene: settings, input and sounds (kept across loads), the camera
// rig, the play field (backdrop, floor, side walls, tap area, the container for everything
// spawned) and the starting skin's ball template.
//
// Reference layout (world units, y up): the camera looks at (0, 6.4) with an orthographic size
// of 6.4 (7.3 on tall screens), so a 9:16 screen sees x in ±3.6 and y in 0..12.8. The floor's
// top is at y = 1.5, the side walls' inner faces at x = ±2.95, ball shadows lie on y = 1.52,
// and the tap area spans the field from the floor up to the score line at y = 6.2.
#include <memory>

#include "core/Input_Controller.h"
#include "core/RectGizmo.h"
#include "core/sSettings.h"
#include "engine/audio.h"
#include "engine/camera.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/rigidbody.h"
#include "engine/store.h"
#include "engine/sprite.h"
#include "scenes/ball_template.h"
#include "scenes/field_art.h"
#include "scenes/main_scene.h"
#include "playfield/TapBall.h"

namespace rimshot::scenes {

namespace {

struct Layout {
    static constexpr float kCameraX = 0, kCameraY = 6.4f, kCameraZ = -10;
    static constexpr float kCameraSize = 6.4f;
    static constexpr float kFloorTop = 1.5f;
    static constexpr float kFloorDepth = 3.f;
    static constexpr float kFloorWidth = 12.f;
    static constexpr float kWallInner = 2.95f;
    static constexpr float kWallThickness = 1.f;
    static constexpr float kWallHeight = 50.f;
    static constexpr float kScoreLineY = 6.2f;
    // How much of the world the field's pictures cover: more than the tallest view.
    static constexpr float kArtWidth = 8.f;
    static constexpr float kArtHeight = 16.f;
};

struct FieldOrder {
    static constexpr int kBackdrop = -100;
    static constexpr int kWalls = -10;
    static constexpr int kFloor = -5;
};

const art::FieldColors kColors{};

engine::SpriteRenderer* add_picture(engine::App& app, engine::Object& parent, const char* name,
                                    const engine::Sprite& sprite, engine::Vec3 local, int order) {
    engine::Object* o = app.create_object(name, &parent);
    o->set_local_position(local);
    auto* r = o->add_component<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->sorting_order = order;
    return r;
}

void build_settings(MainScene& s) {
    engine::App& app = s.app;
    const bool duplicate = static_cast<bool>(sSettings::instance);
    engine::Object* settings = app.create_object("_SETTINGS_");
    settings->add_component<sSettings>();
    s.publish("sSettings", settings);
    // A later load's settings object removes itself at once: it needs nothing below it.
    if (duplicate) return;

    engine::Object* input = app.create_object("_INPUT_", settings);
    input->add_component<Input_Controller>();
    s.publish("Input_Controller", input);
}

void build_camera(MainScene& s) {
    engine::App& app = s.app;
    // The rig is what screen shakes move; the camera sits still inside it.
    engine::Object* rig = app.create_object("_CAMERA_");
    engine::Object* cam_obj = app.create_object("Main Camera", rig);
    cam_obj->set_tag("MainCamera");
    cam_obj->set_local_position({Layout::kCameraX, Layout::kCameraY, Layout::kCameraZ});
    auto* cam = cam_obj->add_component<engine::Camera>();
    cam->orthographic_size = Layout::kCameraSize;
    cam->background = kColors.sky_top;
    s.publish("_CAMERA_", rig);
    s.publish("Main Camera", cam_obj);
}

void build_field(MainScene& s) {
    engine::App& app = s.app;
    engine::PhysicsWorld& world = app.physics();
    const int water = world.layer("Water");
    world.layer("Player");
    art::Art_Cache& art = art::cache(app);

    engine::Object* field = app.create_object("_FIELD_");
    s.publish("_FIELD_", field);
    const auto& sky = art.get("field.backdrop", 64.f / Layout::kArtWidth,
                              [] { return art::backdrop(64, 128, kColors); });
    add_picture(app, *field, "Backdrop", sky, {0, Layout::kCameraY, 0}, FieldOrder::kBackdrop);

    // Floor: the ground the run ends on.
    engine::Object* ground = app.create_object("Ground", field);
    ground->set_tag("Finish");
    ground->set_layer(water);
    ground->set_local_position({0, Layout::kFloorTop - Layout::kFloorDepth / 2, 0});
    ground->add_component<engine::BoxCollider>()->set_size({Layout::kFloorWidth, Layout::kFloorDepth});
    const auto& floor = art.get("field.floor", 256.f / Layout::kArtWidth,
                                [] { return art::floor_block(256, 96, 3.f, kColors); });
    add_picture(app, *ground, "floor", floor, {}, FieldOrder::kFloor);
    s.publish("Ground", ground);

    // Side walls, on the default layer so the ball plays its plain bounce on them.
    const auto& wall_l = art.get("field.wall.left", 32.f / Layout::kWallThickness,
                                 [] { return art::wall_strip(32, 512, 2.f, true, kColors); });
    const auto& wall_r = art.get("field.wall.right", 32.f / Layout::kWallThickness,
                                 [] { return art::wall_strip(32, 512, 2.f, false, kColors); });
    for (int side : {-1, 1}) {
        const char* name = side < 0 ? "Wall_Left" : "Wall_Right";
        engine::Object* wall = app.create_object(name, field);
        wall->set_tag("Wall");
        const float x = float(side) * (Layout::kWallInner + Layout::kWallThickness / 2);
        wall->set_local_position({x, Layout::kCameraY, 0});
        wall->add_component<engine::BoxCollider>()->set_size({Layout::kWallThickness, Layout::kWallHeight});
        add_picture(app, *wall, "wall", side < 0 ? wall_l : wall_r, {}, FieldOrder::kWalls);
        s.publish(name, wall);
    }

    // The tap area: across the field, from the floor to the score line.
    engine::Object* rect = app.create_object(Input_Controller::kTapAreaName, field);
    const float area_h = Layout::kScoreLineY - Layout::kFloorTop;
    rect->set_local_position({0, Layout::kFloorTop + area_h / 2, 0});
    auto* gizmo = rect->add_component<RectGizmo>();
    gizmo->width = 2 * Layout::kWallInner;
    gizmo->height = area_h;
    s.publish(Input_Controller::kTapAreaName, rect);

    engine::Object* container = app.create_object(sSettings::kContainerName);
    s.publish(sSettings::kContainerName, container);
}

}  // namespace

void build_core_part(MainScene& s) {
    build_settings(s);
    build_camera(s);
    build_field(s);
    register_ball_template(s.app, kStartBallTemplate, starting_ball_look());
}

void link_core_part(MainScene&) {}

}  // namespace rimshot::scenes

// ---------------------------------------------------------------- driver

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
        balls.push_back({{"x", p.x}, {"y", p.y}, {"vx", v.x}, {"vy", v.y}, {"ready", b->ready},
                         {"kinematic", rb && rb->body_type() == engine::BodyType::Kinematic},
                         {"combo", shown_combo(*b)}});
    }
    state["balls"] = balls;
}

void add_core_commands(GameHooks& hooks) {
    // The core's presses come through the driver's own press and tap commands.
    (void)hooks;
}

}  // namespace rimshot::scenes
