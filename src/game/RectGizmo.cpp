/*
 * Works out a world rectangle from one object's position, ignoring its rotation and scale, for
 * point tests and bounds.
 */
#include "game/RectGizmo.h"

#include "engine/core/object.h"

namespace rimshot {

void RectGizmo::on_enable() {
    if (!trans) trans = &object();
}

engine::Vec3 RectGizmo::center() const {
    // Covers calls made before on_enable has filled trans.
    const engine::Object* o = trans ? trans.get() : &object();
    return o->position();
}

std::array<engine::Vec3, 4> RectGizmo::Get_Points() const {
    const engine::Vec3 c = center();
    const float hw = width / 2, hh = height / 2;
    return {{
        {c.x - hw, c.y + hh, c.z},
        {c.x + hw, c.y + hh, c.z},
        {c.x + hw, c.y - hh, c.z},
        {c.x - hw, c.y - hh, c.z},
    }};
}

bool RectGizmo::Is_InRect(engine::Vec2 p) const {
    const auto pts = Get_Points();
    // Corners 0 and 2 are opposite, so they give all four sides; a zero width or height contains
    // no point.
    const float left = pts[0].x, top = pts[0].y, right = pts[2].x, bottom = pts[2].y;
    return left < p.x && p.x < right && bottom < p.y && p.y < top;
}

Bounds RectGizmo::Get_Bounds() const { return {center(), {width, height, 1}}; }

}  // namespace rimshot
