/*
 * Applies the current look's picture and colour to the sprite drawer on the same object. Enabling
 * styles it from the controller's present value, and the subscription made in on_start carries
 * later switches to it until on_destroy.
 */
#include "game/themes/Theme_Helper_SPRITE.h"

#include "engine/core/object.h"
#include "game/themes/Theme_Controller.h"

namespace rimshot {

void Theme_Helper_SPRITE::on_enable() {
    sRend = object().get_component<engine::SpriteRenderer>();
    if (Theme_Controller* tc = Theme_Controller::instance.get()) ThemeChange(tc->theme);
}

void Theme_Helper_SPRITE::on_start() {
    sRend = object().get_component<engine::SpriteRenderer>();
    Theme_Controller* tc = Theme_Controller::instance.get();
    if (!tc) return;
    tc->OnThemeChange.add(this, &Theme_Helper_SPRITE::ThemeChange);
    ThemeChange(tc->theme);
}

void Theme_Helper_SPRITE::on_destroy() {
    if (Theme_Controller* tc = Theme_Controller::instance.get())
        tc->OnThemeChange.remove(this, &Theme_Helper_SPRITE::ThemeChange);
}

void Theme_Helper_SPRITE::ThemeChange(Theme theme) {
    const bool dark = theme == Theme::Dark;
    if (!dark && theme != Theme::Light) return;
    engine::SpriteRenderer* r = sRend.get();
    if (!r) return;
    // The flag starts on, so an element that changes only its colour must clear it, or its picture
    // is replaced by an unset one.
    if (change_Sprite) r->sprite = dark ? sp_Dark : sp_Light;
    if (change_Color) r->color = dark ? color_Dark : color_Light;
}

}  // namespace rimshot
