/*
 * Picks the rectangle a derived effect animates: with this_target set, whatever is assigned to
 * target is ignored. The effects test the handle before each use, as it may resolve to nothing.
 */
#include "game/ui/UI_Effect_Base.h"

#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace rimshot {

engine::Ref<engine::RectTransform> UI_Effect_Base::pick_target(bool this_target,
                                                               const engine::Ref<engine::RectTransform>& target) const {
    if (this_target) return engine::Ref<engine::RectTransform>(object().get_component<engine::RectTransform>());
    return target;
}

}  // namespace rimshot
