#pragma once
// The keeper of the current look. It loads the stored look when the screen flow asks (half a
// second after start), switches between night and day on the menu's button, stores every
// switch at once and tells every themed element through OnThemeChange.
#include "game/Theme.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace rimshot {

class Theme_Controller : public engine::Component {
public:
    /// What a subscriber is called with: the new look.
    using DelThemeChange = void(Theme);

    /// The first live controller; a later one leaves it in charge.
    static inline engine::Ref<Theme_Controller> instance;

    /// The current look; 0 (neither Dark nor Light) until Init has run.
    Theme theme = static_cast<Theme>(0);
    /// Announced with the new look after Init and after every switch.
    engine::Signal<Theme> OnThemeChange;

    void on_create() override;

    /// Loads the stored look (a stored value that is no look is mended to the dark one) and
    /// brings every subscriber up to date. Called once by the screen flow's late start.
    void Init();
    /// Night ↔ day: negates the look, stores it and announces it. Before Init it does
    /// nothing: the look stays unloaded and the stored look is kept.
    void Switch_Theme();
    Theme Get_CurrentTheme() const { return theme; }

    /// The look to draw with now, for readers that pick a variant when they act: the live
    /// controller's look, or 0 (styled by nobody) before it has loaded or without a controller.
    static Theme Current_Look();

private:
    int Stored_Theme() const;
    void Store_Theme(Theme t);
};

}  // namespace rimshot
