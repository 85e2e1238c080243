#pragma once
// The calls the screen flow makes into the sound manager, the look, the statistics, the
// rating and links, and the popups, each wired in this one place. Every call is also
// announced on the application's UI_Link_Events, so tests and tools can see what the flow
// asked for whoever serves it.
#include "engine/app.h"
#include "engine/signal.h"

namespace rimshot::ui_links {

/// Announcements of the calls below, one set per application (made on first use).
class UI_Link_Events : public engine::Module {
public:
    explicit UI_Link_Events(engine::App&) {}
    engine::Signal<float> OnClick;      ///< the interface click, with its volume
    engine::Signal<> OnThemeInit;
    engine::Signal<> OnThemeSwitch;
    engine::Signal<> OnPrivacy;
    engine::Signal<> OnRatePrompt;
    engine::Signal<> OnSecondChance;
    engine::Signal<int> OnLevelsInfo;   ///< the number of unlocked skins it was shown with
};

/// The application's announcements.
UI_Link_Events& events(engine::App& app);

/// The interface click at `volume` (0..1), through the master volume like every sound.
void play_click(engine::App& app, float volume);
/// Every themed element takes the stored look.
void theme_init(engine::App& app);
/// Switches between the light and the dark look.
void theme_switch(engine::App& app);
/// Skins unlocked through challenges.
int unlocked_skins(engine::App& app);
/// The player has rated the game.
bool is_rated(engine::App& app);
/// A day has passed since the rating timer started; when it answers true it starts again.
bool ready_to_rate(engine::App& app);
/// Opens the rating prompt.
void show_rate(engine::App& app);
/// Opens the privacy page.
void to_privacy(engine::App& app);
/// Opens the second-chance popup.
void show_second_chance(engine::App& app);
/// Opens the popup that tells how many skins the levels still wait for.
void show_levels_info(engine::App& app, int unlocked);

}  // namespace rimshot::ui_links
