#pragma once
// The registry of ball skins: which are locked, which one is current, both kept in the
// settings store. A skin is the ball template that is spawned while it is current, its icon
// (the skin buttons and the ball-multiplier token show it) and the colour of the screen blur.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"

namespace rimshot {

/// The stored keys of the skin registry besides each skin's own id.
namespace skin_keys {
/// Present once the first-run values have been written; its value does not matter.
inline constexpr const char* kMarker = "skins";
/// Id of the skin every player starts with.
inline constexpr const char* kStartingSkin = "skins.skin1";
}  // namespace skin_keys

class Skin_Controller : public engine::Component {
public:
    /// One skin. Its id is also the settings key of its lock state (1 unlocked, 0 locked).
    class Skin {
    public:
        std::string ID;
        /// Template name of the ball spawned while this skin is current.
        std::string pref_Ball;
        /// The skin's icon.
        engine::Sprite sp_skinUI;
        /// A glow colour; nothing in the game reads it.
        engine::Color color_Bloom{1, 1, 1, 1};
        /// Colour of the in-game screen blur.
        engine::Color color_Blur{1, 1, 1, 1};
        bool locked = true;

        bool Is_Locked() const { return locked; }
        /// Clears the lock in memory only.
        void Unlock() { locked = false; }
    };

    /// The first live registry; later ones leave it in charge.
    static inline engine::Ref<Skin_Controller> instance;

    /// Name of the settings text key that holds the current skin's id.
    std::string current_key;
    /// The registry; the first entry is the starting skin, "skins.skin1".
    std::vector<Skin> skins;
    /// The current skin (a copy of its registry entry).
    Skin currentSkin;

    /// Registers the first live instance and writes the first-run values once.
    void on_create() override;
    /// Loads lock states and the current skin (first frame). The starting skin is always
    /// unlocked, and a stored current skin that is unknown, empty or locked becomes the
    /// starting skin; each mend is stored, with one debug line.
    void on_start() override;

    /// Makes the first skin with that id current and stores its id; unknown ids change nothing.
    void Set_currentSkin(std::string_view id);
    /// Unlocks every skin with that id and stores it; counts and announces nothing.
    void Unlock(std::string_view id);
    /// The lock state of the first skin with that id; unknown ids read as locked.
    bool Is_Locked(std::string_view id) const;
    const std::string& Get_currentSkinID() const { return currentSkin.ID; }
    const Skin& Get_currentSkin() const { return currentSkin; }
    /// The first skin with that id, or nullptr (valid until the registry changes).
    const Skin* Get_Skin(std::string_view id) const;
    /// Template name of the live registry's current ball; "" without a registry.
    static std::string Current_BallTemplate();

private:
    void LOAD();
};

}  // namespace rimshot
