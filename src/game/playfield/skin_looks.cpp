/*
 * Builds a table of ball skins, one slot per skin number, and paints the icon that stands for
 * each. Small helpers turn raw colour values into looks, and the table is filled once, on the
 * first lookup; lookups, ball templates and icon pictures all read from it. An icon is painted
 * back to front: the tier's badge, a ground shadow, the normal ball, then its overlay. Sprites,
 * early painting on workers and uploads share one cache key and one painter per skin, so they all
 * speak of the same picture. The slot number ties art, id, template name and icon key together.
 */
#include "game/playfield/skin_looks.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

#include "game/art/field_art.h"

namespace rimshot::scenes {

using engine::Bitmap;
using engine::Color;
using engine::Vec2;

namespace {

constexpr Color hex(uint32_t rgb, float a = 1) { return Color::hex(rgb, a); }

// The fire a skin burns with in perfect mode: a bright core, the flame's body, and the dark
// it fades into. Particles, the flame overlay and the glow all take their colours from it.
struct Fire {
    uint32_t core, mid, dark;
};

// The values go into BodyLook by position, so the order here must match the order of its fields.
// The defaults are positional too: to set shading, a caller has to spell out the outline colour
// and its alpha first.
BodyLook body(uint32_t base, uint32_t accent, BallPattern pattern, float accent_alpha = 1, uint32_t outline = 0x000000,
              float outline_alpha = 0.35f, float shading = 0.35f) {
    return {hex(base), hex(accent, accent_alpha), pattern, hex(outline, outline_alpha), shading};
}

// The alpha applies to the main colour alone; the accent is always opaque. With three arguments,
// as for Galaxy's halo, the accent is white.
OverlayLook overlay(OverlayShape shape, uint32_t color, float alpha, uint32_t accent = 0xffffff) {
    return {shape, hex(color, alpha), hex(accent)};
}

// These three are built by a plain function, so they may be filled in only during program
// start-up. make_all copies them, therefore the skin table must not be requested from the static
// initialisers of another source file.
const OverlayLook kShine = overlay(OverlayShape::Shine, 0xffffff, 0.55f);
const OverlayLook kSoftShine = overlay(OverlayShape::Shine, 0xffffff, 0.35f);
const OverlayLook kBrightShine = overlay(OverlayShape::Shine, 0xffffff, 0.8f);

// Takes the body of the flame from mid and its accent from core; the fire's dark colour plays no
// part here and reaches only the particle colours set in look().
OverlayLook flame(const Fire& f, float alpha = 0.9f) { return overlay(OverlayShape::Flame, f.mid, alpha, f.core); }

// Joins the two looks of a ball and derives the other colours from its fire. In each of the five
// colour pairs below the second colour has alpha 0, so whatever runs from the first to the second
// ends fully transparent.
BallLook look(const BodyLook& normal, const OverlayLook& normal_overlay, const BodyLook& perfect,
              const OverlayLook& perfect_overlay, const Fire& f) {
    BallLook b;
    b.normal = normal;
    b.normal_overlay = normal_overlay;
    b.perfect = perfect;
    b.perfect_overlay = perfect_overlay;
    b.glow = hex(f.mid);
    // Halfway from the core to white, so the flash is at least as bright as the core. For
    // Bubblegum the core's green of 224 becomes about 239.5.
    b.flash = engine::lerp(hex(f.core), hex(0xffffff), 0.5f);
    b.low = {hex(f.core, 0.8f), hex(f.mid, 0)};
    b.medium = {hex(f.mid, 0.9f), hex(f.dark, 0)};
    b.burn = {hex(f.mid), hex(f.dark, 0)};
    b.high_dark = {hex(f.mid), hex(f.core, 0)};
    // Starts 45% of the way from mid to dark, so it is deeper than the start of high_dark. For
    // Tennis, red goes from 168 towards 58 and lands at 118.5.
    b.high_light = {engine::lerp(hex(f.mid), hex(f.dark), 0.45f), hex(f.dark, 0)};
    return b;
}

// The name is kept as a bare pointer, so pass a string literal or something else that outlives the
// table. The signature colour reaches only the blur; the bloom repeats the ball's glow, which
// look() set from the fire's mid colour.
SkinArt skin(const char* name, SkinTier tier, const BallLook& ball, uint32_t signature) {
    SkinArt a;
    a.name = name;
    a.tier = tier;
    a.ball = ball;
    a.bloom = ball.glow;
    // The in-game tint behind the field: the skin's own colour, faint.
    a.blur = hex(signature, 0.16f);
    return a;
}

using P = BallPattern;
using O = OverlayShape;
using T = SkinTier;

// The position in this array is the skin's identity: ids, template names and icon keys are made
// from the number. Moving an entry would give an existing id different art, so new skins belong at
// the end. The array starts out with default entries, and a slot left unset would compile and show
// up as a nameless Common skin.
std::array<SkinArt, kSkinCount> make_all() {
    std::array<SkinArt, kSkinCount> s{};
    {
        SkinArt a;
        a.name = "Classic";
        a.tier = T::Starter;
        // The starting ball brings its own finished look, so this entry bypasses look() and
        // skin(). The ball must be set before the bloom, which is read from its glow.
        a.ball = starting_ball_look();
        a.bloom = a.ball.glow;
        a.blur = hex(0xff8a2a, 0.16f);
        s[0] = a;
    }
    // Slot n is s[n - 1]; each follows the challenge of its slot (noted at the end of the line).
    const Fire pink{0xffe0f0, 0xff5fa8, 0x7a0f3f};
    // The order in every entry is normal body, normal overlay, perfect body, perfect overlay,
    // fire, and last the signature. Here the glow becomes 0xff5fa8 from the fire, and the blur is
    // the same colour at alpha 0.16 because the signature happens to match.
    s[1] = skin("Bubblegum", T::Common,
                look(body(0xff7eb6, 0xffffff, P::Dots, 0.9f, 0x7a1f4a), kShine,
                     body(0xff3d8b, 0xffe0f0, P::Dots, 1, 0x6a0a30), flame(pink), pink),
                0xff5fa8);  // 70 points
    const Fire lime{0xf6ffb0, 0xa8e830, 0x3a5a08};
    s[2] = skin("Tennis", T::Rare,
                look(body(0xd7f25a, 0xfafff0, P::Seams, 1, 0x5a6b10), kShine,
                     body(0xeaff5a, 0xffffff, P::Seams, 1, 0x4a6a00), flame(lime), lime),
                0xc8ec3a);  // 150 points
    const Fire royal{0xfff0a0, 0xb86bff, 0x3a1070};
    s[3] = skin("Royal", T::Epic,
                look(body(0x6a35d8, 0xffd34a, P::Star, 1, 0x2a0a6a, 0.5f), overlay(O::Crown, 0xffd34a, 1, 0xff3b6b),
                     body(0x8a4dff, 0xfff0a0, P::Star, 1, 0x3a1080, 0.5f), flame(royal), royal),
                0x7a45e8);  // 300 points
    const Fire solar{0xffffff, 0xffc22e, 0x8a3a00};
    // This ball has a flame even in its normal look, given by hand in orange. The perfect look
    // differs by its white base, its ring pattern and a flame at full alpha in the fire's colours.
    s[4] = skin("Solar", T::Legendary,
                look(body(0xffd23a, 0xfff8d8, P::Star, 1, 0xc07a00, 0.45f, 0.3f),
                     overlay(O::Flame, 0xff8a1a, 0.8f, 0xfff0a0),
                     body(0xffffff, 0xffc22e, P::Ring, 1, 0xe0a000, 0.5f, 0.15f), flame(solar, 1), solar),
                0xffc22e);  // 600 points
    const Fire sea{0xe8fbff, 0x39b8ff, 0x0a2f6a};
    s[5] = skin("Ocean", T::Common,
                look(body(0x2f8cff, 0xffffff, P::Stripe, 1, 0x0a2a6a), kShine,
                     body(0x1ab0ff, 0xe8fbff, P::Stripe, 1, 0x0a3a7a), flame(sea), sea),
                0x2f8cff);  // 10 games
    const Fire melon{0xffd0d6, 0xff4d5e, 0x5a0a14};
    // The perfect look turns the fruit inside out: red flesh with dark dots, and the green moves
    // into an outline of alpha 0.9, well above the default 0.35, so that the rind stays visible.
    s[6] = skin("Watermelon", T::Common,
                look(body(0x3cb44b, 0x1d6b2a, P::Stripes, 1, 0x0f3a16), kShine,
                     body(0xff4d5e, 0x2a1010, P::Dots, 1, 0x2f8a3a, 0.9f), flame(melon), melon),
                0x3cb44b);  // 30 games
    const Fire beach{0xfff6c0, 0xffb02e, 0x6a2a00};
    s[7] = skin("Beach", T::Rare,
                look(body(0xffffff, 0xff4a4a, P::Quarters, 1, 0x8a1a1a), kShine,
                     body(0xffe14a, 0x2f8cff, P::Quarters, 1, 0x0a2a6a), flame(beach), beach),
                0xff6a5a);  // 50 games
    const Fire blaze{0xffe0d0, 0xff3b3b, 0x4a0606};
    s[8] = skin("Checkmate", T::Rare,
                look(body(0xf2f2f2, 0x1e1e24, P::Checker, 1, 0x1e1e24, 0.5f), kShine,
                     body(0xff3b3b, 0x1e1e24, P::Checker, 1, 0x1e1e24, 0.5f), flame(blaze), blaze),
                0xd8d8e0);  // 100 games
    const Fire hot{0xfff6e0, 0xff7a4a, 0x5a1400};
    // A look holds a single overlay, so the horns take the place of the flame in perfect mode. The
    // fire still matters, as the glow, flash and particle colours come from it.
    s[9] = skin("Buddy", T::Epic,
                look(body(0x4fd1ff, 0x2a9ad0, P::Plain, 1, 0x0a4a6a, 0.45f), overlay(O::Eyes, 0xffffff, 1, 0x1a1a2e),
                     body(0xff5a3c, 0xff8a6a, P::Plain, 1, 0x6a1400, 0.45f), overlay(O::Horns, 0xffd0a0, 1, 0xfff6e0),
                     hot),
                0x4fd1ff);  // 300 games
    const Fire nebula{0xe0ffff, 0x7a6bff, 0x1a0a4a};
    // The body is nearly black, so the outline is brighter than the base, the reverse of most
    // entries, and at alpha 0.7 it keeps the ball's edge readable.
    s[10] = skin("Galaxy", T::Legendary,
                 look(body(0x1b1446, 0xc8b8ff, P::Dots, 0.9f, 0x6b5cff, 0.7f, 0.25f), overlay(O::Halo, 0xc8b8ff, 0.9f),
                      body(0x2a1266, 0x5ff0ff, P::Swirl, 1, 0x5ff0ff, 0.7f, 0.2f), flame(nebula, 1), nebula),
                 0x5a4aff);  // 700 games
    const Fire citrus{0xffffc0, 0xffd000, 0x7a5a00};
    s[11] = skin("Lemon", T::Common,
                 look(body(0xffe04a, 0xfff5b0, P::Dots, 0.45f, 0x8a6a00), kShine,
                      body(0xffd000, 0xffffff, P::Dots, 0.6f, 0x8a5a00), flame(citrus), citrus),
                 0xffe04a);  // 30 baskets
    const Fire ice{0xffffff, 0x8fe3ff, 0x1a4a8a};
    s[12] = skin("Frost", T::Rare,
                 look(body(0xaeeaff, 0xffffff, P::Swirl, 0.7f, 0x3a8ab8, 0.45f, 0.3f), kBrightShine,
                      body(0x7fd8ff, 0xffffff, P::Star, 1, 0x1a5a9a, 0.45f, 0.3f), flame(ice), ice),
                 0x8fe3ff);  // 150 baskets
    const Fire lava{0xfff0a0, 0xff5a1a, 0x3a0800};
    // Uses its own orange-tinted shine, as weak as kSoftShine at 0.35, in place of the shared
    // white ones.
    s[13] = skin("Magma", T::Epic,
                 look(body(0x3a0d06, 0xff5a1a, P::Swirl, 1, 0x1a0400, 0.6f, 0.45f), overlay(O::Shine, 0xffb080, 0.35f),
                      body(0x5a1000, 0xffd23f, P::Swirl, 1, 0x1a0400, 0.6f, 0.4f), flame(lava, 1), lava),
                 0xff5a1a);  // 300 baskets
    const Fire rebirth{0xfff6d0, 0xff2a4a, 0x4a0010};
    // Base and accent trade places between the two looks, so a change to one of the two colours
    // usually has to be made in both bodies. The normal flame is written out because its colours
    // differ from those of the fire below it.
    s[14] = skin("Phoenix", T::Legendary,
                 look(body(0xe0201e, 0xffb020, P::Swirl, 1, 0x5a0808, 0.5f, 0.3f),
                      overlay(O::Flame, 0xff7a1a, 0.85f, 0xffe27a),
                      body(0xffb020, 0xe0201e, P::Swirl, 1, 0xa01010, 0.5f, 0.2f), flame(rebirth, 1), rebirth),
                 0xe0201e);  // 1111 baskets
    const Fire gold{0xfff6c0, 0xffc22e, 0x5a3a00};
    s[15] = skin("Zebra", T::Rare,
                 look(body(0xf5f5f5, 0x1a1a1a, P::Stripes, 1, 0x1a1a1a, 0.5f), kShine,
                      body(0xffd54a, 0x1a1a1a, P::Stripes, 1, 0x1a1a1a, 0.5f), flame(gold), gold),
                 0xe8e8e8);  // 7 perfect in a row
    const Fire amber{0xfff0b0, 0xff9a1a, 0x5a2000};
    // The eyes belong to the normal look only; in perfect mode the flame takes the one overlay
    // slot.
    s[16] = skin("Tiger", T::Epic,
                 look(body(0xff8c1a, 0x1a0e05, P::Stripes, 1, 0x3a1a05, 0.5f), overlay(O::Eyes, 0xffe14a, 1, 0x1a0e05),
                      body(0xffb040, 0x3a1a05, P::Stripes, 1, 0x3a1a05, 0.5f), flame(amber), amber),
                 0xff8c1a);  // 15 perfect in a row
    const Fire sky{0xffffff, 0x5ab8ff, 0x0a3a7a};
    s[17] = skin("Cloud", T::Common,
                 look(body(0x8fd3ff, 0xffffff, P::Dots, 0.85f, 0x2a6a9a), kShine,
                      body(0x5ab8ff, 0xffffff, P::Dots, 1, 0x1a4a8a), flame(sky), sky),
                 0x8fd3ff);  // back the next day
    const Fire dawn{0xfff0c0, 0xff6a5a, 0x5a0a2a};
    s[18] = skin("Sunrise", T::Rare,
                 look(body(0xff9a3c, 0xff5a8a, P::Halves, 1, 0x6a1a2a), kShine,
                      body(0xffc23c, 0xff3d6e, P::Halves, 1, 0x6a1a2a), flame(dawn), dawn),
                 0xff7a5a);  // 3 days in a row
    const Fire lunar{0xffffff, 0xa8c0ff, 0x2a3a7a};
    // The halo replaces the flame in perfect mode, so this fire colours only the glow, flash and
    // particles.
    s[19] =
        skin("Moon", T::Epic,
             look(body(0xc9d2e8, 0x8a94b8, P::Dots, 0.8f, 0x4a5270, 0.5f, 0.4f), kShine,
                  body(0xe8eeff, 0x6a78b0, P::Dots, 0.9f, 0x4a5270, 0.5f, 0.3f), overlay(O::Halo, 0xe8eeff, 1), lunar),
             0xa8c0ff);  // 7 days in a row
    const Fire leaf{0xf0ffd0, 0x2fe07a, 0x0a4a20};
    s[20] = skin("Clover", T::Rare,
                 look(body(0x3ecf6e, 0xe8ffe8, P::Star, 1, 0x0f4a22), kShine,
                      body(0x2fe07a, 0xfff6a0, P::Star, 1, 0x0f4a22), flame(leaf), leaf),
                 0x3ecf6e);  // 7 different days
    const Fire violet{0xf0d8ff, 0xb36bff, 0x3a0a5a};
    s[21] = skin("Grape", T::Common,
                 look(body(0x9b59d0, 0x7a3ab0, P::Plain, 1, 0x3a1060), kShine,
                      body(0xb36bff, 0xf0d8ff, P::Ring, 1, 0x3a1060), flame(violet), violet),
                 0x9b59d0);  // 5 levels
    const Fire mint{0xffffff, 0xff3050, 0x5a0010};
    s[22] = skin("Peppermint", T::Rare,
                 look(body(0xffffff, 0xe8283c, P::Swirl, 1, 0x8a1020, 0.4f), kShine,
                      body(0xffe0e4, 0xff1030, P::Swirl, 1, 0x8a1020, 0.4f), flame(mint), mint),
                 0xff5a6a);  // 15 levels
    const Fire jade{0xe0fff0, 0x3affb8, 0x0a4a30};
    s[23] = skin("Emerald", T::Epic,
                 look(body(0x14c08c, 0x0a8a62, P::Quarters, 1, 0x064a34, 0.5f, 0.4f), kBrightShine,
                      body(0x3affb8, 0x0aa070, P::Quarters, 1, 0x064a34, 0.5f, 0.35f), flame(jade), jade),
                 0x14c08c);  // 21 levels
    const Fire arcade{0xffe0f0, 0xff3b8b, 0x4a0a2a};
    s[24] = skin("Pinball", T::Epic,
                 look(body(0xd9dde6, 0x7a8292, P::Ring, 1, 0x3a3f4a, 0.6f, 0.55f), kBrightShine,
                      body(0xffffff, 0xff3b8b, P::Ring, 1, 0x3a3f4a, 0.6f, 0.5f), flame(arcade), arcade),
                 0xb8c0d0);  // 2222 wall bounces
    const Fire hell{0xfff0a0, 0xff2a2a, 0x2a0000};
    // Horns are worn in both looks and only change colour. In perfect mode the outline repeats the
    // accent, 0xff2a2a, to draw the edge of an almost black body.
    s[25] =
        skin("Devil", T::Legendary,
             look(body(0xd9162b, 0x6a0012, P::Swirl, 0.6f, 0x3a0008, 0.6f, 0.4f),
                  overlay(O::Horns, 0x3a0a10, 1, 0xff3b3b), body(0x2a0008, 0xff2a2a, P::Swirl, 1, 0xff2a2a, 0.6f, 0.3f),
                  overlay(O::Horns, 0xffb000, 1, 0xfff0a0), hell),
             0xd9162b);  // 11111 taps
    const Fire neon{0xffd0fb, 0xff3bf0, 0x3a0a3a};
    // OverlayShape::None makes the icon painter skip the overlay step. Both bodies share the dark
    // base, and in each the accent and outline are one colour, green when normal and magenta when
    // perfect; change them in pairs.
    s[26] = skin("Neon", T::Epic,
                 look(body(0x14141f, 0x39ff88, P::Stripes, 1, 0x39ff88, 0.9f, 0.2f), overlay(O::None, 0xffffff, 0),
                      body(0x14141f, 0xff3bf0, P::Stripes, 1, 0xff3bf0, 0.9f, 0.2f), flame(neon, 1), neon),
                 0x39ff88);  // 3333 line crossings
    const Fire ember{0xffe0d0, 0xff3b3b, 0x4a0606};
    // Holds the same three colours as Checkmate's fire but is a separate constant, so an edit to
    // one does not reach the other.
    s[27] = skin("Dice", T::Rare,
                 look(body(0xfafafa, 0x1e1e24, P::Dots, 1, 0x9a9aa8, 0.6f), kShine,
                      body(0xff3b3b, 0xffffff, P::Dots, 1, 0x6a0a0a, 0.6f), flame(ember), ember),
                 0xe0e0e8);  // exactly 66
    const Fire bull{0xfff6c0, 0xffd23f, 0x6a2000};
    s[28] = skin("Bullseye", T::Epic,
                 look(body(0xe8283c, 0xffffff, P::Ring, 1, 0x6a0a14, 0.5f), kShine,
                      body(0xffd23f, 0xe8283c, P::Ring, 1, 0x6a3a00, 0.5f), flame(bull), bull),
                 0xe8283c);  // exactly 111
    const Fire grace{0xffffff, 0xffe9a8, 0x8a6a20};
    // Both looks wear a halo, so no flame is drawn and the fire serves the glow, flash and
    // particles alone.
    s[29] =
        skin("Angel", T::Legendary,
             look(body(0xfdfbff, 0xffe9a8, P::Star, 0.7f, 0xc8b070, 0.45f, 0.25f), overlay(O::Halo, 0xffd54a, 0.95f),
                  body(0xffffff, 0xffd54a, P::Star, 1, 0xc8a040, 0.5f, 0.2f), overlay(O::Halo, 0xfff6c0, 1), grace),
             0xfff0b0);  // exactly 222
    const Fire coral{0xfff0d0, 0xffa04a, 0x5a2a0a};
    s[30] = skin("Duo", T::Rare,
                 look(body(0x19c3b3, 0xff6b5a, P::Halves, 1, 0x0a4a44), kShine,
                      body(0x1ae0cc, 0xffa04a, P::Halves, 1, 0x0a4a44), flame(coral), coral),
                 0x19c3b3);  // 10 balls unlocked
    const Fire regal{0xfff0a0, 0xffc22e, 0x3a2000};
    // Black and gold swap roles between the looks, and so does the outline, which takes the
    // accent's colour each time. The crown stays and changes its colours.
    s[31] =
        skin("Emperor", T::Legendary,
             look(body(0x15121f, 0xe8b83a, P::Seams, 1, 0xe8b83a, 0.7f, 0.3f), overlay(O::Crown, 0xe8b83a, 1, 0xe8283c),
                  body(0xe8b83a, 0x15121f, P::Seams, 1, 0x15121f, 0.7f, 0.3f), overlay(O::Crown, 0xfff0a0, 1, 0x3ad0ff),
                  regal),
             0xe8b83a);  // 25 balls unlocked
    const Fire noon{0xffffd0, 0xffa01a, 0x6a3000};
    // The last slot: index 32 is kSkinCount - 1. Another skin needs kSkinCount raised first, or
    // its write would fall outside the array.
    s[32] = skin("Daylight", T::Common,
                 look(body(0xffd84a, 0xff9a1a, P::Ring, 1, 0x8a4a00), kSoftShine,
                      body(0xfff07a, 0xff7a00, P::Ring, 1, 0x8a4a00), flame(noon), noon),
                 0xffc83a);  // a game in the light look
    return s;
}

// The table is built by the first call. C++ makes other threads wait while a local static is being
// initialised, so icon painters on workers can come here too. It is never changed afterwards, and
// references into it last until the program ends.
const std::array<SkinArt, kSkinCount>& all_skins() {
    static const std::array<SkinArt, kSkinCount> skins = make_all();
    return skins;
}

// ---------------------------------------------------------------- icons

// Reads a straight-alpha picture bilinearly at (x, y) in its pixels; premultiplied result.
Color sample_premultiplied(const Bitmap& img, float x, float y) {
    // Pixel centres lie at halves, so shifting by half a pixel makes whole numbers fall on
    // centres: x = 0.5 becomes 0 and reads pixel 0 with full weight.
    x -= 0.5f, y -= 0.5f;
    // Floor and not a plain cast, which rounds towards zero: -0.25 must give pixel -1 with a
    // fraction of 0.75, not pixel 0 with a negative fraction.
    const int x0 = int(std::floor(x)), y0 = int(std::floor(y));
    const float fx = x - float(x0), fy = y - float(y0);
    Color acc{0, 0, 0, 0};
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const int px = x0 + i, py = y0 + j;
            // Neighbours outside the picture add nothing, so its border fades to transparent and
            // is not smeared outwards.
            if (px < 0 || py < 0 || px >= img.w || py >= img.h) continue;
            const float w = (i ? fx : 1 - fx) * (j ? fy : 1 - fy);
            const uint32_t p = img.at(px, py);
            // The pixel is packed as RGBA with alpha in the lowest byte. Each colour is weighted
            // by its alpha, so the hidden colour of a transparent pixel cannot tint the edge: half
            // opaque red and half transparent gives r = 0.5, a = 0.5.
            const float a = float(p & 0xff) / 255.f * w;
            acc.r += float((p >> 24) & 0xff) / 255.f * a;
            acc.g += float((p >> 16) & 0xff) / 255.f * a;
            acc.b += float((p >> 8) & 0xff) / 255.f * a;
            acc.a += a;
        }
    return acc;
}

// Draws `img` scaled by `scale` with its centre at (cx, cy), four samples a pixel.
void draw_scaled(art::Painter& p, const Bitmap& img, float cx, float cy, float scale) {
    const float half_w = float(img.w) * scale / 2, half_h = float(img.h) * scale / 2;
    // Only the box the scaled picture can touch is visited, with a pixel to spare for rounding.
    // Both ends are inclusive, hence the width minus one.
    const int x0 = std::max(0, int(cx - half_w) - 1), x1 = std::min(p.width() - 1, int(cx + half_w) + 1);
    const int y0 = std::max(0, int(cy - half_h) - 1), y1 = std::min(p.height() - 1, int(cy + half_h) + 1);
    constexpr float kOffsets[2] = {0.25f, 0.75f};
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            Color sum{0, 0, 0, 0};
            for (float oy : kOffsets)
                for (float ox : kOffsets) {
                    // Goes backwards from the target pixel to the source, which requires a scale
                    // above zero. With cx = 96, scale 0.5 and a picture 200 wide, pixel 100 at
                    // offset 0.25 reads (100.25 - 96) / 0.5 + 100 = 108.5.
                    const float sx = (float(x) + ox - cx) / scale + float(img.w) / 2;
                    const float sy = (float(y) + oy - cy) / scale + float(img.h) / 2;
                    const Color c = sample_premultiplied(img, sx, sy);
                    sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b, sum.a + c.a};
                }
            // Leaves untouched pixels alone and keeps the divisions below from dividing by zero.
            if (sum.a <= 0) continue;
            // The average alpha becomes the blend strength, while dividing by sum.a undoes the
            // premultiplying. Two opaque red samples out of four give sums of 2 and 2: pure red at
            // strength 0.5.
            const float a = sum.a / 4;
            p.blend(x, y, {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, 1}, a);
        }
}

// The badge behind the ball: rarer skins stand on grander ones. A medal of a deep colour with
// a bright rim; epic and legendary medals shine rays, legendary ones glint.
struct Medal {
    Color centre, edge, rim;
    float radius;     // in ball radii
    float rim_width;  // in ball radii
};
struct BadgeColors {
    Medal rare{hex(0x1d4f8a), hex(0x0f2a52), hex(0x9ad8ff), 1.32f, 0.07f};
    Medal epic{hex(0x4a1a8a), hex(0x220a4a), hex(0xd08aff), 1.36f, 0.08f};
    // The largest medal. In a 192-pixel icon the ball's radius is 57.6 and its centre is at y =
    // 103.68, so this disc reaches down to 184.32. A radius above roughly 1.53 would be cut off by
    // the lower border.
    Medal legend{hex(0x8a4a08), hex(0x3a1a00), hex(0xffd54a), 1.4f, 0.1f};
    Color epic_rays = hex(0xe0b0ff, 0.45f);
    Color legend_rays = hex(0xfff0a0, 0.75f);
    Color legend_spark = hex(0xfffbe0);
    Color shadow = hex(0x000000, 0.35f);
};
const BadgeColors kBadge{};

// Fills a band from the medal's edge to half the picture's width. It counts on a square picture
// and on `from` being smaller than that half, since their difference is a divisor below.
void paint_rays(art::Painter& p, float cx, float cy, float from, int count, Color rays) {
    const float outer = float(p.width()) / 2;
    p.shade([&](float px, float py) {
        // The y axis is turned over so that angles run counter-clockwise from the right, although
        // pixel rows count downwards.
        const float x = px - cx, y = cy - py;
        const float d = std::hypot(x, y);
        // Begins two pixels inside the medal's edge. The medal is painted afterwards and covers
        // the overlap, so no gap shows between the two.
        if (d > outer || d < from - 2) return Color{0, 0, 0, 0};
        // Turning by half a step puts gaps, not rays, on the horizontal and vertical axes: with 8
        // rays the first points to 22.5 degrees, with 12 to 15 degrees.
        const float a = std::atan2(y, x) + engine::kPi / float(count);
        // A fixed angular width, so rays widen outwards; soft sides, faded towards the edge.
        const float ray = engine::clamp01((std::cos(a * float(count)) - 0.55f) * 4.f);
        // Runs from 1 at the medal to 0 at the outer limit. For a legendary 192-pixel icon that is
        // from 80.64 to 96, so it is one half at 88.32.
        const float fade = engine::clamp01((outer - d) / (outer - from));
        return rays.with_alpha(rays.a * ray * fade);
    });
}

void paint_medal(art::Painter& p, const Medal& m, float cx, float cy, float ball_r) {
    const float r = m.radius * ball_r;
    p.shade([&](float px, float py) {
        const float d = std::hypot(px - cx, py - cy);
        // The distance is negative inside the disc and positive outside, which gives the edge a
        // soft step instead of jagged pixels.
        const float cov = art::coverage(d - r);
        if (cov <= 0) return Color{0, 0, 0, 0};
        return engine::lerp(m.centre, m.edge, engine::clamp01(d / r)).with_alpha(cov);
    });
    // Drawn after the disc so that the rim lies over its softened edge.
    p.ring(cx, cy, r, m.rim_width * ball_r, m.rim);
}

// Everything here lies behind the ball, so it must run before the ball is drawn. Starter and
// Common skins get no badge at all.
void paint_badge(art::Painter& p, SkinTier tier, float cx, float cy, float ball_r) {
    switch (tier) {
        case SkinTier::Starter:
        case SkinTier::Common: break;
        case SkinTier::Rare: paint_medal(p, kBadge.rare, cx, cy, ball_r); break;
        case SkinTier::Epic:
            // Rays first, medal second: the disc has to hide the inner ends of the rays.
            paint_rays(p, cx, cy, kBadge.epic.radius * ball_r, 8, kBadge.epic_rays);
            paint_medal(p, kBadge.epic, cx, cy, ball_r);
            break;
        case SkinTier::Legendary: {
            paint_rays(p, cx, cy, kBadge.legend.radius * ball_r, 12, kBadge.legend_rays);
            paint_medal(p, kBadge.legend, cx, cy, ball_r);
            // A thin inner ring between the ball's edge at 1 ball radius and the rim at 1.4.
            p.ring(cx, cy, ball_r * 1.2f, ball_r * 0.035f, kBadge.legend.rim.with_alpha(0.6f));
            // Glints around the rim: four-pointed sparkles.
            const std::array<Vec2, 4> glints{{{-0.95f, 0.72f}, {1.0f, -0.55f}, {0.72f, 0.98f}, {-0.7f, -1.0f}}};
            // Matched to the glints by index, so the two arrays must be kept in the same order.
            const std::array<float, 4> sizes{0.26f, 0.2f, 0.16f, 0.14f};
            for (size_t i = 0; i < glints.size(); ++i) {
                // Glint positions are in ball radii times 1.45, with y pointing up. In a 192-pixel
                // icon the second one is centred at x = 179.52 with arms of 11.52, ending at
                // 191.04; moved further right it would lose its tip.
                const float gx = cx + glints[i].x * ball_r * 1.45f, gy = cy - glints[i].y * ball_r * 1.45f;
                const float g = sizes[i] * ball_r;
                p.line({gx - g, gy}, {gx + g, gy}, g * 0.22f, kBadge.legend_spark);
                p.line({gx, gy - g}, {gx, gy + g}, g * 0.22f, kBadge.legend_spark);
                p.fill_circle(gx, gy, g * 0.22f, kBadge.legend_spark);
            }
            break;
        }
    }
}

// Paints a fresh picture on every call, always with the normal look. All it writes to is its own
// bitmap, which lets the cache run it later or on a worker.
Bitmap paint_icon_uncached(int n, int size_px) {
    const SkinArt& a = skin_art(n);
    Bitmap img(size_px, size_px);
    art::Painter p(img);
    const float s = float(size_px);
    // The ball sits a little low: crowns, horns, halos and flames rise above it.
    const float ball_r = s * 0.3f, cx = s / 2, cy = s * 0.54f;
    // For 192 pixels the ball has radius 57.6 and centre (96, 103.68), leaving about 46 pixels
    // above it and 31 below.
    paint_badge(p, a.tier, cx, cy, ball_r);
    // The ellipse spans 0.8 to 1.12 ball radii below the centre. The ball then covers it down to
    // 1, so only a thin sliver remains as a shadow; it has to come after the badge and before the
    // ball.
    p.fill_ellipse(cx, cy + ball_r * 0.96f, ball_r * 0.8f, ball_r * 0.16f, kBadge.shadow);
    const float body_r = float(kBallPicturePx) / 2;
    // Body and overlay use the same scale and centre, so they stay aligned even if the overlay's
    // picture has a different size from the body's.
    const float scale = ball_r / body_r;
    draw_scaled(p, paint_ball_body(a.ball.normal), cx, cy, scale);
    if (a.ball.normal_overlay.shape != OverlayShape::None)
        draw_scaled(p, paint_ball_overlay(a.ball.normal_overlay), cx, cy, scale);
    return img;
}

}  // namespace

// Numbers start at 1 and the array at 0. As 0 or 34 quietly gives the starting skin, callers that
// need to tell a bad number must check it themselves, as upload_skin_icon does.
const SkinArt& skin_art(int n) {
    const auto& all = all_skins();
    if (n < 1 || n > kSkinCount) return all[0];
    return all[size_t(n - 1)];
}

// Does no range check, unlike skin_art: number 40 gives "skins.skin40" although its art would be
// the starting skin's.
std::string skin_id(int n) { return "skins.skin" + std::to_string(n); }

// Out-of-range numbers fall back to the starting ball, in step with skin_art, so the template and
// the art always agree.
std::string skin_ball_template(int n) {
    if (n <= 1 || n > kSkinCount) return kStartBallTemplate;
    return "Ball_Skin_" + std::to_string(n);
}

namespace {

// The key has no size in it, so only pictures of kSkinIconPx may be stored under it.
std::string icon_key(int n) { return "skins.icon." + std::to_string(n); }
// Copies n into the function, because it may run long after the caller has returned.
std::function<Bitmap()> icon_painter(int n) {
    return [n] { return paint_icon_uncached(n, kSkinIconPx); };
}

}  // namespace

// Other sizes are painted anew each time; under the shared key they could be mistaken for the
// standard picture.
Bitmap paint_skin_icon(int n, int size_px) {
    // At the game's own size the icon is the process's picture, painted once.
    if (size_px == kSkinIconPx) return art::picture(icon_key(n), icon_painter(n));
    return paint_icon_uncached(n, size_px);
}

const engine::Sprite& skin_icon(engine::App& app, int n) {
    // Thirty-three pictures that only the skins screen shows all of: each is painted when first drawn.
    return art::cache(app).get(icon_key(n), float(kSkinIconPx) / kSkinIconWorldSize, kSkinIconPx, kSkinIconPx,
                               icon_painter(n));
}

// The sprite is requested first so that the cache has an entry for this key when the upload looks
// for it; the returned reference is not needed.
bool upload_skin_icon(engine::App& app, int n) {
    if (n < 1 || n > kSkinCount) return false;
    skin_icon(app, n);
    return art::cache(app).upload_if_painted(icon_key(n));
}

// Other numbers are ignored, so no worker time goes into a second copy of the starting icon under
// another key.
void prepare_skin_icon(engine::App& app, int n) {
    if (n >= 1 && n <= kSkinCount) art::paint_soon(app, icon_key(n), icon_painter(n));
}

// Starts at 2 because skin_ball_template(1) is the starting ball's own name, and registering it
// here would collide with that template.
void register_skin_templates(engine::App& app) {
    for (int n = 2; n <= kSkinCount; ++n) register_ball_template(app, skin_ball_template(n), skin_art(n).ball);
}

}  // namespace rimshot::scenes
