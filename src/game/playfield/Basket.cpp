#include "game/playfield/Basket.h"

#include <cmath>

#include "game/_Game_Controller_.h"
#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/sprite.h"
#include "engine/core/tween.h"
#include "game/Game_Events.h"
#include "game/playfield/Collider_Assistant.h"
#include "game/playfield/TapBall.h"

namespace rimshot {

namespace {

engine::Vec3 cross(engine::Vec3 a, engine::Vec3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

engine::Vec3 normalised(engine::Vec3 v) {
    const float l = v.length();
    return l > 1e-6f ? v * (1.f / l) : engine::Vec3{};
}

}  // namespace

void Basket::on_start() { ready = true; }

engine::Object* Basket::visuals() const {
    const auto& ch = object().children();
    return ch.empty() ? nullptr : ch.front();
}

void Basket::Init() {
    if (Collider_Assistant* ca = coll_assist.get()) {
        ca->OnTrigEnter.add(this, &Basket::On_TrigEnter);
        ca->OnTrigExit.add(this, &Basket::On_TrigExit);
    }
    if (engine::Object* container = find_container(app())) object().set_parent(container, true);

    const engine::Collider* a = coll_a.get();
    const engine::Collider* b = coll_b.get();
    v1 = a ? a->object().position() : engine::Vec3{};
    v2 = b ? b->object().position() : engine::Vec3{};
    v3 = {(v1.x + v2.x) / 2, (v1.y + v2.y) / 2, 1};
    plane.normal = normalised(cross(v2 - v1, v3 - v1));
    plane.distance = -(plane.normal.x * v1.x + plane.normal.y * v1.y + plane.normal.z * v1.z);
}

void Basket::Enable_Colliders(bool b) {
    if (coll_a) coll_a->set_enabled(b);
    if (coll_b) coll_b->set_enabled(b);
    if (coll_assist) coll_assist->Enable_Collider(b);
}

void Basket::Show(bool start_clock) {
    Init();
    Enable_Colliders(false);
    if (engine::Object* v = visuals()) {
        v->set_local_scale({0, 0, 0});
        app().tweens().scale(*v, 1.f, kShowTime).ease(engine::Ease::OutCubic);
    }
    start_routine(IE_AfterShow(kShowTime));
    if (start_clock) Start_AutoHide();
    app().module<Game_Events>().OnBasketShown.announce({v3.x, v3.y, 0});
}

void Basket::Start_AutoHide() {
    // The auto-hide routine only runs when the basket hides by itself; once per basket.
    if (!auto_hide || hide_clock_ || hidden_) return;
    hide_clock_ = true;
    IE_hideEnum = start_routine(IE_Hide(kAutoHideDelay));
}

engine::Routine Basket::IE_AfterShow(float delay) {
    co_await engine::WaitSeconds{delay};
    Enable_Colliders(true);
}

engine::Routine Basket::IE_Hide(float delay) {
    co_await engine::WaitSeconds{delay};
    Hide();
}

void Basket::Hide() {
    ready = false;
    hidden_ = true;
    stop_routine(IE_hideEnum);
    Enable_Colliders(false);
    if (engine::Object* v = visuals())
        app().tweens().scale(*v, 0.f, kHideTime).delay(kHideDelay).ease(engine::Ease::OutCubic);
    const _Game_Controller_* gc = _Game_Controller_::instance.get();
    if (gc && gc->Is_Ready()) OnBasketHide.announce();
    app().destroy(&object(), kDestroyDelay);
}

void Basket::On_TrigEnter(engine::Collider* other) {
    if (other) pos_before = other->object().position();
}

void Basket::On_TrigExit(engine::Collider* other) {
    if (!ready || !other) return;
    pos_after = other->object().position();
    const bool before_up = plane.signed_distance(pos_before) > 0;
    const bool after_up = plane.signed_distance(pos_after) > 0;
    // Out the way it came in: no throw.
    if (before_up == after_up) return;
    TapBall* ball = other->object().get_component_in_parent<TapBall>();
    Hide();
    Do_FX();
    if (_Game_Controller_* gc = _Game_Controller_::instance.get()) gc->Throw_Process(ball);
}

void Basket::Do_FX() {
    if (psys_pieces) psys_pieces->play();
    engine::SpriteRenderer* up = sRend_GradUP.get();
    if (!up) return;
    const engine::Color down = sRend_GradDown ? sRend_GradDown->color : up->color;
    up->color = down.with_alpha(1);
    engine::Ref<engine::SpriteRenderer> ref(up);
    auto& tw = app().tweens();
    tw.to_float(
          engine::key_of(up),
          [ref] {
              const auto* r = ref.get();
              return r ? r->color.a : 0.f;
          },
          [ref](float a) {
              if (auto* r = ref.get()) r->color.a = a;
          },
          0.f, kFlashTime)
        .ease(engine::Ease::OutCubic);
    const engine::Vec3 s = up->object().local_scale();
    up->object().set_local_scale({s.x, kFlashScaleY, 1});
}

}  // namespace rimshot
