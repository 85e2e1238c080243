/*
 * Restyles a UI element when it is enabled, on its first frame and on announced changes, all
 * through ThemeChange. The subscription lasts from on_start to on_destroy, so disabling the
 * element does not end it.
 */
#include "game/themes/Theme_Helper.h"

#include "engine/core/object.h"
#include "engine/ui/ui_graphic.h"
#include "game/themes/Theme_Controller.h"

namespace rimshot {

void Theme_Helper::on_enable() {
    graphic = object().get_component<engine::Graphic>();
    image = object().get_component<engine::Image>();
    text = object().get_component<engine::Text>();
    if (Theme_Controller* tc = Theme_Controller::instance.get()) ThemeChange(tc->theme);
}

void Theme_Helper::on_start() {
    graphic = object().get_component<engine::Graphic>();
    image = object().get_component<engine::Image>();
    text = object().get_component<engine::Text>();
    Theme_Controller* tc = Theme_Controller::instance.get();
    // An element that finds no controller here stays unsubscribed and takes a look only when it is
    // enabled again.
    if (!tc) return;
    tc->OnThemeChange.add(this, &Theme_Helper::ThemeChange);
    ThemeChange(tc->theme);
}

void Theme_Helper::on_destroy() {
    if (Theme_Controller* tc = Theme_Controller::instance.get())
        tc->OnThemeChange.remove(this, &Theme_Helper::ThemeChange);
}

void Theme_Helper::ThemeChange(Theme theme) {
    const bool dark = theme == Theme::Dark;
    // Before the controller's Init the look is 0, so the element keeps the appearance it was built
    // with.
    if (!dark && theme != Theme::Light) return;
    // The whole colour is replaced, alpha included.
    if (change_Color)
        if (engine::Graphic* g = graphic.get()) g->color = dark ? color_Dark : color_Light;
    if (change_Sprite)
        if (engine::Image* img = image.get()) img->sprite = dark ? sp_Dark : sp_Light;
    if (change_gObject && go_Dark) {
        go_Dark->set_active(dark);
        if (engine::Object* l = go_Light.get()) l->set_active(!dark);
    }
}

}  // namespace rimshot
