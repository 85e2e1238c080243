#pragma once
// The registry of levels: the fixed, ordered list of the level mode, which of them are open and
// which have been passed, kept in the settings store under each level's own id (0 locked,
// 1 open, 2 passed). Only the first level is open on the very first start.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace rimshot {

/// The stored keys of the level registry besides each level's own id.
namespace level_keys {
/// Present once the level keys have been written on the first start.
inline constexpr const char* kMarker = "_Levels";
}  // namespace level_keys

class Level_Controller : public engine::Component {
public:
    /// One level: its id (also its settings key) and its two flags.
    class Level {
    public:
        std::string ID;
        bool locked = true;
        bool passed = false;

        bool Is_Locked() const { return locked; }
        bool Is_Passed() const { return passed; }
        /// These two change the record in memory only.
        void Unlock() { locked = false; }
        void Pass() { passed = true; }
    };

    /// Stored values of a level's key.
    static constexpr int kLocked = 0, kUnlocked = 1, kPassed = 2;

    /// The first live registry; later ones leave it in charge.
    static inline engine::Ref<Level_Controller> instance;

    /// Every level in play order; the first one is opened on the first start.
    std::vector<Level> levels;

    /// Registers the first live registry (kept for the whole application) and seeds the keys
    /// on the first start.
    void on_create() override;
    /// Reads every level's stored state (first frame); loading only ever opens and passes.
    void on_start() override;

    /// Opens every level with that id and stores it as open; a level already passed stays
    /// passed (stored 2). Unknown ids change and store nothing.
    void Unlock(std::string_view id);
    /// Passes every level with that id and stores it as passed.
    void Pass(std::string_view id);
    /// Whether the first level with that id is locked; unknown ids read as locked.
    bool Is_Locked(std::string_view id) const;
    /// Whether the first level with that id has been passed; unknown ids read as not passed.
    bool Is_Passed(std::string_view id) const;
    /// The first level with that id, or nullptr (valid until `levels` changes).
    const Level* Get_Level(std::string_view id) const;

private:
    void LOAD();
};

}  // namespace rimshot
