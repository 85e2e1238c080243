/*
 * Wires the close button once at start; showing asks the flow for its popup canvas before the base
 * show.
 */
#include "features/rewards/PopUp_Privacy.h"

#include "engine/ui/ui.h"
#include "game/Screen_Flow.h"

namespace rimshot {

void PopUp_Privacy::on_start() {
    On_Click(btnClose, [this] { Hide(); });
}

void PopUp_Privacy::Show() {
    if (Screen_Flow* flow = Screen_Flow::instance.get()) flow->Show_PP_Canvas();
    Show_Base();
}

void PopUp_Privacy::Hide() { Hide_Base(); }

}  // namespace rimshot
