#pragma once
// The calls the core and the ball make into subsystems that are wired in one place each: the
// sound manager, the statistics, the current look, the ice block and the tap effect. Every
// call is also announced on the application's Link_Events, so tests and tools can watch what
// the play field asked for without knowing who serves it.
#include "core/Theme.h"
#include "engine/app.h"
#include "engine/math.h"
#include "engine/signal.h"

namespace engine {
class Object;
}

namespace rimshot::links {

/// Announcements of the calls below, one set per application (made on first use).
class Link_Events : public engine::Module {
public:
    explicit Link_Events(engine::App&) {}
    engine::Signal<int, float> OnSound;           ///< slot, volume
    engine::Signal<> OnHitBall;
    engine::Signal<engine::Object*> OnBreakIce;   ///< the ice block's object
    engine::Signal<engine::Vec3> OnTapEffect;     ///< world point of the press
};

/// The application's link announcements.
Link_Events& events(engine::App& app);

/// Plays a sound slot of the sound manager at a volume 0..1.
void play_sound(engine::App& app, int slot, float volume);
/// The look in force now.
Theme current_theme(engine::App& app);
/// Counts one knocked ball in the statistics.
void count_hit_ball(engine::App& app);
/// Breaks the ice block whose object the ball hit.
void break_ice(engine::App& app, engine::Object* ice);
/// Shows the tap effect at a world point.
void tap_effect(engine::App& app, engine::Vec3 pos);

}  // namespace rimshot::links
