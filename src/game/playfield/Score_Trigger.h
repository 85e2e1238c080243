#pragma once
// The score line across the field. A ball leaving its region upward while it is armed is a
// crossing, reported to the current controller. The line also carries the player's guides:
// the tap-area label under it and the warning shown after a press outside the tap area.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Collider;
class SpriteRenderer;
class WorldText;
}  // namespace engine

namespace rimshot {

class Score_Trigger : public engine::Component {
public:
    engine::Ref<engine::SpriteRenderer> sRend_Line;
    engine::Ref<engine::WorldText> tMesh_TapArea;
    engine::Ref<engine::WorldText> tMesh_TapWrong;
    engine::Ref<engine::SpriteRenderer> sRend_LineWrong;
    engine::Ref<engine::SpriteRenderer> sRend_zoneGrad;
    /// May be left empty.
    engine::Ref<engine::SpriteRenderer> sRend_zoneGrad_wrong;
    bool ready = false;

    static constexpr float kLineAlpha = 0.5f;
    static constexpr float kLineShowTime = 1.f;
    static constexpr float kLabelAlpha = 1.f;
    static constexpr float kLabelTime = 0.4f;
    static constexpr float kWrongTextAlpha = 1.f;
    static constexpr float kWrongLineAlpha = 1.f;
    static constexpr float kWrongZoneAlpha = 0.25f;
    static constexpr float kWrongFadeTime = 0.3f;
    static constexpr float kWrongHoldTime = 1.5f;
    static constexpr float kShakeTime = 0.2f;
    static constexpr float kShakeStrengthY = 0.15f;
    static constexpr float kShakeVibrato = 100.f;
    static constexpr float kShakeRandomness = 90.f;

    void on_create() override;
    void on_start() override;
    void on_trigger_exit(engine::Collider& other) override;

    void Show_Line();
    void Hide_Line(float d);
    /// Red, green and blue of `color`; the line keeps its alpha.
    void Set_Line_Color(engine::Color color);
    void Show_TapArea();
    void Hide_TapArea();
    void Show_WrongTap();
    /// Arms or disarms the line; its trigger is on exactly while armed.
    void Set_Ready(bool b);

    /// Whether the wrong-tap warning is up (its line is shown).
    bool Is_WrongShown() const;

private:
    void Hide_WrongTap();
    void Fade_Line(float alpha, float time);
    engine::Ref<engine::Collider> trigger_;
    engine::Vec3 line_rest_{};
};

}  // namespace rimshot
