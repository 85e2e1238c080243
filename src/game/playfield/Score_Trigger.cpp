/*
 * Reports bodies that leave the trigger above its own height to the current controller, and runs
 * the visuals around it: the line, the tap label and the wrong-tap warning. Timed fades share
 * fade_alpha, which drops the drawable's running fade first, so the latest request wins. After
 * on_start the trigger is off and the visuals are on their way to hidden; crossings count only
 * once Set_Ready(true) is called.
 */
#include "game/playfield/Score_Trigger.h"

#include "game/_Game_Controller_.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/core/tween.h"

namespace rimshot {

namespace {

constexpr const char* kHideWrongCall = "Hide_WrongTap";

// Fades the alpha of a drawable's colour (sprite or world text), keeping red, green and blue.
template <class R>
engine::Tween* fade_alpha(engine::App& app, R* r, float alpha, float time) {
    if (!r) return nullptr;
    engine::Ref<R> ref(r);
    auto& tw = app.tweens();
    const uint64_t key = engine::key_of(r);
    // Two live fades would both write the same alpha, so the old one goes first. The new one reads
    // its start from the current colour and continues from wherever the old one stopped.
    tw.kill(key);
    return &tw.to_float(
                  key,
                  [ref] {
                      const R* x = ref.get();
                      return x ? x->color.a : 0.f;
                  },
                  [ref](float a) {
                      if (R* x = ref.get()) x->color.a = a;
                  },
                  alpha, time)
                .ease(engine::Ease::OutCubic);
}

// Shows a warning sprite and fades it in.
void show_sprite(engine::App& app, engine::SpriteRenderer* r, float alpha, float time) {
    if (!r) return;
    r->set_enabled(true);
    fade_alpha(app, r, alpha, time);
}

// Fades a warning sprite out and switches it off once it is invisible.
void hide_sprite(engine::App& app, engine::SpriteRenderer* r, float time) {
    engine::Tween* t = fade_alpha(app, r, 0.f, time);
    // A null tween means there was no sprite, so there is nothing to switch off later.
    if (!t) return;
    engine::Ref<engine::SpriteRenderer> ref(r);
    t->on_complete([ref] {
        if (auto* x = ref.get()) x->set_enabled(false);
    });
}

}  // namespace

void Score_Trigger::on_create() {
    trigger_ = object().get_component<engine::Collider>();
    // Taken before any shake has moved the line; on_trigger_exit puts the line back here each
    // time.
    if (const engine::SpriteRenderer* line = sRend_Line.get()) line_rest_ = line->object().local_position();
}

void Score_Trigger::on_start() {
    Hide_Line(0);
    Hide_TapArea();
    Hide_WrongTap();
    Set_Ready(false);
}

void Score_Trigger::Fade_Line(float alpha, float time) {
    engine::SpriteRenderer* line = sRend_Line.get();
    if (!line) return;
    // A zero or negative time sets the alpha at once. The kill is still needed, or a running fade
    // would overwrite the value.
    if (time <= 0) {
        app().tweens().kill(engine::key_of(line));
        line->color.a = alpha;
        return;
    }
    fade_alpha(app(), line, alpha, time);
}

void Score_Trigger::Show_Line() { Fade_Line(kLineAlpha, kLineShowTime); }

void Score_Trigger::Hide_Line(float d) { Fade_Line(0.f, d); }

void Score_Trigger::Set_Line_Color(engine::Color color) {
    // Keeps the current alpha, so recolouring neither reveals a hidden line nor disturbs a fade.
    if (engine::SpriteRenderer* line = sRend_Line.get()) line->color = color.with_alpha(line->color.a);
}

void Score_Trigger::Show_TapArea() {
    engine::WorldText* label = tMesh_TapArea.get();
    if (!label) return;
    label->color.a = 0;
    fade_alpha(app(), label, kLabelAlpha, kLabelTime);
}

void Score_Trigger::Hide_TapArea() { fade_alpha(app(), tMesh_TapArea.get(), 0.f, kLabelTime); }

void Score_Trigger::Set_Ready(bool b) {
    // The flag changes before the collider does, so if switching off raises an exit event,
    // on_trigger_exit already ignores it.
    ready = b;
    if (engine::Collider* c = trigger_.get()) c->set_enabled(b);
}

bool Score_Trigger::Is_WrongShown() const {
    const engine::SpriteRenderer* r = sRend_LineWrong.get();
    // hide_sprite clears the enabled state only when its fade completes, so this stays true while
    // the warning is still fading out.
    return r && r->enabled();
}

void Score_Trigger::on_trigger_exit(engine::Collider& other) {
    if (!ready) return;
    // The leaving body: the rigid body the collider moves with, or the collider's own object.
    engine::Object& body = other.attached_rigidbody() ? other.attached_rigidbody()->object() : other.object();
    const engine::Vec3 p = body.position();
    // Only exits at the top count: with the trigger at y = 1, a body at y = 1.4 is reported, while
    // one at 1 or below is not. The body's position is tested, not the point where it left.
    if (!(p.y > object().position().y)) return;
    if (_Game_Controller_* gc = _Game_Controller_::instance.get()) gc->CrossLine_Process(p);

    engine::SpriteRenderer* line = sRend_Line.get();
    if (!line) return;
    // A new shake starts from where the line rests, so quick crossings never walk it away.
    engine::Object& o = line->object();
    app().tweens().kill(engine::key_of(&o));
    o.set_local_position(line_rest_);
    app()
        .tweens()
        .shake_position(o, kShakeTime, engine::Vec3{0, kShakeStrengthY, 0}, kShakeVibrato, kShakeRandomness, false,
                        true)
        .ease(engine::Ease::OutQuint);
}

void Score_Trigger::Show_WrongTap() {
    engine::WorldText* text = tMesh_TapWrong.get();
    if (text) {
        // The text restarts from transparent on every wrong tap, whereas the sprites below
        // continue from their present alpha.
        text->color.a = 0;
        fade_alpha(app(), text, kWrongTextAlpha, kWrongFadeTime);
    }
    show_sprite(app(), sRend_LineWrong.get(), kWrongLineAlpha, kWrongFadeTime);
    show_sprite(app(), sRend_zoneGrad.get(), kWrongZoneAlpha, kWrongFadeTime);
    show_sprite(app(), sRend_zoneGrad_wrong.get(), kWrongZoneAlpha, kWrongFadeTime);
    // A repeated warning restarts the hold. Without the cancel, the earlier call would hide the
    // warning before kWrongHoldTime has passed since the latest tap.
    cancel_invoke(kHideWrongCall);
    invoke(kHideWrongCall, kWrongHoldTime, [this] { Hide_WrongTap(); });
}

void Score_Trigger::Hide_WrongTap() {
    fade_alpha(app(), tMesh_TapWrong.get(), 0.f, kWrongFadeTime);
    hide_sprite(app(), sRend_LineWrong.get(), kWrongFadeTime);
    hide_sprite(app(), sRend_zoneGrad.get(), kWrongFadeTime);
    hide_sprite(app(), sRend_zoneGrad_wrong.get(), kWrongFadeTime);
}

}  // namespace rimshot
