#include "app/auto_player.h"

#include <algorithm>
#include <iterator>
#include <string_view>
#include <cmath>
#include <vector>

#include "game/playfield/Input_Controller.h"
#include "game/RectGizmo.h"
#include "game/sSettings.h"
#include "game/_Game_Controller_.h"
#include "engine/gfx/camera.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_button.h"
#include "modes/levels/Game_Controller_1.h"
#include "game/playfield/Basket.h"
#include "game/playfield/TapBall.h"
#include "game/playfield/ball_template.h"
#include "game/field_layout.h"
#include "screens/UI_Controller.h"

namespace rimshot::scenes {

namespace {

using engine::Vec2;
using engine::Vec3;

constexpr const char* kPlayButton = "btn_Play";
constexpr const char* kMenuScreen = "menu";
// Where the ball is sent while no basket is up: back over the middle, high in the field.
constexpr Vec2 kRestTarget{0, 9.f};

struct Target {
    Vec2 point;
    bool basket = false;
};

// The hoop of the basket in play: the middle of its rim, a little above the rim line.
Target current_target(engine::App& app) {
    Target t{kRestTarget, false};
    engine::Object* c = find_container(app);
    if (!c) return t;
    for (engine::Object* ch : c->children()) {
        const Basket* b = ch->get_component<Basket>();
        if (!b || !b->ready || ch->is_destroying() || !b->coll_a || !b->coll_b) continue;
        const Vec3 a = b->coll_a->object().position(), z = b->coll_b->object().position();
        t.point = {(a.x + z.x) / 2, (a.y + z.y) / 2 + Auto_Player::kAimAboveRim};
        t.basket = true;
        return t;
    }
    return t;
}

// The level being played, or nullptr in the endless mode.
const Game_Controller_1* level_of(const _Game_Controller_* gc) {
    const char* mode = gc ? gc->mode_name() : nullptr;
    if (!mode || std::string_view(mode) != "level") return nullptr;
    return static_cast<const Game_Controller_1*>(gc);
}

// Where a level wants the knocked ball to go: through the basket for throws, against the
// wall that counts, or back over the middle where no wall is touched.
Target level_target(engine::App& app, const Game_Controller_1& level, Vec2 ball, int balls) {
    if (level.calc_Throw) {
        Target t = current_target(app);
        if (t.basket) return t;
    }
    // Just past where the ball touches the wall, late in its flight: it meets the wall slowly
    // and a lively bounce does not carry it over to the other one.
    const float touch = field::kWallInner - BallBody::kRadius;
    const float beyond = touch + Auto_Player::kWallAimBeyond;
    const float high = ball.y + Auto_Player::kWallAimRise;
    float side = 0;
    if (level.calc_leftWall) side = -1;
    else if (level.calc_rightWall) side = 1;
    else if (level.calc_AllWalls) side = ball.x < 0 ? -1.f : 1.f;
    if (side != 0) {
        // A ball that slides along the wall touches it only once: first it comes away.
        if (std::abs(ball.x - side * touch) < Auto_Player::kWallAway)
            return {{side * (touch - Auto_Player::kWallComeBack), field::kScoreLineY - 0.5f}, false};
        return {{side * beyond, high}, false};
    }
    // Several balls keep to a lane each, so one press never knocks two of them.
    // It comes back down its lane at the height where it is knocked again.
    if (balls > 1) return {{ball.x < 0 ? -Auto_Player::kLaneX : Auto_Player::kLaneX, field::kScoreLineY - 0.5f}, false};
    return {kRestTarget, false};
}

}  // namespace

void Auto_Player::start_run_if_waiting() {
    _Game_Controller_* gc = _Game_Controller_::instance.get();
    // A level waits for the first touch anywhere: the player touches the middle of the screen.
    if (const Game_Controller_1* level = level_of(gc)) {
        if (!level->Is_Ready() && !level->session_end)
            finger_.press(app_.input(), {float(app_.screen_width()) / 2, float(app_.screen_height()) / 2});
        return;
    }
    // The menu at launch: a run waits and none has been played yet.
    if (!gc || !gc->waits_for_first_run()) return;
    // With a screen flow the player presses its play button once the menu shows it.
    if (const UI_Controller* flow = UI_Controller::instance.get()) {
        if (flow->Current_Screen() != kMenuScreen) return;
        auto* ui = app_.find_module<engine::UiSystem>();
        engine::Button* play = ui ? ui->find_button(kPlayButton) : nullptr;
        if (play && ui->is_active(*play) && ui->is_visible(*play) && ui->is_interactable(*play)) {
            finger_.press(app_.input(), ui->screen_center(*play));
        }
        return;
    }
    gc->Start_Game();
}

void Auto_Player::after_input() {
    if (!on) return;
    engine::Input& in = app_.input();
    if (finger_.lift_if_held(in)) return;
    start_run_if_waiting();
    if (finger_.holding()) return;

    _Game_Controller_* gc = _Game_Controller_::instance.get();
    const Input_Controller* input = Input_Controller::instance.get();
    const RectGizmo* area = input ? input->rectGizmo.get() : nullptr;
    engine::Camera* cam = engine::Camera::main(app_);
    engine::Object* container = find_container(app_);
    if (!gc || !gc->Is_Ready() || !input || !input->ready || !area || !cam || !container) return;

    const auto corners = area->Get_Points();
    const float left = corners[0].x + kEdgeMargin, right = corners[1].x - kEdgeMargin;
    const float top = corners[0].y, bottom = corners[3].y + kEdgeMargin;
    // A press fed now is sampled on the next frame and handled after that frame's physics: the
    // ball has moved on for this frame's physics and the next one's by then.
    const float frame = app_.time().real_delta > 0 ? app_.time().real_delta * app_.time_scale() : 1.f / 60.f;
    const float dt = 2 * frame;
    const float step = app_.time().fixed_step;
    const Vec2 gravity = app_.physics().gravity();

    // The most urgent ball: the lowest one falling inside the area whose fall is undecided.
    TapBall* pick = nullptr;
    Vec2 pick_pos{}, pick_vel{};
    seen_.clear();
    // The balls come in the order they were made, as their keys do: the list of those decided is
    // read along with them, and searched only where a ball comes out of that order.
    auto cursor = decided_.begin();
    for (engine::Object* ch : container->children()) {
        TapBall* b = ch->get_component<TapBall>();
        const engine::Rigidbody* rb = b ? b->rb_ball.get() : nullptr;
        if (!b || !rb || !b->Is_Ready() || ch->is_destroying()) continue;
        const uint64_t key = engine::key_of(b);
        if (cursor != decided_.begin() && std::prev(cursor)->first >= key)
            cursor = std::lower_bound(decided_.begin(), decided_.end(), std::pair<uint64_t, bool>{key, false});
        else
            while (cursor != decided_.end() && cursor->first < key) ++cursor;
        const auto was = cursor;
        bool done = was != decided_.end() && was->first == key ? was->second : false;
        const Vec2 v = rb->velocity();
        if (v.y > 0.5f) done = false;  // rising again: its next fall is a new chance
        seen_.emplace_back(key, done);
        if (done || v.y >= 0) continue;
        // Where the ball will be when the press is handled.
        const float g = gravity.y * rb->gravity_scale();
        const Vec2 p = ch->position().xy() + v * dt + Vec2{0, 0.5f * g * dt * dt};
        if (p.y > top - kTapDepth || p.y < bottom || p.x < left || p.x > right) continue;
        if (!pick || p.y < pick_pos.y) {
            pick = b;
            pick_pos = p;
            pick_vel = {v.x, v.y + g * dt};
        }
    }
    if (!std::is_sorted(seen_.begin(), seen_.end())) std::sort(seen_.begin(), seen_.end());
    decided_.swap(seen_);
    if (!pick) return;
    // Every ball looked at is in the list, the one picked too.
    const uint64_t picked = engine::key_of(pick);
    auto at = std::lower_bound(decided_.begin(), decided_.end(), std::pair<uint64_t, bool>{picked, false});
    if (at == decided_.end() || at->first != picked) at = decided_.emplace(at, picked, false);
    at->second = true;
    if (!app_.random().chance(std::clamp(skill, 0.f, 1.f))) {
        ++misses_;
        return;
    }

    // The knock: the upward kick is always trimmed to the speed cap, so the flight is fixed by
    // the sideways push alone. Choose the push that brings the ball down through the target.
    const engine::Rigidbody* rb = pick->rb_ball.get();
    if (!rb) return;
    const float g = -gravity.y * rb->gravity_scale();
    const float mass = rb->mass() > 0 ? rb->mass() : 1.f;
    const float push = pick->force * step / mass;  // sideways speed of a flat push
    // In inverse mode the cap is a floor under the falling speed: the kick is not trimmed.
    const float vy = pick->inverse_mode ? pick_vel.y + (pick->force_y + pick->force) * step / mass : pick->max_vel;
    const Vec2 start = pick_pos + Vec2{0, (pick->force_y * step / mass + pick_vel.y) * step};
    const Game_Controller_1* level = level_of(gc);
    Target target = level ? level_target(app_, *level, pick_pos, int(decided_.size())) : current_target(app_);
    const float spread = kAimSpread * (1.f - std::clamp(skill, 0.f, 1.f));
    if (spread > 0) target.point.x += app_.random().range(-spread, spread);
    const float rise = target.point.y - start.y;
    float vx_wanted = 0;
    if (g > 0 && vy * vy > 2 * g * rise) {
        const float t = (vy + std::sqrt(vy * vy - 2 * g * rise)) / g;
        vx_wanted = (target.point.x - start.x) / t;
    } else {
        // Out of reach: a straight knock keeps the ball in play.
        vx_wanted = pick_vel.x * 0.5f;
    }
    float dx = push > 0 ? (vx_wanted - pick_vel.x) / push : 0.f;
    dx = std::clamp(dx, -0.9f, 0.9f);
    const Vec2 dir{dx, std::sqrt(1 - dx * dx)};

    // The finger goes below the ball on the far side; near a wall it comes closer.
    const float radius = gc->Get_TapRadius() + BallBody::kRadius;
    float reach = std::min(kReach, 0.8f * radius);
    if (dir.x > 0) reach = std::min(reach, (pick_pos.x - left) / dir.x);
    if (dir.x < 0) reach = std::min(reach, (right - pick_pos.x) / -dir.x);
    reach = std::min(reach, (pick_pos.y - bottom) / dir.y);
    reach = std::max(reach, 0.05f);
    Vec2 press = pick_pos - dir * reach;
    press.x = std::clamp(press.x, left, right);
    press.y = std::clamp(press.y, bottom, top - kEdgeMargin);
    const Vec3 s = cam->world_to_screen({press.x, press.y, 0});
    finger_.press(in, {s.x, s.y});
    ++presses_;
}

void auto_player(engine::App& app, bool on, float skill) {
    auto& a = app.module<Auto_Player>();
    a.on = on;
    a.skill = skill;
}

}  // namespace rimshot::scenes
