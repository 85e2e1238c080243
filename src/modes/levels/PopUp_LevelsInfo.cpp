#include "modes/levels/PopUp_LevelsInfo.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/Screen_Flow.h"

namespace rimshot {

void PopUp_LevelsInfo::on_start() {
    if (wired_) return;
    wired_ = true;
    On_Click(btn_OK, [this] { Hide_Base(); });
}

std::vector<engine::Button*> PopUp_LevelsInfo::Buttons() const { return {btn_OK.get()}; }

void PopUp_LevelsInfo::Show(int current_progress) {
    if (Screen_Flow* flow = Screen_Flow::instance.get()) flow->Show_PP_Canvas();
    Show_Base();
    if (engine::Image* fill = img_fill.get()) fill->set_fill_amount(float(current_progress) / float(kGoal));
    if (engine::Text* t = txt_progress.get())
        t->set_text(std::to_string(current_progress) + "/" + std::to_string(kGoal));
}

}  // namespace rimshot
