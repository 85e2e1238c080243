/*
 * Cuts a sprite's rectangle into polygons and sends each off as an object of its own. shatter()
 * does the cutting in sprite-local units, then converts to world space to place the pieces, and
 * hides the source once they are built. From there ShardMotion::update moves, fades and finally
 * destroys each piece without further help. Cuts, speeds and spins all draw from the application's
 * shared random generator, so adding or reordering draws changes the results that follow.
 */
#include "engine/gfx/shatter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/object.h"

namespace engine {

void ShardMotion::update() {
    const float dt = app().time().delta;
    if (dt <= 0.f) return;
    Object& o = object();
    auto* sr = o.get_component<SpriteRenderer>();
    // A negative value means the alpha has not been read yet. It is captured on the first step
    // that moves, before any fading, so the fade scales the piece's own alpha instead of
    // compounding.
    if (start_alpha_ < 0.f) start_alpha_ = sr ? sr->color.a : 1.f;
    age_ += dt;
    // Velocity changes before position, so the new speed already counts in this step.
    velocity.y -= gravity * dt;
    o.set_position(o.position() + Vec3(velocity * dt, 0));
    o.set_rotation(o.rotation() + spin * dt);
    if (lifetime > 0.f) {
        // With lifetime 3 and fade_time 0.5, a piece aged 2.75 has half its starting alpha. The
        // clamp covers a step that overshoots the lifetime.
        if (sr && fade_time > 0.f && age_ > lifetime - fade_time)
            sr->color.a = start_alpha_ * clamp01((lifetime - age_) / fade_time);
        if (age_ >= lifetime) app().destroy(&o);
    }
}

namespace {

// Outward speed (world units per second) per unit of force: the pieces of a force-5 break drift
// apart about a metre and a half a second, then gravity takes over.
constexpr float kSpeedPerForce = 0.3f;

using Poly = std::vector<Vec2>;

// Signed area by the shoelace formula: positive for anticlockwise points with y up. Callers that
// compare sizes take the absolute value.
float area(const Poly& p) {
    float a = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].x * p[i].y - p[i].x * p[j].y;
    return 0.5f * a;
}

Vec2 centroid(const Poly& p) {
    const float a = area(p);
    // A polygon with almost no area would divide by nearly zero below, so its points are averaged
    // instead.
    if (std::fabs(a) < 1e-9f) {
        Vec2 s{};
        for (const Vec2& v : p) s += v;
        return s / float(p.size());
    }
    float cx = 0, cy = 0;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
        const float f = p[j].x * p[i].y - p[i].x * p[j].y;
        cx += (p[j].x + p[i].x) * f;
        cy += (p[j].y + p[i].y) * f;
    }
    // The sign of the area cancels out, so either winding gives the same centre.
    return {cx / (6 * a), cy / (6 * a)};
}

// The part of a convex polygon on the side where dot(n, v) - c has sign `side`.
Poly clip(const Poly& poly, Vec2 n, float c, float side) {
    Poly out;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
        const float da = side * (n.x * a.x + n.y * a.y - c), db = side * (n.x * b.x + n.y * b.y - c);
        // A point exactly on the line counts for both sides, so the two halves share the cut
        // without a gap. It may be added twice, which adds no area.
        if (da >= 0) out.push_back(a);
        // The ends lie on different sides, so da - db is not zero. With da = 3 and db = -1 the
        // crossing is three quarters of the way to b.
        if ((da >= 0) != (db >= 0)) out.push_back(a + (b - a) * (da / (da - db)));
    }
    return out;
}

}  // namespace

std::vector<Object*> shatter(App& app, SpriteRenderer* source, int cuts, float force, Object* parent,
                             const ShatterOptions& opt) {
    std::vector<Object*> out;
    if (!source || !source->sprite.valid()) return out;
    Random& rng = app.random();
    const Sprite& sp = source->sprite;
    const float w = sp.rect.w / sp.pixels_per_unit, h = sp.rect.h / sp.pixels_per_unit;
    const float l = -sp.pivot.x * w, b = -sp.pivot.y * h;
    // The pivot is the origin: 100×50 texels at 100 per unit with a centred pivot span -0.5..0.5
    // by -0.25..0.25.
    std::vector<Poly> pieces{Poly{{l, b}, {l + w, b}, {l + w, b + h}, {l, b + h}}};
    const float min_area = w * h * 0.002f;
    for (int k = 0; k < cuts; ++k) {
        const Vec2 p0{rng.range(l + w * 0.15f, l + w * 0.85f), rng.range(b + h * 0.15f, b + h * 0.85f)};
        // Half a turn covers every line direction, since opposite normals describe the same line.
        const float ang = rng.range(0.f, 180.f) * kDeg2Rad;
        const Vec2 n{std::cos(ang), std::sin(ang)};
        const float c = n.x * p0.x + n.y * p0.y;
        std::vector<Poly> next;
        for (const Poly& poly : pieces) {
            Poly a = clip(poly, n, c, 1.f), bb = clip(poly, n, c, -1.f);
            // A piece the line misses, or from which it would shave a sliver under 0.2% of the
            // sprite, stays whole. One cut can split several pieces, so three cuts give at most
            // seven.
            if (a.size() >= 3 && bb.size() >= 3 && std::fabs(area(a)) > min_area && std::fabs(area(bb)) > min_area) {
                next.push_back(std::move(a));
                next.push_back(std::move(bb));
            } else {
                next.push_back(poly);
            }
        }
        pieces = std::move(next);
    }

    Object& so = source->object();
    const Vec3 src_pos = so.position();
    const float src_rot = so.rotation();
    const Vec3 src_scale = so.lossy_scale();
    const Vec3 parent_scale = parent ? parent->lossy_scale() : Vec3::one();
    auto safe_div = [](float a, float d) { return std::fabs(d) > 1e-6f ? a / d : a; };
    // Sprite-local (pivot-relative, y up) to world, as the source draws it.
    auto to_world = [&](Vec2 p) {
        // This has to follow the same order as Placement::apply in sprite.cpp, flip and scale
        // before rotation, or the pieces would jump when they replace the sprite.
        Vec2 q{p.x * src_scale.x * (source->flip_x ? -1.f : 1.f), p.y * src_scale.y * (source->flip_y ? -1.f : 1.f)};
        return src_pos.xy() + rotate(q, src_rot);
    };
    const Vec2 centre = to_world({l + w * 0.5f, b + h * 0.5f});
    const float spin_scale = force / 5.f;

    for (size_t i = 0; i < pieces.size(); ++i) {
        const Poly& poly = pieces[i];
        const Vec2 cl = centroid(poly);
        Object* o = app.create_object(so.name() + "_piece" + std::to_string(i), parent);
        o->set_layer(so.layer());
        const Vec2 cw = to_world(cl);
        // The object sits on the piece's centroid, so the piece spins about its own middle.
        o->set_position(Vec3(cw, src_pos.z));
        o->set_rotation(src_rot);
        // The scale is set relative to the parent, so the parent's is divided out: a source at 2
        // under a parent at 4 needs 0.5. A parent scale near zero is left out of the division.
        o->set_local_scale({safe_div(src_scale.x, parent_scale.x), safe_div(src_scale.y, parent_scale.y), 1});

        auto* sr = o->add_component<SpriteRenderer>();
        sr->sprite = sp;
        sr->color = source->color;
        sr->flip_x = source->flip_x;
        sr->flip_y = source->flip_y;
        sr->sorting_order = source->sorting_order;
        // Each piece gets its own material so the pieces can be faded one by one.
        sr->material = std::make_shared<Material>(source->material ? *source->material : Material{});
        sr->shape.reserve(poly.size());
        // Points are stored around the centroid, and shape_origin keeps the offset so the texture
        // lookup still finds the original texels. Flips are applied when drawing, so both stay
        // unflipped here.
        for (const Vec2& v : poly) sr->shape.push_back(v - cl);
        sr->shape_origin = cl;

        auto* m = o->add_component<ShardMotion>();
        Vec2 dir = (cw - centre).normalized();
        // A piece centred exactly on the sprite has no outward direction, so it gets a random one.
        if (dir.sq_length() == 0.f) {
            const float a = rng.range(0.f, 360.f) * kDeg2Rad;
            dir = {std::cos(a), std::sin(a)};
        }
        m->velocity = dir * (force * kSpeedPerForce * rng.range(0.6f, 1.f));
        m->spin = rng.range(-opt.spin, opt.spin) * spin_scale;
        m->gravity = opt.gravity;
        m->lifetime = opt.lifetime;
        m->fade_time = opt.fade_time;
        out.push_back(o);
    }
    // The source is read for every piece, so it is switched off only after the loop. It is not
    // destroyed: enabling it again shows the whole sprite.
    source->set_enabled(false);
    return out;
}

}  // namespace engine
