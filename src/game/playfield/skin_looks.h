#pragma once
// The art of every ball skin: its ball (normal and perfect looks), its icon, its blur and
// glow colours, and how rare it is. Skin n (1..kSkinCount) is "skins.skin<n>"; skin 1 is the
// ball every player starts with. Rarer skins wear richer looks and grander icon badges.
#include <string>

#include "engine/core/app.h"
#include "engine/core/math.h"
#include "engine/gfx/procedural.h"
#include "engine/gfx/sprite.h"
#include "game/playfield/ball_template.h"

namespace rimshot::scenes {

/// Number of skins: the starting one and one per challenge.
inline constexpr int kSkinCount = 33;

/// How hard a skin is to earn; sets the icon's badge.
enum class SkinTier {
    Starter,
    Common,
    Rare,
    Epic,
    Legendary,
};

struct SkinArt {
    /// What the look is called (for tools and the sheet; the player sees the icon).
    const char* name = "";
    SkinTier tier = SkinTier::Common;
    BallLook ball;
    /// Glow colour of the skin (kept with the skin, not drawn by the game).
    engine::Color bloom{1, 1, 1, 1};
    /// Colour of the in-game screen blur while this skin is current.
    engine::Color blur{1, 1, 1, 1};
};

/// The art of skin n, 1..kSkinCount (out of range: the starting skin).
const SkinArt& skin_art(int n);
/// "skins.skin<n>".
std::string skin_id(int n);
/// Name of the ball template of skin n (skin 1 uses the starting ball's template).
std::string skin_ball_template(int n);

/// Icon size in pixels, and its size in world units where the play field shows it.
inline constexpr int kSkinIconPx = 192;
inline constexpr float kSkinIconWorldSize = 1.0f;

/// The skin buttons' card: its side and corner radius in the skins screen's reference units.
inline constexpr float kSkinButtonSize = 250;
inline constexpr float kSkinButtonCorner = 44;

/// Paints the icon of skin n: its ball on a badge that shows its tier.
engine::Bitmap paint_skin_icon(int n, int size_px = kSkinIconPx);
/// Starts painting skin n's icon on the application's workers, for a picture wanted soon (the
/// ball in play's).
void prepare_skin_icon(engine::App& app, int n);
/// The icon of skin n as a sprite of this application (painted once, when first drawn).
const engine::Sprite& skin_icon(engine::App& app, int n);
/// Uploads skin n's icon now if its picture is painted (see prepare_skin_icon), so its first
/// draw costs nothing; true once it is ready to draw.
bool upload_skin_icon(engine::App& app, int n);

/// Registers the ball templates of skins 2..kSkinCount (the starting one is the core's).
void register_skin_templates(engine::App& app);

}  // namespace rimshot::scenes
