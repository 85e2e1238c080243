/*
 * Runs the endless mode: Init_Game sets out a waiting ball, Start_Game releases it, update times
 * the combo and the spawning, and throws and line crossings bring points through Add_Score. When
 * the last active ball lands, End_Game either leaves the run waiting on the second-chance popup,
 * whose answer leads to Continue or GameOver, or calls GameOver itself. Two flags carry the phase:
 * ready holds while a run plays, and session_end holds from its end until a continue or the next
 * Start_Game. Results go out through the Game_Events hub, and GameOver announces them before it
 * syncs the store. The field's objects are found by walking the container's children, so what is
 * spawned there can be swept later.
 */
#include "modes/endless/Game_Controller.h"

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "game/playfield/Input_Controller.h"
#include "game/RectGizmo.h"
#include "game/sSettings.h"
#include "game/playfield/Score_Trigger.h"
#include "engine/core/check.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/gfx/camera.h"
#include "engine/platform/clock.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/platform/platform.h"
#include "engine/core/random.h"
#include "engine/store/store.h"
#include "engine/gfx/text.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "game/feedback/Effect_Manager.h"
#include "game/playfield/Ball_Multiplier.h"
#include "game/playfield/Basket.h"
#include "game/playfield/Ice.h"
#include "game/playfield/TapBall.h"
#include "game/Game_Events.h"
#include "game/Skin_Controller.h"
#include "game/Monetization_System.h"
#include "game/themes/Theme_Controller.h"
#include "game/playfield/Slow_Motion.h"
#include "game/Tutorial.h"
#include "game/Screen_Flow.h"

namespace rimshot {

namespace {

// Devices whose tall screen needs the closer camera.
constexpr const char* kTallDevices[] = {"iPhone10,3", "iPhone10,6"};
// Given to the first ball; balls made by a multiplier keep the name their template gives them.
constexpr const char* kBallName = "Ball";

// The managers the run talks to. Each may be missing from a scene (a level scene has no
// tutorial, a test scene no screen effects): every call checks at the call. The statistics
// hear the run through the application's Game_Events hub.
Effect_Manager* effects() { return Effect_Manager::instance.get(); }
Tutorial* tutor() { return Tutorial::instance.get(); }

void set_text_alpha(engine::WorldText* t, float a) {
    if (t) t->color.a = a;
}

}  // namespace

// ---------------------------------------------------------------- set-up

void Game_Controller::on_create() { instance = this; }

void Game_Controller::on_start() {
    // The waiting ball comes from the skin registry's current skin and the day check saves the
    // statistics: both managers are made before this controller in every endless scene (the
    // statistics answer the hub's count of skins from their creation).
    RIMSHOT_ASSERT(Skin_Controller::instance, "the endless controller starts before the skin registry");
    RIMSHOT_ASSERT(app().module<Game_Events>().unlocked_skins, "the endless controller starts before the statistics");
    app().set_target_fps(kTargetFps);
    if (Screen_Flow* ui = Screen_Flow::instance.get()) ui->OnSkinChange.add(this, &Game_Controller::Update_FirstBall);
    // A continue video watched to the end resumes the run. The hub lives for the whole
    // application; the controller of every load subscribes itself, and a destroyed one is
    // never called.
    if (Monetization_System* hub = Monetization_System::instance.get())
        hub->OnRewardFinish.add(this, &Game_Controller::Continue);
    // Subscribed before Init_Best runs below, because its announcement of the stored best is what
    // first fills the label.
    OnBestChange.add(this, &Game_Controller::Update_Best);
    app().module<Game_Events>().OnBasketShown.add(this, &Game_Controller::Clear_Boosters_Of_Rims);
    app().physics().set_gravity(kGravity);
    Init_Game();
    Reset_Score();
    Init_Best();
    Check_Days();
    // The model has to match an entry exactly; on other devices the camera keeps its own size.
    const std::string& model = app().module<engine::Platform>().device().model();
    for (const char* tall : kTallDevices)
        if (model == tall)
            if (engine::Camera* cam = engine::Camera::main(app())) cam->orthographic_size = kTallCameraSize;
}

engine::Object* Game_Controller::Container() const { return find_container(app()); }

// ---------------------------------------------------------------- run flow

void Game_Controller::Init_Game() {
    // Input closes first, so no press reaches a ball that is being replaced. session_end is left
    // alone here: Start_Game clears it.
    if (Input_Controller* in = Input_Controller::instance.get()) in->Set_Ready(false);
    score = 0;
    pass_score_0 = pass_score_100 = pass_score_150 = pass_score_200 = false;
    OnScoreChange.announce(0);
    if (engine::WorldText* t = tmesh_score.get()) {
        t->text = std::to_string(0);
        // The number stays invisible while the ball waits; Start_Game fades it in.
        set_text_alpha(t, 0);
    }
    Update_FirstBall();
    Reset_TapZone();
    Show_NewBestMark(false);
    ready = false;
    timer_generation = 0;
    first_basket_generated = false;
    first_booster_generated = false;
    if (Effect_Manager* fx = effects()) {
        fx->Set_BlurMenu();
        fx->Stop_Fade();
    }
}

void Game_Controller::Update_FirstBall() {
    // This also answers a change of skin, so the old ball has to go before one of the new skin is
    // made. With an empty template the field stays without a ball.
    Remove_Balls();
    // Stopped at once, so the ball stays at its starting place until Start_Game releases it.
    if (TapBall* b = Create_First_Ball(kFirstBallPos, true)) b->Force_Stop();
}

void Game_Controller::Remove_Balls() {
    For_Each_Ball([this](TapBall& b) { app().destroy(&b.object()); });
}

TapBall* Game_Controller::Create_First_Ball(engine::Vec3 pos, bool main) {
    // An empty template is allowed and yields no ball. A template that is set but makes no TapBall
    // trips the assertion.
    const std::string tmpl = Skin_Controller::Current_BallTemplate();
    engine::Object* o = tmpl.empty() ? nullptr : app().instantiate(tmpl, Container(), pos);
    TapBall* b = o ? o->get_component<TapBall>() : nullptr;
    RIMSHOT_ASSERT(tmpl.empty() || b, "the current skin's ball template makes no ball");
    if (!b) return nullptr;
    o->set_name(kBallName);
    b->Init_ALL();
    // Applied after Init_ALL so that these values are the ones that stand. The first ball keeps
    // this gentler or different feel until the first points bring in the running one.
    kFirstFeel.Apply(*b);
    // Start_Game releases the run's first ball through this handle.
    if (main) ball = b;
    return b;
}

TapBall* Game_Controller::Create_and_Get_Ball(engine::Vec3 pos) {
    const std::string tmpl = Skin_Controller::Current_BallTemplate();
    engine::Object* c = Container();
    engine::Object* o = tmpl.empty() ? nullptr : app().instantiate(tmpl, c);
    TapBall* b = o ? o->get_component<TapBall>() : nullptr;
    if (!b) return nullptr;
    o->set_position(pos);
    b->Init_ALL();
    // A ball born during the run takes the current feel, not kFirstFeel, so it moves like the
    // others at this score.
    feel.Apply(*b);
    // Update_BallsCombo reached just the balls that existed at the last throw; a ball born at
    // combo 2 has to be told 2 here.
    b->Update_Combo(count_combo);
    Ignore_BallsCollisions();
    return b;
}

void Game_Controller::Start_Game() {
    perfects_run = 0;
    session_end = false;
    usedContinue = false;
    // A frozen copy is needed because Add_Score raises score_best during the run.
    // Check_NewBestPassed compares with this one.
    best_runStart = score_best;
    new_best_passed = false;
    new_best_stored = false;
    // Beyond clearing the flag this repaints the line and announces OnPerfectLost, so listeners
    // hear it at the start of each run.
    Disable_PerfectMode();
    if (Input_Controller* in = Input_Controller::instance.get()) {
        // Input stays shut for kInputDelay, so a press made just as the run starts does not count
        // as a tap on the ball.
        in->Set_Ready(false);
        in->Set_ReadyDelayed(true, kInputDelay);
    }
    const sSettings* settings = sSettings::instance.get();
    if (settings && !settings->is_Tutor_Passed())
        if (Tutorial* t = tutor()) t->Start_Tutor(true);
    if (Slow_Motion* zone = slow_motion.get()) zone->Set_TutorMode1();
    if (Score_Trigger* line = score_line.get()) {
        line->Show_Line();
        line->Show_TapArea();
        line->Set_Ready(true);
    }
    if (engine::WorldText* t = tmesh_score.get()) {
        // The tween outlives this call and the text may be destroyed meanwhile, so the callbacks
        // hold a Ref: the getter then returns a default colour and the setter does nothing. Only
        // the alpha is sent to its resting value; red, green and blue stay.
        engine::Ref<engine::WorldText> ref(t);
        app()
            .tweens()
            .to_color(
                engine::key_of(t),
                [ref] {
                    const auto* x = ref.get();
                    return x ? x->color : engine::Color{};
                },
                [ref](engine::Color c) {
                    if (auto* x = ref.get()) x->color = c;
                },
                t->color.with_alpha(Score_Rest().a), kScoreFadeTime)
            .ease(engine::Ease::OutCubic);
    }
    // Activated after its first stage has been set above, the same stage that scores 0 to 9
    // select.
    if (Slow_Motion* zone = slow_motion.get()) zone->Activate();
    if (TapBall* b = ball.get()) Release_Ball(*b, kFirstFeel);
    ready = true;
    timer_generation = 0;
    if (!pref_Ice.empty()) {
        // Created without a parent, so the sweeps over the container's children do not meet it.
        if (engine::Object* o = app().instantiate(pref_Ice, nullptr, kIcePos)) {
            if (Ice* ice = o->get_component<Ice>()) {
                ice->Init();
                ice->Show();
            }
        }
    }
    if (Effect_Manager* fx = effects()) fx->Set_BlurGame();
    // Announced before the play count goes up: a listener that reads the count still sees the
    // previous number, while the log line below shows the new one.
    app().module<Game_Events>().OnRunStart.announce();
    if (sSettings* s = sSettings::instance.get()) {
        s->Increment_PlayCount();
        s->Increment_Session();
        app().log().debug("run: start (run " + std::to_string(s->Get_PlayCount()) + ")");
    }
}

void Game_Controller::End_Game() {
    // A second landing after the end must not offer another continue or count the run twice.
    if (session_end) return;
    if (Input_Controller* in = Input_Controller::instance.get()) in->Set_Ready(false);
    ready = false;
    timer_generation = 0;
    session_end = true;
    // Close to the best, and not yet continued, the player may watch a rewarded video to play
    // on: the second-chance popup offers it, and its answer ends in Continue or GameOver.
    if (!usedContinue && score >= kContinueMinScore && score_best > score) {
        // A run that beat the best does not get here, because Add_Score has already made
        // score_best equal to score. The divisor is above a score that counts up from 0, so it is
        // not zero. A score of 80 against a best of 100 gives 1 - 20/100 = 0.8.
        const float closeness = 1.f - float(score_best - score) / float(score_best);
        if (closeness > kContinueCloseness) {
            app().log().debug("run: " + std::to_string(score) + " of a best of " + std::to_string(score_best) +
                              " earns a continue");
            // When the popup opens, the return below leaves session_end true and ready false,
            // which is the waiting state that Continue and Continue_Declined look for.
            Screen_Flow* ui = Screen_Flow::instance.get();
            // A scene without the popup cannot offer it: the run ends as any other.
            if (ui && ui->Show_SecondChance()) return;
        }
    }
    GameOver();
}

void Game_Controller::Continue() {
    // Only an ended run takes a continue: a video finishing in the menu or mid-run starts nothing.
    if (!session_end) return;
    if (Input_Controller* in = Input_Controller::instance.get()) in->Set_Ready(true);
    // A run that had gone calm plays on where its balls lie.
    For_Each_Ball([](TapBall& b) { b.Wake(); });
    // Cleared while not ready, so the hidden basket asks for no successor.
    Remove_Baskets();
    Remove_Boosters();
    first_basket_generated = false;
    // The spawn schedule begins again, so the first basket and booster come at their opening
    // times. Score, combo and perfect mode carry on from where they were.
    timer_generation = 0;
    first_booster_generated = false;
    ready = true;
    // Clearing this lets End_Game act on the next loss, and usedContinue makes that loss final.
    session_end = false;
    usedContinue = true;
    if (Tutorial* t = tutor()) t->Start_Tutor(false);
}

void Game_Controller::Continue_Declined() {
    // Only a run that is still waiting: not one resumed meanwhile, nor one already over.
    if (session_end && !Is_Ready()) GameOver();
}

void Game_Controller::GameOver() {
    if (Score_Trigger* line = score_line.get()) {
        line->Hide_Line(kLineHideTime);
        line->Hide_TapArea();
        line->Set_Ready(false);
    }
    // The run's number leaves the field with the line: the game-over card shows it.
    if (engine::WorldText* t = tmesh_score.get()) {
        engine::Ref<engine::WorldText> ref(t);
        // A pulse from the last points may still be running, with a delayed return to the resting
        // colour. Left alive, it could bring the number back after this fade.
        app().tweens().kill(engine::key_of(t));
        app()
            .tweens()
            .to_color(
                engine::key_of(t),
                [ref] {
                    const auto* x = ref.get();
                    return x ? x->color : engine::Color{};
                },
                [ref](engine::Color c) {
                    if (auto* x = ref.get()) x->color = c;
                },
                t->color.with_alpha(0), kLineHideTime)
            .ease(engine::Ease::OutCubic);
    }
    // Read before Check_Best, which clears new_best. Both flags are needed: in a run that began
    // with a best of 0, new_best can be set and the score stored, but new_best_passed stays false
    // and no mark is shown.
    new_best_stored = new_best && new_best_passed;
    Check_Best();
    Remove_Baskets();
    // Over for good: the balls left in the field come to rest and the boosters leave, so
    // nothing of the field moves or sounds behind the game-over card.
    Settle_Field();
    if (Slow_Motion* zone = slow_motion.get()) zone->Deactivate();
    Game_Events& events = app().module<Game_Events>();
    events.OnRunEnd.announce(score, Theme_Controller::Current_Look() == Theme::Light);
    // After the statistics have counted the run: its record.
    {
        const Skin_Controller* skins = Skin_Controller::instance.get();
        // Without a skin registry the record still goes out, with an empty ball id.
        const std::string ball_id = skins ? skins->Get_currentSkinID() : std::string();
        events.OnRunRecord.announce(score, perfects_run, ball_id);
    }
    // Every game over is a durability point for the store; one that is not (a change the disk
    // refused still waits) says so.
    if (!app().store().sync()) app().log().debug("store: the game over's sync failed: " + app().store().error());
    if (Tutorial* t = tutor()) t->Stop_Tutor();
    if (Effect_Manager* fx = effects()) fx->Start_Fade();
    // The change of screen waits in a routine, while everything above has been counted and saved
    // at once.
    start_routine(IE_GameOver());
}

engine::Routine Game_Controller::IE_GameOver() {
    co_await engine::WaitSeconds{kGameOverDelay};
    if (Screen_Flow* ui = Screen_Flow::instance.get()) ui->GAME_To_OVER();
    // Start_Game clears this flag, and it is a member because it is read after the delay, when
    // new_best is already false.
    if (new_best_stored) Show_NewBestMark(true);
}

void Game_Controller::Fade_inGameUI(float alpha) {
    engine::CanvasGroup* g = cgroup_inGame.get();
    if (!g) return;
    engine::Ref<engine::CanvasGroup> ref(g);
    app()
        .tweens()
        .to_float(
            engine::key_of(g),
            [ref] {
                const auto* x = ref.get();
                return x ? x->alpha : 0.f;
            },
            [ref](float a) {
                if (auto* x = ref.get()) x->alpha = a;
            },
            alpha, kOverlayFadeTime)
        .ease(engine::Ease::OutCubic);
}

void Game_Controller::Show_inGameUI() { Fade_inGameUI(1.f); }

void Game_Controller::Hide_inGameUI() { Fade_inGameUI(0.f); }

void Game_Controller::HideContainer() {
    // The container is moved away, not deactivated, so its objects stay active. ShowContainer puts
    // it at the origin, which must therefore be its normal place.
    if (engine::Object* c = transContainer.get()) c->set_position(kHiddenContainerPos);
}

void Game_Controller::ShowContainer() {
    if (engine::Object* c = transContainer.get()) c->set_position({0, 0, 0});
}

// ---------------------------------------------------------------- events

void Game_Controller::BallTap_Process(TapBall* _ball, engine::Vec3 tap_pos) {
    if (_ball) _ball->Hit(tap_pos);
    if (Slow_Motion* zone = slow_motion.get()) zone->Stop_SlowMO();
}

void Game_Controller::BallHitGround_Process(TapBall* _ball) {
    // Counted before this ball goes out, so 1 means the last one has landed. With two balls active
    // the first landing takes that ball out and play goes on; a count of 0 changes nothing but the
    // slow motion.
    const int active = Get_ActiveBallCount();
    if (active > 1) {
        if (_ball) _ball->Hit_Out();
    } else if (active == 1) {
        End_Game();
    }
    if (Slow_Motion* zone = slow_motion.get()) zone->Stop_SlowMO();
}

void Game_Controller::BallMultiply_Process(engine::Vec3 pos_newBall) {
    if (TapBall* b = Create_and_Get_Ball(pos_newBall)) b->Force_Up(b->Force_ToPeak(kMultiplyKick, peak_newBall));
    if (Effect_Manager* fx = effects()) fx->Do_SlowMotion(kMultiplySlowAmount, kMultiplySlowTime);
}

void Game_Controller::WrongTap_Process() {
    if (Score_Trigger* line = score_line.get()) line->Show_WrongTap();
}

// The null rim makes the points appear at the ball instead of at a basket.
void Game_Controller::Throw_Process(TapBall* _ball) { Score_Throw(_ball, nullptr); }

// The address of a parameter is good until this call returns, which is enough because Score_Throw
// does not keep the pointer.
void Game_Controller::Basket_Scored(TapBall* _ball, engine::Vec3 rim) { Score_Throw(_ball, &rim); }

void Game_Controller::Score_Throw(TapBall* _ball, const engine::Vec3* rim) {
    // Read before the combo advances, because this throw may be the one that switches perfect mode
    // on. Starting from no combo, throws one to three pay kThrowPoints and the fourth is the first
    // to pay kPerfectThrowPoints.
    const bool in_perfect = perfect_mode;
    const int points = in_perfect ? kPerfectThrowPoints : kThrowPoints;
    Add_Score(points);
    timer_combo = 0;
    in_combo = true;
    count_combo = std::min(count_combo + 1, kMaxCombo);
    Calculate_Combo(count_combo);
    // Without a ball the effect falls back to the origin; when a rim is given this position is not
    // used.
    const engine::Vec3 at = _ball ? _ball->object().position() : engine::Vec3{};
    if (Effect_Manager* fx = effects()) {
        if (rim) fx->Do_RimScoreEffect(points, *rim, Get_PerfectColor());
        else fx->Do_ScoreEffect(points, at, Get_PerfectColor());
        fx->Do_Blur();
    }
    Game_Events& events = app().module<Game_Events>();
    events.OnThrow.announce();
    // The event carries the mode the throw was scored in but the combo that already includes it,
    // so the third throw reports false and 3. A missing ball counts as not clean.
    events.OnBasket.announce(in_perfect, count_combo, _ball && _ball->through_clean);
}

void Game_Controller::CrossLine_Process(engine::Vec3 pos) {
    // A crossing pays points but leaves the combo and its timer as they are.
    const int points = perfect_mode ? kPerfectCrossPoints : kCrossPoints;
    const engine::Color colour = Get_PerfectColor();
    Add_Score(points);
    if (Effect_Manager* fx = effects()) fx->Do_ScoreEffect(points, pos, colour);
    app().module<Game_Events>().OnLineCross.announce();
}

void Game_Controller::WallHit_Process(engine::Object*) { app().module<Game_Events>().OnWallHit.announce(); }

float Game_Controller::Get_TapRadius() { return tap_zone_radius; }

// After a run has ended this stays false even with a new ball waiting, since Init_Game does not
// clear session_end.
bool Game_Controller::waits_for_first_run() const { return !ready && !session_end && ball.get(); }

void Game_Controller::describe(std::vector<Run_Fact>& out) const {
    out.insert(out.end(), {{"score", score},
                           {"best", score_best},
                           {"new_best", new_best},
                           {"new_best_passed", new_best_passed},
                           {"new_best_mark", go_NewBest.get() && go_NewBest->active_self()},
                           {"perfect", perfect_mode},
                           {"combo", count_combo},
                           {"in_combo", in_combo},
                           {"session_end", session_end},
                           {"used_continue", usedContinue},
                           {"tap_radius", tap_zone_radius}});
}

// ---------------------------------------------------------------- every frame

void Game_Controller::update() {
    // Outside a run both clocks stand still, so a combo cannot lapse while a continue is being
    // offered.
    if (!ready) return;
    const float dt = app().time().delta;
    if (in_combo) {
        timer_combo += dt;
        if (timer_combo >= time_perfectCoolDown) {
            in_combo = false;
            // This runs for a lapsed combo of 1 or 2 as well, so OnPerfectLost can be announced
            // without perfect mode having been reached.
            Disable_PerfectMode();
            count_combo = 0;
        }
    }
    timer_generation += dt;
    Check_TimerGeneration();
}

// ---------------------------------------------------------------- scoring

void Game_Controller::Reset_Score() {
    // Clear flags let Update_ScoreBasedPhysics apply its rows again from the first. Until then
    // feel keeps its last values.
    pass_score_0 = pass_score_100 = pass_score_150 = pass_score_200 = false;
    score = 0;
    OnScoreChange.announce(0);
}

void Game_Controller::Add_Score(int s) {
    score += s;
    if (engine::WorldText* t = tmesh_score.get()) t->text = std::to_string(score);
    // The best rises here in memory alone; storing it and announcing OnBestChange wait for
    // Check_Best at the game over.
    if (score > score_best) {
        // Overtaking a best of 0 is not yet a new best; the next point of the run makes it one.
        if (score_best >= 1 && !new_best) new_best = true;
        score_best = score;
    }
    OnScoreChange.announce(score);
    app().module<Game_Events>().OnPointsScore.announce(s);
    Do_Score_Effect();
    // Has to compare with the best from the start of the run, since score_best has just caught up
    // with score.
    Check_NewBestPassed();
    Updat_TapZone(score);
    Update_ScoreBasedPhysics(float(score));
    Update_SlowMotionStage();
    if (score >= 10)
        if (Tutorial* t = tutor()) t->Pass_Tutor();
}

void Game_Controller::Update_SlowMotionStage() {
    Slow_Motion* zone = slow_motion.get();
    // Kept ahead of the zone check so that the tap area is hidden even in a scene without slow
    // motion.
    if (score >= 30 && score <= 39)
        if (Score_Trigger* line = score_line.get()) line->Hide_TapArea();
    if (!zone) return;
    // The gaps between the ranges are deliberate holds: at 25 no branch runs and the stage set at
    // 10 to 19 stays. From 90 on nothing changes any more.
    if (score >= 0 && score <= 9) zone->Set_TutorMode1();
    else if (score >= 10 && score <= 19) zone->Set_TutorMode2();
    else if (score >= 30 && score <= 39) zone->Set_TutorMode3();
    else if (score >= 50 && score <= 59) zone->Set_TutorMode4();
    else if (score >= 80 && score <= 89) zone->Pass();
}

void Game_Controller::Do_Score_Effect() {
    engine::WorldText* t = tmesh_score.get();
    if (!t) return;
    auto& tw = app().tweens();
    engine::Object& o = t->object();
    // Points can come faster than a pulse lasts. Without this, the delayed shrink of the earlier
    // pulse would pull against the new swelling.
    tw.kill(engine::key_of(&o));
    tw.scale(o, kPulseScale, kPulseUpTime).ease(engine::Ease::OutQuint);
    // The delay equals the first tween's length, so the return begins as the swelling ends.
    tw.scale(o, 1.f, kPulseDownTime).delay(kPulseUpTime).ease(engine::Ease::OutQuint);

    // White at night, dark by day: it flashes and settles back to its faint resting colour.
    const engine::Color rest = Score_Rest();
    engine::Ref<engine::WorldText> ref(t);
    auto get = [ref] {
        const auto* x = ref.get();
        return x ? x->color : engine::Color{};
    };
    auto set = [ref](engine::Color c) {
        if (auto* x = ref.get()) x->color = c;
    };
    // The flash scales the resting alpha by a fixed ratio and stops at 1: with a ratio of 3, a
    // rest of 0.2 flashes at 0.6 and a rest of 0.5 at 1. This step keeps the present red, green
    // and blue; the next goes to the full resting colour of the current look.
    tw.to_color(engine::key_of(t), get, set,
                t->color.with_alpha(std::min(1.f, rest.a * (kPulseFlashAlpha / kPulseRestAlpha))), kPulseUpTime);
    tw.to_color(engine::key_of(t), get, set, rest, kPulseDownTime).delay(kPulseUpTime).ease(engine::Ease::OutQuint);
}

engine::Color Game_Controller::Score_Rest() const {
    return Theme_Controller::Current_Look() == Theme::Dark ? color_ScoreDark : color_ScoreLight;
}

void Game_Controller::Check_NewBestPassed() {
    // Fires at most once a run and needs a strictly higher score: with a starting best of 50 it
    // comes at 51. A starting best of 0 gives nothing to pass.
    if (new_best_passed || best_runStart < 1 || score <= best_runStart) return;
    new_best_passed = true;
    if (Effect_Manager* fx = effects()) fx->Do_NewBest();
}

void Game_Controller::Show_NewBestMark(bool on) {
    engine::Object* mark = go_NewBest.get();
    if (!mark) return;
    mark->set_active(on);
    if (!on) return;
    auto& tw = app().tweens();
    // The ribbon pops onto the card as the screen comes in; the burst behind it spreads and fades.
    mark->set_local_scale(engine::Vec3::one() * kMarkPopScale);
    // The mark already has its starting scale and keeps it through kMarkDelay; a tween left from
    // an earlier showing would disturb that.
    tw.kill(engine::key_of(mark));
    tw.scale(*mark, 1.f, kMarkPopSeconds).delay(kMarkDelay).ease(engine::Ease::OutBack);
    if (engine::Object* burst = mark->find_child("burst")) {
        tw.kill(engine::key_of(burst));
        burst->set_local_scale(engine::Vec3::one() * 0.5f);
        tw.scale(*burst, kBurstScale, kBurstSeconds).delay(kMarkDelay).ease(engine::Ease::OutCubic);
        if (auto* g = burst->get_component<engine::Graphic>()) {
            engine::Ref<engine::Graphic> ref(g);
            g->color.a = 1;
            // The fade has the same delay and length as the spread, so the burst is gone just as
            // it reaches its full size.
            tw.to_float(
                  engine::key_of(g),
                  [ref] {
                      const auto* x = ref.get();
                      return x ? x->color.a : 0.f;
                  },
                  [ref](float a) {
                      if (auto* x = ref.get()) x->color.a = a;
                  },
                  0.f, kBurstSeconds)
                .delay(kMarkDelay)
                .ease(engine::Ease::InQuad);
        }
    }
}

void Game_Controller::Add_Combo() {
    // The same step that Score_Throw makes, without points, effects or events.
    timer_combo = 0;
    in_combo = true;
    count_combo = std::min(count_combo + 1, kMaxCombo);
    Calculate_Combo(count_combo);
}

void Game_Controller::Calculate_Combo(int count) {
    // Counts other than 1 to 3 change nothing, so a higher combo keeps what step 3 set. Step 3
    // acts whenever it is given, even if perfect mode is already on.
    switch (count) {
        case 1: Update_BallsCombo(1); break;
        case 2: Update_BallsCombo(2); break;
        case 3:
            Update_BallsCombo(3);
            Enable_PerfectMode();
            break;
        default: break;
    }
}

void Game_Controller::Update_BallsCombo(int combo) {
    For_Each_Ball([combo](TapBall& b) { b.Update_Combo(combo); });
}

void Game_Controller::Enable_PerfectMode() {
    perfect_mode = true;
    // Held at the largest value, because overflowing a signed integer is undefined.
    perfects_run = perfects_run < INT32_MAX ? perfects_run + 1 : perfects_run;
    if (Score_Trigger* line = score_line.get()) line->Set_Line_Color(color_Perfect);
    if (Effect_Manager* fx = effects()) fx->Do_Quake(kQuakeStrength, kQuakeTime);
    app().module<Game_Events>().OnPerfect.announce();
}

void Game_Controller::Disable_PerfectMode() {
    perfect_mode = false;
    // -1 tells the balls that the combo is lost, apart from the steps 1 to 3 that build it.
    Update_BallsCombo(-1);
    if (Score_Trigger* line = score_line.get())
        line->Set_Line_Color(Theme_Controller::Current_Look() == Theme::Dark ? kWhite : kBlack);
    app().module<Game_Events>().OnPerfectLost.announce();
}

// ---------------------------------------------------------------- best score

void Game_Controller::Init_Best() {
    new_best = false;
    // The settings hold the best when they exist; a scene without them reads the store directly.
    // Check_Best writes by the same choice, so the two must stay in step.
    score_best = sSettings::instance ? sSettings::instance->Get_Best() : app().store().get_int(keys::kBest);
    OnBestChange.announce(score_best);
}

void Game_Controller::Check_Best() {
    // The best is written once, at the game over, and not with every point. A run broken off
    // before that leaves the stored value as it was.
    if (!new_best) return;
    new_best = false;
    score_best = score;
    OnBestChange.announce(score);
    if (sSettings* s = sSettings::instance.get()) s->Set_Best(score);
    else app().store().set_int(keys::kBest, score);
}

void Game_Controller::Update_Best(int32_t s) {
    if (engine::Text* t = txt_scoreBest.get()) t->set_text(std::to_string(s));
}

// ---------------------------------------------------------------- ball physics and tap radius

void Game_Controller::Update_ScoreBasedPhysics(float _score) {
    // The flags pair with kPhysicsRows by index, so both must keep the same order and at least
    // these four entries.
    bool* flags[] = {&pass_score_0, &pass_score_100, &pass_score_150, &pass_score_200};
    for (int i = 0; i < 4; ++i) {
        const Physics_Row& row = kPhysicsRows[i];
        // The score has to exceed the row's limit, not just reach it. The break allows one new row
        // per call: if a single gain crossed two limits, the second row would follow with the next
        // points.
        if (_score > float(row.above) && !*flags[i]) {
            feel.ball_maxVelocity = row.max_velocity;
            feel.ball_forceY = row.force_y;
            feel.ball_gravity = row.gravity;
            *flags[i] = true;
            break;
        }
    }
    // Done even when no row changed. This is also how the first ball passes from kFirstFeel to the
    // running feel once points come in.
    Update_BallsPhysics();
}

void Game_Controller::Update_BallsPhysics() {
    For_Each_Ball([this](TapBall& b) { feel.Apply(b); });
}

void Game_Controller::Reset_TapZone() {
    engine::Store& st = app().store();
    tap_zone_radius = st.get_float(keys::kTapRadius);
    // Cleared for each run, so a run can narrow the radius by one step.
    tap_zone_update = false;
    // 0 means the narrowing is over for good; any other value lets it go on.
    tap_zone_update_state = st.get_int(keys::kTapZoneUpdateState);
    // The radius only ever narrows from the first launch's value to the final one. A stored
    // radius outside that (NaN, 0, negative, huge) would let no press knock, or every press
    // knock everything, for good: it reads as where the rule stands (the first value, or the
    // final one once the narrowing is over) and is stored so. A store without the key (from
    // before the rule) keeps its radius of 0.
    const bool in_range = tap_zone_radius >= kTapMinRadius && tap_zone_radius <= sSettings::kFirstTapRadius;
    // NaN fails both comparisons and so counts as out of range, which a test written the other way
    // round could let through.
    if (in_range || !st.has_key(keys::kTapRadius)) return;
    const float fallback = tap_zone_update_state == 0 ? kTapMinRadius : sSettings::kFirstTapRadius;
    std::ostringstream line;
    line << "settings: stored tap radius " << tap_zone_radius << " is outside " << kTapMinRadius << ".."
         << sSettings::kFirstTapRadius << "; using " << fallback;
    app().log().debug(line.str());
    tap_zone_radius = fallback;
    st.set_float(keys::kTapRadius, fallback);
}

void Game_Controller::Updat_TapZone(int) {
    // The argument is ignored and the member score used; Add_Score has updated it by now.
    if (tap_zone_update_state == 0) return;
    engine::Store& st = app().store();
    if (!tap_zone_update) {
        if (score < kTapShrinkScore) return;
        // One step per run, taken at the first points that reach kTapShrinkScore and stored
        // straight away. The maximum stops it at kTapMinRadius.
        tap_zone_radius = std::max(tap_zone_radius - kTapShrinkStep, kTapMinRadius);
        tap_zone_update = true;
        st.set_float(keys::kTapRadius, tap_zone_radius);
    }
    // Reaching this score skips the remaining steps. The stored state of 0 makes later runs leave
    // at the top of this method.
    if (score >= kTapFinalScore) {
        tap_zone_radius = kTapMinRadius;
        tap_zone_update_state = 0;
        st.set_int(keys::kTapZoneUpdateState, 0);
        st.set_float(keys::kTapRadius, kTapMinRadius);
    }
}

// ---------------------------------------------------------------- days of play

void Game_Controller::Check_Days() {
    engine::Store& st = app().store();
    const engine::DateTime now = app().clock().now();
    // A missing or unreadable reference reads as the earliest time there is.
    const engine::DateTime last = engine::parse_date_time(st.get_text(keys::kLastPlayTime));
    // Integer division counts full days since the stored moment, not changes of date: 23 hours
    // give 0 and 47 hours give 1.
    const int64_t days = engine::seconds_between(last, now) / kDaySeconds;
    // Less than a day, or a clock set back, leaves the stored time alone, so the hours go on
    // adding up towards the next day.
    if (days <= 0) return;
    st.set_text(keys::kLastPlayTime, engine::format_date_time(now));
    // True for exactly one day since the last stored time. A longer gap gives false, and so does a
    // missing reference, because it reads as very long ago.
    app().module<Game_Events>().OnNewDay.announce(days == 1);
}

// ---------------------------------------------------------------- spawning

void Game_Controller::Check_TimerGeneration() {
    // This makes just the opening basket of a run or of a continue.
    if (!first_basket_generated && timer_generation >= kFirstBasketTime) {
        Generate_Basket();
        first_basket_generated = true;
    }
    if (!first_booster_generated) {
        if (timer_generation < kFirstBoosterTime) return;
        Generate_Booster();
        // The first basket waits on this same timer, so the reset would also restart its wait if
        // it had not come yet.
        timer_generation = 0;
        first_booster_generated = true;
    }
    if (timer_generation >= kBoosterInterval) {
        if (Get_ActiveBallCount() <= kBoosterMaxBalls) Generate_Booster();
        // Reset even when too many balls are in play: that booster is skipped, not put off until a
        // ball is lost.
        timer_generation = 0;
    }
}

void Game_Controller::Generate_Booster() {
    engine::Object* o = pref_Multiplier.empty() ? nullptr : app().instantiate(pref_Multiplier, Container());
    if (!o) return;
    engine::Vec3 p{};
    // Without an area the booster stays at the origin.
    if (const RectGizmo* area = rect_BoostArea.get()) {
        const auto pts = area->Get_Points();
        engine::Random& rnd = app().random();
        // Points 0 and 2 are opposite corners, so between them they give the whole range on both
        // axes.
        p.x = rnd.range(pts[0].x, pts[2].x);
        p.y = rnd.range(pts[0].y, pts[2].y);
        p = Clear_Of_Rims(p);
    }
    o->set_position(p);
}

engine::Vec3 Game_Controller::Clear_Of_Rims(engine::Vec3 p) const {
    engine::Object* c = Container();
    const RectGizmo* area = rect_BoostArea.get();
    // With no container or no area there is nothing to measure against, and the point comes back
    // unchanged.
    if (!c || !area) return p;
    struct Rim {
        engine::Vec2 a, b;
    };
    std::vector<Rim> rims;
    for (engine::Object* ch : c->children()) {
        if (ch->is_destroying()) continue;
        const Basket* b = ch->get_component<Basket>();
        // A rim is taken as the segment between the basket's two colliders; a basket lacking
        // either one is passed over.
        if (b && b->coll_a && b->coll_b)
            rims.push_back({b->coll_a->object().position().xy(), b->coll_b->object().position().xy()});
    }
    if (rims.empty()) return p;
    auto clearance = [&](engine::Vec2 q) {
        float least = std::numeric_limits<float>::infinity();
        for (const Rim& r : rims) {
            const engine::Vec2 ab = r.b - r.a;
            const float len2 = ab.x * ab.x + ab.y * ab.y;
            // Finds the nearest point on the rim by projecting q and clamping to the ends. For a
            // rim from (0,0) to (2,0) and q at (3,1), t is 6/4, clamped to 1, so the distance is
            // to (2,0), about 1.41. A rim of no length uses its first end.
            const float t = len2 > 0 ? std::clamp(((q - r.a).x * ab.x + (q - r.a).y * ab.y) / len2, 0.f, 1.f) : 0.f;
            least = std::min(least, (q - (r.a + ab * t)).length());
        }
        return least;
    };
    const auto pts = area->Get_Points();
    // The corners may come in either order, so they are sorted; otherwise the inside test could
    // refuse every spot.
    const float x0 = std::min(pts[0].x, pts[2].x), x1 = std::max(pts[0].x, pts[2].x);
    const float y0 = std::min(pts[0].y, pts[2].y), y1 = std::max(pts[0].y, pts[2].y);
    auto inside = [&](engine::Vec2 q) { return q.x >= x0 && q.x <= x1 && q.y >= y0 && q.y <= y1; };
    // The drawn spot first, then its mirror (the baskets stand on one wall at a time), then
    // either side of each rim at the drawn x and at the mirror's.
    std::vector<engine::Vec2> spots{p.xy(), {-p.x, p.y}};
    // Four more spots for each rim, so one rim makes six in all. The extra one per cent keeps
    // rounding from failing the clearance test. A slanted rim can still come too close, so these
    // spots are measured like the others.
    for (const Rim& r : rims)
        for (float x : {p.x, -p.x})
            for (float side : {1.f, -1.f}) spots.push_back({x, r.a.y + side * kBoosterRimClearance * 1.01f});
    engine::Vec2 best = p.xy();
    // Below any real distance, so the first spot inside the area replaces it.
    float best_clear = -1;
    for (engine::Vec2 q : spots) {
        if (!inside(q)) continue;
        const float d = clearance(q);
        // The first spot that is clear wins, which is why a drawn point with enough room is not
        // moved.
        if (d >= kBoosterRimClearance) return {q.x, q.y, p.z};
        if (d > best_clear) best_clear = d, best = q;
    }
    // With no clear spot, the inside spot farthest from the rims is used. If none lies inside, the
    // point is returned as it came.
    return {best.x, best.y, p.z};
}

void Game_Controller::Clear_Boosters_Of_Rims(engine::Vec3) {
    // The announced position is not needed, since Clear_Of_Rims measures against every rim in the
    // container.
    engine::Object* c = Container();
    if (!c) return;
    // Handles first: moving a booster leaves the container's children as they are, but the
    // list is read whole before any of them moves.
    std::vector<engine::Ref<Ball_Multiplier>> tokens;
    for (engine::Object* ch : c->children())
        if (!ch->is_destroying())
            if (Ball_Multiplier* m = ch->get_component<Ball_Multiplier>(); m && !m->Is_Leaving())
                tokens.emplace_back(m);
    for (auto& m : tokens) {
        Ball_Multiplier* x = m.get();
        if (!x) continue;
        engine::Object& o = x->object();
        const engine::Vec3 p = o.position();
        const engine::Vec3 q = Clear_Of_Rims(p);
        // An untouched point comes back with the very same numbers, so the exact comparison is
        // enough to leave boosters with room where they are.
        if (q.x != p.x || q.y != p.y) o.set_position(q);
    }
}

void Game_Controller::Remove_Baskets() {
    engine::Object* c = Container();
    if (!c) return;
    // Gathered before any is hidden, so whatever Hide does to the container's children cannot
    // upset the walk. The handles are checked again in case a basket has gone by its turn.
    std::vector<engine::Ref<Basket>> baskets;
    for (engine::Object* ch : c->children())
        if (Basket* b = ch->get_component<Basket>()) baskets.emplace_back(b);
    for (auto& b : baskets)
        if (Basket* x = b.get()) x->Hide();
}

void Game_Controller::Remove_Boosters() {
    engine::Object* c = Container();
    if (!c) return;
    // Boosters that are already leaving are taken too, unlike in Clear_Boosters_Of_Rims.
    std::vector<engine::Ref<Ball_Multiplier>> tokens;
    for (engine::Object* ch : c->children())
        if (Ball_Multiplier* m = ch->get_component<Ball_Multiplier>()) tokens.emplace_back(m);
    for (auto& m : tokens)
        if (Ball_Multiplier* x = m.get()) x->Hide();
}

}  // namespace rimshot
