/*
 * Measures the world boxes taken up by the balls and baskets that are direct children of the spawn
 * container, so that texts can be placed clear of them. Both public functions share one walk over
 * those children: play_rects asks for a look-ahead of zero seconds, which leaves each ball's
 * square unstretched. Nothing is kept between calls, so a result describes only the moment it was
 * taken, and without a container it is empty.
 */
#include "game/playfield/play_rects.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "game/field_layout.h"
#include "game/playfield/Basket.h"
#include "game/playfield/TapBall.h"
#include "game/sSettings.h"

namespace rimshot::scenes {

namespace {

// A basket that has only just appeared (too small to measure) counts as this big.
constexpr float kGrowingScale = 0.05f;
constexpr engine::Vec2 kNewBasketBox{3.2f, 3.4f};

engine::Rect around(engine::Vec2 c, engine::Vec2 size) { return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y}; }

// A rectangle without area counts as not started and is replaced by o; otherwise a zero start
// would drag the union to the world's origin.
void grow(engine::Rect& r, const engine::Rect& o) {
    if (r.w <= 0 || r.h <= 0) {
        r = o;
        return;
    }
    const float x0 = std::min(r.x, o.x), y0 = std::min(r.y, o.y);
    const float x1 = std::max(r.x + r.w, o.x + o.w), y1 = std::max(r.y + r.h, o.y + o.h);
    r = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

std::vector<engine::Rect> play_rects(engine::App& app) { return play_paths(app, 0); }

std::vector<engine::Rect> play_paths(engine::App& app, float seconds) {
    std::vector<engine::Rect> out;
    engine::Object* container = find_container(app);
    if (!container) return out;
    out.reserve(container->children().size());
    for (engine::Object* o : container->children()) {
        if (!o || !o->active_in_hierarchy()) continue;
        if (const auto* ball = o->get_component<TapBall>()) {
            const engine::Vec3 p = o->position();
            const float r = field::kBallRadius * std::fabs(o->lossy_scale().x);
            engine::Rect box = around({p.x, p.y}, {2 * r, 2 * r});
            if (seconds > 0)
                if (ball->rb_ball) {
                    // The path is a straight line at the present velocity, without gravity: a ball
                    // at x 1 moving at 4 gets, for 0.5 seconds, a second square at x 3, and the
                    // box spans both.
                    const engine::Vec2 v = ball->rb_ball->velocity();
                    if (std::isfinite(v.x) && std::isfinite(v.y))
                        grow(box, around({p.x + v.x * seconds, p.y + v.y * seconds}, {2 * r, 2 * r}));
                }
            out.push_back(box);
        } else if (o->get_component<Basket>()) {
            std::vector<engine::SpriteRenderer*> parts;
            o->get_components_in_children(parts, false);
            engine::Rect r{};
            for (const engine::SpriteRenderer* s : parts)
                if (s->color.a > 0) grow(r, s->world_bounds());
            // A basket still growing in counts at its full size: it would grow over the
            // callout before the next look.
            const engine::Object* v = o->children().empty() ? nullptr : o->children().front();
            const float k = v ? std::fabs(v->local_scale().x) : 1.f;
            if (v && k < 0.999f) {
                const engine::Vec3 c = v->position();
                // Undoes the growth by scaling the box about the child's position: at k 0.5 and
                // centre x 2, a box at x 1.5 of width 1 becomes x 1, width 2. Near zero the
                // division would blow up, hence the fixed box.
                if (k > kGrowingScale) r = {c.x + (r.x - c.x) / k, c.y + (r.y - c.y) / k, r.w / k, r.h / k};
                else r = around({c.x, c.y}, kNewBasketBox);
            }
            if (r.w > 0 && r.h > 0) out.push_back(r);
        }
    }
    return out;
}

}  // namespace rimshot::scenes
