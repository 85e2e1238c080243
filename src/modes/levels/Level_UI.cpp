/*
 * Keeps one level button's appearance in step with two sources: the registry record and the colour
 * theme. Update_State reduces the record to a single look and remembers it, and Apply paints that
 * look for a given theme. A theme change therefore repaints from the remembered look without
 * asking the registry. Presses are handed to the levels screen, which decides whether anything
 * opens.
 */
#include "modes/levels/Level_UI.h"

#include "engine/core/object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphic.h"
#include "game/themes/Theme_Controller.h"
#include "modes/levels/Levels_Screen.h"

namespace rimshot {

void Level_UI::on_start() {
    if (!click_added_)
        if (engine::Button* b = object().get_component<engine::Button>()) {
            click_added_ = true;
            b->on_click.add(this, &Level_UI::Click);
        }
    if (!themed_)
        if (Theme_Controller* tc = Theme_Controller::instance.get()) {
            // Records that the handler was added, so on_destroy removes it only in that case.
            themed_ = true;
            tc->OnThemeChange.add(this, &Level_UI::ThemeChange);
        }
}

void Level_UI::on_destroy() {
    if (themed_)
        if (Theme_Controller* tc = Theme_Controller::instance.get())
            tc->OnThemeChange.remove(this, &Level_UI::ThemeChange);
}

void Level_UI::Click() {
    if (Levels_Screen* screen = Levels_Screen::instance.get()) screen->Select_Level(this);
}

// The order of the tests matters: passing a level does not clear its locked flag, so a record with
// both flags set still shows as passed.
void Level_UI::Update_State(const Level_Controller::Level* level) {
    if (!available || !level) look_ = Look::unavailable;
    else if (level->Is_Passed()) look_ = Look::passed;
    else if (!level->Is_Locked()) look_ = Look::unlocked;
    else look_ = Look::locked;
    Apply(Theme_Controller::Current_Look());
}

void Level_UI::ThemeChange(Theme t) { Apply(t); }

void Level_UI::Apply(Theme t) {
    const bool dark = t == Theme::Dark;
    engine::Color color;
    const engine::Sprite* sprite = nullptr;
    switch (look_) {
        case Look::passed:
            color = dark ? color_passed_dark : color_passed_light;
            sprite = dark ? &sp_passed_dark : &sp_passed_light;
            break;
        case Look::unlocked:
            color = dark ? color_unlocked_dark : color_unlocked_light;
            sprite = dark ? &sp_unlocked_dark : &sp_unlocked_light;
            break;
        case Look::locked:
        // An unavailable level borrows the locked colours and sprite; only the mark switched below
        // tells them apart.
        case Look::unavailable:
            color = dark ? color_locked_dark : color_locked_light;
            sprite = dark ? &sp_locked_dark : &sp_locked_light;
            break;
    }
    if (engine::Text* n = txt_number.get()) {
        n->color = color;
        // A locked level's number is greyed out: it cannot be played yet.
        n->muted = look_ == Look::locked || look_ == Look::unavailable;
    }
    // The pointer is set by now, as the switch covers all four looks; a new look needs its own
    // case there.
    if (engine::Image* back = img_back.get()) back->sprite = *sprite;
    if (engine::Object* mark = go_unavailable.get()) mark->set_active(look_ == Look::unavailable);
}

void Level_UI::Set_NotifyIcon() {
    if (engine::Object* n = go_notify.get()) n->set_active(true);
}

void Level_UI::Remove_NotifyIcon() {
    if (engine::Object* n = go_notify.get()) n->set_active(false);
}

}  // namespace rimshot
