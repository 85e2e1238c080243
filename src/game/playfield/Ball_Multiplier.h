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

    /// How long a token takes to leave the field at the end of a run.
    static constexpr float kFadeTime = 0.35f;

    /// Switches the token off and destroys it at once (also how controllers clear the field).
    void Hide();
    /// Switches the token off at once (no ball takes it any more) and lets every picture of it
    /// fade out before it is destroyed: how it leaves the field at the end of a run.
    void Fade_Out();
    /// Switched off and on its way out.
    bool Is_Leaving() const { return leaving_; }

private:
    bool leaving_ = false;
};

}  // namespace rimshot
