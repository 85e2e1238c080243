#include "game/Skin_Controller.h"

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "game/Game_Events.h"

namespace rimshot {

void Skin_Controller::on_create() {
    if (instance) return;
    instance = this;
    // The registry outlives the scene, like the statistics its unlocks feed.
    app().keep_alive(&object());
    engine::Store& st = app().store();
    if (st.has_key(skin_keys::kMarker)) return;
    st.set_int(skin_keys::kMarker, 1);
    for (const Skin& s : skins) st.set_int(s.ID, 0);
    st.set_text(current_key, skin_keys::kStartingSkin);
    if (!skins.empty()) st.set_int(skins.front().ID, 1);
}

void Skin_Controller::on_start() {
    if (instance.get() != this) return;
    LOAD();
}

void Skin_Controller::LOAD() {
    engine::Store& st = app().store();
    if (skins.empty()) return;
    // Every player has the starting skin; it is what a broken current skin falls back to.
    Skin& first = skins.front();
    if (st.get_int(first.ID) != 1) {
        app().log().debug("skins: the starting skin " + first.ID + " was stored locked; unlocking it");
        st.set_int(first.ID, 1);
    }
    const std::string current = st.get_text(current_key);
    bool found = false;
    for (Skin& s : skins) {
        if (st.get_int(s.ID) == 1) s.Unlock();
        // With duplicate ids the last match wins.
        if (s.ID == current) {
            currentSkin = s;
            found = true;
        }
    }
    if (found && !currentSkin.Is_Locked()) return;
    // An id that names no skin (or an empty one) leaves the run without a ball, which then
    // never ends; a locked one gives away a skin not yet earned.
    app().log().debug("skins: stored current skin '" + current + "' is not an unlocked skin; using " + first.ID);
    currentSkin = first;
    st.set_text(current_key, first.ID);
}

void Skin_Controller::Set_currentSkin(std::string_view id) {
    for (const Skin& s : skins) {
        if (s.ID != id) continue;
        currentSkin = s;
        app().store().set_text(current_key, s.ID);
        return;
    }
}

void Skin_Controller::Unlock(std::string_view id) {
    for (Skin& s : skins) {
        if (s.ID != id) continue;
        const bool was_locked = s.Is_Locked();
        s.Unlock();
        app().store().set_int(s.ID, 1);
        if (was_locked) app().module<Game_Events>().OnSkinUnlocked.announce();
        if (currentSkin.ID == s.ID) currentSkin.Unlock();
    }
}

bool Skin_Controller::Is_Locked(std::string_view id) const {
    const Skin* s = Get_Skin(id);
    return s ? s->Is_Locked() : true;
}

const Skin_Controller::Skin* Skin_Controller::Get_Skin(std::string_view id) const {
    for (const Skin& s : skins)
        if (s.ID == id) return &s;
    return nullptr;
}

std::string Skin_Controller::Current_BallTemplate() {
    const Skin_Controller* reg = instance.get();
    return reg ? reg->currentSkin.pref_Ball : std::string();
}

}  // namespace rimshot
