/*
 * Filters collisions by tag and forwards ball hits, with the wall's own object, to the controller.
 */
#include "game/playfield/Wall.h"

#include "game/_Game_Controller_.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"

namespace rimshot {

void Wall::on_collision_enter(const engine::Collision& c) {
    if (!c.other_object || c.other_object->tag() != kBallTag) return;
    // With no current controller the hit is dropped.
    if (_Game_Controller_* gc = _Game_Controller_::instance.get()) gc->WallHit_Process(&object());
}

}  // namespace rimshot
