#pragma once
// The ball-multiplier token: a floating pick-up that, touched by a ball, asks the current
// controller for one more ball at its place and vanishes. It shows the ball the player uses.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Collider;
class SpriteRenderer;
}  // namespace engine

namespace rimshot {

class Ball_Multiplier : public engine::Component {
public:
    /// The token's picture.
    engine::Ref<engine::SpriteRenderer> visual;
    /// The token's trigger.
    engine::Ref<engine::Collider> coll;

    void on_start() override;
    void on_trigger_enter(engine::Collider& other) override;

    /// Switches the token off and destroys it at once (also how controllers clear the field).
    void Hide();
};

}  // namespace rimshot
