#pragma once
// Scales the target rectangle uniformly. The target is chosen once, at creation; with
// `reset_at_start` the element also starts at its hidden scale.
#include "game/ui/UI_Effect_Base.h"

namespace rimshot {

class UI_Scale_Effect : public UI_Effect_Base {
public:
    bool this_target = true;
    engine::Ref<engine::RectTransform> target;
    float end_scale_show = 1;
    float tween_time_show = 0.3f;
    engine::Ease tween_ease_show = engine::Ease::OutQuad;
    float end_scale_hide = 0;
    float tween_time_hide = 0.3f;
    engine::Ease tween_ease_hide = engine::Ease::OutQuad;
    engine::Ref<engine::RectTransform> rect;

    void on_create() override;
    void Show() override;
    void Hide() override;

private:
    void scale(float end, float duration, engine::Ease ease, float delay);
};

}  // namespace rimshot
