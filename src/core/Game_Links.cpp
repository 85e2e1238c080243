#include "core/Game_Links.h"

#include "core/Sound_Pool.h"
#include "core/sSettings.h"
#include "engine/object.h"

namespace rimshot::links {

Link_Events& events(engine::App& app) { return app.module<Link_Events>(); }

void play_sound(engine::App& app, int slot, float volume) {
    events(app).OnSound.announce(slot, volume);
    if (Sound_Pool* pool = Sound_Pool::instance.get()) pool->Play(slot, volume);
}

Theme current_theme(engine::App& app) {
    (void)app;
    // The stored look is what the theme controller loads and keeps in step.
    const sSettings* s = sSettings::instance.get();
    if (s && s->Get_Theme() == static_cast<int>(Theme::Light))
        return Theme::Light;
    return Theme::Dark;
}

void count_hit_ball(engine::App& app) {
    // Nothing keeps statistics until the progression subsystem joins; the announcement is the
    // whole effect for now.
    events(app).OnHitBall.announce();
}

void break_ice(engine::App& app, engine::Object* ice) {
    events(app).OnBreakIce.announce(ice);
    // Without the ice block's own shattering, the block simply goes.
    if (ice) app.destroy(ice);
}

void tap_effect(engine::App& app, engine::Vec3 pos) { events(app).OnTapEffect.announce(pos); }

}  // namespace rimshot::links
