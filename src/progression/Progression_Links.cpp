#include "progression/Progression_Links.h"

#include "progression/Skin_Controller.h"
#include "progression/Skin_UI.h"

namespace rimshot::progression_links {

void select_skin(engine::App& app, Skin_UI& skin_ui) {
    (void)app;
    // Until the skins screen takes the click (with its challenge popup for locked skins and
    // its skin-change announcement), an unlocked skin becomes current straight away, as the
    // screen would make it; a locked one stays as it is.
    Skin_Controller* reg = Skin_Controller::instance.get();
    if (!reg || reg->Is_Locked(skin_ui.ID_skin)) return;
    reg->Set_currentSkin(skin_ui.ID_skin);
}

}  // namespace rimshot::progression_links
