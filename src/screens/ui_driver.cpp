// What the screens add to the scenario driver: the screen shown, which screens are visible,
// the switches' icons and the open popups (the interface is driven through `click NAME`). The
// levels and the progression add their screens, the banner and the new-item markers beside them.
#include <nlohmann/json.hpp>

#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "engine/ui/ui.h"
#include "game/scene_context.h"
#include "screens/screens_scene.h"
#include "screens/UI_Controller.h"

namespace rimshot::scenes {

namespace {

const char* icon_state(const engine::Ref<engine::Image>& img, const engine::Sprite& on, const engine::Sprite& off) {
    const engine::Image* i = img.get();
    if (!i) return "none";
    if (i->sprite.texture == off.texture) return "off";
    if (i->sprite.texture == on.texture) return "on";
    return "none";
}

bool canvas_on(const engine::Ref<engine::Canvas>& c) {
    const engine::Canvas* canvas = c.get();
    return canvas && canvas->is_active_and_enabled();
}

}  // namespace

void add_ui_state(engine::App& app, nlohmann::json& state) {
    (void)app;
    const UI_Controller* ui = UI_Controller::instance.get();
    if (!ui) return;
    state["screen"] = ui->Current_Screen();
    state["menu_visible"] = canvas_on(ui->canvas_Main);
    state["over_visible"] = canvas_on(ui->canvas_Over);
    state["splash_visible"] = ui->sRend_Splash && ui->sRend_Splash->enabled();
    state["sound_icons"] = {icon_state(ui->img_audio, ui->sp_audio_normal, ui->sp_audio_mute),
                            icon_state(ui->img_audio2, ui->sp_audio_normal, ui->sp_audio_mute)};
    state["vibro_icons"] = {icon_state(ui->img_vibro, ui->sp_vibro_normal, ui->sp_vibro_mute),
                            icon_state(ui->img_vibro2, ui->sp_vibro_normal, ui->sp_vibro_mute)};
    // The menu's alone: "on" while the game moves freely, "off" with reduced motion.
    state["motion_icons"] =
        nlohmann::json::array({icon_state(ui->img_motion, ui->sp_motion_normal, ui->sp_motion_reduced)});
    // The world board's switch is the player's link to a server, not the play: a recording
    // leaves it out with the rest of the board.
    state["board_switch"] = {{"icon", icon_state(ui->img_board, ui->sp_board_on, ui->sp_board_off)},
                             {"caption", ui->txt_board ? ui->txt_board->text : ""}};
    // Open popups, bottom first: the active objects on the popup layer while it is on.
    nlohmann::json popups = nlohmann::json::array();
    if (canvas_on(ui->canvas_PopUps))
        if (engine::Object* content = ui->canvas_PopUps->object().find_child("content"))
            for (engine::Object* p : content->children())
                if (p->active_self() && !p->is_destroying()) popups.push_back(p->name());
    state["popups"] = popups;
}

void add_ui_commands(GameHooks& hooks) {
    // The interface is driven through the driver's own `click NAME`.
    (void)hooks;
}

}  // namespace rimshot::scenes
