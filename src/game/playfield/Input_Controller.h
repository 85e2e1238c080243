#pragma once
// Turns each press of the primary pointer into a world point and, inside the tap area, knocks
// every ball within the tap radius through the current controller; a press outside the area
// is a wrong tap. Presses are read straight from the pointer, not through the UI.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace rimshot {

class RectGizmo;

class Input_Controller : public engine::Component {
public:
    /// The first live input; a later one does not replace it.
    static inline engine::Ref<Input_Controller> instance;

    /// Presses are handled only while true.
    bool ready = false;
    /// World point of the last handled press.
    engine::Vec3 tap_pos{};
    /// The tap area: the rectangle on the scene's "Rect_Input".
    engine::Ref<RectGizmo> rectGizmo;

    /// Name of the object that carries the tap area in every played scene.
    static constexpr const char* kTapAreaName = "Rect_Input";
    /// Depth in front of the camera at which presses meet the play field.
    static constexpr float kTapDepth = 10.f;
    /// Physics layer on which only balls live.
    static constexpr const char* kBallLayer = "Player";

    void on_create() override;
    void on_start() override;
    void update() override;

    void Set_Ready(bool b) { ready = b; }
    /// Sets `ready` to b after `delay` seconds of game time; earlier requests still land.
    void Set_ReadyDelayed(bool b, float delay);

private:
    engine::Routine IE_SetReady(bool b, float delay);
    void Find_TapArea();
    void On_SceneLoaded(int build_index);
    void Handle_Press(engine::Vec2 screen_pos);
};

}  // namespace rimshot
