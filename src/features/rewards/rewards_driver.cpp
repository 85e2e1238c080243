// What the rewards add to the scenario driver: the rating prompt's chosen stars and how many
// show lit, and the second-chance countdown. The popups show in `popups` by their class names
// while open, their buttons are clicked by name, and the links handed to the opener are in
// `urls_opened`.
#include <nlohmann/json.hpp>

#include "engine/ui/ui.h"
#include "features/rewards/PopUp_Rate.h"
#include "features/rewards/PopUp_SecondChance.h"
#include "game/scene_context.h"
#include "screens/UI_Controller.h"

namespace rimshot::scenes {

void add_rewards_state(engine::App& app, nlohmann::json& state) {
    (void)app;
    const UI_Controller* ui = UI_Controller::instance.get();
    if (!ui) return;
    if (const PopUp_Rate* rate = ui->pp_Rate.get())
        state["rate"] = {{"level", rate->rateLevel}, {"stars_lit", rate->Stars_Lit()}};
    if (const PopUp_SecondChance* offer = ui->pp_SecondChance.get()) {
        const engine::Image* ring = offer->imgTimer.get();
        state["second_chance"] = {{"shown", offer->Is_Shown()}, {"countdown", ring ? ring->fill_amount : 0.f}};
    }
}

}  // namespace rimshot::scenes
