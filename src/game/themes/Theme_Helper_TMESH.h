#pragma once
// Styles a text in the world for the current look: its colour only, keeping the alpha the
// text has at that moment, so a text that is fading stays as faded as it was.
#include "game/Theme.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class WorldText;
}

namespace rimshot {

class Theme_Helper_TMESH : public engine::Component {
public:
    bool change_Color = false;
    /// Only red, green and blue are used.
    engine::Color color_Dark{1, 1, 1, 1};
    engine::Color color_Light{0, 0, 0, 1};
    /// The world text on this object, found on the first frame.
    engine::Ref<engine::WorldText> text;

    /// Takes the current look the moment the element is switched on, so that an element shown
    /// in the middle of a frame (a popup opening) draws that frame in the right look already.
    void on_enable() override;
    void on_start() override;
    void on_destroy() override;

    /// Recolours the text for `theme`; values other than Dark and Light change nothing.
    void ThemeChange(Theme theme);
};

}  // namespace rimshot
