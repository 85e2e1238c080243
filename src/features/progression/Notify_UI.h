#pragma once
// The new-item markers: one on the menu's skins button, one on each skin button, one on the
// menu's levels button and one on each level button. Each marker's state is stored as it
// changes ("notify." and the item's id; 1 shown, 0 hidden), so a marker survives a restart
// until the player has seen the item. Lives for the whole application, with the screen flow.
// The levels hand over their buttons' markers as marked items; a level passed for the first
// time moves its marker on to the level it opens (Game_Events::OnLevelPass).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "game/Marked_Item.h"

namespace engine {
class Object;
}  // namespace engine

namespace rimshot {

class Skin_UI;

/// The markers' stored keys.
namespace notify_keys {
/// Present once the marker keys have been written on the first run.
inline constexpr const char* kMarker = "_Notify";
inline constexpr const char* kSkins = "notify.skins";
inline constexpr const char* kLevels = "notify.levels";
/// The key of one item's marker: "notify." and its id.
std::string item(std::string_view id);
}  // namespace notify_keys

class Notify_UI : public engine::Component {
public:
    /// The first live instance; later ones leave it in charge.
    static inline engine::Ref<Notify_UI> instance;

    /// Marker on the menu's skins button.
    engine::Ref<engine::Object> go_notify_skins;
    /// Every skin button, each with its marker.
    std::vector<engine::Ref<Skin_UI>> arr_skin_ui;
    /// Takes the skin buttons of the skin slots (each slot's button carries its marker).
    void Take_SkinSlots(const std::vector<engine::Object*>& slots);
    /// Marker on the menu's levels button.
    engine::Ref<engine::Object> go_notify_levels;
    /// Every level button's marker (by the level's id), first level first.
    std::vector<Marked_Item> arr_level_ui;

    /// Registers the first instance, has it follow the levels passed, and writes the first-run
    /// keys when "_Notify" is absent.
    void on_create() override;
    /// Loads every marker from the store (skins button, skin buttons, levels button, level
    /// buttons, in that order). The levels button's marker shows only once the levels screen
    /// opens (enough balls unlocked): until then it waits, stored, and shows with the unlock
    /// that opens the levels.
    void on_start() override;

    /// Marks the skins button (a challenge was reached; its id is not used).
    void Show_NotifySKINS(const std::string& id_chall);
    void Hide_NotifySKINS();
    /// Marks the first skin button whose challenge has local id `ID`.
    void Show_NotifyLocalSkin(const std::string& ID);
    void Hide_NotifyLocalSkin(const std::string& ID);
    /// Clears every skin button's marker, stored too.
    void Hide_All_NotifyLocalSkin();
    void Show_NotifyLEVELS();
    void Hide_NotifyLEVELS();
    /// Marks the first level button whose level id is `ID`.
    void Show_NotifyLocalLevel(const std::string& ID);
    void Hide_NotifyLocalLevel(const std::string& ID);
    /// Clears every level button's marker, stored too.
    void Hide_All_NotifyLocalLevel();

private:
    /// A ball was unlocked: the levels button's waiting marker shows once the levels open.
    void Skins_Unlocked(int32_t count);
    Skin_UI* Skin_ByChallange(std::string_view id) const;
    const Marked_Item* Level_ByID(std::string_view id) const;
    void Store(const std::string& key, bool shown);
    bool Stored(const std::string& key) const;
};

}  // namespace rimshot
