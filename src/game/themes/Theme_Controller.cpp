/*
 * Holds the current look, loads it in Init, flips it in Switch_Theme and announces it to
 * listeners. Loading and storing go through the settings component while one is alive, and
 * straight to the store otherwise. The field is set before each announcement, so a listener that
 * reads it finds the value it was handed.
 */
#include "game/themes/Theme_Controller.h"

#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/store/store.h"

namespace rimshot {

void Theme_Controller::on_create() {
    if (!instance) instance = this;
}

int Theme_Controller::Stored_Theme() const {
    if (const sSettings* s = sSettings::instance.get()) return s->Get_Theme();
    // With neither settings nor a store the result is 0, which Switch_Theme refuses to flip.
    return app().has_store() ? static_cast<int>(stored_look(app())) : 0;
}

void Theme_Controller::Store_Theme(Theme t) {
    if (sSettings* s = sSettings::instance.get()) {
        s->Set_Theme(t);
        return;
    }
    if (app().has_store()) app().store().set_int(keys::kTheme, static_cast<int>(t));
}

void Theme_Controller::Init() {
    theme = static_cast<Theme>(Stored_Theme());
    OnThemeChange.announce(theme);
}

void Theme_Controller::Switch_Theme() {
    // Before the look has loaded there is nothing to switch, and storing −0 would overwrite
    // the player's stored look.
    if (theme != Theme::Dark && theme != Theme::Light) return;
    // The two looks are each other's negative, so switching twice returns to the first.
    theme = static_cast<Theme>(-static_cast<int>(theme));
    Store_Theme(theme);
    OnThemeChange.announce(theme);
}

Theme Theme_Controller::Current_Look() {
    const Theme_Controller* tc = Theme_Controller::instance.get();
    return tc ? tc->theme : static_cast<Theme>(0);
}

}  // namespace rimshot
