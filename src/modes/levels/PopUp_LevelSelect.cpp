#include "modes/levels/PopUp_LevelSelect.h"

#include <string>

#include "engine/core/app.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"
#include "game/Screen_Flow.h"
#include "modes/levels/Level_UI.h"
#include "modes/levels/Levels_Screen.h"

namespace rimshot {

void PopUp_LevelSelect::on_start() {
    if (wired_) return;
    wired_ = true;
    On_Click(btn_Cancel, [this] { Hide_Base(); });
    On_Click(btn_Play, [this] { Play(); });
}

std::vector<engine::Button*> PopUp_LevelSelect::Buttons() const { return {btn_Cancel.get(), btn_Play.get()}; }

void PopUp_LevelSelect::Show(Level_UI* level_ui) {
    if (!level_ui) return;
    if (Screen_Flow* flow = Screen_Flow::instance.get()) flow->Show_PP_Canvas();
    Show_Base();
    level_ui_temp = level_ui;
    if (engine::Text* t = txt_info.get()) t->set_text(level_ui->Get_Info());
    if (engine::Text* t = txt_header.get()) t->set_text("LEVEL " + std::to_string(level_ui->Get_BuildIndex()));
}

void PopUp_LevelSelect::Play() {
    Hide_Base();
    const Level_UI* level = level_ui_temp.get();
    if (!level) return;
    const int index = level->Get_BuildIndex();
    // A level the game cannot build would leave the player on an empty screen once the
    // levels screen had gone: it stays, and the popup only closes.
    if (!app().has_scene(index)) {
        app().log().debug("level select: no scene is built for level " + std::to_string(index) +
                          "; the levels screen stays");
        return;
    }
    if (Levels_Screen* screen = Levels_Screen::instance.get()) screen->Hide_Levels();
    app().load_scene(index);
}

}  // namespace rimshot
