#pragma once
// Fades the image on the target rectangle. The target is chosen again every time the effect
// is enabled, so a changed `target` counts from the next enabling.
#include "game/ui/UI_Effect_Base.h"

namespace rimshot {

class UI_Fade_Effect : public UI_Effect_Base {
public:
    bool this_target = true;
    engine::Ref<engine::RectTransform> target;
    float end_alpha_show = 1;
    float tween_time_show = 0.3f;
    engine::Ease tween_ease_show = engine::Ease::OutQuad;
    float end_alpha_hide = 0;
    float tween_time_hide = 0.3f;
    engine::Ease tween_ease_hide = engine::Ease::OutQuad;
    engine::Ref<engine::RectTransform> rect;

    void on_enable() override;
    void Show() override;
    void Hide() override;

private:
    void fade(float end, float duration, engine::Ease ease, float delay);
};

}  // namespace rimshot
