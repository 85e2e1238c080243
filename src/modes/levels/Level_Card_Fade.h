#pragma once
// The level's counter card at the top of the screen steps aside for the balls: while any ball
// passes behind it the card fades to a trace, and it comes back once none is behind it.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace rimshot {

class Level_Card_Fade : public engine::Component {
public:
    /// The card's group (its alpha is the whole card's) and its rectangle on the screen.
    engine::Ref<engine::CanvasGroup> group;
    engine::Ref<engine::RectTransform> rect;
    /// A ball's radius in world units: a ball is behind the card once its disc meets the card.
    float ball_radius = 0.35f;

    /// The card's alpha while a ball is behind it.
    static constexpr float kBehindAlpha = 0.2f;
    /// Seconds the card takes to fade out, and to come back.
    static constexpr float kFadeTime = 0.15f;
    static constexpr float kReturnTime = 0.3f;

    void update() override;

    /// Whether a ball is behind the card now (as of the last frame).
    bool Ball_Behind() const { return behind_; }

private:
    bool behind_ = false;
};

}  // namespace rimshot
