/*
 * Compares the positions of the two objects, not the contact point, to decide whether the striking
 * body loses its speed.
 */
#include "game/playfield/Basket_Wall.h"

#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"

namespace rimshot {

void Basket_Wall::on_collision_enter(const engine::Collision& c) {
    engine::Object* o = c.other_object;
    if (!o) return;
    const engine::Vec3 w = object().position();
    const engine::Vec3 p = o->position();
    // With Left, a piece at (-2, 3) stops a body at (-2.2, 2.8); equal coordinates fail the strict
    // tests.
    const bool stop = side == BasketSide::Left ? (w.y > p.y && w.x > p.x) : (w.x < p.x && w.y > p.y);
    if (!stop) return;
    engine::Rigidbody* rb = c.other_rigidbody ? c.other_rigidbody : o->get_component<engine::Rigidbody>();
    if (rb) rb->set_velocity({0, 0});
}

}  // namespace rimshot
