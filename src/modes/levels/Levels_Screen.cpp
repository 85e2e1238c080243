/*
 * Runs the levels screen: the gate on unlocked skins, the opening and closing slides, the progress
 * figures and the step from a button to its select popup. Opening refreshes every button from the
 * registry, and the bar and count come from that same pass. The screen flow and the registry are
 * looked up at each use and may be absent.
 */
#include "modes/levels/Levels_Screen.h"

#include "game/Game_Events.h"

#include <string>

#include "engine/core/app.h"
#include "engine/ui/ui.h"
#include "game/ui/Screen_Slide.h"
#include "modes/levels/Level_Controller.h"
#include "modes/levels/Level_UI.h"
#include "modes/levels/PopUp_LevelSelect.h"
#include "modes/levels/PopUp_LevelsInfo.h"

namespace rimshot {

namespace {

Screen_Flow* flow() { return Screen_Flow::instance.get(); }

}  // namespace

void Levels_Screen::on_create() {
    if (!instance) instance = this;
}

void Levels_Screen::on_start() {
    if (wired_) return;
    wired_ = true;
    if (engine::Button* b = btn_OK_2.get())
        b->on_click.add(
            [] {
                if (Screen_Flow* f = flow()) f->Btn_Click("close_levels");
            },
            this);
}

bool Levels_Screen::Can_Open() {
    if (const int n = app().module<Game_Events>().Get_UnlockSkinCount(); n < kLevelsSkins) {
        if (PopUp_LevelsInfo* p = pp_levelInfo.get()) p->Show(n);
        return false;
    }
    // Without a canvas there is nothing to show, so the screen refuses to open.
    return static_cast<bool>(canvas_Levels);
}

void Levels_Screen::Hide_Screen(bool to_menu) {
    (void)to_menu;
    Hide_Levels();
}

void Levels_Screen::Show_Levels() {
    screen_slide::Set_Field_Scale(app(), 0);
    screen_slide::Slide_Screen(app(), {canvas_Levels, btn_OK_2, cg_scroller_2, cg_progress_2, rect_LevelHeader}, true);
    Update_LevelsUI();
    app().module<Game_Events>().OnLevelsSeen.announce();
}

void Levels_Screen::Hide_Levels() {
    screen_slide::Set_Field_Scale(app(), 1);
    // Only a flow that still names this screen as current is moved on; if it has already gone
    // elsewhere, its state is left alone.
    if (Screen_Flow* f = flow(); f && f->Current_Screen() == "levels") f->Leave_For_Level();
    screen_slide::Slide_Screen(app(), {canvas_Levels, btn_OK_2, cg_scroller_2, cg_progress_2, rect_LevelHeader}, false);
}

void Levels_Screen::Update_LevelsUI() {
    const Level_Controller* reg = Level_Controller::instance.get();
    int n = 0, k = 0;
    for (const auto& ref : arr_level_ui) {
        Level_UI* b = ref.get();
        if (!b) continue;
        // Unavailable levels count towards the total as well. With 10 live buttons and 4 passed
        // levels the bar stands at 0.4 and the text reads 4/10.
        ++n;
        const Level_Controller::Level* level = reg ? reg->Get_Level(b->Get_ID()) : nullptr;
        // This must come before the test below, because Is_Available reads the look set here.
        // Without a registry every button turns unavailable.
        b->Update_State(level);
        if (level && b->Is_Available() && level->Is_Passed()) ++k;
    }
    // A screen without buttons shows an empty bar rather than dividing by nothing.
    if (engine::Image* fill = img_fill.get()) fill->set_fill_amount(n > 0 ? float(k) / float(n) : 0.f);
    if (engine::Text* count = txt_counterLevel.get()) count->set_text(std::to_string(k) + "/" + std::to_string(n));
}

void Levels_Screen::Select_Level(Level_UI* level_ui) {
    if (!level_ui || !level_ui->Is_Available()) return;
    const Level_Controller* reg = Level_Controller::instance.get();
    // Asks the registry at the moment of the press, not the look painted when the screen was last
    // refreshed.
    if (!reg || reg->Is_Locked(level_ui->Get_ID())) return;
    if (PopUp_LevelSelect* p = pp_levelSelect.get()) p->Show(level_ui);
}

bool Levels_Screen::Is_Gone() const {
    const engine::Canvas* c = canvas_Levels.get();
    return !c || !c->is_active_and_enabled();
}

}  // namespace rimshot
