#pragma once
// Resizes the target rectangle. The target is chosen again every time the effect is enabled.
#include "game/ui/UI_Effect_Base.h"

namespace rimshot {

class UI_Size_Effect : public UI_Effect_Base {
public:
    bool this_target = true;
    engine::Ref<engine::RectTransform> target;
    float end_width_show = 100;
    float end_height_show = 100;
    float tween_time_show = 0.3f;
    engine::Ease tween_ease_show = engine::Ease::OutQuad;
    float end_width_hide = 0;
    float end_height_hide = 0;
    float tween_time_hide = 0.3f;
    engine::Ease tween_ease_hide = engine::Ease::OutQuad;
    engine::Ref<engine::RectTransform> rect;

    void on_enable() override;
    void Show() override;
    void Hide() override;

private:
    void resize(float end_w, float end_h, float duration, engine::Ease ease, float delay);
};

}  // namespace rimshot
