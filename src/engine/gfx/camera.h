#pragma once
// The orthographic camera of the 2D world: its object's world position is the centre of the
// view, `orthographic_size` is half the visible height in world units, and the visible width
// follows the app's screen aspect. The camera looks along +z; depth is measured from it.
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class App;

class Camera : public Component {
public:
    /// Half the visible height in world units.
    float orthographic_size = 5;
    /// What the screen is cleared to before the world is drawn.
    Color background = Color::hex(0x000000);

    /// The main camera: the first active one tagged "MainCamera", else the first active
    /// camera, else nullptr. Cheap; call it whenever needed rather than keeping the pointer.
    static Camera* main(App& app);

    /// Screen pixels per world unit at the app's current screen size.
    float pixels_per_unit() const;
    /// A world point on the screen: x, y in pixels (top-left origin, y down), z = the point's
    /// depth in front of the camera (world z − camera z).
    Vec3 world_to_screen(Vec3 world) const;
    /// The inverse: screen x, y in pixels and z = depth in front of the camera → world point.
    Vec3 screen_to_world(Vec3 screen) const;
    /// The visible world rectangle (at any depth: the projection is orthographic).
    Rect world_view() const;

    void on_enable() override;
    void on_disable() override;
};

}  // namespace engine
