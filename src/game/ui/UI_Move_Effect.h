#pragma once
// Moves the target rectangle's anchored position. The target is chosen once, at creation.
#include "engine/core/math.h"
#include "game/ui/UI_Effect_Base.h"

namespace rimshot {

class UI_Move_Effect : public UI_Effect_Base {
public:
    bool this_target = true;
    engine::Ref<engine::RectTransform> target;
    engine::Vec2 end_pos_show{};
    float tween_time_show = 0.3f;
    engine::Ease tween_ease_show = engine::Ease::OutQuad;
    engine::Vec2 end_pos_hide{};
    float tween_time_hide = 0.3f;
    engine::Ease tween_ease_hide = engine::Ease::OutQuad;
    engine::Ref<engine::RectTransform> rect;

    void on_create() override;
    void Show() override;
    void Hide() override;

private:
    void move(engine::Vec2 end, float duration, engine::Ease ease, float delay);
};

}  // namespace rimshot
