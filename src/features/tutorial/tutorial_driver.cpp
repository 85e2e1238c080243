// What the tutorial adds to the scenario driver: the slow-motion zone and the tap tutorial.
#include <nlohmann/json.hpp>

#include "game/sSettings.h"
#include "engine/core/object.h"
#include "game/scene_context.h"
#include "features/tutorial/tutorial_scene.h"
#include "game/playfield/Slow_Motion.h"
#include "features/tutorial/Hint_Controller.h"
#include "features/tutorial/Tutor_Controller.h"

namespace rimshot::scenes {

// Writes three sections into the state, slowmo, tutorial and hints, replacing earlier ones of the
// same name. When a component is absent its fields still appear with neutral values, such as
// false, 0 or a time scale of 1, so the set of keys stays the same.
void add_tutorial_state(engine::App& app, nlohmann::json& state) {
    nlohmann::json slowmo;
    const sSettings* ss = sSettings::instance.get();
    slowmo["level"] = ss ? ss->Get_SlowMoLevel() : 0;
    const Slow_Motion* sm = nullptr;
    // Looked up by the object name that build_zone gives the zone; the two must match.
    if (engine::Object* o = app.find_any("slow_motion")) sm = o->get_component<Slow_Motion>();
    slowmo["active"] = sm ? sm->Is_Active() : false;
    slowmo["slowed"] = sm ? sm->Is_Slowed() : false;
    slowmo["mode"] = sm ? sm->Get_Mode() : 0;
    slowmo["time_scale_target"] = sm ? sm->timeScale : 1.f;
    state["slowmo"] = slowmo;

    nlohmann::json tutorial;
    const Tutor_Controller* tc = Tutor_Controller::instance.get();
    tutorial["running"] = tc ? tc->Is_Running() : false;
    tutorial["hand_visible"] = tc ? tc->Is_HandVisible() : false;
    tutorial["text_visible"] = tc ? tc->Is_TextVisible() : false;
    state["tutorial"] = tutorial;

    nlohmann::json hints;
    const Hint_Controller* hc = Hint_Controller::instance.get();
    hints["showing"] = hc ? hc->Is_Showing() : false;
    hints["current"] = hc && hc->Is_Showing() ? std::string(Hint_Controller::Key(hc->Current())) : "";
    // Made an array up front so that no shown hints gives an empty list, not null.
    nlohmann::json shown = nlohmann::json::array();
    // The cast needs the hint values to run from 0 to kHintCount - 1 without gaps.
    for (int i = 0; hc && i < Hint_Controller::kHintCount; ++i) {
        const auto h = static_cast<Hint_Controller::Hint>(i);
        if (hc->Was_Shown(h)) shown.push_back(std::string(Hint_Controller::Key(h)));
    }
    hints["shown"] = shown;
    state["hints"] = hints;
}

}  // namespace rimshot::scenes
