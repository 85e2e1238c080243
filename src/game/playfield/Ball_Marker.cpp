/*
 * Pairs balls above the view with arrows afresh on each update: the first such ball takes arrow 0,
 * the next arrow 1, and leftover arrows are hidden. marked_ and arrows share one index, which
 * Arrow_Of searches to answer for a ball. Nothing carries over between updates, so a ball can
 * change arrows when another falls back into view.
 */
#include "game/playfield/Ball_Marker.h"

#include <algorithm>

#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/sprite.h"
#include "game/_Game_Controller_.h"
#include "game/playfield/TapBall.h"

namespace rimshot {

void Ball_Marker::update() {
    marked_.clear();
    const engine::Camera* cam = engine::Camera::main(app());
    engine::Object* container = find_container(app());
    const float top = cam ? cam->object().position().y + cam->orthographic_size : 0.f;
    size_t used = 0;
    // Only during a run: a full screen over the menu moves the waiting ball far above the view.
    const _Game_Controller_* gc = _Game_Controller_::instance.get();
    const bool in_run = gc && gc->Is_Ready();
    if (cam && container && in_run) {
        for (engine::Object* ch : container->children()) {
            if (used >= arrows.size()) break;
            if (ch->is_destroying() || !ch->active_in_hierarchy()) continue;
            TapBall* ball = ch->get_component<TapBall>();
            if (!ball || !ball->Is_Ready()) continue;
            const engine::Vec3 p = ch->position();
            // With a top edge of 12.8 and a radius of 0.35, a ball at y = 14.65 is 1.5 above; 1.5
            // / 6 gives far = 0.25 and an arrow scale of 0.875.
            const float above = p.y - ball_radius - top;
            if (above <= 0) continue;
            engine::SpriteRenderer* arrow = arrows[used].get();
            if (!arrow) continue;
            // Counted only once the arrow is known to exist, which keeps both lists in step.
            ++used;
            const float far = std::min(above / kFarHeight, 1.f);
            arrow->object().set_position({std::clamp(p.x, -max_x, max_x), top - inset, 0});
            arrow->object().set_local_scale(engine::Vec3::one() * engine::lerp(kNearScale, kFarScale, far));
            arrow->set_enabled(true);
            marked_.emplace_back(ball);
        }
    }
    for (size_t i = used; i < arrows.size(); ++i)
        if (engine::SpriteRenderer* arrow = arrows[i].get()) arrow->set_enabled(false);
}

engine::SpriteRenderer* Ball_Marker::Arrow_Of(const TapBall& ball) const {
    for (size_t i = 0; i < marked_.size() && i < arrows.size(); ++i)
        if (marked_[i].get() == &ball) return arrows[i].get();
    return nullptr;
}

}  // namespace rimshot
