/*
 * Looks up the collider on its own object once, at creation, then passes each physics callback on
 * to the matching signal. The two switches act on that stored handle and do nothing when it is
 * empty.
 */
#include "game/playfield/Collider_Assistant.h"

#include "engine/core/collider.h"
#include "engine/core/object.h"

namespace rimshot {

void Collider_Assistant::on_create() { this_collider = object().get_component<engine::Collider>(); }

void Collider_Assistant::Enable_Collider(bool b) {
    if (engine::Collider* c = this_collider.get()) c->set_enabled(b);
}

void Collider_Assistant::Trigger_Switch(bool b) {
    if (engine::Collider* c = this_collider.get()) c->set_trigger(b);
}

// Taking the address of a reference means trigger listeners are never handed null from here.
void Collider_Assistant::on_trigger_enter(engine::Collider& other) { OnTrigEnter.announce(&other); }
void Collider_Assistant::on_trigger_stay(engine::Collider& other) { OnTrigStay.announce(&other); }
void Collider_Assistant::on_trigger_exit(engine::Collider& other) { OnTrigExit.announce(&other); }
void Collider_Assistant::on_collision_enter(const engine::Collision& c) { OnCollEnter.announce(c); }
void Collider_Assistant::on_collision_exit(const engine::Collision& c) { OnCollExit.announce(c); }

}  // namespace rimshot
