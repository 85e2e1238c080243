#include "game/playfield/field_scene.h"

#include "game/feedback/Callout.h"
#include "game/feedback/Effect_Manager.h"
#include "game/playfield/play_rects.h"

// The field of the main scene: settings, input and sounds (kept across loads), the camera
// rig, the play field (backdrop, floor, side walls, tap area, the container for everything
// spawned) and the starting skin's ball template. The numbers are the field's layout
// (scenes/field_layout.h).
#include <memory>
#include <string>

#include "game/playfield/Input_Controller.h"
#include "game/RectGizmo.h"
#include "game/sSettings.h"
#include "engine/audio/audio.h"
#include "engine/gfx/camera.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "engine/store/store.h"
#include "engine/gfx/sprite.h"
#include "game/playfield/Ball_Marker.h"
#include "game/playfield/ball_template.h"
#include "game/art/playfield_art.h"
#include "game/themes/Theme_Controller.h"
#include "game/art/field_art.h"
#include "game/field_layout.h"
#include "game/scene_context.h"
#include "game/art/palette.h"
#include "game/art/scene_kit.h"

namespace rimshot::scenes {

namespace {

// How much of the world the field's pictures cover: more than the tallest view.
constexpr float kArtWidth = 8.f;

struct FieldOrder {
    static constexpr int kBackdrop = -100;
    static constexpr int kWalls = -10;
    static constexpr int kFloor = -5;
    // Over everything else of the field: the marks of balls above the view.
    static constexpr int kBallMarks = 60;
};

// The marks of balls above the view: a 0.43 × 0.32 arrow, as many as balls it can mark.
constexpr int kBallMarks = 4;
constexpr int kMarkW = 64, kMarkH = 48;
constexpr float kMarkPpu = 150.f;

// The field is built in the night look; the look keeper gives it its day twin.
const art::FieldColors& night_colors() {
    static const art::FieldColors c = art::field_colors(palette::dark());
    return c;
}

void build_settings(MainScene& s) {
    engine::App& app = s.app;
    const bool duplicate = static_cast<bool>(sSettings::instance);
    engine::Object* settings = app.create_object("_SETTINGS_");
    s.settings = settings->add_component<sSettings>();
    // A later load's settings object removes itself at once: it needs nothing below it.
    if (duplicate) return;

    engine::Object* input = app.create_object("_INPUT_", settings);
    input->add_component<Input_Controller>();
}

void build_camera(MainScene& s) {
    engine::App& app = s.app;
    // The rig is what screen shakes move; the camera sits still inside it.
    engine::Object* rig = app.create_object("_CAMERA_");
    engine::Object* cam_obj = app.create_object("Main Camera", rig);
    cam_obj->set_tag("MainCamera");
    cam_obj->set_local_position(field::kCameraPos);
    auto* cam = cam_obj->add_component<engine::Camera>();
    cam->orthographic_size = field::kCameraSize;
    cam->background = night_colors().sky_top;
}

void build_field(MainScene& s) {
    engine::App& app = s.app;
    engine::PhysicsWorld& world = app.physics();
    const int water = world.layer("Water");
    world.layer("Player");
    art::Art_Cache& art = art::cache(app);

    engine::Object* court = app.create_object("_FIELD_");
    const auto& sky =
        art.get("field.backdrop", 64.f / kArtWidth, 64, 128, [] { return art::backdrop(64, 128, night_colors()); });
    // The backdrop, walls and floor are steady: the renderer keeps them in one picture.
    s.backdrop = kit::add_sprite(app, court, "Backdrop", sky, field::kCentre, FieldOrder::kBackdrop);
    s.backdrop->steady = true;

    // Floor: the ground the run ends on.
    engine::Object* ground = app.create_object("Ground", court);
    ground->set_tag("Finish");
    ground->set_layer(water);
    ground->set_local_position({0, field::kFloorTop - field::kFloorDepth / 2, 0});
    ground->add_component<engine::BoxCollider>()->set_size({field::kFloorWidth, field::kFloorDepth});
    const auto& floor = art.get("field.floor", 256.f / kArtWidth, 256, 96,
                                [] { return art::floor_block(256, 96, 3.f, night_colors()); });
    s.floor = kit::add_sprite(app, ground, "floor", floor, {}, FieldOrder::kFloor);
    s.floor->steady = true;
    // The floor's picture is the same all along: wider screens see it reach their sides.
    kit::fit(*s.floor, {2 * field::kOuterReach, field::kFloorDepth});

    // Side walls, on the default layer so the ball plays its plain bounce on them.
    const auto& wall_l = art.get("field.wall.left", 32.f / field::kWallThickness, 32, 512,
                                 [] { return art::wall_strip(32, 512, 2.f, true, night_colors()); });
    const auto& wall_r = art.get("field.wall.right", 32.f / field::kWallThickness, 32, 512,
                                 [] { return art::wall_strip(32, 512, 2.f, false, night_colors()); });
    const auto& outside_pic =
        art.get("field.wall.outside", 8.f, 8, 8, [] { return art::wall_outside(8, 8, night_colors()); });
    for (int side : {-1, 1}) {
        const char* name = side < 0 ? "Wall_Left" : "Wall_Right";
        engine::Object* wall = app.create_object(name, court);
        wall->set_tag("Wall");
        const float x = float(side) * (field::kWallInner + field::kWallThickness / 2);
        wall->set_local_position({x, field::kCentre.y, 0});
        wall->add_component<engine::BoxCollider>()->set_size({field::kWallThickness, field::kWallHeight});
        engine::SpriteRenderer* picture =
            kit::add_sprite(app, wall, "wall", side < 0 ? wall_l : wall_r, {}, FieldOrder::kWalls);
        picture->steady = true;
        (side < 0 ? s.wall_left : s.wall_right) = wall;
        (side < 0 ? s.wall_left_picture : s.wall_right_picture) = picture;
        // Beyond the wall, out to the sides of the widest screen, in the strip's outer colour
        // (a 9:16 screen never sees it).
        const float out_in = field::kWallInner + field::kWallThickness * 0.9f;
        const float out_x = float(side) * (out_in + field::kOuterReach) / 2;
        engine::SpriteRenderer* outside =
            kit::add_sprite(app, court, side < 0 ? "Outside_Left" : "Outside_Right", outside_pic,
                            {out_x, field::kCentre.y, 0}, FieldOrder::kWalls);
        kit::fit(*outside, {field::kOuterReach - out_in, field::kWallHeight});
        outside->steady = true;
        (side < 0 ? s.outside_left_picture : s.outside_right_picture) = outside;
    }

    // The tap area: across the field, from just under the floor's top edge to the score line.
    engine::Object* rect = app.create_object(Input_Controller::kTapAreaName, court);
    rect->set_local_position(field::kTapAreaCentre);
    auto* gizmo = rect->add_component<RectGizmo>();
    gizmo->width = field::kWidth;
    gizmo->height = field::kTapAreaHeight;

    s.container = app.create_object(sSettings::kContainerName);
}

void build_ball_marks(MainScene& s) {
    engine::App& app = s.app;
    const auto& arrow = art::cache(app).get("field.ball_mark", kMarkPpu, kMarkW, kMarkH,
                                            [] { return art::up_arrow(kMarkW, kMarkH, 3.f); });
    engine::Object* marks = app.create_object("Ball_Marks");
    auto* marker = marks->add_component<Ball_Marker>();
    marker->ball_radius = field::kBallRadius;
    marker->max_x = field::kWallInner - 0.3f;
    const Theme now = Theme_Controller::Current_Look();
    for (int i = 0; i < kBallMarks; ++i) {
        engine::SpriteRenderer* r =
            kit::add_sprite(app, marks, "mark_" + std::to_string(i), arrow, {}, FieldOrder::kBallMarks);
        kit::theme_sprite(*r, palette::dark().accent, palette::light().accent, now);
        r->set_enabled(false);
        marker->arrows.emplace_back(r);
    }
}

}  // namespace

void build_field_scene(MainScene& s) {
    build_settings(s);
    build_camera(s);
    build_field(s);
    build_ball_marks(s);
    register_ball_template(s.app, kStartBallTemplate, starting_ball_look());
}

void link_field_scene(MainScene& s) {
    // The callout keeps clear of the balls and baskets this field plays with.
    if (Callout* c = Callout::instance.get()) {
        engine::App* app = &s.app;
        c->play_rects = [app] { return play_rects(*app); };
    }
    // So do the plus-scores and the "NEW BEST".
    Effect_Manager* em = s.effects ? s.effects : Effect_Manager::instance.get();
    if (em) {
        engine::App* app = &s.app;
        em->play_rects = [app] { return play_rects(*app); };
        em->play_paths = [app] { return play_paths(*app, Effect_Manager::kPathSeconds); };
    }
}

}  // namespace rimshot::scenes
