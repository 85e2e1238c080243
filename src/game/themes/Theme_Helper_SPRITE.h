#pragma once
// Styles a sprite in the world for the current look: its picture and its colour. Like every
// styling component it subscribes on its first frame and styles itself at once.
#include "game/Theme.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"

namespace rimshot {

class Theme_Helper_SPRITE : public engine::Component {
public:
    bool change_Sprite = true;
    engine::Sprite sp_Dark;
    engine::Sprite sp_Light;
    bool change_Color = false;
    /// All four channels are applied.
    engine::Color color_Dark{1, 1, 1, 1};
    engine::Color color_Light{1, 1, 1, 1};
    /// The sprite drawer on this object, found on the first frame.
    engine::Ref<engine::SpriteRenderer> sRend;

    /// Takes the current look the moment the element is switched on, so that an element shown
    /// in the middle of a frame (a popup opening) draws that frame in the right look already.
    void on_enable() override;
    void on_start() override;
    void on_destroy() override;

    /// Restyles the sprite for `theme`; values other than Dark and Light change nothing.
    void ThemeChange(Theme theme);
};

}  // namespace rimshot
