#include "game/board_keys.h"
#include "engine/store/store.h"
#include "screens/UI_Controller.h"

#include <cmath>
#include <memory>
#include <vector>

#include "game/_Game_Controller_.h"
#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/audio/audio.h"
#include "engine/core/easing.h"
#include "engine/core/handle.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "game/feedback/AudioManager.h"
#include "game/Game_Events.h"
#include "game/Monetization_System.h"
#include "game/ui/PopUp_Base.h"
#include "game/themes/Theme_Controller.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

using engine::Ease;
namespace tw = ui_tweens;

engine::RectTransform* content_of(const engine::Button* b) {
    if (!b) return nullptr;
    const auto& children = b->object().children();
    return children.empty() ? nullptr : children.front()->get_component<engine::RectTransform>();
}

engine::Text* label_of(const engine::Button* b) {
    if (!b) return nullptr;
    const auto& children = b->object().children();
    return children.empty() ? nullptr : children.front()->get_component<engine::Text>();
}

namespace {

_Game_Controller_* controller() { return _Game_Controller_::instance.get(); }

void play_click() {
    if (AudioManager* am = AudioManager::instance.get()) am->_Play_UI(1);
}

// Skins unlocked through challenges; none without the statistics.
int unlocked_skins(engine::App& app) { return app.module<Game_Events>().Get_UnlockSkinCount(); }

}  // namespace

// ---------------------------------------------------------------- life

void UI_Controller::on_create() {
    app().keep_alive(&object());
    if (instance) {
        // The first screen flow keeps its screens and subscriptions for the whole application.
        app().destroy(&object());
        return;
    }
    instance = this;
    Screen_Flow::instance = this;
    Input_Global_UI = &app().module<engine::UiSystem>();
}

void UI_Controller::on_destroy() {
    if (subscribed_) app().on_scene_loaded.remove(this, &UI_Controller::OnSceneLoaded);
}

void UI_Controller::on_start() {
    wire(btn_Sound, "audio");
    wire(btn_Vibro, "vibro");
    wire(btn_Motion, "motion");
    wire(btn_Sound2, "audio");
    wire(btn_Vibro2, "vibro");
    wire(btn_Theme, "theme");
    wire(btn_Skins, "skins");
    wire(btn_Levels, "levels");
    wire(btn_Leader, "leader");
    wire(btn_Play, "play");
    wire(btn_Replay, "replay");
    if (Side_Screen* skins = skins_screen.get()) {
        engine::Ref<engine::Button> close(skins->Close_Button());
        wire(close, "close_skins");
    }
    if (Side_Screen* records = records_screen.get()) {
        engine::Ref<engine::Button> close(records->Close_Button());
        wire(close, "close_records");
    }
    wire(btn_PROMO, "promoIcon");
    wire(btn_PROMO2, "promoScreen");
    wire(btn_Rate, "rate");
    wire(btn_Privacy, "privacy");
    wire(btn_Board, "board");

    set_input(false);
    // The main scene's own load at launch came before this frame; only later loads are heard.
    app().on_scene_loaded.add(this, &UI_Controller::OnSceneLoaded);
    subscribed_ = true;

    Init_Audio();
    Init_Vibro();
    Init_Motion();
    Init_Board();
    if (Side_Screen* skins = skins_screen.get()) skins->Init_Screen();
    if (Side_Screen* records = records_screen.get()) records->Init_Screen();

    // Every screen begins out of view.
    Hide_Main();
    if (Side_Screen* skins = skins_screen.get()) skins->Hide_Screen(false);
    if (Side_Screen* records = records_screen.get()) records->Hide_Screen(false);
    Hide_OVER();
    if (_Game_Controller_* gc = controller()) gc->Hide_inGameUI();

    // At the usual hold, due together with the end of the start-up hide; delayed calls run
    // after the frame's animation step, so the hide has switched the menu off before the late
    // start shows it. A sooner hand-over (the browser's) stops the hide's slides where they
    // stand, and the menu's own slide in takes over from there.
    invoke("Late_Start", splash_hold_, [this] { Late_Start(); });
}

bool UI_Controller::Set_Splash_Hold(float seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return false;
    splash_hold_ = seconds;
    return true;
}

void UI_Controller::wire(engine::Ref<engine::Button>& b, const char* command) {
    engine::Button* button = b.get();
    if (!button) return;
    std::string name = command;
    button->on_click.add([this, name] { Btn_Click(name); }, this);
}

void UI_Controller::Late_Start() {
    set_input(true);
    if (Theme_Controller* tc = Theme_Controller::instance.get()) tc->Init();
    if (_Game_Controller_* gc = controller()) gc->Show_inGameUI();
    Show_Main();
    Hide_Splash();
    // The menu's name comes in once the splash's has gone: never two names on the screen.
    Show_Header(kSplashNameFade);
    screen_ = "menu";
}

void UI_Controller::OnSceneLoaded(int build_index) {
    if (build_index != 0) return;
    MENU_To_LEVELS();
    if (screen_ == "levels") return;
    // The levels screen stays closed (too few skins: its info popup says so). Back from a
    // level that was opened another way (the level command), the menu was sent away: it comes
    // back under the popup, so the player always lands on a screen they can leave.
    if (Menu_Gone()) {
        Show_Main();
        if (_Game_Controller_* gc = controller()) gc->Show_inGameUI();
    }
    screen_ = "menu";
}

void UI_Controller::set_input(bool on) {
    if (Input_Global_UI) Input_Global_UI->set_input_enabled(on);
}

// ---------------------------------------------------------------- commands

void UI_Controller::Btn_Click(const std::string& name) {
    if (name == "play") MENU_To_GAME();
    else if (name == "replay") OVER_To_MENU();
    else if (name == "skins") MENU_To_SKINS();
    else if (name == "close_skins") SKINS_To_MENU();
    else if (name == "levels") MENU_To_LEVELS();
    else if (name == "close_levels") LEVELS_To_MENU();
    else if (name == "leader") MENU_To_RECORDS();
    else if (name == "close_records") RECORDS_To_MENU();
    else if (name == "audio") Switch_Audio();
    else if (name == "vibro") Switch_Vibro();
    else if (name == "motion") Switch_Motion();
    else if (name == "board") Switch_Board();
    else if (name == "theme") {
        if (Theme_Controller* tc = Theme_Controller::instance.get()) tc->Switch_Theme();
    } else if (name == "rate") {
        if (PopUp_Plain* rate = pp_Rate.get()) rate->Show();
    } else if (name == "privacy") {
        if (Monetization_System* hub = Monetization_System::instance.get()) hub->TO_Privacy();
    }
    // "promoScreen", "promoIcon" (the promotion buttons, which are not shown) and any other
    // name only click.

    // After the switch, so that switching the sound off is silent and switching it on is heard.
    play_click();
}

void UI_Controller::Enable_btnPlay() {
    if (engine::Button* b = btn_Play.get()) b->interactable = true;
    app().log().debug("btn PLAY");
}

void UI_Controller::Enable_btnRePlay() {
    if (engine::Button* b = btn_Replay.get()) b->interactable = true;
    app().log().debug("btn REPLAY");
}

// ---------------------------------------------------------------- sound, vibration and motion

void UI_Controller::set_audio_icons(const engine::Sprite& sp) {
    if (engine::Image* i = img_audio.get()) i->sprite = sp;
    if (engine::Image* i = img_audio2.get()) i->sprite = sp;
}

void UI_Controller::set_vibro_icons(const engine::Sprite& sp) {
    if (engine::Image* i = img_vibro.get()) i->sprite = sp;
    if (engine::Image* i = img_vibro2.get()) i->sprite = sp;
}

void UI_Controller::Init_Audio() {
    const sSettings* s = sSettings::instance.get();
    const bool muted = s && s->Is_MuteAudio();
    set_audio_icons(muted ? sp_audio_mute : sp_audio_normal);
    app().module<engine::AudioSystem>().set_master_volume(muted ? 0.f : 1.f);
}

void UI_Controller::Switch_Audio() {
    sSettings* s = sSettings::instance.get();
    if (!s) return;
    const bool muted = s->Is_MuteAudio();
    set_audio_icons(muted ? sp_audio_normal : sp_audio_mute);
    app().module<engine::AudioSystem>().set_master_volume(muted ? 1.f : 0.f);
    s->Set_AudioMute(!muted);
}

void UI_Controller::Init_Vibro() {
    const sSettings* s = sSettings::instance.get();
    const bool muted = s && s->Is_MuteVibro();
    set_vibro_icons(muted ? sp_vibro_mute : sp_vibro_normal);
}

void UI_Controller::Switch_Vibro() {
    sSettings* s = sSettings::instance.get();
    if (!s) return;
    const bool muted = s->Is_MuteVibro();
    set_vibro_icons(muted ? sp_vibro_normal : sp_vibro_mute);
    s->Set_VibroMute(!muted);
}

void UI_Controller::Init_Motion() {
    const sSettings* s = sSettings::instance.get();
    const bool reduced = s && s->Is_ReducedMotion();
    if (engine::Image* i = img_motion.get()) i->sprite = reduced ? sp_motion_reduced : sp_motion_normal;
}

bool UI_Controller::Board_On() const { return app().store().get_int(board::kEnabledKey) == 1; }

void UI_Controller::Init_Board() {
    const bool on = Board_On();
    if (engine::Image* i = img_board.get()) i->sprite = on ? sp_board_on : sp_board_off;
    if (engine::Text* t = txt_board.get())
        t->set_text(on ? "WORLD BOARD ON\nSENDS SCORE, RUN, NAME, KEY" : "WORLD BOARD OFF\nNOTHING IS SENT");
}

void UI_Controller::Switch_Board() {
    // Only a stored 1 is on: anything else reads as off, and the press writes a clean value.
    app().store().set_int(board::kEnabledKey, Board_On() ? 0 : 1);
    Init_Board();
}

void UI_Controller::Switch_Motion() {
    sSettings* s = sSettings::instance.get();
    if (!s) return;
    // A damaged stored value reads as off, so the first press switches it on and writes a
    // clean 1 over it.
    s->Set_ReducedMotion(!s->Is_ReducedMotion());
    Init_Motion();
}

void UI_Controller::Show_PP_Canvas() { screen_slide::Set_Canvas(canvas_PopUps, true); }
void UI_Controller::Hide_PP_Canvas() { screen_slide::Set_Canvas(canvas_PopUps, false); }

bool UI_Controller::Show_SecondChance() {
    PopUp_Plain* offer = pp_SecondChance.get();
    if (!offer) return false;
    offer->Show();
    set_input(true);
    return true;
}

// ---------------------------------------------------------------- transitions

void UI_Controller::MENU_To_GAME() {
    Hide_Main();
    if (_Game_Controller_* gc = controller()) gc->Hide_inGameUI();
    if (_Game_Controller_* gc = controller()) gc->Start_Game();
    set_input(false);
    screen_ = "game";
}

void UI_Controller::GAME_To_OVER() {
    Show_OVER();
    OnGameOver.announce();
    if (_Game_Controller_* gc = controller()) gc->Show_inGameUI();
    set_input(true);
    screen_ = "over";
}

void UI_Controller::OVER_To_MENU() {
    Hide_OVER();
    Show_Main();
    if (_Game_Controller_* gc = controller()) gc->Init_Game();
    screen_ = "menu";
    // The rating offer on the way back, its conditions in this order: asking the timer starts
    // a new rating day when it is due, so it is asked only when the first two hold.
    Monetization_System* hub = Monetization_System::instance.get();
    if (unlocked_skins(app()) > kRateSkins && hub && !hub->Is_Rated() && hub->ReadyToRate())
        if (PopUp_Plain* rate = pp_Rate.get()) rate->Show();
}

void UI_Controller::MENU_To_SKINS() {
    // The skins screen opens over the menu only when the scene has one.
    Side_Screen* skins = skins_screen.get();
    if (!skins) return;
    Hide_Main();
    skins->Show_Screen();
    if (_Game_Controller_* gc = controller()) gc->Hide_inGameUI();
    screen_ = "skins";
}

void UI_Controller::SKINS_To_MENU() {
    Side_Screen* skins = skins_screen.get();
    if (!skins) return;
    skins->Hide_Screen(true);
    Show_Main();
    if (_Game_Controller_* gc = controller()) gc->Show_inGameUI();
    screen_ = "menu";
}

void UI_Controller::MENU_To_LEVELS() {
    // The levels screen may stay closed (with too few skins its info popup tells how many
    // there are); the menu stays then.
    Side_Screen* levels = levels_screen.get();
    if (!levels || !levels->Can_Open()) return;
    Hide_Main();
    levels->Show_Screen();
    if (_Game_Controller_* gc = controller()) gc->Hide_inGameUI();
    screen_ = "levels";
}

void UI_Controller::LEVELS_To_MENU() {
    Side_Screen* levels = levels_screen.get();
    if (!levels) return;
    levels->Hide_Screen(true);
    Show_Main();
    if (_Game_Controller_* gc = controller()) gc->Show_inGameUI();
    screen_ = "menu";
}

void UI_Controller::MENU_To_RECORDS() {
    // The records screen opens over the menu only when the scene has one.
    Side_Screen* records = records_screen.get();
    if (!records) return;
    Hide_Main();
    records->Show_Screen();
    if (_Game_Controller_* gc = controller()) gc->Hide_inGameUI();
    screen_ = "records";
}

void UI_Controller::RECORDS_To_MENU() {
    Side_Screen* records = records_screen.get();
    if (!records) return;
    records->Hide_Screen(true);
    Show_Main();
    if (_Game_Controller_* gc = controller()) gc->Show_inGameUI();
    screen_ = "menu";
}

// ---------------------------------------------------------------- the skins screen

void UI_Controller::Stacked_Skins_Closed() {
    OVER_To_MENU();
    Monetization_System* hub = Monetization_System::instance.get();
    if (unlocked_skins(app()) >= kStackRateSkins && hub && !hub->Is_Rated())
        if (PopUp_Plain* rate = pp_Rate.get()) rate->Show();
}

}  // namespace rimshot
