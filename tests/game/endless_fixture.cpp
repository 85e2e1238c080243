/*
 * Plays the real main scene as a user would: it presses shown buttons, runs frames until a
 * condition holds, and puts balls where the physics can finish the move. A test opens the scene,
 * starts a run, feeds it crossings, drops or landings, and may replay to reach the menu again.
 * Waits count 60 frames to a second and give up at a limit, so a stuck scene ends in a failed
 * check and not in a hang. The manager accessors dereference live singletons, so they need a
 * launched scene.
 */
#include "endless_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "game/sSettings.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gfx.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/core/tween.h"
#include "game/feedback/Effect_Manager.h"
#include "features/progression/Challange_System.h"
#include "game/playfield/Slow_Motion.h"
#include "features/tutorial/Tutor_Controller.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_button.h"
#include "game/playfield/TapBall.h"
#include "screens/UI_Controller.h"

namespace endless_test {

using rimshot::TapBall;

void Endless::open(int w, int h) {
    launch(w, h);
    frames(1);
    wait_for_button("btn_Play", "menu");
}

rimshot::Game_Controller& Endless::gc() const {
    rimshot::_Game_Controller_* gc = rimshot::_Game_Controller_::instance.get();
    // The main scene plays the endless mode.
    EXPECT_TRUE(gc && std::string_view(gc->mode_name() ? gc->mode_name() : "") == "endless");
    // The cast holds only while the scene's controller is the endless one, which the mode name
    // check above reports.
    return *static_cast<rimshot::Game_Controller*>(gc);
}

namespace {

// The shown button of that name a finger would press (the topmost when several carry it, as
// the driver's `click` picks), or nullptr when none can be pressed.
engine::Button* pressable(engine::UiSystem* ui, std::string_view name) {
    if (!ui) return nullptr;
    std::vector<engine::Button*> usable;
    for (engine::Button* b : ui->buttons())
        if (b->object().name() == name && ui->is_active(*b) && ui->is_visible(*b) && ui->is_interactable(*b))
            usable.push_back(b);
    if (usable.size() > 1) return ui->topmost(usable);
    return usable.empty() ? nullptr : usable.front();
}

}  // namespace

bool Endless::click(const char* name) {
    auto* ui = app->find_module<engine::UiSystem>();
    engine::Button* b = pressable(ui, name);
    if (!b) return false;
    // True means that a tap was sent to the button's centre, not that the button reacted, so play
    // and replay look at the game's state afterwards.
    tap(ui->screen_center(*b));
    return true;
}

bool Endless::wait_for_button(const char* name, const char* screen, float seconds) {
    auto* ui = app->find_module<engine::UiSystem>();
    // The condition is tested before each frame, so a button that is already pressable costs no
    // frame. Five seconds allow 300 tries.
    for (int i = 0; i < int(seconds * 60); ++i) {
        const rimshot::UI_Controller* flow = rimshot::UI_Controller::instance.get();
        if (flow && flow->Current_Screen() == screen && pressable(ui, name)) return true;
        frames(1);
    }
    return false;
}

void Endless::play() {
    // The menu's buttons slide in: a press during the slide may miss, so press until it starts.
    for (int i = 0; i < 60 && !gc().Is_Ready(); ++i) {
        // The result can be ignored: click refuses a button that is not pressable, and the loop
        // tries again.
        wait_for_button("btn_Play", "menu");
        click("btn_Play");
        if (!gc().Is_Ready()) frames(5);
    }
}

void Endless::replay() {
    const rimshot::UI_Controller* flow = rimshot::UI_Controller::instance.get();
    for (int i = 0; i < 60 && flow && flow->Current_Screen() != "menu"; ++i) {
        // After a game over the flow needs two seconds to reach this screen, which fits in the
        // default wait of five.
        wait_for_button("btn_Replay", "over");
        click("btn_Replay");
        if (flow->Current_Screen() != "menu") frames(5);
    }
    wait_for_button("btn_Play", "menu");
}

void Endless::calm() { store.set_int(rimshot::keys::kSlowMotion, 0); }

void Endless::start(bool held) {
    // The start kick must be given by a physics step, not left waiting for the next one.
    hold(false);
    play();
    frames(1);
    if (held) hold();
}

void Endless::park(TapBall& b, engine::Vec2 pos) { place(b, pos, {0, 0}, 0); }

void Endless::cross(int n) {
    // Calls the controller's handler directly, so the score grows with the physics held and no
    // ball moves. A crossing gives 1 point, or 2 in perfect mode.
    for (int i = 0; i < n; ++i) gc().CrossLine_Process({0, 6.5f, 0});
}

void Endless::place(TapBall& b, engine::Vec2 pos, engine::Vec2 vel, float gravity) {
    // The ball enters play first, so the position, speed and gravity set below are what the next
    // physics step starts from.
    b.Force_Start();
    b.object().set_position({pos.x, pos.y, 0});
    engine::Rigidbody* rb = b.rb_ball.get();
    rb->set_velocity(vel);
    rb->set_angular_velocity(0);
    // A negative scale keeps the ball's own gravity; 0 is a real value and makes it weightless.
    if (gravity >= 0) rb->set_gravity_scale(gravity);
}

rimshot::Basket* Endless::ready_basket(float seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
        for (rimshot::Basket* k : baskets())
            if (k->ready && k->coll_a && k->coll_a->enabled()) return k;
        frames(1);
    }
    return nullptr;
}

bool Endless::drop_into(TapBall& b, rimshot::Basket& basket, float from_front) {
    const engine::Vec3 front = basket.coll_a->object().position(), back = basket.coll_b->object().position();
    // The front end may lie on either side. With the front at x 1 and the back at 2, the middle is
    // 1.5 and an offset of 0.48 drops the ball at 1.02.
    const float towards_front = front.x < back.x ? -1.f : 1.f;
    const engine::Vec2 mid{(front.x + back.x) / 2, (front.y + back.y) / 2};
    // The basket may be destroyed while the ball falls. The reference then turns null, which
    // counts as a taken throw.
    engine::Ref<rimshot::Basket> ref(&basket);
    place(b, {mid.x + towards_front * from_front, mid.y + 1.6f}, {0, 0}, 1.7f);
    for (int i = 0; i < 90 && ref && ref->ready; ++i) frames(1);
    return !ref || !ref->ready;
}

void Endless::land(TapBall& b, float x) {
    const bool was_held = app->physics_paused();
    hold(false);
    place(b, {x, 2.0f}, {0, -2});
    engine::Ref<TapBall> ref(&b);
    // At most two seconds. The ball's reference is tested first, because a landed ball may already
    // be gone.
    for (int i = 0; i < 120; ++i) {
        frames(1);
        if (!ref || !ref->Is_Ready() || gc().session_end) break;
    }
    // A test that held the physics finds it held again, so its other balls stay put.
    hold(was_held);
}

std::vector<TapBall*> Endless::balls() const {
    std::vector<TapBall*> out;
    // Looks at direct children only and keeps their order; tests take the last entry as the newest
    // ball.
    if (engine::Object* c = rimshot::find_container(*app))
        for (engine::Object* o : c->children())
            if (!o->is_destroying())
                if (auto* b = o->get_component<TapBall>()) out.push_back(b);
    return out;
}

std::vector<rimshot::Basket*> Endless::baskets() const {
    std::vector<rimshot::Basket*> out;
    if (engine::Object* c = rimshot::find_container(*app))
        for (engine::Object* o : c->children())
            if (!o->is_destroying())
                if (auto* b = o->get_component<rimshot::Basket>()) out.push_back(b);
    return out;
}

rimshot::Challange_System& Endless::stats() const { return *rimshot::Challange_System::instance.get(); }
rimshot::Effect_Manager& Endless::fx() const { return *rimshot::Effect_Manager::instance; }
rimshot::Slow_Motion& Endless::zone() const { return *gc().slow_motion; }
rimshot::Tutor_Controller& Endless::tutor() const { return *rimshot::Tutor_Controller::instance; }

std::string Endless::screen() const {
    const rimshot::UI_Controller* flow = rimshot::UI_Controller::instance.get();
    return flow ? flow->Current_Screen() : std::string();
}

bool Endless::dimmed() const {
    // Reads the enabled flag and not the alpha, so the dimming counts as on from the start of its
    // fade.
    const engine::SpriteRenderer* fade = fx().sRend_Fade.get();
    return fade && fade->enabled();
}

bool Endless::quaking() const {
    const engine::Object* cam = fx().tr_camera.get();
    return cam && app->tweens().is_tweening(engine::key_of(cam));
}

const engine::WorldText* Endless::score_text() const {
    const rimshot::Effect_Manager& em = fx();
    // A false state marks a text in use. The shorter of the two lists bounds the loop.
    for (size_t i = 0; i < em.arr_text.size() && i < em.arr_state_text.size(); ++i)
        if (!em.arr_state_text[i]) return em.arr_text[i].get();
    return nullptr;
}

Box Endless::text_box(const engine::WorldText& t, float rim) const {
    engine::Renderer& r = app->module<engine::Renderer>();
    engine::TextStyle st;
    st.size_px = t.drawn_size_px(r, camera());
    st.bold = t.bold;
    st.align = t.alignment;
    const engine::Vec2 size = r.measure_text(t.text, st);
    const engine::Vec2 at = t.drawn_anchor(camera());
    const float grow = rim * camera().pixels_per_unit();
    // The anchor is the left end, the right end or the middle of the line. A centred text 200
    // pixels wide at x 540 spans 440 to 640.
    const float left = t.alignment == engine::TextAlign::Left    ? at.x
                       : t.alignment == engine::TextAlign::Right ? at.x - size.x
                                                                 : at.x - size.x / 2;
    return {left - grow, at.y - size.y / 2 - grow, left + size.x + grow, at.y + size.y / 2 + grow};
}

Box Endless::sprite_box(const engine::SpriteRenderer& r) const {
    const engine::Vec3 p = r.object().position();
    const engine::Vec3 s = r.object().lossy_scale();
    const engine::Vec2 size = r.sprite.world_size();
    const float w = size.x * std::abs(s.x), h = size.y * std::abs(s.y);
    const engine::Vec3 low{p.x - w * r.sprite.pivot.x, p.y - h * r.sprite.pivot.y, 0};
    const engine::Vec2 a = to_screen(low), b = to_screen(low + engine::Vec3{w, h, 0});
    // World y points up and screen y down, so the lower world corner has the larger screen y.
    // Sorting the corners keeps x0 and y0 the smaller ones, as overlaps expects.
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace endless_test
