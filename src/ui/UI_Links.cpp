/*
 * Forwards requests of the screen flow to the singletons that serve them and raises a matching
 * signal. The signal goes out before the singleton is looked up, so listeners hear the request
 * even when no manager exists; the call then does nothing more. The skin count and the rated flag
 * raise no signal and fall back to zero and false. The rating, privacy and popup requests consist
 * here of the signal alone.
 */
#include "ui/UI_Links.h"

#include "core/sSettings.h"
#include "feedback/AudioManager.h"
#include "progression/Challange_System.h"
#include "themes/Theme_Controller.h"

namespace rimshot::ui_links {

UI_Link_Events& events(engine::App& app) { return app.module<UI_Link_Events>(); }

void play_click(engine::App& app, float volume) {
    events(app).OnClick.announce(volume);
    if (AudioManager* am = AudioManager::instance.get()) am->_Play_UI(volume);
}

void theme_init(engine::App& app) {
    events(app).OnThemeInit.announce();
    if (Theme_Controller* tc = Theme_Controller::instance.get()) tc->Init();
}

void theme_switch(engine::App& app) {
    events(app).OnThemeSwitch.announce();
    if (Theme_Controller* tc = Theme_Controller::instance.get()) tc->Switch_Theme();
}

int unlocked_skins(engine::App& app) {
    (void)app;
    const Challange_System* cs = Challange_System::instance.get();
    return cs ? cs->Get_UnlockSkinCount() : 0;
}

bool is_rated(engine::App& app) {
    (void)app;
    const sSettings* s = sSettings::instance.get();
    return s && s->Is_Rated();
}

bool ready_to_rate(engine::App& app) {
    (void)app;
    // Until the rating timer exists, the prompt is never due.
    return false;
}

void show_rate(engine::App& app) { events(app).OnRatePrompt.announce(); }

void to_privacy(engine::App& app) { events(app).OnPrivacy.announce(); }

void show_second_chance(engine::App& app) { events(app).OnSecondChance.announce(); }

void show_levels_info(engine::App& app, int unlocked) { events(app).OnLevelsInfo.announce(unlocked); }

}  // namespace rimshot::ui_links
