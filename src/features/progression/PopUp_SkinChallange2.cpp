/*
 * Shows one skin's icon and one challenge's task, with the popup's life tied to its close: OK
 * hides it, and the close announcement destroys the object it sits on.
 */
#include "features/progression/PopUp_SkinChallange2.h"

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "features/progression/Challange.h"
#include "features/progression/Skin_UI.h"

namespace rimshot {

void PopUp_SkinChallange2::on_start() {
    if (wired_) return;
    wired_ = true;
    On_Click(btn_OK, [this] { Hide(); });
    // Made for one showing: once closed it goes.
    OnPopUpClose.add([this] { app().destroy(&object()); }, this);
}

std::vector<engine::Button*> PopUp_SkinChallange2::Buttons() const { return {btn_OK.get()}; }

void PopUp_SkinChallange2::Show(Skin_UI* skin_ui, Challange* challange) {
    Show_Base();
    // A null button or challenge leaves the icon or the text as the template had it.
    if (engine::Image* i = img_skin.get(); i && skin_ui) i->sprite = skin_ui->Get_Sprite();
    if (engine::Text* t = txt_info.get(); t && challange) t->set_text(challange->Get_Info());
}

void PopUp_SkinChallange2::Hide() { Hide_Base(); }

}  // namespace rimshot
