// What the rewards add to the scenario driver: the rating prompt's chosen stars and how many
// show lit, and the second-chance countdown. The popups show in `popups` by their class names
// while open, their buttons are clicked by name, and the links handed to the opener are in
// `urls_opened`.
#include <nlohmann/json.hpp>

#include "engine/ui/ui.h"
#include "features/rewards/PopUp_Rate.h"
#include "features/rewards/PopUp_SecondChance.h"
#include "game/scene_context.h"
#include "features/rewards/rewards_scene.h"
#include "game/Screen_Flow.h"

namespace rimshot::scenes {

void add_rewards_state(engine::App& app, nlohmann::json& state) {
    (void)app;
    // The flow opens the rewards' popups; this feature built them, so they are its own types.
    const Screen_Flow* ui = Screen_Flow::instance.get();
    if (!ui) return;
    if (const auto* rate = static_cast<const PopUp_Rate*>(ui->pp_Rate.get()))
        state["rate"] = {{"level", rate->rateLevel}, {"stars_lit", rate->Stars_Lit()}};
    if (const auto* offer = static_cast<const PopUp_SecondChance*>(ui->pp_SecondChance.get())) {
        const engine::Image* ring = offer->imgTimer.get();
        state["second_chance"] = {{"shown", offer->Is_Shown()}, {"countdown", ring ? ring->fill_amount : 0.f}};
    }
}

}  // namespace rimshot::scenes
