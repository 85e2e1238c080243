#pragma once
// The marks of balls above the view: a ball in play that has risen out of the top of the view
// shows a small arrow at its x under the view's top edge, smaller the higher the ball is, and
// the arrow goes as soon as the ball is back in view. The field's scene makes a few arrows
// under this object, each coloured with the look's accent; one arrow a ball, as many balls as
// there are arrows.
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace rimshot {

class TapBall;

class Ball_Marker : public engine::Component {
public:
    /// The arrows, hidden while not in use.
    std::vector<engine::Ref<engine::SpriteRenderer>> arrows;
    /// A ball's radius: a ball counts as above the view once its lowest point is.
    float ball_radius = 0.35f;
    /// How far below the view's top edge an arrow's middle stands.
    float inset = 0.3f;
    /// Arrows keep inside the field: at most this far from its middle.
    float max_x = 2.7f;

    /// The arrow's scale for a ball just out of view, and for one kFarHeight or more above it.
    static constexpr float kNearScale = 1.f;
    static constexpr float kFarScale = 0.5f;
    static constexpr float kFarHeight = 6.f;

    void update() override;

    /// The arrow shown for a ball now, or nullptr.
    engine::SpriteRenderer* Arrow_Of(const TapBall& ball) const;

private:
    std::vector<engine::Ref<TapBall>> marked_;
};

}  // namespace rimshot
