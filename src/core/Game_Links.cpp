/*
 * Announces each requested action on Link_Events first, then hands it to whatever serves it. Where
 * that is a manager instance and none is alive, the announcement is the only effect.
 */
#include "core/Game_Links.h"

#include "engine/object.h"
#include "feedback/AudioManager.h"
#include "feedback/Effect_Manager.h"
#include "playfield/Ice.h"
#include "progression/Challange_System.h"
#include "themes/Theme_Controller.h"

namespace rimshot::links {

Link_Events& events(engine::App& app) { return app.module<Link_Events>(); }

void play_sound(engine::App& app, int slot, float volume) {
    events(app).OnSound.announce(slot, volume);
    if (AudioManager* am = AudioManager::instance.get()) am->_Play(slot, volume);
}

Theme current_theme(engine::App& app) {
    (void)app;
    // The look is held globally, so app plays no part.
    return current_look();
}

void count_hit_ball(engine::App& app) {
    events(app).OnHitBall.announce();
    if (Challange_System* stats = Challange_System::instance.get()) stats->Calc_hitBall();
}

void break_ice(engine::App& app, engine::Object* ice) {
    // Listeners hear of the block before it is destroyed here; a null ice is announced too, then
    // ignored.
    events(app).OnBreakIce.announce(ice);
    // The block shatters itself; an object tagged "Ice" without a block simply goes.
    if (Ice* block = ice ? ice->get_component<Ice>() : nullptr) block->Destroy();
    else if (ice) app.destroy(ice);
}

void tap_effect(engine::App& app, engine::Vec3 pos) {
    events(app).OnTapEffect.announce(pos);
    if (Effect_Manager* em = Effect_Manager::instance.get()) em->Do_TapEffect(pos);
}

}  // namespace rimshot::links
