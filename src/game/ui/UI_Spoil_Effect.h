#pragma once
// Resizes a rectangle and fades a text together, with the same duration, curve and delay: a
// panel that unfolds while its caption appears. The working copies are taken every time the
// effect is enabled.
#include "engine/core/math.h"
#include "game/ui/UI_Effect_Base.h"

namespace engine {
class Text;
}

namespace rimshot {

class UI_Spoil_Effect : public UI_Effect_Base {
public:
    engine::Ref<engine::RectTransform> rect;
    engine::Ref<engine::Text> text;
    engine::Vec2 end_rect_show{100, 100};
    float end_text_show = 1;
    float tween_time_show = 0.3f;
    engine::Ease tween_ease_show = engine::Ease::OutQuad;
    engine::Vec2 end_rect_hide{};
    float end_text_hide = 0;
    float tween_time_hide = 0.3f;
    engine::Ease tween_ease_hide = engine::Ease::OutQuad;
    engine::Ref<engine::RectTransform> _rect;
    engine::Ref<engine::Text> _text;

    void on_enable() override;
    void Show() override;
    void Hide() override;

private:
    void run(engine::Vec2 end_rect, float end_text, float duration, engine::Ease ease, float delay);
};

}  // namespace rimshot
