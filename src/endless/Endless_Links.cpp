/*
 * Forwards requests from the endless mode to the managers that carry them out, and announces the
 * requests as it does so. Each forwarding function first sends a Link_Call through the
 * application's Endless_Events and then calls its manager, if there is one. A missing manager or
 * zone therefore leaves the announcement in place and skips only the effect. The functions keep no
 * state of their own; they look the managers up through their shared instances on each call. The
 * skin and look queries at the end, like the skin subscription, announce nothing.
 */
#include "endless/Endless_Links.h"

#include <utility>

#include "core/Game_Links.h"
#include "endless/Game_Controller.h"
#include "feedback/Effect_Manager.h"
#include "progression/Challange_System.h"
#include "progression/Skin_Controller.h"
#include "themes/Theme_Controller.h"
#include "tutorial/Slow_Motion.h"
#include "tutorial/Tutor_Controller.h"
#include "ui/UI_Controller.h"

namespace rimshot::endless_links {

namespace {

// Listeners get a reference to a temporary Link_Call, so one that wants to keep the call must copy
// it. Both arguments are taken by value and moved in, which spares a second copy of the string and
// the numbers.
void announce(engine::App& app, std::string name, std::vector<float> args = {}) {
    events(app).OnCall.announce(Link_Call{std::move(name), std::move(args)});
}

// The managers, when they run.
Challange_System* stats() { return Challange_System::instance.get(); }
// May return nullptr. The pointer is fetched for one call and not stored, so a manager that
// appears or goes away between two calls is noticed.
Effect_Manager* effects() { return Effect_Manager::instance.get(); }
Tutor_Controller* tutor() { return Tutor_Controller::instance.get(); }

}  // namespace

Endless_Events& events(engine::App& app) { return app.module<Endless_Events>(); }

// ---------------------------------------------------------------- screen effects

void Set_BlurMenu(engine::App& app) {
    // The announcement comes before the manager's work, here and in the functions below, so a call
    // that the manager makes in turn through these functions is announced after the one that
    // caused it.
    announce(app, "Set_BlurMenu");
    if (auto* e = effects()) e->Set_BlurMenu();
}
void Set_BlurGame(engine::App& app) {
    announce(app, "Set_BlurGame");
    if (auto* e = effects()) e->Set_BlurGame();
}
void Stop_Fade(engine::App& app) {
    announce(app, "Stop_Fade");
    if (auto* e = effects()) e->Stop_Fade();
}
void Start_Fade(engine::App& app) {
    announce(app, "Start_Fade");
    if (auto* e = effects()) e->Start_Fade();
}
void Do_SlowMotion(engine::App& app, float amount, float seconds) {
    announce(app, "Do_SlowMotion", {amount, seconds});
    if (auto* e = effects()) e->Do_SlowMotion(amount, seconds);
}
void Do_ScoreEffect(engine::App& app, int points, engine::Vec3 pos, engine::Color c) {
    // Seven numbers in this order: points, x, y, then red, green, blue and alpha. The depth pos.z
    // is left out of the announcement, but the manager still gets the full position.
    announce(app, "Do_ScoreEffect", {float(points), pos.x, pos.y, c.r, c.g, c.b, c.a});
    if (auto* e = effects()) e->Do_ScoreEffect(points, pos, c);
}
void Do_Blur(engine::App& app) {
    announce(app, "Do_Blur");
    if (auto* e = effects()) e->Do_Blur();
}
void Do_Quake(engine::App& app, float strength, float seconds) {
    announce(app, "Do_Quake", {strength, seconds});
    if (auto* e = effects()) e->Do_Quake(strength, seconds);
}

// ---------------------------------------------------------------- statistics

void Calc_Play(engine::App& app) {
    announce(app, "Calc_Play");
    if (auto* s = stats()) s->Calc_Play();
}
void Calc_Points(engine::App& app, int points) {
    // Numbers travel as float, which holds whole numbers exactly up to 16,777,216; the manager
    // below receives the original int.
    announce(app, "Calc_Points", {float(points)});
    if (auto* s = stats()) s->Calc_Points(points);
}
void Calc_Throw(engine::App& app) {
    announce(app, "Calc_Throw");
    if (auto* s = stats()) s->Calc_Throw();
}
void Calc_Perfect(engine::App& app) {
    announce(app, "Calc_Perfect");
    if (auto* s = stats()) s->Calc_Perfect();
}
void Calc_CrossLine(engine::App& app) {
    announce(app, "Calc_CrossLine");
    if (auto* s = stats()) s->Calc_CrossLine();
}
void Calc_hitWall(engine::App& app) {
    announce(app, "Calc_hitWall");
    if (auto* s = stats()) s->Calc_hitWall();
}
void Reset_Perfect(engine::App& app) {
    announce(app, "Reset_Perfect");
    if (auto* s = stats()) s->Reset_Perfect();
}
void Reset_Points(engine::App& app) {
    announce(app, "Reset_Points");
    if (auto* s = stats()) s->Reset_Points();
}
void Calc_EndScore(engine::App& app, int score) {
    announce(app, "Calc_EndScore", {float(score)});
    if (auto* s = stats()) s->Calc_EndScore(score);
}
void Calc_DayNight(engine::App& app) {
    announce(app, "Calc_DayNight");
    if (auto* s = stats()) s->Calc_DayNight();
}
void Force_Save(engine::App& app) {
    announce(app, "Force_Save");
    if (auto* s = stats()) s->Force_Save();
}
void Calc_Day(engine::App& app) {
    announce(app, "Calc_Day");
    if (auto* s = stats()) s->Calc_Day();
}
void Calc_Day_Raw(engine::App& app) {
    announce(app, "Calc_Day_Raw");
    if (auto* s = stats()) s->Calc_Day_Raw();
}
void Reset_Days(engine::App& app) {
    announce(app, "Reset_Days");
    if (auto* s = stats()) s->Reset_Days();
}

// ---------------------------------------------------------------- slow-motion zone

void Set_TutorMode(engine::App& app, Slow_Motion* zone, int mode) {
    // The mode becomes part of the name and not an argument: mode 3 is announced as
    // "Set_TutorMode3" with an empty list. This happens before the checks, so a null zone or a
    // mode outside 1..4 is announced too and then changes nothing.
    announce(app, "Set_TutorMode" + std::to_string(mode));
    if (!zone) return;
    switch (mode) {
        case 1: zone->Set_TutorMode1(); break;
        case 2: zone->Set_TutorMode2(); break;
        case 3: zone->Set_TutorMode3(); break;
        case 4: zone->Set_TutorMode4(); break;
        default: break;
    }
}
void Pass(engine::App& app, Slow_Motion* zone) {
    // Here the caller supplies the zone, so there is no lookup; a null zone is allowed and ends
    // the call after the announcement.
    announce(app, "Pass");
    if (zone) zone->Pass();
}
void Activate(engine::App& app, Slow_Motion* zone) {
    announce(app, "Activate");
    if (zone) zone->Activate();
}
void Deactivate(engine::App& app, Slow_Motion* zone) {
    announce(app, "Deactivate");
    if (zone) zone->Deactivate();
}
void Stop_SlowMO(engine::App& app, Slow_Motion* zone) {
    announce(app, "Stop_SlowMO");
    if (zone) zone->Stop_SlowMO();
}

// ---------------------------------------------------------------- tutorial

void Start_Tutor(engine::App& app, bool first) {
    // The flag is sent as 1 for a first tutorial and 0 otherwise, since a Link_Call carries only
    // numbers.
    announce(app, "Start_Tutor", {first ? 1.f : 0.f});
    if (auto* t = tutor()) t->Start_Tutor(first);
}
void Stop_Tutor(engine::App& app) {
    announce(app, "Stop_Tutor");
    if (auto* t = tutor()) t->Stop_Tutor();
}
void Pass_Tutor(engine::App& app) {
    announce(app, "Pass_Tutor");
    if (auto* t = tutor()) t->Pass_Tutor();
}

// ---------------------------------------------------------------- screen flow and rewards

bool Show_SecondChance(engine::App& app) {
    announce(app, "Show_SecondChance");
    // No popup offers the continue: with nothing to show, the run ends at once.
    return false;
}

void GAME_To_OVER(engine::App& app) {
    announce(app, "GAME_To_OVER");
    if (UI_Controller* ui = UI_Controller::instance.get()) ui->GAME_To_OVER();
}

void Subscribe_Controller(engine::App& app, Game_Controller& gc) {
    (void)app;
    // Without a screen controller at this moment nothing is subscribed, and it is not tried again
    // later; the caller has to come after the screen controller is made.
    if (UI_Controller* ui = UI_Controller::instance.get()) ui->OnSkinChange.add(&gc, &Game_Controller::Update_FirstBall);
    // Only the skin change is subscribed: no rewards hub announces a finished video that
    // would resume the run.
}

// ---------------------------------------------------------------- skins and looks

std::string current_ball_template(engine::App& app) {
    (void)app;
    // An empty result means there is no template to instantiate, so callers have to test for it
    // before making a ball.
    const Skin_Controller* skins = Skin_Controller::instance.get();
    return skins ? skins->currentSkin.pref_Ball : std::string();
}

Theme current_theme(engine::App& app) {
    if (const Theme_Controller* tc = Theme_Controller::instance.get())
        if (tc->theme == Theme::Dark || tc->theme == Theme::Light) return tc->theme;
    // Reached when there is no theme controller or its theme is neither of the two looks, as
    // before it has loaded one.
    return links::current_theme(app);
}

}  // namespace rimshot::endless_links
