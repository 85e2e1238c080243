#pragma once
// Procedural artwork of the interface: one monoline icon set (sound, vibration, looks, skins,
// levels, leaderboard, privacy, promotion, rating, replay, play, the best score's crown), the
// round buttons and pills they sit on, the game's wordmark and the splash. Icons are white on
// transparent so the looks can tint them; the wordmark and the splash are painted in a look's
// own colours.
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/math.h"
#include "engine/gfx/procedural.h"
#include "engine/gfx/sprite.h"
#include "game/art/palette.h"

namespace rimshot::scenes::ui_art {

/// A coverage canvas: shapes are added (or cut away) as signed distances, pixels with the
/// origin at the top-left, y down; the union is turned into one anti-aliased picture, so
/// strokes that meet never double up at their joints.
class Ink {
public:
    Ink(int w, int h);
    /// Shapes after this call cut away from what is there instead of adding to it.
    void set_cut(bool cut) { cut_ = cut; }
    void segment(engine::Vec2 a, engine::Vec2 b, float width);
    void polyline(const std::vector<engine::Vec2>& pts, float width, bool closed = false);
    /// An arc from angle a0 to a1 (degrees, 0 = +x, 90 = down the picture), stroked.
    void arc(engine::Vec2 c, float r, float a0, float a1, float width);
    void disc(engine::Vec2 c, float r);
    void ring(engine::Vec2 c, float r, float width);
    /// A filled polygon (any simple polygon; even-odd inside test).
    void polygon(const std::vector<engine::Vec2>& pts);
    void rounded_rect(float x0, float y0, float x1, float y1, float radius);
    void rounded_rect_outline(float x0, float y0, float x1, float y1, float radius, float width);
    /// Shapes added after this call are scaled by s, leaned right by `slant` (x shifts by
    /// −slant × y) and moved by `offset`: a design drawn in a 100-unit box paints at any size.
    void set_transform(float s, engine::Vec2 offset, float slant = 0) {
        s_ = s;
        off_ = offset;
        slant_ = slant;
    }

    /// Coverage of the union at a pixel, 0..1.
    float coverage(int x, int y) const;
    /// The picture in one colour.
    engine::Bitmap to_bitmap(engine::Color c) const;
    /// Composites the shapes in colour `c` over `img`, this canvas's corner at (ox, oy).
    void paint_over(engine::Bitmap& img, engine::Color c, int ox = 0, int oy = 0) const;

private:
    engine::Vec2 map(engine::Vec2 p) const { return {p.x * s_ + off_.x + (p.y * s_) * -slant_, p.y * s_ + off_.y}; }
    template <class F>
    void apply(float x0, float y0, float x1, float y1, F sdf);

    int w_, h_;
    std::vector<float> d_;
    bool cut_ = false;
    float s_ = 1;
    engine::Vec2 off_{};
    float slant_ = 0;
};

enum class Glyph {
    SoundOn,
    SoundOff,
    VibroOn,
    VibroOff,
    MotionOn,
    MotionOff,
    Moon,
    Sun,
    Skins,
    Levels,
    Leader,
    Privacy,
    Promo,
    Rate,
    Replay,
    Play,
    Crown,
    Globe,
    GlobeOff,
};

/// One icon, white on transparent, in a size × size square.
engine::Bitmap glyph(Glyph g, int size);
/// The game's name in the look's letter and ball colours; `height` pixels tall, as wide as it needs.
engine::Bitmap wordmark(int height, engine::Color letters, engine::Color ball, engine::Color seams);
/// Width over height of the wordmark.
float wordmark_aspect();
/// The splash of a look behind the wordmark: its gradient with a soft light where the name
/// stands, `kSplashMarkCentre` of the height from the top.
inline constexpr float kSplashMarkCentre = 0.46f;
engine::Bitmap splash_gradient(int w, int h, const palette::Look& look);
/// A white bar with round ends, `thickness` texels thick, across a w × h picture (two texels
/// spare all round): the short line under the name on the splash.
engine::Bitmap splash_line(int w, int h, float thickness);

/// Starts painting the interface's pictures on the application's workers (both looks), so that
/// building the screens finds them ready.
void prepare(engine::App& app);

/// The interface's sprites, painted once per process and uploaded once per application.
/// Sizes are in texels; a sprite's pixels_per_unit is 1 (the canvas stretches it anyway).
const engine::Sprite& glyph_sprite(engine::App& app, Glyph g);
const engine::Sprite& disc_sprite(engine::App& app);
const engine::Sprite& ring_sprite(engine::App& app);
const engine::Sprite& pill_sprite(engine::App& app);
const engine::Sprite& pill_outline_sprite(engine::App& app);
/// A card with rounded corners (its rim as a second sprite), for panels on the screens.
const engine::Sprite& card_sprite(engine::App& app);
const engine::Sprite& card_outline_sprite(engine::App& app);
const engine::Sprite& wordmark_sprite(engine::App& app, Theme look);
/// The splash's gradient for a look, `world_h` world units tall and three quarters as wide, so
/// it covers every screen from 3:4 to 1:2 whose view is that tall.
const engine::Sprite& splash_sprite(engine::App& app, Theme look, float world_h);
/// The splash's line, `world_len` world units long (its round ends included) and `world_thick` thick.
const engine::Sprite& splash_line_sprite(engine::App& app, float world_len, float world_thick);

}  // namespace rimshot::scenes::ui_art
