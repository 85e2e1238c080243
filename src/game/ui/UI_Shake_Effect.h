#pragma once
// Shakes the target rectangle's position and brings it back. The target is chosen once, at
// creation.
#include "engine/core/tween.h"
#include "game/ui/UI_Effect_Base.h"

namespace rimshot {

class UI_Shake_Effect : public UI_Effect_Base {
public:
    bool this_target = true;
    engine::Ref<engine::RectTransform> target;
    /// Largest offset of the show shake, reference units.
    float strenght_show = 10;
    float duration_show = 0.3f;
    engine::Ease tween_ease_show = engine::Ease::OutQuad;
    float strenght_hide = 10;
    float duration_hide = 0.3f;
    engine::Ease tween_ease_hide = engine::Ease::OutQuad;
    engine::Ref<engine::RectTransform> rect;

    /// Shakes per second and how far each swing may turn from the last, in degrees.
    static constexpr float kVibrato = 10;
    static constexpr float kRandomness = 90;

    void on_create() override;
    void Show() override;
    void Hide() override;

private:
    void shake(float strength, float duration, engine::Ease ease, float delay);

    /// The shake under way, and the place it shakes around: a shake started while another
    /// still runs shakes around the same place, so the target always comes back to it.
    engine::TweenHandle shaking_;
    engine::Vec2 home_{};
};

}  // namespace rimshot
