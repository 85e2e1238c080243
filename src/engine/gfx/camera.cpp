/*
 * Converts between world units and logical screen pixels around the camera object's position, and
 * keeps enabled cameras listed with the Renderer, where main() looks them up.
 */
#include "engine/gfx/camera.h"

#include "engine/core/app.h"
#include "engine/gfx/gfx.h"

namespace engine {

Camera* Camera::main(App& app) {
    Renderer* r = app.find_module<Renderer>();
    if (!r) return nullptr;
    Camera* first = nullptr;
    for (Camera* c : r->cameras()) {
        if (c->is_destroying() || !c->is_active_and_enabled()) continue;
        if (c->object().tag() == "MainCamera") return c;
        // The list is in enabling order, so a camera disabled and enabled again goes to the back.
        if (!first) first = c;
    }
    return first;
}

float Camera::pixels_per_unit() const {
    // The floor keeps a zero or negative size from dividing by zero or mirroring the picture.
    const float half = orthographic_size > 1e-6f ? orthographic_size : 1e-6f;
    return float(app().screen_height()) * 0.5f / half;
}

Vec3 Camera::world_to_screen(Vec3 world) const {
    const Vec3 c = object().position();
    const float ppu = pixels_per_unit();
    // Screen y runs down: at 720 high and size 5 (72 pixels per unit), 2 units above the centre
    // gives 360 - 144 = 216.
    return {(world.x - c.x) * ppu + float(app().screen_width()) * 0.5f,
            float(app().screen_height()) * 0.5f - (world.y - c.y) * ppu, world.z - c.z};
}

Vec3 Camera::screen_to_world(Vec3 screen) const {
    const Vec3 c = object().position();
    const float ppu = pixels_per_unit();
    return {c.x + (screen.x - float(app().screen_width()) * 0.5f) / ppu,
            c.y + (float(app().screen_height()) * 0.5f - screen.y) / ppu, c.z + screen.z};
}

Rect Camera::world_view() const {
    const Vec3 c = object().position();
    const float half_h = orthographic_size;
    // A zero-height screen has no aspect to follow, so the view becomes square.
    const float half_w =
        app().screen_height() > 0 ? half_h * float(app().screen_width()) / float(app().screen_height()) : half_h;
    return {c.x - half_w, c.y - half_h, 2 * half_w, 2 * half_h};
}

void Camera::on_enable() { app().module<Renderer>().add_camera(this); }

void Camera::on_disable() {
    if (auto* r = app().find_module<Renderer>()) r->remove_camera(this);
}

}  // namespace engine
