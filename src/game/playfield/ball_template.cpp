#include "game/playfield/ball_template.h"

#include <algorithm>
#include <cmath>

#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "game/playfield/TapBall.h"
#include "game/themes/Theme_Controller.h"
#include "game/themes/Theme_Helper_SPRITE.h"
#include "game/art/field_art.h"
#include "game/art/scene_kit.h"
#include "game/field_layout.h"

namespace rimshot::scenes {

using engine::Color;
using engine::Bitmap;
using engine::Vec2;

namespace {

// Picture sizes: the body is painted at kBodyPx across; the overlay has room around it.
constexpr int kBodyPx = 192;
constexpr float kOverlayScale = 2.f;
constexpr float kGlowSize = 3.0f;          // glow across, in ball diameters
constexpr float kFlashSize = 1.9f;         // flash across, in ball diameters
constexpr float kContactFlashSize = 1.2f;  // the knock's flash at its spot, in ball diameters
constexpr int kShadowW = 128, kShadowH = 40;
constexpr float kShadowWorldW = 0.95f;

float body_ppu() { return float(kBodyPx) / (2 * BallBody::kRadius); }

float smooth01(float e0, float e1, float x) {
    const float t = engine::clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// Signed distance (in ball radii, negative inside) of the accent part of a pattern at the
// unit-disc point (x, y), y up.
float pattern_distance(BallPattern p, float x, float y) {
    const float r = std::hypot(x, y);
    const float a = std::atan2(y, x);
    switch (p) {
        case BallPattern::Plain: return 1.f;
        case BallPattern::Seams: {
            constexpr float w = 0.045f, off = 1.3f, rad = 0.95f;
            float d = std::min(std::fabs(x), std::fabs(y)) - w;
            d = std::min(d, std::fabs(std::hypot(x - off, y) - rad) - w);
            d = std::min(d, std::fabs(std::hypot(x + off, y) - rad) - w);
            return d;
        }
        case BallPattern::Stripe: return std::fabs(y) - 0.24f;
        case BallPattern::Stripes: {
            float d = std::fabs(y) - 0.09f;
            d = std::min(d, std::fabs(y - 0.48f) - 0.09f);
            return std::min(d, std::fabs(y + 0.48f) - 0.09f);
        }
        case BallPattern::Halves: return x;
        case BallPattern::Quarters: {
            const float m = std::min(std::fabs(x), std::fabs(y));
            return x * y > 0 ? -m : m;
        }
        case BallPattern::Ring: return std::fabs(r - 0.62f) - 0.1f;
        case BallPattern::Dots: {
            constexpr float step = 0.52f, dot = 0.13f;
            const float gx = x - step * std::round(x / step), gy = y - step * std::round(y / step);
            return std::hypot(gx, gy) - dot;
        }
        case BallPattern::Star: {
            // Five points: the radius swings between the inner and outer radius with the angle.
            constexpr float outer = 0.62f, inner = 0.27f;
            const float seg = 2 * engine::kPi / 5;
            float t = std::fmod(a - engine::kPi / 2 + 10 * engine::kPi, seg) / seg;  // 0..1
            t = std::fabs(t - 0.5f) * 2;                                             // 1 at a point, 0 between
            const float edge = inner + (outer - inner) * t;
            return (r - edge) * 0.7f;
        }
        case BallPattern::Swirl: return std::sin(2 * a + 7 * r) * 0.16f - 0.02f;
        case BallPattern::Checker: {
            constexpr float k = engine::kPi * 2.5f;
            return -std::sin(x * k) * std::sin(y * k) * 0.12f;
        }
    }
    return 1.f;
}

Bitmap paint_body(const BodyLook& look, int size = kBodyPx) {
    Bitmap img(size, size);
    art::Painter p(img);
    const float R = float(size) / 2 - 1.5f, c = float(size) / 2;
    const float lx = -0.55f, ly = 0.65f, ll = std::hypot(lx, ly);
    p.shade([&](float px, float py) {
        const float x = (px - c) / R, y = (c - py) / R;
        const float r = std::hypot(x, y);
        const float disc = art::coverage((r - 1) * R);
        if (disc <= 0) return Color{0, 0, 0, 0};
        const float acc = art::coverage(pattern_distance(look.pattern, x, y) * R);
        Color col = engine::lerp(look.base, look.accent, acc * look.accent.a);
        // Light from the upper left, a little darker towards the lower right.
        const float s = (x * lx + y * ly) / ll;
        const float dark = look.shading * std::pow(engine::clamp01(0.55f - 0.55f * s), 1.4f);
        col = {col.r * (1 - dark), col.g * (1 - dark), col.b * (1 - dark), 1};
        // Outline just inside the rim.
        const float rim = art::coverage((1 - r) * R - look.outline_width * R);
        col = engine::lerp(col, look.outline.with_alpha(1), rim * look.outline.a);
        return col.with_alpha(disc);
    });
    return img;
}

// Overlay pictures are kOverlayScale body sizes across; the ball's rim sits at radius R.
Bitmap paint_overlay(const OverlayLook& look, int size = kBodyPx) {
    const int n = int(float(size) * kOverlayScale);
    Bitmap img(n, n);
    if (look.shape == OverlayShape::None) return img;
    art::Painter p(img);
    const float c = float(n) / 2, R = float(size) / 2 - 1.5f;
    auto at = [&](float x, float y) { return Vec2{c + x * R, c - y * R}; };
    switch (look.shape) {
        case OverlayShape::None: break;
        case OverlayShape::Shine: {
            p.shade([&](float px, float py) {
                const float x = (px - c) / R + 0.36f, y = (c - py) / R - 0.42f;
                const float e = std::hypot(x / 0.34f, y / 0.2f);
                return look.color.with_alpha(look.color.a * (1 - smooth01(0.35f, 1.f, e)));
            });
            const Vec2 dot = at(-0.12f, 0.62f);
            p.fill_circle(dot.x, dot.y, 0.07f * R, look.color);
            break;
        }
        case OverlayShape::Flame: {
            p.shade([&](float px, float py) {
                const float x = (px - c) / R, y = (c - py) / R;
                const float r = std::hypot(x, y);
                const float a = std::atan2(y, x);
                const float up = std::max(0.f, std::sin(a));
                // Tongues of flame rising from the upper rim.
                const float tongues = 0.75f + 0.25f * std::cos(7 * a);
                const float edge = 1.0f + 0.62f * up * up * tongues + 0.08f;
                const float outer = art::coverage((r - edge) * R * 0.5f);
                const float inner = smooth01(0.9f, 1.02f, r);  // leave the body itself visible
                if (outer * inner <= 0) return Color{0, 0, 0, 0};
                const float t = engine::clamp01((r - 1) / std::max(0.05f, edge - 1));
                Color col = engine::lerp(look.accent, look.color, t);
                return col.with_alpha(outer * inner * look.color.a);
            });
            break;
        }
        case OverlayShape::Horns: {
            for (float side : {-1.f, 1.f}) {
                constexpr int steps = 24;
                for (int i = 0; i < steps; ++i) {
                    const float t0 = float(i) / steps, t1 = float(i + 1) / steps;
                    auto curve = [&](float t) {
                        return Vec2{side * (0.42f + 0.38f * t + 0.1f * t * t), 0.82f + 0.62f * t - 0.1f * t * t * t};
                    };
                    const Vec2 a0 = at(curve(t0).x, curve(t0).y), a1 = at(curve(t1).x, curve(t1).y);
                    const float w = (0.3f * (1 - t0) + 0.02f) * R;
                    p.line(a0, a1, w, engine::lerp(look.color, look.accent, t0).with_alpha(look.color.a));
                }
            }
            break;
        }
        case OverlayShape::Crown: {
            p.shade([&](float px, float py) {
                const float x = (px - c) / R, y = (c - py) / R;
                if (std::fabs(x) > 0.5f || y < 0.8f) return Color{0, 0, 0, 0};
                // Three points over a band.
                const float k = std::fabs(std::fmod(std::fabs(x) + 0.25f, 0.5f) - 0.25f) / 0.25f;  // 0 at a point
                const float top = 1.08f + 0.38f * (1 - k);
                const float d = std::max({std::fabs(x) - 0.5f, 0.8f - y, y - top}) * R;
                return look.color.with_alpha(art::coverage(d) * look.color.a);
            });
            for (float gx : {-0.25f, 0.f, 0.25f}) {
                const Vec2 g = at(gx, 0.94f);
                p.fill_circle(g.x, g.y, 0.06f * R, look.accent);
            }
            break;
        }
        case OverlayShape::Halo: {
            p.shade([&](float px, float py) {
                const float x = (px - c) / R, y = (c - py) / R - 1.32f;
                const float e = std::hypot(x / 0.58f, y / 0.17f);
                const float d = std::fabs(e - 1) * 0.17f * R - 0.035f * R;
                return look.color.with_alpha(art::coverage(d) * look.color.a);
            });
            break;
        }
        case OverlayShape::Eyes: {
            for (float side : {-1.f, 1.f}) {
                const Vec2 e = at(side * 0.3f, 0.18f);
                p.fill_ellipse(e.x, e.y, 0.2f * R, 0.26f * R, look.color);
                const Vec2 pupil = at(side * 0.3f, 0.28f);
                p.fill_circle(pupil.x, pupil.y, 0.1f * R, look.accent);
            }
            break;
        }
    }
    return img;
}

std::string hex_of(Color c) {
    auto ch = [](float v) { return int(std::lround(engine::clamp01(v) * 255.f)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b), ch(c.a));
    return buf;
}

// Keys name the picture by its content, so skins that share a look share its texture.
std::string body_key(const BodyLook& b) {
    return "ball.body." + std::to_string(int(b.pattern)) + "." + hex_of(b.base) + hex_of(b.accent) + hex_of(b.outline) +
           "." + std::to_string(int(std::lround(b.shading * 100))) +
           (b.outline_width == BodyLook{}.outline_width
                ? ""
                : ".w" + std::to_string(int(std::lround(b.outline_width * 1000))));
}
std::string overlay_key(const OverlayLook& o) {
    return "ball.overlay." + std::to_string(int(o.shape)) + "." + hex_of(o.color) + hex_of(o.accent);
}

// Where an overlay's picture has anything in it: its box in ball radii from the centre (y up),
// found on a small painting of it and padded by a few of that painting's pixels, so the thinnest
// line stays inside. Empty for an overlay that shows nothing.
struct OverlayBox {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

OverlayBox overlay_box(const OverlayLook& look) {
    constexpr int kProbe = 48;
    const Bitmap img = paint_overlay(look, kProbe);
    int lx = img.w, ly = img.h, hx = -1, hy = -1;
    for (int y = 0; y < img.h; ++y)
        for (int x = 0; x < img.w; ++x)
            if (img.at(x, y) & 0xffu) {
                lx = std::min(lx, x);
                hx = std::max(hx, x);
                ly = std::min(ly, y);
                hy = std::max(hy, y);
            }
    if (hx < 0) return {};
    constexpr float kPad = 3;  // probe pixels
    const float c = float(img.w) / 2, R = float(kProbe) / 2 - 1.5f;
    return {(float(lx) - kPad - c) / R, (c - float(hy + 1) - kPad) / R, (float(hx + 1) + kPad - c) / R,
            (c - float(ly) + kPad) / R};
}

// The overlay cut down to the box where it shows: the same texels at the same places (the cut
// falls on whole texels and leaves a transparent rim), so it draws the same picture over a
// fraction of the pixels.
using OverlayCut = BallOverlayCut;

OverlayCut overlay_cut(const OverlayBox& box) {
    const int n = int(float(kBodyPx) * kOverlayScale);
    const float c = float(n) / 2, R = float(kBodyPx) / 2 - 1.5f;
    OverlayCut cut;
    if (box.empty()) return {0, 0, 0, 0};
    cut.x = std::clamp(int(std::floor(c + box.x0 * R)), 0, n - 1);
    cut.y = std::clamp(int(std::floor(c - box.y1 * R)), 0, n - 1);
    const int x1 = std::clamp(int(std::ceil(c + box.x1 * R)), cut.x + 1, n);
    const int y1 = std::clamp(int(std::ceil(c - box.y0 * R)), cut.y + 1, n);
    cut.w = x1 - cut.x;
    cut.h = y1 - cut.y;
    cut.pivot = {(c - float(cut.x)) / float(cut.w), (float(y1) - c) / float(cut.h)};
    return cut;
}

Bitmap paint_overlay_cut(const OverlayLook& look, const OverlayCut& cut) {
    const Bitmap whole = paint_overlay(look);
    Bitmap img(cut.w, cut.h);
    for (int y = 0; y < cut.h; ++y)
        std::copy_n(whole.pixels.begin() + ptrdiff_t(size_t(cut.y + y) * size_t(whole.w) + size_t(cut.x)), cut.w,
                    img.pixels.begin() + ptrdiff_t(size_t(y) * size_t(cut.w)));
    return img;
}

// The ball's glows are painted at the size they are drawn on this screen (the camera shows
// 2 × kCameraSize units of height), so none is a large picture scaled down.
int glow_px(const engine::App& app, float world_size) {
    const float ppu = float(std::max(app.screen_height(), 1)) / (2 * field::kCameraSize);
    return std::clamp(int(std::ceil(world_size * ppu)), 16, 512);
}

engine::Sprite white_glow(engine::App& app, float world_size) {
    const int px = glow_px(app, world_size);
    return art::cache(app).get("ball.glow." + std::to_string(px), float(px) / world_size, px, px, [px] {
        return engine::procedural::radial_glow(px, {1, 1, 1, 1}, 1.6f);
    });
}

// A particle effect that waits for the ball to start it.
engine::ParticleEmitter* add_effect(engine::App& app, engine::Object& parent, const char* name,
                                    const ParticleLook& look, bool additive) {
    auto* e = kit::add_at<engine::ParticleEmitter>(app, &parent, name, {});
    e->play_on_start = false;
    e->start_color = {1, 1, 1, 1};
    e->over_life_start = look.start;
    e->over_life_end = look.end;
    e->shape = engine::ParticleEmitter::Shape::Circle;
    e->radius = BallBody::kRadius * 0.8f;
    e->space = engine::ParticleEmitter::Space::World;
    e->sorting_order = BallLayers::kTrail;
    if (additive) e->material = engine::make_material({1, 1, 1, 1}, engine::Blend::Add);
    return e;
}

// The combo stages' flames: sprays from the rim, the medium one rising like heat.
constexpr float kComboLowRate = 22, kComboMediumRate = 45;
constexpr kit::Spray kComboLow{{0.3f, 0.55f}, {0.2f, 0.7f}, {0.08f, 0.16f}, 0.2f, 0.f};
constexpr kit::Spray kComboMedium{{0.35f, 0.6f}, {0.4f, 1.1f}, {0.14f, 0.26f}, 0.15f, -2.f};
constexpr kit::Spray kPerfectFlame{{0.35f, 0.65f}, {0.3f, 0.9f}, {0.3f, 0.48f}, 0.1f, -3.f};
constexpr kit::Spray kPerfectSparks{{0.3f, 0.7f}, {1.2f, 2.4f}, {0.05f, 0.09f}, 1.f, 2.f};
constexpr kit::Spray kBurn{{0.4f, 0.85f}, {1.f, 3.2f}, {0.12f, 0.26f}, 0.1f, 3.f};

void make_combo(engine::ParticleEmitter& e, float rate, const kit::Spray& s) {
    e.looping = true;
    e.duration = 1;
    e.rate = rate;
    kit::spray(e, s);
    e.emit_from_edge = true;
}

void make_perfect(engine::App& app, engine::ParticleEmitter& e, const ParticleLook& sparks_look, bool additive) {
    e.looping = true;
    e.duration = 1;
    e.rate = 70;
    kit::spray(e, kPerfectFlame);
    e.radius = BallBody::kRadius * 0.6f;
    // Bright sparks thrown off the flame, played with it.
    engine::ParticleEmitter* sparks = add_effect(app, e.object(), "sparks", sparks_look, additive);
    sparks->looping = true;
    sparks->rate = 18;
    kit::spray(*sparks, kPerfectSparks);
    sparks->emit_from_edge = true;
    sparks->sorting_order = BallLayers::kSparks;
}

void make_burn(engine::ParticleEmitter& e) {
    e.looping = false;
    e.duration = 0.6f;
    e.rate = 0;
    e.bursts = {{0.f, 36}};
    kit::spray(e, kBurn);
    e.sorting_order = BallLayers::kSparks;
}

void build_shadow(engine::App& app, engine::Object& root) {
    const auto& sprite = art::cache(app).get("ball.shadow", float(kShadowW) / kShadowWorldW, kShadowW, kShadowH,
                                             [] { return art::ball_shadow(kShadowW, kShadowH); });
    auto* r = root.add_component<engine::SpriteRenderer>();
    r->sprite = sprite;
    r->color = {0, 0, 0, 0.5f};
    r->sorting_order = BallLayers::kShadow;
}

void build_ball(engine::App& app, engine::Object& root, const BallLook& look) {
    engine::PhysicsWorld& world = app.physics();
    root.set_tag("Player");
    root.set_layer(world.layer("Player"));

    auto* rb = root.add_component<engine::Rigidbody>();
    rb->set_mass(BallBody::kMass);
    rb->set_gravity_scale(BallBody::kGravityScale);
    rb->set_angular_damping(BallBody::kAngularDamping);
    auto* col = root.add_component<engine::CircleCollider>();
    col->set_radius(BallBody::kRadius);
    col->set_material({BallBody::kBounciness, BallBody::kFriction});

    art::Art_Cache& art = art::cache(app);
    const float ppu = body_ppu();
    auto body_sprite = [&](const BodyLook& b) {
        return art.get(body_key(b), ppu, kBodyPx, kBodyPx, [b] { return paint_body(b); });
    };
    // Overlays are cut to where they show; one that shows nothing is not drawn at all.
    auto cut_key = [](const OverlayLook& o, const OverlayCut& cut) {
        return overlay_key(o) + ".cut" + std::to_string(cut.x) + "." + std::to_string(cut.y) + "." +
               std::to_string(cut.w) + "x" + std::to_string(cut.h);
    };
    auto overlay_sprite = [&](const OverlayLook& o, bool background) {
        const OverlayCut cut = ball_overlay_cut(o);
        if (cut.empty()) return engine::Sprite{};
        auto paint = [o, cut] { return paint_overlay_cut(o, cut); };
        return background ? art.get_in_background(cut_key(o, cut), ppu, cut.w, cut.h, paint, cut.pivot)
                          : art.get(cut_key(o, cut), ppu, cut.w, cut.h, paint, cut.pivot);
    };
    // The perfect-mode look shows only after a run of clean throws: painted meanwhile.
    auto later_body_sprite = [&](const BodyLook& b) {
        return art.get_in_background(body_key(b), ppu, kBodyPx, kBodyPx, [b] { return paint_body(b); });
    };

    engine::Object* ball = app.create_object("ball", &root);
    engine::Object* visual = app.create_object(TapBall::kVisualName, ball);

    const float diameter = 2 * BallBody::kRadius;
    auto* glow = kit::add_sprite(app, visual, "light", white_glow(app, kGlowSize * diameter), {}, BallLayers::kGlow);
    glow->color = look.glow.with_alpha(0);
    glow->material = engine::make_material({1, 1, 1, 1}, engine::Blend::Add);
    // A body with a picture per court takes the current one now and follows every switch.
    const bool by_day = Theme_Controller::Current_Look() == Theme::Light;
    auto per_court = [&](engine::SpriteRenderer& r, const BodyLook& night, const std::optional<BodyLook>& day,
                         auto sprite_of) {
        if (!day) return;
        if (by_day) r.sprite = sprite_of(*day);
        auto* themed = r.object().add_component<Theme_Helper_SPRITE>();
        themed->sp_Dark = sprite_of(night);
        themed->sp_Light = sprite_of(*day);
    };
    auto* normal_main = kit::add_sprite(app, visual, "normal", body_sprite(look.normal), {}, BallLayers::kBody);
    per_court(*normal_main, look.normal, look.normal_light, body_sprite);
    auto* horn_main = kit::add_sprite(app, visual, "horn", later_body_sprite(look.perfect), {}, BallLayers::kBody);
    per_court(*horn_main, look.perfect, look.perfect_light, later_body_sprite);

    engine::Object* other = app.create_object(TapBall::kOtherName, visual);
    auto* normal_other =
        kit::add_sprite(app, other, "normal", overlay_sprite(look.normal_overlay, false), {}, BallLayers::kOverlay);
    auto* horn_other =
        kit::add_sprite(app, other, "horn", overlay_sprite(look.perfect_overlay, true), {}, BallLayers::kOverlay);
    for (engine::SpriteRenderer* r : {normal_other, horn_other})
        if (!r->sprite.valid()) r->set_enabled(false);

    // The flash: the same glow, smaller and added on top.
    auto* flash = kit::add_sprite(app, visual, "tap_light", white_glow(app, kFlashSize * diameter), {},
                                  BallLayers::kFlash, look.flash);
    flash->material = engine::make_material({1, 1, 1, 1}, engine::Blend::Add);

    // The flash where the finger strikes: beside the body, so the knock's squash leaves it round.
    auto* contact = kit::add_sprite(app, &root, "contact_flash", white_glow(app, kContactFlashSize * diameter), {},
                                    BallLayers::kSparks, look.flash);
    contact->material = engine::make_material({1, 1, 1, 1}, engine::Blend::Add);

    // Effects sit beside "visual", so the burn-out shrink does not squash them.
    auto* low = add_effect(app, *ball, "psys_low", look.low, true);
    make_combo(*low, kComboLowRate, kComboLow);
    auto* medium = add_effect(app, *ball, "psys_medium", look.medium, true);
    make_combo(*medium, kComboMediumRate, kComboMedium);
    auto* high_dark = add_effect(app, *ball, "psys_high_dark", look.high_dark, true);
    make_perfect(app, *high_dark, look.low, true);
    // On the light look, additive fire would wash out: blend it normally.
    auto* high_light = add_effect(app, *ball, "psys_high_light", look.high_light, false);
    make_perfect(app, *high_light, look.medium, false);
    auto* burn = add_effect(app, root, "psys_burn", look.burn, true);
    make_burn(*burn);

    auto* tb = root.add_component<TapBall>();
    tb->force = BallBody::kForce;
    tb->force_y = BallBody::kForceY;
    tb->max_vel = BallBody::kMaxVel;
    tb->go_NormalMain = &normal_main->object();
    tb->go_HornMain = &horn_main->object();
    tb->go_NormalOther = &normal_other->object();
    tb->go_HornOther = &horn_other->object();
    tb->sRend_Light = glow;
    tb->sRend_tapLight = flash;
    tb->sRend_contactFlash = contact;
    tb->pref_Shadow = kBallShadowTemplate;
    tb->y_shadow = BallBody::kShadowLine;
    tb->psys_low = low;
    tb->psys_medium = medium;
    tb->psys_burn = burn;
    tb->psys_high_dark = high_dark;
    tb->psys_high_light = high_light;
    // Until the ball is set up it shows its plain look.
    horn_main->object().set_active(false);
    horn_other->object().set_active(false);
    glow->set_enabled(false);
    flash->set_enabled(false);
    contact->set_enabled(false);
}

}  // namespace

BallLook starting_ball_look() {
    BallLook b;
    // At night a warm light edge and a softer shade lift the ball off the violet court and the
    // menu's tint; by day a deep brown rim and a deeper shade set it off the cream.
    b.normal.outline = Color::hex(0xffe2b8, 0.85f);
    b.normal.outline_width = 0.1f;
    b.normal.shading = 0.18f;
    BodyLook day = b.normal;
    day.base = Color::hex(0xf07a22);
    day.outline = Color::hex(0x4a1a08, 0.9f);
    day.outline_width = 0.1f;
    day.shading = 0.42f;
    b.normal_light = day;
    BodyLook day_perfect = b.perfect;
    day_perfect.base = Color::hex(0xe03a12);
    day_perfect.outline = Color::hex(0x4a1006, 0.9f);
    day_perfect.outline_width = 0.1f;
    day_perfect.shading = 0.4f;
    b.perfect_light = day_perfect;
    return b;
}

static_assert(kBallPicturePx == kBodyPx && kBallOverlayScale == kOverlayScale);
engine::Bitmap paint_ball_body(const BodyLook& look, int size) { return paint_body(look, size); }
engine::Bitmap paint_ball_overlay(const OverlayLook& look, int size) { return paint_overlay(look, size); }
BallOverlayCut ball_overlay_cut(const OverlayLook& look) { return overlay_cut(overlay_box(look)); }

void register_ball_template(engine::App& app, const std::string& template_name, const BallLook& look) {
    if (!app.has_template(kBallShadowTemplate))
        app.register_template(kBallShadowTemplate, [](engine::App& a, engine::Object& root) { build_shadow(a, root); });
    app.register_template(template_name, [look](engine::App& a, engine::Object& root) { build_ball(a, root, look); });
}

}  // namespace rimshot::scenes
