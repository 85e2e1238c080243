/*
 * Slows the whole game through the global time scale when a body enters a trigger box from high
 * enough, and fades two pictures in and out to show it. Activate opens the box for a run, an entry
 * starts the slow-down, and Stop_SlowMO or Deactivate ends it; Set_TutorMode reshapes the box and
 * sets the speed of the next entry. Other code may set the time scale too, so the scale applied
 * here is remembered and update drops the look once the current one differs. Activate has to come
 * after on_start, which ends by switching everything off.
 */
#include "game/playfield/Slow_Motion.h"

#include <utility>
#include <vector>

#include "game/Game_Events.h"
#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/core/tween.h"
#include "game/themes/Theme_Controller.h"

namespace rimshot {

void Slow_Motion::on_start() {
    coll_zone = object().get_component<engine::BoxCollider>();
    // The box must be found first, or Deactivate could not switch it off.
    Deactivate();
}

int Slow_Motion::Stored_Level() const {
    const sSettings* s = sSettings::instance.get();
    // Missing settings read as level 0, at which Activate leaves the zone off.
    return s ? s->Get_SlowMoLevel() : 0;
}

bool Slow_Motion::Is_Active() const {
    const engine::BoxCollider* c = coll_zone.get();
    return c && c->enabled();
}

// A scale set elsewhere makes this false without clearing slowed_; the very same value set
// elsewhere cannot be told apart.
bool Slow_Motion::Is_Slowed() const { return slowed_ && app().time_scale() == applied_scale_; }

void Slow_Motion::Set_Tint(engine::Color c) {
    if (mat_Psys) mat_Psys->tint = c;
}

void Slow_Motion::Activate() {
    if (Stored_Level() == 0) return;
    if (engine::BoxCollider* c = coll_zone.get()) c->set_enabled(true);
    Set_Tint(kTintIdle);
    // The look is read only when the zone switches on: a run keeps its colours.
    const bool dark = Theme_Controller::Current_Look() == Theme::Dark;
    if (engine::SpriteRenderer* v = sRend_Vignette.get()) {
        const engine::Color c = dark ? vignette_color_dark : vignette_color_light;
        // The colour's alpha is kept as the target for Show_Look, while the picture starts clear
        // so that the first fade rises from nothing.
        vignette_alpha_ = c.a;
        v->color = c.with_alpha(0);
    }
    if (engine::SpriteRenderer* e = sRend_Edge.get()) {
        const engine::Color c = dark ? edge_color_dark : edge_color_light;
        edge_alpha_ = c.a;
        e->color = c.with_alpha(0);
    }
    if (engine::ParticleEmitter* p = psys.get()) {
        const engine::Color colour = dark ? psys_color_dark : psys_color_light;
        std::vector<engine::ParticleEmitter*> emitters;
        p->object().get_components_in_children(emitters);
        for (engine::ParticleEmitter* e : emitters) e->start_color = colour;
        p->play();
    }
}

void Slow_Motion::Deactivate() {
    alreadyPassed = false;
    if (engine::BoxCollider* c = coll_zone.get()) c->set_enabled(false);
    if (engine::ParticleEmitter* p = psys.get()) p->stop();
    Stop_SlowMO();
}

void Slow_Motion::Pass() {
    if (alreadyPassed) return;
    // Deactivate clears alreadyPassed, so the flag is set after it; the other way round, a second
    // call in the same run would raise the level again.
    Deactivate();
    alreadyPassed = true;
    sSettings* s = sSettings::instance.get();
    // A zone already off for good stays off: passing it again must not bring it back.
    if (!s || !s->Is_SlowMoActive()) return;
    s->Increment_SlowMo();
    // A pass at level 3 goes beyond the last column of kModes, so the zone ends there.
    if (s->Get_SlowMoLevel() > kMaxLevel) s->Disable_SlowMo();
}

void Slow_Motion::Stop_SlowMO() {
    slowed_ = false;
    app().set_time_scale(1);
    Set_Tint(kTintIdle);
    Show_Look(false);
}

void Slow_Motion::Start_SlowMO() {
    slowed_ = true;
    app().set_time_scale(timeScale);
    // Read back rather than copied from timeScale, which Set_TutorMode may change during a
    // slow-down.
    applied_scale_ = app().time_scale();
    Set_Tint(reduced_motion(app()) ? kTintSlowedReduced : kTintSlowed);
    Show_Look(true);
}

void Slow_Motion::update() {
    // Someone else set the speed meanwhile (a ball breaking the ice): the game is no longer
    // slowed by the zone, so it no longer looks it.
    if (look_on_ && !Is_Slowed()) Show_Look(false);
}

void Slow_Motion::Show_Look(bool on) {
    // Only a real change is announced: stopping when nothing was slowed stays silent.
    const bool changes = on != look_on_;
    look_on_ = on;
    if (changes) app().module<Game_Events>().OnSlowMotion.announce(on);
    engine::TweenManager& tw = app().tweens();
    // Read as the look comes on: switched mid-run, the next slow-down follows the switch.
    const bool reduced = reduced_motion(app());
    // With reduced motion a vignette alpha of 0.5 gets the target 0.5 * 0.4 = 0.2, and
    // Look_Strength peaks at 0.4.
    const float share = reduced ? kReducedLookStrength : 1.f;
    const float in_seconds = reduced ? kReducedLookInSeconds : kLookInSeconds;
    const std::pair<engine::SpriteRenderer*, float> parts[] = {{sRend_Vignette.get(), vignette_alpha_ * share},
                                                               {sRend_Edge.get(), edge_alpha_ * share}};
    for (const auto& [r, full] : parts) {
        if (!r) continue;
        // Two fades at once would both write this alpha, and an old fade-out would end by hiding a
        // picture that is coming up again.
        tw.kill(engine::key_of(r));
        if (!on && (!r->enabled() || r->color.a <= 0)) {
            r->set_enabled(false);  // nothing shows: nothing to fade
            continue;
        }
        r->set_enabled(true);
        engine::Ref<engine::SpriteRenderer> ref(r);
        // Starts from the current alpha, so a fade reversed half way does not jump. It runs
        // unscaled: at time scale 0.10 a 0.25 s fade would otherwise take 2.5 s.
        engine::Tween& t = tw.to_float(
                                 ref.key(),
                                 [ref] {
                                     const auto* s = ref.get();
                                     return s ? s->color.a : 0.f;
                                 },
                                 [ref](float a) {
                                     if (auto* s = ref.get()) s->color.a = a;
                                 },
                                 on ? full : 0.f, on ? in_seconds : kLookOutSeconds)
                               .ease(engine::Ease::OutCubic)
                               .unscaled();
        if (!on)
            t.on_complete([ref] {
                if (auto* s = ref.get()) s->set_enabled(false);
            });
    }
}

float Slow_Motion::Look_Strength() const {
    const engine::SpriteRenderer* v = sRend_Vignette.get();
    // Until Activate has stored a vignette alpha there is nothing to divide by.
    if (!v || !v->enabled() || vignette_alpha_ <= 0) return 0;
    return v->color.a / vignette_alpha_;
}

engine::Color Slow_Motion::Tint() const { return mat_Psys ? mat_Psys->tint : kTintIdle; }

void Slow_Motion::Set_TutorMode(int mode) {
    // The mode must be 1 to 4; the index is not checked here.
    const Tutor_Mode& m = kModes[mode - 1];
    mode_ = mode;
    if (engine::BoxCollider* c = coll_zone.get()) {
        c->set_offset(m.offset);
        c->set_size(m.size);
    }
    _topY = m.topY;
    // The line that shows the zone's edge stands where an entry slows the game.
    if (engine::SpriteRenderer* e = sRend_Edge.get()) {
        const engine::Vec3 p = e->object().position();
        e->object().set_position({p.x, _topY, p.z});
    }
    // Only the next entry feels the new speed; a slow-down under way keeps its own.
    const int level = Stored_Level();
    // Stage 2 at stored level 2 gives 0.20; a level outside 1 to 3 has no column and leaves
    // timeScale as it was.
    if (level >= 1 && level <= kMaxLevel) timeScale = m.timeScale[level - 1];
}

void Slow_Motion::Set_TutorMode1() { Set_TutorMode(1); }
void Slow_Motion::Set_TutorMode2() { Set_TutorMode(2); }
void Slow_Motion::Set_TutorMode3() { Set_TutorMode(3); }
void Slow_Motion::Set_TutorMode4() { Set_TutorMode(4); }

void Slow_Motion::on_trigger_enter(engine::Collider& other) {
    const engine::Rigidbody* rb = other.attached_rigidbody();
    const engine::Object& body = rb ? rb->object() : other.object();
    // Compares the body's position, not its lowest point. With the zone object at height 0, the
    // stage 1 box ends at 2.74 + 6.49 / 2 = 5.985, so a ball from above touches it while its
    // centre is still over 6.0.
    if (body.position().y >= _topY) Start_SlowMO();
}

}  // namespace rimshot
