/*
 * Recolours a world text on enabling, on its first frame and whenever the controller announces a
 * look. The text is looked up again in on_start, and ThemeChange does nothing if there is none.
 */
#include "game/themes/Theme_Helper_TMESH.h"

#include "engine/core/object.h"
#include "engine/gfx/text.h"
#include "game/themes/Theme_Controller.h"

namespace rimshot {

void Theme_Helper_TMESH::on_enable() {
    text = object().get_component<engine::WorldText>();
    if (Theme_Controller* tc = Theme_Controller::instance.get()) ThemeChange(tc->theme);
}

void Theme_Helper_TMESH::on_start() {
    text = object().get_component<engine::WorldText>();
    Theme_Controller* tc = Theme_Controller::instance.get();
    if (!tc) return;
    tc->OnThemeChange.add(this, &Theme_Helper_TMESH::ThemeChange);
    ThemeChange(tc->theme);
}

void Theme_Helper_TMESH::on_destroy() {
    if (Theme_Controller* tc = Theme_Controller::instance.get())
        tc->OnThemeChange.remove(this, &Theme_Helper_TMESH::ThemeChange);
}

void Theme_Helper_TMESH::ThemeChange(Theme theme) {
    const bool dark = theme == Theme::Dark;
    if (!dark && theme != Theme::Light) return;
    if (!change_Color) return;
    engine::WorldText* t = text.get();
    if (!t) return;
    const engine::Color c = dark ? color_Dark : color_Light;
    // The alpha comes from the text itself: one faded to 0.3 that takes the light default {0, 0,
    // 0, 1} ends as {0, 0, 0, 0.3}.
    t->color = {c.r, c.g, c.b, t->color.a};
}

}  // namespace rimshot
