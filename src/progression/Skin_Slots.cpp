/*
 * Makes a single pass over the buttons, taking each icon from the skin registry and hooking the
 * button's unlock to its paired challenge's goal signal.
 */
#include "progression/Skin_Slots.h"

#include "progression/Challange.h"
#include "progression/Challange_System.h"
#include "progression/Skin_Controller.h"
#include "progression/Skin_UI.h"

namespace rimshot {

void Skin_Slots::on_start() {
    if (wire_slots) Wire_Slots();
}

void Skin_Slots::Wire_Slots() {
    // Wiring twice would unlock and count every skin twice per goal.
    if (wired_) return;
    wired_ = true;
    Challange_System* stats = Challange_System::instance.get();
    const Skin_Controller* reg = Skin_Controller::instance.get();
    for (size_t i = 0; i < arr_skin_ui.size(); ++i) {
        Skin_UI* ui = arr_skin_ui[i].get();
        // The button array sets the length: with 3 buttons and 2 challenges, slot 2 gets null
        // here, so it can receive an icon but no unlock.
        Challange* ch = i < arr_skin_challange.size() ? arr_skin_challange[i].get() : nullptr;
        if (ui && reg)
            if (const Skin_Controller::Skin* skin = reg->Get_Skin(ui->ID_skin)) ui->Set_Data(skin->sp_skinUI);
        if (!ch) continue;
        if (stats) stats->Register(ch);
        if (ui) ch->OnGoalReach.add(ui, &Skin_UI::Unlock_Skin);
    }
}

}  // namespace rimshot
