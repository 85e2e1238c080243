#pragma once
// An axis-aligned world rectangle centred on an object: the tap area and the spawn areas.
// The corners are computed from the object's current position on every call, so a rectangle
// follows its object.
#include <array>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace rimshot {

/// A box given by its centre and full size.
struct Bounds {
    engine::Vec3 center;
    engine::Vec3 size;
};

class RectGizmo : public engine::Component {
public:
    /// Full width and height in world units.
    float width = 1;
    float height = 1;
    /// How the rectangle is shown in tools; the running game never uses it.
    engine::Color _color{0, 1, 0, 1};
    /// Whose position is the centre; the component's own object when left empty.
    engine::Ref<engine::Object> trans;

    void on_enable() override;

    /// Top-left, top-right, bottom-right, bottom-left, at the centre's depth.
    std::array<engine::Vec3, 4> Get_Points() const;
    /// Strictly inside: a point on the border is outside.
    bool Is_InRect(engine::Vec2 p) const;
    /// The box centred on the position with size (width, height, 1).
    Bounds Get_Bounds() const;

private:
    engine::Vec3 center() const;
};

}  // namespace rimshot
