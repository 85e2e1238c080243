/*
 * Keeps each new-item marker on screen in step with a flag in the store. On the first run
 * on_create writes the starting flags, and on_start turns the flags into visible markers. After
 * that the Show_ and Hide_ methods change marker and flag together, driven in part by the hub's
 * level events and by the unlock statistic. The button lists must be filled before on_create,
 * since the first-run keys are made from them.
 */
#include "features/progression/Notify_UI.h"

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "features/progression/Challange.h"
#include "features/progression/Challange_System.h"
#include "features/progression/Skin_UI.h"
#include "game/Game_Events.h"

namespace rimshot {

// Items share the prefix with kSkins and kLevels, so no item may have the id "skins" or "levels".
std::string notify_keys::item(std::string_view id) { return "notify." + std::string(id); }

namespace {

// An unset or vanished marker object is skipped; the callers still store the flag.
void set_shown(const engine::Ref<engine::Object>& o, bool shown) {
    if (engine::Object* marker = o.get()) marker->set_active(shown);
}

}  // namespace

void Notify_UI::on_create() {
    if (instance) return;
    instance = this;
    Game_Events& events = app().module<Game_Events>();
    events.OnLevelPass.add(
        [this](const std::string& passed, const std::string& next) {
            // Hiding comes before showing, so if both ids were the same the marker would end up
            // shown. An id without a level button changes nothing.
            Hide_NotifyLocalLevel(passed);
            Show_NotifyLocalLevel(next);
        },
        this);
    events.OnLevelsSeen.add(this, &Notify_UI::Hide_NotifyLEVELS);
    engine::Store& st = app().store();
    if (st.has_key(notify_keys::kMarker)) return;
    st.set_int(notify_keys::kMarker, 1);
    st.set_int(notify_keys::kSkins, 0);
    for (const auto& s : arr_skin_ui)
        if (const Skin_UI* ui = s.get()) st.set_int(notify_keys::item(ui->ID_skin), 0);
    // Stored as shown from the start although the levels may be closed; on_start and
    // Skins_Unlocked decide when it becomes visible.
    st.set_int(notify_keys::kLevels, 1);
    for (const Marked_Item& l : arr_level_ui) st.set_int(notify_keys::item(l.id), 0);
    // The first level is the one open from the start: it is new to the player.
    if (!arr_level_ui.empty()) st.set_int(notify_keys::item(arr_level_ui.front().id), 1);
}

void Notify_UI::on_start() {
    if (instance.get() != this) return;
    // The argument is ignored. Either call stores the state again, which leaves a 0 or 1 as it
    // was.
    if (Stored(notify_keys::kSkins)) Show_NotifySKINS("");
    else Hide_NotifySKINS();
    for (const auto& s : arr_skin_ui)
        if (Skin_UI* ui = s.get()) {
            // The buttons are set directly, without Store, because the flag just read is already
            // right.
            if (Stored(notify_keys::item(ui->ID_skin))) ui->Set_NotifyIcon();
            else ui->Remove_NotifyIcon();
        }
    // The levels button's marker is only ever shown here and with the unlock that opens the
    // levels; otherwise it stays as built. A new player's closed levels carry no marker: it
    // would lead only to the popup that says they are closed.
    if (Stored(notify_keys::kLevels) && app().module<Game_Events>().Levels_Open()) Show_NotifyLEVELS();
    // The statistics set their instance in on_create, which must have run by now; otherwise no
    // unlock would bring up the waiting levels marker.
    if (Challange_System* stats = Challange_System::instance.get())
        stats->OnUnlockSkinUpdate.add(this, &Notify_UI::Skins_Unlocked);
    for (const Marked_Item& l : arr_level_ui) {
        if (Stored(notify_keys::item(l.id))) l.Set_NotifyIcon();
        else l.Remove_NotifyIcon();
    }
}

// Testing with >= lets any later unlock show a marker that is still waiting. Once
// Hide_NotifyLEVELS has stored 0, further unlocks do not bring it back.
void Notify_UI::Skins_Unlocked(int32_t count) {
    if (count >= Game_Events::kLevelsOpenSkins && Stored(notify_keys::kLevels)) Show_NotifyLEVELS();
}

// Replaces the whole list. Slots must not be null, while a slot without a Skin_UI leaves an empty
// entry that the loops over the list skip.
void Notify_UI::Take_SkinSlots(const std::vector<engine::Object*>& slots) {
    arr_skin_ui.clear();
    for (engine::Object* slot : slots) arr_skin_ui.emplace_back(slot->get_component<Skin_UI>());
}

void Notify_UI::Store(const std::string& key, bool shown) { app().store().set_int(key, shown ? 1 : 0); }

// Only exactly 1 counts as shown; other values read as hidden.
bool Notify_UI::Stored(const std::string& key) const { return app().store().get_int(key) == 1; }

// The challenge is looked for on the same object as the Skin_UI, and skins without one are passed
// over.
Skin_UI* Notify_UI::Skin_ByChallange(std::string_view id) const {
    for (const auto& s : arr_skin_ui) {
        Skin_UI* ui = s.get();
        if (!ui) continue;
        const Challange* ch = ui->object().get_component<Challange>();
        if (ch && ch->ID_Local == id) return ui;
    }
    return nullptr;
}

// The result points into arr_level_ui, so it must be used before that list changes.
const Marked_Item* Notify_UI::Level_ByID(std::string_view id) const {
    for (const Marked_Item& l : arr_level_ui)
        if (l.id == id) return &l;
    return nullptr;
}

void Notify_UI::Show_NotifySKINS(const std::string&) {
    set_shown(go_notify_skins, true);
    Store(notify_keys::kSkins, true);
}

void Notify_UI::Hide_NotifySKINS() {
    set_shown(go_notify_skins, false);
    Store(notify_keys::kSkins, false);
}

void Notify_UI::Show_NotifyLocalSkin(const std::string& ID) {
    Skin_UI* ui = Skin_ByChallange(ID);
    if (!ui) return;
    ui->Set_NotifyIcon();
    // The lookup goes by the challenge's local id but the key uses ID_skin, because on_start reads
    // the flag back under that id.
    Store(notify_keys::item(ui->ID_skin), true);
}

void Notify_UI::Hide_NotifyLocalSkin(const std::string& ID) {
    Skin_UI* ui = Skin_ByChallange(ID);
    if (!ui) return;
    ui->Remove_NotifyIcon();
    Store(notify_keys::item(ui->ID_skin), false);
}

// Only the skin buttons are cleared; the menu's skins marker has its own Hide_NotifySKINS.
void Notify_UI::Hide_All_NotifyLocalSkin() {
    for (const auto& s : arr_skin_ui)
        if (Skin_UI* ui = s.get()) {
            ui->Remove_NotifyIcon();
            Store(notify_keys::item(ui->ID_skin), false);
        }
}

// Does not test whether the levels are open; on_start and Skins_Unlocked do so before calling.
void Notify_UI::Show_NotifyLEVELS() {
    set_shown(go_notify_levels, true);
    Store(notify_keys::kLevels, true);
}

void Notify_UI::Hide_NotifyLEVELS() {
    set_shown(go_notify_levels, false);
    Store(notify_keys::kLevels, false);
}

void Notify_UI::Show_NotifyLocalLevel(const std::string& ID) {
    const Marked_Item* item = Level_ByID(ID);
    if (!item) return;
    item->Set_NotifyIcon();
    Store(notify_keys::item(item->id), true);
}

void Notify_UI::Hide_NotifyLocalLevel(const std::string& ID) {
    const Marked_Item* item = Level_ByID(ID);
    if (!item) return;
    item->Remove_NotifyIcon();
    Store(notify_keys::item(item->id), false);
}

// The menu's levels marker and its flag stay as they are.
void Notify_UI::Hide_All_NotifyLocalLevel() {
    for (const Marked_Item& l : arr_level_ui) {
        l.Remove_NotifyIcon();
        Store(notify_keys::item(l.id), false);
    }
}

}  // namespace rimshot
