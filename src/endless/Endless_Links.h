#pragma once
// The calls the endless mode and the play field make into other subsystems, each wired in one
// place: screen effects, statistics, the slow-motion zone, the tutorial, the screen flow, the
// rewards hub, skins and the current look. Every call is also announced on the application's
// Endless_Events, so tests and tools can follow what the run asked for, in order, whoever
// serves it (and where no subsystem serves a call, the announcement is all that happens).
#include <string>
#include <vector>

#include "core/Theme.h"
#include "engine/app.h"
#include "engine/math.h"
#include "engine/signal.h"

namespace rimshot {
class Game_Controller;
class Slow_Motion;
}  // namespace rimshot

namespace rimshot::endless_links {

/// One outward call: the operation's name as the serving class writes it and its numbers.
struct Link_Call {
    std::string name;
    std::vector<float> args;
};

/// Announcements of the calls below, one set per application (made on first use).
class Endless_Events : public engine::Module {
public:
    explicit Endless_Events(engine::App&) {}
    engine::Signal<const Link_Call&> OnCall;
};

/// The application's announcements.
Endless_Events& events(engine::App& app);

// ---- screen effects
void Set_BlurMenu(engine::App& app);
void Set_BlurGame(engine::App& app);
void Stop_Fade(engine::App& app);
void Start_Fade(engine::App& app);
void Do_SlowMotion(engine::App& app, float amount, float seconds);
void Do_ScoreEffect(engine::App& app, int points, engine::Vec3 pos, engine::Color color);
void Do_Blur(engine::App& app);
void Do_Quake(engine::App& app, float strength, float seconds);

// ---- statistics
void Calc_Play(engine::App& app);
void Calc_Points(engine::App& app, int points);
void Calc_Throw(engine::App& app);
void Calc_Perfect(engine::App& app);
void Calc_CrossLine(engine::App& app);
void Calc_hitWall(engine::App& app);
void Reset_Perfect(engine::App& app);
void Reset_Points(engine::App& app);
void Calc_EndScore(engine::App& app, int score);
void Calc_DayNight(engine::App& app);
void Force_Save(engine::App& app);
void Calc_Day(engine::App& app);
void Calc_Day_Raw(engine::App& app);
void Reset_Days(engine::App& app);

// ---- the slow-motion zone of the controller (may be absent)
void Set_TutorMode(engine::App& app, Slow_Motion* zone, int mode);  ///< mode 1..4
void Pass(engine::App& app, Slow_Motion* zone);
void Activate(engine::App& app, Slow_Motion* zone);
void Deactivate(engine::App& app, Slow_Motion* zone);
void Stop_SlowMO(engine::App& app, Slow_Motion* zone);

// ---- the tutorial
void Start_Tutor(engine::App& app, bool first);
void Stop_Tutor(engine::App& app);
void Pass_Tutor(engine::App& app);

// ---- the screen flow and the rewards hub
/// Asks for the second-chance popup; false when there is no popup to show it (the caller then
/// ends the run at once, so that every run ends).
bool Show_SecondChance(engine::App& app);
void GAME_To_OVER(engine::App& app);
/// Subscribes the controller's waiting-ball refresh to skin changes, and its continue to the
/// end of a rewarded video (each wherever those lists are served).
void Subscribe_Controller(engine::App& app, Game_Controller& gc);

// ---- skins and looks
/// Template name of the current skin's ball ("" when no skin registry runs).
std::string current_ball_template(engine::App& app);
/// The look in force: the theme controller's once it has loaded one, otherwise the stored
/// look (so that nothing is styled for "no look" before the screen flow loads it).
Theme current_theme(engine::App& app);

}  // namespace rimshot::endless_links
