#pragma once
// Styles one UI element for the current look: its graphic's colour, its image's sprite, or
// which of two objects is shown. It subscribes on its first frame and styles itself at once,
// so an element that appears after the look has loaded is right from its first drawn frame.
//
// Scene building sets the fields. Note that change_Sprite is on by default: an element that
// only changes colour must switch it off, or its image takes the (empty) sp_Dark / sp_Light.
#include "game/Theme.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"

namespace engine {
class Graphic;
class Image;
class Object;
class Text;
}  // namespace engine

namespace rimshot {

class Theme_Helper : public engine::Component {
public:
    bool change_Color = false;
    engine::Color color_Dark{1, 1, 1, 1};
    engine::Color color_Light{1, 1, 1, 1};
    bool change_Sprite = true;
    engine::Sprite sp_Dark;
    engine::Sprite sp_Light;
    bool change_gObject = false;
    /// Shown only in the dark look (and go_Light only in the light one). Without go_Dark no
    /// object's visibility changes.
    engine::Ref<engine::Object> go_Dark;
    engine::Ref<engine::Object> go_Light;
    /// Found on this element on the first frame.
    engine::Ref<engine::Graphic> graphic;
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Text> text;

    /// Takes the current look the moment the element is switched on, so that an element shown
    /// in the middle of a frame (a popup opening) draws that frame in the right look already.
    void on_enable() override;
    void on_start() override;
    void on_destroy() override;

    /// Restyles the element for `theme`; values other than Dark and Light change nothing.
    void ThemeChange(Theme theme);
};

}  // namespace rimshot
