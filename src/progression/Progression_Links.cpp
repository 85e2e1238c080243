#include "progression/Progression_Links.h"

#include "progression/Skin_Controller.h"
#include "progression/Skin_UI.h"

namespace rimshot::progression_links {

void select_skin(engine::App& app, Skin_UI& skin_ui) {
    (void)app;
    // An unlocked skin becomes current straight away; a locked one stays as it is (no
    // challenge popup is shown and no skin change is announced).
    Skin_Controller* reg = Skin_Controller::instance.get();
    if (!reg || reg->Is_Locked(skin_ui.ID_skin)) return;
    reg->Set_currentSkin(skin_ui.ID_skin);
}

}  // namespace rimshot::progression_links
