#include "features/rewards/PopUp_Privacy.h"

#include "engine/ui/ui.h"
#include "screens/UI_Controller.h"

namespace rimshot {

void PopUp_Privacy::on_start() {
    On_Click(btnClose, [this] { Hide(); });
}

void PopUp_Privacy::Show() {
    if (UI_Controller* ui = UI_Controller::instance.get()) ui->Show_PP_Canvas();
    Show_Base();
}

void PopUp_Privacy::Hide() { Hide_Base(); }

}  // namespace rimshot
