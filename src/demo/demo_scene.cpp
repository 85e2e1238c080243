/*
 * Sets up a one-ball scene entirely from code: textures, sounds, colliders, texts and UI are
 * generated or created in one build function, which finally hands them to a DemoController. The
 * controller turns a press near the ball into a new velocity plus sparks, squash and sound, and
 * its counters feed both the labels and the reported state. The built-in player has no shortcut to
 * the ball: it feeds presses into the application's input, so they take the same path as a finger.
 * The hooks at the end expose the scene, its state, the player and a ball-placing command to the
 * host program.
 */
#include "demo/demo_scene.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/audio/audio.h"
#include "engine/gfx/camera.h"
#include "engine/core/collider.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/particles.h"
#include "engine/core/physics.h"
#include "engine/platform/platform.h"
#include "engine/gfx/procedural.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "game/art/flat_icons.h"
#include "game/art/scene_kit.h"

namespace rimshot::scenes {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

namespace {

// ---- look ---------------------------------------------------------------------------------

constexpr Color kSkyTop = Color::hex(0x1b2140);
constexpr Color kSkyBottom = Color::hex(0x0d1024);
constexpr Color kWall = Color::hex(0x2c3566);
constexpr Color kGround = Color::hex(0x353f78);
constexpr Color kGroundEdge = Color::hex(0x6d7bd6);
constexpr Color kBall = Color::hex(0xff8a3d);
constexpr Color kBallRim = Color::hex(0xffd1a6);
constexpr Color kTitle = Color::hex(0xfff3e6);
constexpr Color kHint = Color::hex(0x9aa3d6);
constexpr Color kAccent = Color::hex(0x4fd1c5);
constexpr Color kSpark = Color::hex(0xffc86b);

// ---- layout (world units; the camera shows 16 units of height) ---------------------------

constexpr float kCameraSize = 8.f;
// With a ball radius of 0.55, the ball's centre can travel between x = -3.45 and x = 3.45 before
// it touches a wall.
constexpr float kWallInner = 4.f;  // inner faces of the walls at x = ±4
constexpr float kWallThickness = 0.5f;
constexpr float kGroundTop = -6.f;
constexpr float kGroundDepth = 2.5f;
constexpr float kCeiling = 8.5f;  // just above the top of the view
constexpr float kBallRadius = 0.55f;
constexpr Vec3 kBallStart{0.f, 2.f, 0.f};
constexpr float kBallBounciness = 0.62f;

// ---- sound --------------------------------------------------------------------------------

constexpr int kSoundSources = 4;

// A small fixed generator: the clips are the same on every run without touching the game's.
struct Noise {
    // The seed must not be zero: the shifts and xors in next() turn zero into zero, and the noise
    // would become a constant.
    uint32_t s = 0x9e3779b9u;
    // One xorshift step, then the 32-bit state is divided by 2^31 and lowered by 1, which maps it
    // to the range -1 to 1.
    float next() {
        s ^= s << 13;
        s ^= s >> 17;
        s ^= s << 5;
        return float(s) / 2147483648.f - 1.f;
    }
};

// Synthesises 0.16 seconds of sound from two layers: a sine whose pitch falls, and noise that dies
// away much faster, so that it is heard only at the very start.
std::shared_ptr<engine::AudioClip> make_knock_clip() {
    // A pitch-dropping thump with a short noisy attack: a ball hit by a palm.
    const int n = int(0.16 * engine::AudioClip::kSampleRate);
    std::vector<float> s(static_cast<size_t>(n));
    Noise noise;
    double phase = 0;
    for (int i = 0; i < n; ++i) {
        double t = double(i) / engine::AudioClip::kSampleRate;
        // The pitch starts at 260 Hz and settles towards 90 Hz; after 0.05 s it is already down to
        // about 132 Hz.
        double freq = 90 + 170 * std::exp(-t * 28);
        // The phase is summed sample by sample because the frequency changes. Computing sin(2 * pi
        // * freq * t) directly would let the changing freq act on all the time already elapsed and
        // bend the pitch wrongly.
        phase += 2 * 3.14159265358979 * freq / engine::AudioClip::kSampleRate;
        double body = std::sin(phase) * std::exp(-t * 22);
        // The noise weight drops from 0.35 to about 0.06 within 10 ms, while the body still has
        // about 80 percent of its level then.
        double attack = noise.next() * std::exp(-t * 180) * 0.35;
        s[size_t(i)] = float((body + attack) * 0.8);
    }
    return engine::AudioClip::from_float("demo_knock", 1, std::move(s), engine::SampleFormat::Int16);
}

std::shared_ptr<engine::AudioClip> make_click_clip() {
    // Two quick soft-square blips, a rising interval: a button press.
    const int n = int(0.09 * engine::AudioClip::kSampleRate);
    std::vector<float> s(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        double t = double(i) / engine::AudioClip::kSampleRate;
        // 1320 to 880 is a ratio of 3 to 2, a perfect fifth.
        double freq = t < 0.04 ? 880 : 1320;
        // Time since the current blip began. It restarts the decay at 0.04 s; with plain t the
        // second blip would begin at only about 9 percent of its level.
        double local = t < 0.04 ? t : t - 0.04;
        // The tanh flattens the tops of the sine into a softened square wave, and dividing by
        // tanh(3) brings the peak back to 1, so the 0.35 below is the real peak level.
        double wave = std::tanh(3 * std::sin(2 * 3.14159265358979 * freq * t)) / std::tanh(3.0);
        s[size_t(i)] = float(wave * std::exp(-local * 60) * 0.35);
    }
    return engine::AudioClip::from_float("demo_click", 1, std::move(s), engine::SampleFormat::Int16);
}

// ---- building helpers ---------------------------------------------------------------------

engine::Object* sprite_object(engine::App& app, const std::string& name, engine::Object* parent,
                              const engine::Sprite& sprite, Vec3 pos, Color color, int order,
                              Vec3 scale = Vec3::one()) {
    engine::Object* o = &kit::add_sprite(app, parent, name, sprite, pos, order, color)->object();
    o->set_local_scale(scale);
    return o;
}

// Makes a collider without a Rigidbody and without a picture. Whatever should be seen, such as
// walls and ground, gets separate sprites, which may differ in size from the collider.
void static_box(engine::App& app, const std::string& name, Vec2 center, Vec2 size, float bounciness) {
    engine::Object* o = app.create_object(name);
    o->set_local_position({center, 0});
    auto* c = o->add_component<engine::BoxCollider>();
    c->set_size(size);
    c->set_material({bounciness, 0.3f});
}

// Runs as the scene's build function. The controller is created last because it is wired to the
// objects made before it; a new object it needs has to be built above that point.
void build_demo(engine::App& app) {
    auto& gfx = app.module<engine::Renderer>();
    namespace proc = engine::procedural;

    // Every texture is made once per scene build, at a resolution that stays crisp on a
    // 1080-wide screen (about 120 texels a world unit).
    const float ppu = 120.f;
    // 256 texels at 16 per unit give the full 16 units of view height. The scale used below
    // stretches this to 40 by 16.32 units, a little taller than the view.
    engine::Sprite sky = proc::make_sprite(gfx, proc::vertical_gradient(8, 256, kSkyTop, kSkyBottom), 16.f);
    // Plain blocks stretch to any size without distorting corners.
    engine::Sprite block = proc::make_sprite(gfx, proc::rounded_rect(8, 8, 0), 8.f);
    // The diameter is 0.55 * 2 * 120 = 132 texels, and at 120 texels a unit it is drawn 1.1 units
    // wide, exactly the collider's diameter. Both come from kBallRadius, so changing that constant
    // keeps picture and physics in step.
    engine::Sprite ball = proc::make_sprite(gfx, proc::circle(int(kBallRadius * 2 * ppu)), ppu);
    engine::Sprite rim = proc::make_sprite(gfx, proc::ring(int(kBallRadius * 2 * ppu), 7), ppu);
    engine::Sprite glow = proc::make_sprite(gfx, proc::radial_glow(256, {}, 2.2f), ppu);
    engine::Sprite hoop = proc::make_sprite(gfx, proc::ring(240, 14), ppu);
    engine::Sprite star = proc::make_sprite(gfx, flat_icons::icon(flat_icons::Icon::Star, 96), ppu);
    // The corner radius of 70 is half the height of 140, which makes both ends half circles. The
    // size matches the button's 520 by 140 rectangle, so they stay round.
    engine::Sprite button = proc::make_sprite(gfx, proc::rounded_rect(520, 140, 70), 100.f);
    engine::Sprite hand = proc::make_sprite(gfx, flat_icons::icon(flat_icons::Icon::Hand, 96), 100.f);
    engine::Sprite disc = proc::make_sprite(gfx, proc::circle(128), 100.f);
    engine::Sprite play_icon = proc::make_sprite(gfx, flat_icons::icon(flat_icons::Icon::Play, 96), 100.f);
    engine::Sprite link_icon = proc::make_sprite(gfx, flat_icons::icon(flat_icons::Icon::Leaderboard, 96), 100.f);

    // Camera.
    engine::Object* cam_obj = app.create_object("Main Camera");
    cam_obj->set_tag("MainCamera");
    // The distance of 10 to the plane z = 0 is relied on in DemoController::update, which passes
    // the same 10 when it converts a press to world space.
    cam_obj->set_local_position({0, 0, -10});
    auto* cam = cam_obj->add_component<engine::Camera>();
    // This is half the visible height: 8 shows y from -8 to 8.
    cam->orthographic_size = kCameraSize;
    cam->background = kSkyBottom;

    // Backdrop: the sky, a soft glow behind the title, a hoop and a few stars.
    // 0.5 x 16 units at scale 1: wide enough for any screen shape, as tall as the view.
    sprite_object(app, "Sky", nullptr, sky, {0, 0, 5}, {1, 1, 1, 1}, -100, {80, 1.02f, 1});
    sprite_object(app, "TitleGlow", nullptr, glow, {0, 5.1f, 4}, kAccent.with_alpha(0.22f), -90, {3.2f, 1.6f, 1});
    sprite_object(app, "Hoop", nullptr, hoop, {2.1f, 1.2f, 3}, kAccent.with_alpha(0.55f), -50, {0.8f, 0.8f, 1});
    sprite_object(app, "Star_1", nullptr, star, {-3.0f, 2.4f, 3}, kTitle.with_alpha(0.7f), -40, {0.5f, 0.5f, 1});
    sprite_object(app, "Star_2", nullptr, star, {3.1f, 3.7f, 3}, kTitle.with_alpha(0.5f), -40, {0.35f, 0.35f, 1});
    sprite_object(app, "Star_3", nullptr, star, {-2.3f, -1.2f, 3}, kTitle.with_alpha(0.3f), -40, {0.3f, 0.3f, 1});

    // The box: walls, ground (with a lit edge) and an invisible ceiling above the view.
    const float wall_x = kWallInner + kWallThickness * 0.5f;
    const float wall_bottom = kGroundTop - kGroundDepth;  // below the bottom of the view
    const float wall_top = kCeiling + 1;
    // The walls run from y = -8.5 to 9.5, so they are 18 units high and centred on y = 0.5. They
    // span the full depth of the ground and ceiling boxes, which leaves no gap at the corners.
    const float wall_h = wall_top - wall_bottom;
    const float wall_y = (wall_top + wall_bottom) * 0.5f;
    // The step of 2 visits just -1 and 1, and the sign mirrors the x positions.
    for (int side = -1; side <= 1; side += 2) {
        const char* name = side < 0 ? "Wall_Left" : "Wall_Right";
        static_box(app, name, {float(side) * wall_x, wall_y}, {kWallThickness, wall_h}, 0.5f);
        sprite_object(app, std::string(name) + "_Art", nullptr, block, {float(side) * wall_x, wall_y, 2}, kWall, -20,
                      {kWallThickness, wall_h, 1});
        // The strip is 0.06 wide and centred 0.03 outside the inner face, so it covers x = 4.00 to
        // 4.06 and its edge lies where the ball bounces. Order -19 draws it over the wall art at
        // -20.
        sprite_object(app, std::string(name) + "_Edge", nullptr, block, {float(side) * (kWallInner + 0.03f), wall_y, 2},
                      kGroundEdge.with_alpha(0.5f), -19, {0.06f, wall_h, 1});
    }
    // The collider is 10 units wide although the art is 8: it reaches x = ±5, past the outer wall
    // faces at ±4.5, and closes the bottom corners.
    static_box(app, "Ground", {0, kGroundTop - kGroundDepth * 0.5f}, {kWallInner * 2 + 2, kGroundDepth},
               kBallBounciness);
    sprite_object(app, "Ground_Art", nullptr, block, {0, kGroundTop - kGroundDepth * 0.5f, 2}, kGround, -10,
                  {kWallInner * 2, kGroundDepth, 1});
    // Centred 0.04 below the ground's top with a height of 0.08, so its upper edge is flush with
    // the surface at y = -6.
    sprite_object(app, "Ground_Edge", nullptr, block, {0, kGroundTop - 0.04f, 2}, kGroundEdge, -9,
                  {kWallInner * 2, 0.08f, 1});
    static_box(app, "Ceiling", {0, kCeiling + 0.5f}, {kWallInner * 2 + 2, 1}, 0.3f);

    // Texts in the world.
    kit::add_world_text(app, nullptr, "txt_Title", "RIMSHOT", {0, 5.2f, 0}, 1.15f, 10, kTitle);
    kit::add_world_text(app, nullptr, "txt_Hint", "press near the ball", {0, 4.25f, 0}, 0.42f, 10, kHint, false);
    engine::WorldText* knocks =
        kit::add_world_text(app, nullptr, "txt_Knocks", "knocks 0", {0, 3.4f, 0}, 0.5f, 10, kAccent);

    // The ball: body and collider on the object, the picture on a child so it can squash
    // without changing the collider.
    engine::Object* shadow = sprite_object(app, "BallShadow", nullptr, glow, {0, kGroundTop + 0.02f, 1},
                                           {0, 0, 0, 0.45f}, 0, {0.55f, 0.14f, 1});
    engine::Object* ball_obj = app.create_object("Ball");
    ball_obj->set_local_position(kBallStart);
    ball_obj->set_tag("Ball");
    auto* body = ball_obj->add_component<engine::Rigidbody>();
    body->set_mass(1);
    auto* col = ball_obj->add_component<engine::CircleCollider>();
    col->set_radius(kBallRadius);
    col->set_material({kBallBounciness, 0.2f});
    // The rim below is a child of this picture rather than of the ball, so it is squashed along
    // with it.
    engine::Object* visual = sprite_object(app, "BallArt", ball_obj, ball, {0, 0, 0}, kBall, 20);
    sprite_object(app, "BallRim", visual, rim, {0, 0, -0.01f}, kBallRim.with_alpha(0.9f), 21);

    // Sparks on every knock.
    auto* sparks = kit::add_at<engine::ParticleEmitter>(app, nullptr, "KnockSparks", {});
    // Automatic playback and looping are both off because knock() asks for each burst itself with
    // emit().
    sparks->play_on_start = false;
    sparks->looping = false;
    kit::spray(*sparks, {{0.35f, 0.75f}, {2.f, 6.f}, {0.1f, 0.24f}, 0.3f, 7.f});
    sparks->start_color = kSpark;
    sparks->over_life_start = {1, 1, 1, 1};
    sparks->over_life_end = {1, 0.5f, 0.3f, 0};
    sparks->shape = engine::ParticleEmitter::Shape::Circle;
    // Sparks leave from the ball's outline, since the radius is the ball's and emission is from
    // the edge.
    sparks->radius = kBallRadius;
    sparks->emit_from_edge = true;
    sparks->sorting_order = 30;
    sparks->material = engine::make_material({1, 1, 1, 1}, engine::Blend::Add);

    // Sound: a small pool of sources.
    engine::Object* audio = app.create_object("Audio");
    std::vector<engine::AudioSource*> pool;
    // The pool stores plain pointers, so it may be used only while the Audio object and its
    // sources exist.
    for (int i = 0; i < kSoundSources; ++i) pool.push_back(audio->add_component<engine::AudioSource>());

    // The UI: one canvas laid out for 1080x1920, a button near the bottom.
    engine::Object* canvas_obj = app.create_object("Canvas");
    canvas_obj->add_component<engine::Canvas>();
    auto* scaler = canvas_obj->add_component<engine::CanvasScaler>();
    scaler->reference_resolution = {1080, 1920};
    scaler->match = 0.5f;

    engine::Button* btn_button =
        kit::add_button(app, canvas_obj, "btn_Demo", {0.5f, 0}, {0, 50}, {520, 140}, button, kAccent, {0.5f, 0});
    engine::Object* btn = &btn_button->object();

    engine::Object* icon = app.create_object("img_DemoIcon", btn);
    kit::ui_rect(icon, {0, 0.5f}, {40, 0}, {72, 72}, {0, 0.5f});
    kit::add_image(icon, hand, kSkyBottom);

    engine::Object* label = app.create_object("txt_Demo", btn);
    auto* label_rt = label->add_component<engine::RectTransform>();
    // The label stretches with the button, inset 100 on the left and 30 on the right. In a
    // 520-wide button that leaves 390, with its centre 35 to the right of the button's, to make
    // room for the icon.
    label_rt->set_anchors({0, 0}, {1, 1});
    label_rt->set_offsets({100, 0}, {-30, 0});
    auto* label_txt = kit::add_label(label, "SOUND CHECK", 44, true, kSkyBottom);

    // Two round buttons in the top corners: a rewarded video and a link out of the game.
    auto round_button = [&](const std::string& name, Vec2 anchor, Vec2 pos, const engine::Sprite& glyph) {
        engine::Button* b = kit::add_button(app, canvas_obj, name, anchor, pos, {128, 128}, disc, kWall, anchor);
        engine::Object* g = app.create_object(name + "_Icon", &b->object());
        kit::ui_rect(g, {0.5f, 0.5f}, {0, 0}, {72, 72});
        kit::add_image(g, glyph, kAccent);
        return b;
    };
    // The offsets point inwards from each corner: right and down here, left and down for the link
    // button.
    engine::Button* video_button = round_button("btn_DemoVideo", {0, 1}, {100, -100}, play_icon);
    engine::Button* link_button = round_button("btn_DemoLink", {1, 1}, {-100, -100}, link_icon);

    // The controller that ties it together.
    engine::Object* demo = app.create_object("Demo");
    auto* ctl = demo->add_component<DemoController>();
    ctl->ball = ball_obj;
    ctl->ball_visual = visual;
    ctl->ball_body = body;
    ctl->shadow = shadow;
    ctl->sparks = sparks;
    ctl->knock_label = knocks;
    ctl->button_label = label_txt;
    ctl->sound_pool = pool;
    ctl->knock_clip = make_knock_clip();
    ctl->click_clip = make_click_clip();
    // Taken from the layout constant so that the shadow's height calculation follows the ground if
    // it is moved.
    ctl->ground_y = kGroundTop;
    btn_button->on_click.add(ctl, &DemoController::Button_Click);
    video_button->on_click.add(ctl, &DemoController::Video_Click);
    link_button->on_click.add(ctl, &DemoController::Link_Click);
}

// ---- the built-in player --------------------------------------------------------------------

// Taps the ball each time it falls into the lower part of the box: presses on one frame,
// releases on the next. Skill is the chance of trying on each fall.
class DemoAutoplay : public engine::Module {
public:
    explicit DemoAutoplay(engine::App& app) : app_(app) {}
    bool on = false;
    float skill = 1;
    // A ball lying on the ground has its centre at y = -5.45, so the player acts between that
    // height and -3.2.
    float tap_below_y = -3.2f;  ///< the ball is tapped once it falls below this height

    // Makes at most one decision per fall. Each frame it first finishes a press in progress, then
    // checks that the ball is low and not rising, draws against skill, and presses at the ball's
    // position on the screen.
    void after_input() override {
        if (!on) return;
        engine::Input& in = app_.input();
        // Returning here keeps the release on a frame of its own, so no new press starts on the
        // frame that lifts the finger.
        if (finger_.lift_if_held(in)) return;
        auto* ctl = app_.find_component<DemoController>();
        engine::Object* ball = ctl ? ctl->ball.get() : nullptr;
        engine::Rigidbody* body = ctl ? ctl->ball_body.get() : nullptr;
        if (!ball || !body) return;
        Vec3 p = ball->position();
        Vec2 v = body->velocity();
        // The threshold of 0.5 keeps tiny upward movements from counting as a new bounce.
        if (v.y > 0.5f) decided_ = false;  // rising again: the next fall is a new chance
        if (decided_ || v.y > 0 || p.y > tap_below_y) return;
        // Set before the draw, so a failed chance also uses up this fall. Drawing again on every
        // frame would make skill meaningless: at 0.3, ten frames would give a tap about 97 percent
        // of the time.
        decided_ = true;
        if (!app_.random().chance(std::clamp(skill, 0.f, 1.f))) return;
        engine::Camera* cam = engine::Camera::main(app_);
        if (!cam) return;
        // Pressing at the centre means almost no sideways offset in knock(), so the ball goes more
        // or less straight up.
        Vec3 s = cam->world_to_screen(p);
        finger_.press(in, {s.x, s.y});
    }

private:
    engine::App& app_;
    engine::TapFinger finger_;
    bool decided_ = false;
};

}  // namespace

// ---- DemoController ---------------------------------------------------------------------------

void DemoController::on_start() { refresh_labels(); }

// Handles the press first and the shadow second. Without a ball neither happens.
void DemoController::update() {
    engine::App& a = app();
    engine::Object* b = ball.get();
    if (!b) return;
    const engine::Pointer& p = a.input().pointer();
    if (p.went_down) {
        auto* ui = a.find_module<engine::UiSystem>();
        engine::Camera* cam = engine::Camera::main(a);
        // A press that landed on the UI must not also knock the ball behind a button. If no UI
        // module exists, each press counts as a press in the world.
        if (cam && !(ui && ui->press_on_ui())) {
            Vec3 w = cam->screen_to_world({p.position.x, p.position.y, 10});
            Vec3 c = b->position();
            // Only x and y count, so depth cannot affect the distance. The reach of 1.6 is almost
            // three ball radii, which lets near misses knock the ball too.
            if ((Vec2{w.x, w.y} - Vec2{c.x, c.y}).length() <= knock_reach) knock({w.x, w.y});
        }
    }
    // The shadow stays on the ground under the ball and fades as the ball rises.
    if (engine::Object* sh = shadow.get()) {
        Vec3 c = b->position();
        float h = std::max(0.f, c.y - ground_y);
        // 1 at ground level, 0 from shadow_fade_height upwards. At the starting height y = 2, h is
        // 8 and k is about 0.11, giving an alpha near 0.06; a resting ball has h = 0.55 and k of
        // about 0.94.
        float k = std::clamp(1.f - h / shadow_fade_height, 0.f, 1.f);
        Vec3 s = sh->position();
        // Only x follows the ball; y and z are kept so that the shadow stays on the ground and in
        // its layer.
        sh->set_position({c.x, s.y, s.z});
        sh->set_local_scale({0.3f + 0.35f * k, 0.08f + 0.08f * k, 1});
        if (auto* r = sh->get_component<engine::SpriteRenderer>()) r->color.a = 0.5f * k;
    }
}

// Does nothing, and counts nothing, unless both the ball and its body are there. The reach has
// already been checked by update().
void DemoController::knock(Vec2 press_world) {
    engine::Object* b = ball.get();
    engine::Rigidbody* body = ball_body.get();
    if (!b || !body) return;
    Vec3 c = b->position();
    // The ball flies away from the press: pressing 0.5 to its left gives 0.5 * 3.5 = 1.75 to the
    // right. The cap of 5 is reached at about 1.43 units off-centre, still within reach.
    float side = std::clamp((c.x - press_world.x) * knock_side_gain, -knock_side_max, knock_side_max);
    // The velocity is replaced, not added to, so a knock gives the same upward speed however fast
    // the ball was falling.
    body->set_velocity({side, knock_speed});
    // The spin has the opposite sign to the sideways speed, so it reverses with the direction:
    // 1.75 gives -105, and the largest side speed gives -300 or 300.
    body->set_angular_velocity(-side * 60.f);
    ++knocks_;
    if (engine::ParticleEmitter* e = sparks.get()) {
        // Moved before emitting so that the burst starts around the ball's present position,
        // slightly nearer the camera.
        e->object().set_position({c.x, c.y, c.z - 0.1f});
        e->emit(sparks_per_knock);
    }
    if (engine::Object* v = ball_visual.get()) {
        // A quick squash, then a springy return.
        engine::Ref<engine::Object> visual = v;
        // The return starts from the first tween's completion, so the two never pull on the scale
        // together. The picture is held by a handle and looked up again then, because it may have
        // gone in those 0.07 seconds. The factors multiply to about 0.99, which keeps the ball's
        // area nearly unchanged.
        app().tweens().scale(*v, Vec3{1.18f, 0.84f, 1}, 0.07f).ease(engine::Ease::OutQuad).on_complete([this, visual] {
            if (engine::Object* o = visual.get()) app().tweens().scale(*o, 1.f, 0.25f).ease(engine::Ease::OutBack);
        });
    }
    play(knock_clip, 0.9f);
    refresh_labels();
}

void DemoController::Button_Click() {
    ++clicks_;
    play(click_clip, 0.8f);
    refresh_labels();
}

// The click sounds even when a request is already waiting, so the button still responds.
void DemoController::Video_Click() {
    play(click_clip, 0.8f);
    auto& video = app().module<engine::Platform>().video();
    // One break at a time: a second press while one is waiting asks for nothing more.
    if (video.pending() > 0) return;
    // Nothing is counted at the press; the outcome arrives later through this callback.
    video.request(
        [this](engine::VideoResult r) {
            last_video_ = engine::video_result_name(r);
            // Only a video watched to the end earns a reward, but every result is remembered in
            // last_video_.
            if (r == engine::VideoResult::Finished) ++rewards_;
            refresh_labels();
        },
        this);
}

void DemoController::Link_Click() {
    play(click_clip, 0.8f);
    app().module<engine::Platform>().urls().open(link_url);
}

// Keeps the ball's depth and clears its spin, so that a script starts from a known motion. It does
// not count as a knock.
void DemoController::put_ball(Vec2 pos, Vec2 vel) {
    engine::Object* b = ball.get();
    engine::Rigidbody* body = ball_body.get();
    if (!b || !body) return;
    b->set_position({pos, b->position().z});
    body->set_velocity(vel);
    body->set_angular_velocity(0);
}

void DemoController::play(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (!clip) return;
    app().module<engine::AudioSystem>().play_first_free(sound_pool, clip, volume);
}

// Rewrites both texts from the counters, so it can be called at any time and must be called after
// a counter changes. A label that no longer exists is skipped.
void DemoController::refresh_labels() {
    if (engine::WorldText* t = knock_label.get()) t->text = "knocks " + std::to_string(knocks_);
    if (engine::Text* t = button_label.get())
        t->text = clicks_ == 0 ? "SOUND CHECK" : "SOUND CHECK  " + std::to_string(clicks_);
}

// ---- registration and hooks -------------------------------------------------------------------

void register_demo_scene(engine::App& app) { app.register_scene(kDemoScene, build_demo); }

// Reads the controller without changing it. The result is JSON null when no controller exists, and
// "ball" alone is null when the ball or its body is missing.
nlohmann::json demo_state(engine::App& app) {
    auto* ctl = app.find_component<DemoController>();
    if (!ctl) return nullptr;
    nlohmann::json j;
    j["knocks"] = ctl->knocks();
    j["clicks"] = ctl->clicks();
    j["rewards"] = ctl->rewards();
    // Null stands for "no video has ended yet", so readers need not treat an empty string
    // specially.
    j["video"] = ctl->last_video().empty() ? nlohmann::json(nullptr) : nlohmann::json(ctl->last_video());
    engine::Object* ball = ctl->ball.get();
    engine::Rigidbody* body = ctl->ball_body.get();
    if (ball && body) {
        Vec3 p = ball->position();
        Vec2 v = body->velocity();
        j["ball"] = {{"x", p.x}, {"y", p.y}, {"vx", v.x}, {"vy", v.y}};
    } else {
        j["ball"] = nullptr;
    }
    return j;
}

// Stores the settings for the player's next after_input(). Skill is kept as given and limited to
// 0..1 only when it is used.
void demo_autoplay(engine::App& app, bool on, float skill) {
    auto& a = app.module<DemoAutoplay>();
    a.on = on;
    a.skill = skill;
}

GameHooks demo_hooks() {
    GameHooks h;
    h.name = "demo";
    h.setup = register_demo_scene;
    h.first_scene = kDemoScene;
    h.add_state = [](engine::App& app, nlohmann::json& state) { state["demo"] = demo_state(app); };
    h.autoplay = demo_autoplay;
    h.commands["demo_ball"] = GameCommand{
        "demo_ball X Y [VX VY]", [](DriverContext& ctx, const std::vector<std::string>& args, const std::string&) {
            if (args.size() != 2 && args.size() != 4) return std::string("usage: demo_ball X Y [VX VY]");
            // The zeros serve as the velocity when only X and Y are given, so the ball then starts
            // at rest.
            float v[4] = {0, 0, 0, 0};
            for (size_t i = 0; i < args.size(); ++i) {
                char* end = nullptr;
                v[i] = std::strtof(args[i].c_str(), &end);
                // Refuses text with no number, trailing characters as in "3x", and infinite or NaN
                // values, which strtof accepts. A number too large for a float, such as 1e50,
                // becomes infinite and is refused as well.
                if (end == args[i].c_str() || *end != '\0' || !std::isfinite(v[i]))
                    return "demo_ball: bad number '" + args[i] + "'";
            }
            auto* ctl = ctx.app().find_component<DemoController>();
            if (!ctl) return std::string("demo_ball: the demo scene is not loaded");
            // Reached only after every argument has parsed, so a bad last number leaves the ball
            // untouched. Success returns an empty string; each failure returns a message.
            ctl->put_ball({v[0], v[1]}, {v[2], v[3]});
            return std::string();
        }};
    return h;
}

}  // namespace rimshot::scenes
