/*
 * Fills a bar, a count and two lines of text from one number, the balls unlocked so far, each time
 * the popup is shown; its one button only hides it.
 */
#include "modes/levels/PopUp_LevelsInfo.h"

#include <algorithm>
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
    // Both sides are cast so the fraction survives: 3 of 5 fills 0.6, where integer division would
    // give 0.
    if (engine::Image* fill = img_fill.get()) fill->set_fill_amount(float(current_progress) / float(kGoal));
    if (engine::Text* t = txt_progress.get())
        t->set_text(std::to_string(current_progress) + "/" + std::to_string(kGoal));
    if (engine::Text* t = txt_info.get()) t->set_text(Info_Text());
    if (engine::Text* t = txt_left.get()) t->set_text(Left_Text(current_progress));
}

std::string PopUp_LevelsInfo::Info_Text() { return "UNLOCK " + std::to_string(kGoal) + " BALLS TO OPEN THE LEVELS"; }

std::string PopUp_LevelsInfo::Left_Text(int current_progress) {
    // Progress past the goal leaves 0, not a negative count: with a goal of 5, 7 gives the open
    // line and 4 gives "1 MORE BALL".
    const int left = std::max(0, kGoal - current_progress);
    if (left == 0) return "THE LEVELS ARE OPEN";
    return std::to_string(left) + (left == 1 ? " MORE BALL" : " MORE BALLS") + ": PLAY RUNS AND MEET THE BALLS' GOALS";
}

}  // namespace rimshot
