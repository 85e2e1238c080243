#include "modes/levels/Level_Controller.h"

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/store/store.h"

namespace rimshot {

void Level_Controller::on_create() {
    if (instance) return;
    instance = this;
    // The level scenes pass and open levels through the same registry the levels screen reads.
    app().keep_alive(&object());
    engine::Store& st = app().store();
    // Levels added after the first start get no key: they keep their own flags until their
    // predecessor is passed.
    if (st.has_key(level_keys::kMarker)) return;
    st.set_int(level_keys::kMarker, 1);
    for (const Level& l : levels) st.set_int(l.ID, kLocked);
    if (!levels.empty()) st.set_int(levels.front().ID, kUnlocked);
}

void Level_Controller::on_start() {
    if (instance.get() != this) return;
    LOAD();
}

void Level_Controller::LOAD() {
    const engine::Store& st = app().store();
    for (Level& l : levels) {
        const int v = st.get_int(l.ID);
        if (v == kUnlocked) l.Unlock();
        else if (v == kPassed) {
            l.Unlock();
            l.Pass();
        }
    }
}

void Level_Controller::Unlock(std::string_view id) {
    bool found = false, passed = false;
    for (Level& l : levels) {
        if (l.ID != id) continue;
        l.Unlock();
        found = true;
        passed = passed || l.Is_Passed();
    }
    if (!found) return;
    // Storing 1 over a pass would lose it at the next start.
    engine::Store& st = app().store();
    st.set_int(id, passed || st.get_int(id) == kPassed ? kPassed : kUnlocked);
}

void Level_Controller::Pass(std::string_view id) {
    bool found = false;
    for (Level& l : levels) {
        if (l.ID != id) continue;
        l.Pass();
        found = true;
    }
    if (found) app().store().set_int(id, kPassed);
}

bool Level_Controller::Is_Locked(std::string_view id) const {
    const Level* l = Get_Level(id);
    return !l || l->Is_Locked();
}

bool Level_Controller::Is_Passed(std::string_view id) const {
    const Level* l = Get_Level(id);
    return l && l->Is_Passed();
}

const Level_Controller::Level* Level_Controller::Get_Level(std::string_view id) const {
    for (const Level& l : levels)
        if (l.ID == id) return &l;
    return nullptr;
}

}  // namespace rimshot
