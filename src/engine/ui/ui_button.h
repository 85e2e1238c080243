#pragma once
// A pressable button. A click is a press that went down over this button and came up over it
// again; the UiSystem decides which button a press belongs to (see ui.h).
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"
#include "engine/ui/ui_component.h"

namespace engine {

class Graphic;

class Button : public UiComponent {
public:
    Button() : UiComponent(Kind::button) {}

    /// Off: presses on it are swallowed (nothing below gets them either) and it never clicks.
    bool interactable = true;
    /// Announced on a click, during the frame's input step.
    Signal<> on_click;

    /// The graphic tinted to show the button's state; empty: the graphic on this object.
    Ref<Graphic> target_graphic;
    bool tint_feedback = true;
    Color pressed_tint{0.78f, 0.78f, 0.78f, 1};
    Color disabled_tint{0.78f, 0.78f, 0.78f, 0.5f};

    /// Whether the pointer went down on this button and is still held over it.
    bool is_pressed() const { return pressed_; }

private:
    friend class UiSystem;
    bool pressed_ = false;
};

}  // namespace engine
