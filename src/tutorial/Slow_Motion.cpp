/*
 * Runs a trigger zone that slows the whole game's time for a body coming in from above. Activate
 * switches on the collider and particles unless the stored level is 0, and an entry at or above
 * _topY then lowers the time scale. Deactivate restores it to 1 and rearms the zone for another
 * pass. Pass closes the zone and moves the stored level on, which picks the speed at the next
 * Set_TutorMode.
 */
#include "tutorial/Slow_Motion.h"

#include <vector>

#include "core/sSettings.h"
#include "engine/app.h"
#include "engine/collider.h"
#include "engine/object.h"
#include "engine/particles.h"
#include "engine/rigidbody.h"
#include "themes/Theme_Controller.h"

namespace rimshot {

void Slow_Motion::on_start() {
    coll_zone = object().get_component<engine::BoxCollider>();
    Deactivate();
}

int Slow_Motion::Stored_Level() const {
    const sSettings* s = sSettings::instance.get();
    return s ? s->Get_SlowMoLevel() : 0;
}

bool Slow_Motion::Is_Active() const {
    const engine::BoxCollider* c = coll_zone.get();
    return c && c->enabled();
}

// Compared with the value read back in Start_SlowMO, so the exact float test holds; a different
// time scale set since then makes this false while slowed_ is still true.
bool Slow_Motion::Is_Slowed() const { return slowed_ && app().time_scale() == applied_scale_; }

void Slow_Motion::Set_Tint(engine::Color c) {
    if (mat_Psys) mat_Psys->tint = c;
}

void Slow_Motion::Activate() {
    if (Stored_Level() == 0) return;
    if (engine::BoxCollider* c = coll_zone.get()) c->set_enabled(true);
    Set_Tint(kTintIdle);
    if (engine::ParticleEmitter* p = psys.get()) {
        // The look is read only when the zone switches on: a run keeps its colours.
        const bool dark = Theme_Controller::Current_Look() == Theme::Dark;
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
    Deactivate();
    // Set after Deactivate, which clears the flag; in the other order a second Pass would advance
    // the stored level again.
    alreadyPassed = true;
    sSettings* s = sSettings::instance.get();
    // A zone already off for good stays off: passing it again must not bring it back.
    if (!s || !s->Is_SlowMoActive()) return;
    s->Increment_SlowMo();
    if (s->Get_SlowMoLevel() > kMaxLevel) s->Disable_SlowMo();
}

void Slow_Motion::Stop_SlowMO() {
    slowed_ = false;
    app().set_time_scale(1);
    Set_Tint(kTintIdle);
}

void Slow_Motion::Start_SlowMO() {
    slowed_ = true;
    app().set_time_scale(timeScale);
    applied_scale_ = app().time_scale();
    Set_Tint(kTintSlowed);
}

void Slow_Motion::Set_TutorMode(int mode) {
    // Modes count from 1 and the table from 0, so mode must lie between 1 and the table's size.
    const Tutor_Mode& m = kModes[mode - 1];
    mode_ = mode;
    if (engine::BoxCollider* c = coll_zone.get()) {
        c->set_offset(m.offset);
        c->set_size(m.size);
    }
    _topY = m.topY;
    // Only the next entry feels the new speed; a slow-down under way keeps its own.
    const int level = Stored_Level();
    // The level picks the entry: level 2 takes m.timeScale[1]. Outside 1..kMaxLevel the earlier
    // speed stays.
    if (level >= 1 && level <= kMaxLevel) timeScale = m.timeScale[level - 1];
}

void Slow_Motion::Set_TutorMode1() { Set_TutorMode(1); }
void Slow_Motion::Set_TutorMode2() { Set_TutorMode(2); }
void Slow_Motion::Set_TutorMode3() { Set_TutorMode(3); }
void Slow_Motion::Set_TutorMode4() { Set_TutorMode(4); }

void Slow_Motion::on_trigger_enter(engine::Collider& other) {
    const engine::Rigidbody* rb = other.attached_rigidbody();
    // The height is taken from the rigidbody's object when there is one, otherwise from the
    // collider's own.
    const engine::Object& body = rb ? rb->object() : other.object();
    if (body.position().y >= _topY) Start_SlowMO();
}

}  // namespace rimshot
