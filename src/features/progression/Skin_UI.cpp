#include "features/progression/Skin_UI.h"

#include "engine/core/object.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_rect_transform.h"
#include "features/progression/Challange_System.h"
#include "game/Skin_Controller.h"
#include "features/progression/Skins_Screen.h"

namespace rimshot {

void Skin_UI::on_start() {
    if (click_added_) return;
    engine::Button* button = object().get_component<engine::Button>();
    if (!button) return;
    click_added_ = true;
    button->on_click.add(this, &Skin_UI::On_Click);
}

void Skin_UI::On_Click() {
    // The skins screen selects an unlocked skin or opens a locked one's challenge popup. The
    // marker goes from sight only: its stored state is cleared when the screen is closed.
    if (Skins_Screen* screen = Skins_Screen::instance.get()) screen->Select_Skin(this);
    Remove_NotifyIcon();
}

void Skin_UI::Unlock_Skin(const std::string&) {
    if (Skin_Controller* reg = Skin_Controller::instance.get()) reg->Unlock(ID_skin);
    if (Challange_System* stats = Challange_System::instance.get()) stats->Calc_UnlockSkin();
}

void Skin_UI::Set_Data(const engine::Sprite& sp_fill) {
    if (engine::Image* fill = img_iconFill.get()) fill->sprite = sp_fill;
    if (engine::Image* back = img_iconBack.get()) back->sprite = sp_fill;
}

void Skin_UI::Update_FillProgress(float fill, int current, int goal) {
    if (engine::Image* icon = img_iconFill.get()) icon->set_fill_amount(fill);
    if (!optional) return;
    if (engine::Image* bar = img_fill_2.get()) bar->set_fill_amount(fill);
    if (engine::Text* count = txt_progress_2.get())
        count->set_text(std::to_string(current) + "/" + std::to_string(goal));
}

engine::Vec3 Skin_UI::Get_SelectionPoint() const {
    const engine::Object* point = selection_tr.get();
    if (!point) point = &object();
    // A point on the skins screen is where it shows: its centre in screen pixels.
    if (const auto* r = point->get_component<engine::RectTransform>()) {
        const engine::Vec2 c = r->screen_center();
        return {c.x, c.y, 0};
    }
    return point->position();
}

engine::Sprite Skin_UI::Get_Sprite() const {
    const engine::Image* fill = img_iconFill.get();
    return fill ? fill->sprite : engine::Sprite{};
}

void Skin_UI::Set_NotifyIcon() {
    if (engine::Object* n = go_notify.get()) n->set_active(true);
}

void Skin_UI::Remove_NotifyIcon() {
    if (engine::Object* n = go_notify.get()) n->set_active(false);
}

}  // namespace rimshot
