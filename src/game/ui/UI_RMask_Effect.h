#pragma once
// Reveals or hides an element by resizing its rectangular clipping mask. Each axis can be
// left alone (at the size the element had when the effect was created). The animation starts
// at once, whatever the delays say, and runs beside any earlier one on the mask.
#include "game/ui/UI_Effect_Base.h"

namespace engine {
class Mask;
}

namespace rimshot {

class UI_RMask_Effect : public UI_Effect_Base {
public:
    bool width = true;
    bool height = true;
    float end_width_show = 0;
    float end_height_show = 0;
    float tween_time_show = 0.3f;
    engine::Ease tween_ease_show = engine::Ease::OutQuad;
    float end_width_hide = 0;
    float end_height_hide = 0;
    float tween_time_hide = 0.3f;
    engine::Ease tween_ease_hide = engine::Ease::OutQuad;
    engine::Ref<engine::Mask> rMask_2d;
    float h = 0;
    float w = 0;

    void on_create() override;
    void Show() override;
    void Hide() override;

private:
    void resize(float end_w, float end_h, float duration, engine::Ease ease);
};

}  // namespace rimshot
