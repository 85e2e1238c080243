#include "modes/levels/Game_Controller_1.h"

#include <string>

#include "game/playfield/Input_Controller.h"
#include "game/Tutorial.h"
#include "game/sSettings.h"
#include "game/playfield/Score_Trigger.h"
#include "engine/core/app.h"
#include "engine/gfx/camera.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "game/feedback/Effect_Manager.h"
#include "modes/levels/Level_Controller.h"
#include "modes/levels/PopUp_LevelComplete.h"
#include "modes/levels/PopUp_LevelFail.h"
#include "game/playfield/Basket.h"
#include "game/playfield/TapBall.h"
#include "game/Game_Events.h"
#include "game/Skin_Controller.h"

namespace rimshot {

namespace {

// Devices whose tall screen needs the closer camera and the in-game canvas fitted to width.
constexpr const char* kTallDevices[] = {"iPhone10,3", "iPhone10,6"};
constexpr const char* kBallName = "Ball";
constexpr const char* kInGameCanvas = "Canvas_InGame";

Input_Controller* input() { return Input_Controller::instance.get(); }

}  // namespace

template <class T, class F>
void Game_Controller_1::For_Each_In_Container(F&& fn) const {
    engine::Object* c = find_container(app());
    if (!c) return;
    // Handles first: what fn does may change the container's children.
    std::vector<engine::Ref<T>> found;
    for (engine::Object* ch : c->children())
        if (!ch->is_destroying())
            if (T* t = ch->get_component<T>()) found.emplace_back(t);
    for (auto& r : found)
        if (T* t = r.get()) fn(*t);
}

// ---------------------------------------------------------------- set-up

void Game_Controller_1::on_create() { instance = this; }

void Game_Controller_1::on_start() {
    Init_Game(Own{});
    // A tutorial left over from the main scene has nothing to teach in a level.
    if (Tutorial* tutor = Tutorial::instance.get()) tutor->Stop_Tutor();
    app().physics().set_gravity({0, feel.gravity_world});
    const std::string& model = app().module<engine::Platform>().device().model();
    for (const char* tall : kTallDevices) {
        if (model != tall) continue;
        if (engine::Camera* cam = engine::Camera::main(app())) cam->orthographic_size = kTallCameraSize;
        if (engine::Object* canvas = app().find(kInGameCanvas))
            if (auto* scaler = canvas->get_component<engine::CanvasScaler>()) scaler->match = 0;
    }
}

void Game_Controller_1::Init_Game(Own) {
    if (Input_Controller* in = input()) in->Set_Ready(false);
    Init_Balls();
    Init_Baskets();
    ready = false;
    session_end = false;
    Reset_GoalCounter();
}

void Game_Controller_1::Init_Balls() {
    const std::string tmpl = Skin_Controller::Current_BallTemplate();
    engine::Object* container = find_container(app());
    for (const engine::Ref<engine::Object>& start : arr_trans_balls) {
        const engine::Object* point = start.get();
        if (!point || tmpl.empty()) continue;
        engine::Object* o = app().instantiate(tmpl, container, point->position());
        TapBall* b = o ? o->get_component<TapBall>() : nullptr;
        if (!b) continue;
        o->set_position(point->position());
        o->set_name(kBallName);
        b->Init_ALL();
        b->Force_Stop();
        feel.Apply(*b);
        b->Set_ShadowY(feel.ball_shadow_y);
        b->Set_InverseMode(feel.ball_inverseMode);
        if (feel.physMat2D) b->Set_Bounce(*feel.physMat2D);
    }
}

void Game_Controller_1::Init_Baskets() {
    for (const engine::Ref<Basket>& r : arr_baskets) {
        Basket* b = r.get();
        if (!b) continue;
        // Its auto-hide clock waits for the first touch: a level that waits stays winnable.
        b->Show(false);
        if (generate_baskets) b->OnBasketHide.add<Run_Core>(this, &Run_Core::Generate_Basket);
    }
}

void Game_Controller_1::Reset_GoalCounter() {
    score_current = 0;
    Show_Counter();
}

void Game_Controller_1::Show_Counter() {
    if (engine::Text* t = txt_goalCounter.get())
        t->set_text(std::to_string(score_current) + "/" + std::to_string(score_goal));
}

// ---------------------------------------------------------------- start

void Game_Controller_1::update() {
    // The first press anywhere on the screen starts the level.
    if (!ready && !session_end && app().input().pointer().went_down) Start_Game(Own{});
}

void Game_Controller_1::Start_Game(Own) {
    if (Input_Controller* in = input()) in->Set_Ready(true);
    if (Score_Trigger* line = score_line.get()) {
        line->Show_Line();
        line->Show_TapArea();
        line->Set_Ready(true);
    }
    if (engine::Object* hint = go_TapToStart.get()) hint->set_active(false);
    Awake_Balls();
    Ignore_BallsCollisions();
    ready = true;
    for (const engine::Ref<Basket>& r : arr_baskets)
        if (Basket* b = r.get()) b->Start_AutoHide();
    if (Effect_Manager* fx = Effect_Manager::instance.get()) fx->Set_BlurGame();
    Reset_GoalCounter();
    app().module<Game_Events>().OnLevelStart.announce();
}

void Game_Controller_1::Awake_Balls() {
    For_Each_Ball([this](TapBall& b) { Release_Ball(b, feel); });
}

// ---------------------------------------------------------------- play events

void Game_Controller_1::BallTap_Process(TapBall* _ball, engine::Vec3 tap_pos) {
    if (!_ball) return;
    _ball->Hit(tap_pos);
    if (calc_Hit) Increment_GaolCounter();
}

void Game_Controller_1::WrongTap_Process() {
    if (Score_Trigger* line = score_line.get()) line->Show_WrongTap();
}

void Game_Controller_1::Throw_Process(TapBall* _ball) {
    // Levels keep no combo: every basket is a plain one, clean or rim-and-in.
    if (ready && !session_end) app().module<Game_Events>().OnBasket.announce(false, 0, _ball && _ball->through_clean);
    if (calc_Throw) Increment_GaolCounter();
}

void Game_Controller_1::WallHit_Process(engine::Object* tr_wall) {
    // A ball still bouncing after the end can neither count nor fail: the level is decided.
    if (!tr_wall || !ready || session_end) return;
    const float x = tr_wall->position().x;
    if (calc_leftWall) {
        if (x < 0) Increment_GaolCounter();
        else End_Game(false);
    }
    if (calc_rightWall) {
        if (x > 0) Increment_GaolCounter();
        else End_Game(false);
    }
    if (calc_AllWalls) Increment_GaolCounter();
    if (calc_DontHitWalls) End_Game(false);
}

void Game_Controller_1::BallHitGround_Process(TapBall*) {
    // Any ball on the ground fails the level, however many others are still up.
    End_Game(false);
}

// ---------------------------------------------------------------- counting and the end

void Game_Controller_1::Increment_GaolCounter() {
    if (session_end) return;
    score_current += 1;
    if (score_current >= score_goal) {
        score_current = score_goal;
        Complete_Goal();
        End_Game(true);
    }
    Show_Counter();
}

void Game_Controller_1::Complete_Goal() {
    passed_here_ = true;
    Level_Controller* levels = Level_Controller::instance.get();
    // A replayed level changes no stored state and counts no statistic.
    if (!levels || levels->Is_Passed(id_level)) return;
    levels->Pass(id_level);
    levels->Unlock(id_level_next);
    // The statistics count it, then the new-item marker moves on to the level just opened.
    app().module<Game_Events>().OnLevelPass.announce(id_level, id_level_next);
}

void Game_Controller_1::End_Game(bool pass) {
    if (session_end) return;
    if (Input_Controller* in = input()) in->Set_Ready(false);
    if (Score_Trigger* line = score_line.get()) {
        line->Hide_Line(kLineHideTime);
        line->Hide_TapArea();
        line->Set_Ready(false);
    }
    ready = false;
    session_end = true;
    Remove_Baskets();
    // The level is decided: its balls come to rest and its boosters leave before the popup.
    Settle_Field();
    app().module<Game_Events>().OnLevelResult.announce(pass);
    start_routine(IE_EndGame(pass));
}

engine::Routine Game_Controller_1::IE_EndGame(bool pass) {
    co_await engine::WaitSeconds{kEndPopupDelay};
    if (pass) {
        if (PopUp_LevelComplete* p = pp_Complete.get()) p->Show();
    } else {
        if (PopUp_LevelFail* p = pp_Fail.get()) p->Show();
    }
}

void Game_Controller_1::Remove_Baskets() {
    // The level's own baskets are there too: a basket moves under the container when shown.
    For_Each_In_Container<Basket>([](Basket& b) { b.Hide(); });
}

void Game_Controller_1::describe(std::vector<Run_Fact>& out) const {
    out.push_back({"goal", score_goal});
    out.push_back({"count", score_current});
    out.push_back({"session_end", session_end});
    out.push_back({"passed", passed_here_});
}

}  // namespace rimshot
