// What the progression adds to the scenario driver: the statistics, the skins (with the
// selection mark, the stack of new skins and the video counters), every skin slot's challenge,
// and, with the screen flow, the challenge banner and the new-item markers.
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "features/progression/Challange.h"
#include "features/progression/Banner_SkinChallange.h"
#include "features/progression/Challange_System.h"
#include "features/progression/Notify_UI.h"
#include "game/Skin_Controller.h"
#include "features/progression/Reward_Skin.h"
#include "features/progression/Skin_UI.h"
#include "features/progression/Skins_Screen.h"
#include "game/Screen_Flow.h"
#include "game/scene_context.h"
#include "features/progression/progression_scene.h"

namespace rimshot::scenes {

namespace {

// The skin whose button the selection mark sits on (where its selection point shows), or null.
nlohmann::json selection_state(const Skins_Screen* ui) {
    // A missing screen, mark or rectangle gives JSON null, the same answer as a mark that sits on
    // no button.
    const engine::Image* mark = ui ? ui->img_selection.get() : nullptr;
    const engine::RectTransform* r = mark ? mark->rect_transform() : nullptr;
    if (!r) return nullptr;
    // Screen centres are floats worked out separately for mark and button, so they are compared
    // with a tolerance. A mark at (100, 200) matches a point at (101, 199) but not one at (102,
    // 200).
    constexpr float kNear = 1.5f;  // pixels
    const engine::Vec2 at = r->screen_center();
    for (const auto& ref : ui->arr_skin_ui) {
        const Skin_UI* b = ref.get();
        if (!b) continue;
        const engine::Vec3 p = b->Get_SelectionPoint();
        // Each axis is tested alone, and the first button in slot order within reach wins.
        if (std::fabs(p.x - at.x) <= kNear && std::fabs(p.y - at.y) <= kNear) return b->ID_skin;
    }
    return nullptr;
}

bool shown(const engine::Ref<engine::Object>& o) {
    // Reads the marker's own switch, not its parents', so a marker that is set while the screen
    // around it is off still reads as true.
    const engine::Object* marker = o.get();
    return marker && marker->active_self();
}

// Which new-item markers show; an id on several buttons reads as its first button's.
nlohmann::json markers_state() {
    const Notify_UI* n = Notify_UI::instance.get();
    // Null here tells a missing marker system apart from one whose markers are all off.
    if (!n) return nullptr;
    nlohmann::json skin = nlohmann::json::object(), level = nlohmann::json::object();
    for (const auto& ref : n->arr_skin_ui)
        if (const Skin_UI* ui = ref.get(); ui && !skin.contains(ui->ID_skin)) skin[ui->ID_skin] = shown(ui->go_notify);
    for (const Marked_Item& item : n->arr_level_ui)
        if (!level.contains(item.id)) level[item.id] = shown(item.go_notify);
    return {
        {"skins", shown(n->go_notify_skins)}, {"levels", shown(n->go_notify_levels)}, {"skin", skin}, {"level", level}};
}

}  // namespace

// Writes its results into the given state and changes nothing in the game. The stats, skins and
// challenges keys are written on every call, empty where their source is missing, while
// banner_visible and markers need a screen flow.
void add_progression_state(engine::App& app, nlohmann::json& state) {
    (void)app;
    nlohmann::json stats = nlohmann::json::object();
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

    const Skins_Screen* ui = Skins_Screen::instance.get();
    nlohmann::json skins = nlohmann::json::object();
    nlohmann::json unlocked = nlohmann::json::array();
    if (const Skin_Controller* reg = Skin_Controller::instance.get()) {
        skins["current"] = reg->Get_currentSkinID();
        // Taken from the registry's own list, so an unlocked skin without a button is listed too.
        for (const Skin_Controller::Skin& sk : reg->skins)
            if (!sk.Is_Locked()) unlocked.push_back(sk.ID);
    } else {
        skins["current"] = nullptr;
    }
    skins["unlocked"] = unlocked;
    skins["selection"] = selection_state(ui);
    nlohmann::json stack = nlohmann::json::array(), rewards = nlohmann::json::object();
    if (ui) {
        // Holds the skins still waiting for a game-over screen, in unlock order; Show_StackedSkins
        // empties it.
        for (const auto& ref : ui->list_tempSkinUI)
            if (const Skin_UI* b = ref.get()) stack.push_back(b->ID_skin);
        // Keyed by the counter's store key, not by skin id, so two counters with one key would
        // leave only the later one here.
        for (const auto& ref : ui->arr_skin_reward)
            if (const Reward_Skin* r = ref.get()) rewards[r->ID] = {{"count", r->count}, {"max", r->max}};
    }
    skins["stack"] = stack;
    skins["rewards"] = rewards;
    state["skins"] = skins;

    nlohmann::json list = nlohmann::json::array();
    if (ui) {
        for (size_t i = 0; i < ui->arr_skin_challange.size(); ++i) {
            const Challange* ch = ui->arr_skin_challange[i].get();
            // Empty slots are skipped, so a position in this list is not a slot number: with slots
            // 0 and 2 filled, slot 2 becomes entry 1.
            if (!ch) continue;
            const Skin_UI* b = i < ui->arr_skin_ui.size() ? ui->arr_skin_ui[i].get() : nullptr;
            // Progress is the challenge's own value, without the full fill that Update_Fill_All
            // gives an unlocked skin, so the two can differ.
            list.push_back({{"local_id", ch->ID_Local},
                            {"group", ch->ID},
                            {"goal", ch->value_goal},
                            {"complete", ch->is_complete},
                            {"progress", ch->Get_Progress()},
                            {"skin", b ? nlohmann::json(b->ID_skin) : nlohmann::json(nullptr)}});
        }
    }
    state["challenges"] = list;

    // What shows over the screens, read beside the screen flow's state.
    if (!Screen_Flow::instance) return;
    const engine::RectTransform* banner =
        ui && ui->banner_skinChallange ? ui->banner_skinChallange->go_PopUP.get() : nullptr;
    // Unlike the markers, the banner counts as visible only if its parents are active too. Without
    // a banner this is false, not null.
    state["banner_visible"] = banner && banner->object().active_in_hierarchy();
    state["markers"] = markers_state();
}

}  // namespace rimshot::scenes
