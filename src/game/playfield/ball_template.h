#pragma once
// The ball template of a skin: the object tree the ball component expects (the root with body,
// collider and ball; its first child; "visual" below it holding the spinning body looks; and
// "other" below that, the overlay that stays upright), its glow and flash, its shadow template
// and its five particle effects, all painted from a BallLook.
#include <optional>
#include <string>

#include "engine/core/app.h"
#include "engine/core/math.h"
#include "engine/gfx/procedural.h"
#include "game/field_layout.h"

namespace rimshot::scenes {

/// How the body of a ball is decorated on top of its base colour.
enum class BallPattern {
    Plain,     ///< one colour
    Seams,     ///< two crossing seams and two side arcs
    Stripe,    ///< one broad band across the middle
    Stripes,   ///< three thin bands
    Halves,    ///< left half in the accent colour
    Quarters,  ///< opposite quarters in the accent colour
    Ring,      ///< a ring inside the rim
    Dots,      ///< a scatter of round dots
    Star,      ///< a five-pointed star in the middle
    Swirl,     ///< a spiral of the accent colour
    Checker,   ///< a small checker board
};

/// What the upright overlay shows (it does not spin with the ball).
enum class OverlayShape {
    None,
    Shine,  ///< a glossy highlight at the upper left
    Flame,  ///< flames licking up around the ball
    Horns,  ///< two horns on top
    Crown,  ///< a small crown on top
    Halo,   ///< a thin ring floating above
    Eyes,   ///< a pair of eyes looking up
};

/// The spinning body of one look.
struct BodyLook {
    engine::Color base = engine::Color::hex(0xff8a2a);
    engine::Color accent = engine::Color::hex(0x3a1c0c);
    BallPattern pattern = BallPattern::Seams;
    /// Rim outline (alpha 0: none).
    engine::Color outline = engine::Color::hex(0x000000, 0.35f);
    /// Darkening towards the lower right, 0..1, for a round look.
    float shading = 0.35f;
    /// The outline's width, in ball radii, inward from the rim.
    float outline_width = 0.06f;
};

/// The upright overlay of one look.
struct OverlayLook {
    OverlayShape shape = OverlayShape::Shine;
    engine::Color color = engine::Color::hex(0xffffff, 0.55f);
    /// Second colour (flame core, crown gems, pupils).
    engine::Color accent = engine::Color::hex(0xffffff);
};

/// Colours of one particle effect: particles start in `start` and end in `end` (alpha too).
struct ParticleLook {
    engine::Color start = engine::Color::hex(0xffffff);
    engine::Color end = engine::Color::hex(0xffffff, 0);
};

/// Everything a skin changes about the ball.
struct BallLook {
    /// The plain body; on the night court always, and by day too unless `normal_light` is set.
    BodyLook normal;
    /// The plain body on the day court, where one picture cannot stand out on both courts: the
    /// themes swap it in and out with the look. Unset: `normal` in both looks.
    std::optional<BodyLook> normal_light;
    BodyLook perfect{engine::Color::hex(0xff4a1c), engine::Color::hex(0xffe07a), BallPattern::Seams,
                     engine::Color::hex(0x5a0c00, 0.5f), 0.3f};
    /// The perfect-mode body on the day court, as `normal_light` is the plain one's.
    std::optional<BodyLook> perfect_light;
    OverlayLook normal_overlay;
    OverlayLook perfect_overlay{OverlayShape::Flame, engine::Color::hex(0xff6a1a, 0.9f), engine::Color::hex(0xffe27a)};
    /// Perfect-mode glow around the ball (its alpha is animated by the ball).
    engine::Color glow = engine::Color::hex(0xffb347);
    /// The flash after each knock (additive).
    engine::Color flash = engine::Color::hex(0xfff3c4);
    ParticleLook low{engine::Color::hex(0xffd27a, 0.8f), engine::Color::hex(0xff8a2a, 0)};
    ParticleLook medium{engine::Color::hex(0xffb347, 0.9f), engine::Color::hex(0xff4a1c, 0)};
    ParticleLook burn{engine::Color::hex(0xff7b2a), engine::Color::hex(0x401008, 0)};
    ParticleLook high_dark{engine::Color::hex(0xff6a1a), engine::Color::hex(0xffd27a, 0)};
    ParticleLook high_light{engine::Color::hex(0xe0461a), engine::Color::hex(0x7a2a10, 0)};
};

/// Physical size and feel every ball template shares.
struct BallBody {
    static constexpr float kRadius = field::kBallRadius;
    static constexpr float kMass = 1.f;
    static constexpr float kGravityScale = 2.5f;
    static constexpr float kBounciness = 0.5f;
    static constexpr float kFriction = 0.4f;
    static constexpr float kAngularDamping = 0.6f;
    /// The endless mode's first-ball feel, so a ball that nobody configured still plays.
    static constexpr float kForce = 2500.f;
    static constexpr float kForceY = 25000.f;
    static constexpr float kMaxVel = 17.f;
    /// Line on which the endless field draws ball shadows (just above the floor).
    static constexpr float kShadowLine = field::kShadowLine;
};

/// Draw orders of the ball's pieces (the field's pieces sit below 0 and above 100).
struct BallLayers {
    static constexpr int kShadow = 5;
    static constexpr int kGlow = 20;
    static constexpr int kTrail = 22;
    static constexpr int kBody = 25;
    static constexpr int kOverlay = 26;
    static constexpr int kFlash = 28;
    static constexpr int kSparks = 30;
};

/// The look of the skin every player starts with.
BallLook starting_ball_look();
/// Name of the starting skin's ball template.
inline constexpr const char* kStartBallTemplate = "Ball_Skin_0";
/// Name of the shadow template all balls share.
inline constexpr const char* kBallShadowTemplate = "Ball_Shadow";

/// Registers `template_name` (replacing an earlier one of that name) and, once, the shared
/// shadow template. The pictures are painted the first time a ball of the skin is made.
void register_ball_template(engine::App& app, const std::string& template_name, const BallLook& look);

/// The pictures a ball template is painted from, for skin icons: the spinning body (a square
/// kBallPicturePx across, the ball filling it) and the upright overlay (kBallOverlayScale
/// times as wide, the ball's rim at the same radius about its centre). Any time. `size` paints
/// the same design at another size (pixels across the body): the game's icons.
inline constexpr int kBallPicturePx = 192;
inline constexpr float kBallOverlayScale = 2.f;
engine::Bitmap paint_ball_body(const BodyLook& look, int size = kBallPicturePx);
engine::Bitmap paint_ball_overlay(const OverlayLook& look, int size = kBallPicturePx);

/// The part of an overlay's whole picture (paint_ball_overlay at kBallPicturePx, texels, y
/// down) that a ball draws: the box where the picture shows anything, with a transparent rim.
/// `pivot` is where the ball's centre falls in it (0..1, y up). An overlay that shows nothing
/// has an empty cut (w and h 0), and a ball does not draw it.
struct BallOverlayCut {
    int x = 0, y = 0, w = 0, h = 0;
    engine::Vec2 pivot{0.5f, 0.5f};
    bool empty() const { return w <= 0 || h <= 0; }
};
BallOverlayCut ball_overlay_cut(const OverlayLook& look);

}  // namespace rimshot::scenes
