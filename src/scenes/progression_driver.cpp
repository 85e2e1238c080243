// What the progression adds to the scenario driver: the statistics, the skins and every
// skin slot's challenge.
#include <nlohmann/json.hpp>

#include "engine/object.h"
#include "progression/Challange.h"
#include "progression/Challange_System.h"
#include "progression/Skin_Controller.h"
#include "progression/Skin_Slots.h"
#include "progression/Skin_UI.h"
#include "scenes/main_scene.h"

namespace rimshot::scenes {

// Fills the keys "stats", "skins" and "challenges", replacing earlier values. All three are
// written even when their source is absent, so readers need not test for the keys.
void add_progression_state(engine::App& app, nlohmann::json& state) {
    nlohmann::json stats = nlohmann::json::object();
    // Without the instance, stats stays an empty object, which differs from counters that are
    // present and zero.
    if (const Challange_System* c = Challange_System::instance.get()) {
        stats["point_count"] = c->point_count;
        stats["point_best"] = c->point_best;
        stats["play_count"] = c->play_count;
        stats["throw_count"] = c->throw_count;
        stats["perfect_count"] = c->perfect_count;
        stats["perfect_best"] = c->perfect_best;
        stats["end_score"] = c->end_score;
        stats["hitWall_count"] = c->hitWall_count;
        stats["hitBall_count"] = c->hitBall_count;
        stats["crossLine_count"] = c->crossLine_count;
        stats["unlockSkin_count"] = c->unlockSkin_count;
        stats["day_nigh_mode"] = c->day_nigh_mode;
        stats["level_count"] = c->level_count;
        stats["day_count"] = c->day_count;
        stats["day_count_raw"] = c->day_count_raw;
    }
    state["stats"] = stats;

    nlohmann::json skins = nlohmann::json::object();
    // Made an array explicitly: a default json value is null, so with no unlocked skin the output
    // would be null instead of [].
    nlohmann::json unlocked = nlohmann::json::array();
    if (const Skin_Controller* reg = Skin_Controller::instance.get()) {
        skins["current"] = reg->Get_currentSkinID();
        for (const Skin_Controller::Skin& sk : reg->skins)
            if (!sk.Is_Locked()) unlocked.push_back(sk.ID);
    } else {
        skins["current"] = nullptr;
    }
    skins["unlocked"] = unlocked;
    state["skins"] = skins;

    nlohmann::json list = nlohmann::json::array();
    const Skin_Slots* slots = nullptr;
    for (engine::Object* o : app.objects()) {
        // An object marked for destruction can still be in the list; its slots must not be
        // reported.
        if (o->is_destroying()) continue;
        // The assignment is intended: the first match ends the loop, and a failed lookup leaves
        // slots null.
        if ((slots = o->get_component<Skin_Slots>())) break;
    }
    if (slots) {
        for (size_t i = 0; i < slots->arr_skin_challange.size(); ++i) {
            const Challange* ch = slots->arr_skin_challange[i].get();
            // Empty slots leave no entry, so list positions can shift: if slot 1 of 0 to 2 is
            // empty, slot 2 lands at index 1.
            if (!ch) continue;
            // The two arrays pair up by index, and the UI one may be shorter: with three
            // challenges and two UIs, i = 2 gives null and "skin" becomes null.
            const Skin_UI* ui = i < slots->arr_skin_ui.size() ? slots->arr_skin_ui[i].get() : nullptr;
            list.push_back({{"local_id", ch->ID_Local},
                            {"group", ch->ID},
                            {"goal", ch->value_goal},
                            {"complete", ch->is_complete},
                            {"progress", ch->Get_Progress()},
                            {"skin", ui ? nlohmann::json(ui->ID_skin) : nlohmann::json(nullptr)}});
        }
    }
    state["challenges"] = list;
}

}  // namespace rimshot::scenes
