#pragma once
// The show/hide contract of the interface's small animations: a fade, a move, a mask reveal,
// a scale, a shake, a size change and a size-and-text fade. The scene binds Show and Hide to
// its events (a button's click and the like); each call starts a fresh animation from wherever
// the element is now.
#include "engine/core/component.h"
#include "engine/core/easing.h"
#include "engine/core/handle.h"

namespace engine {
class RectTransform;
}

namespace rimshot {

class UI_Effect_Base : public engine::Component {
public:
    /// Wait before the show animation starts, seconds.
    float delay_show = 0;
    /// Wait before the hide animation starts, seconds.
    float delay_hide = 0;
    /// Put the element in its hidden state when the effect is created.
    bool reset_at_start = false;

    virtual void Show() {}
    virtual void Hide() {}

protected:
    /// The effect's own rectangle when `this_target`, else `target` (may be empty).
    engine::Ref<engine::RectTransform> pick_target(bool this_target,
                                                   const engine::Ref<engine::RectTransform>& target) const;
};

}  // namespace rimshot
