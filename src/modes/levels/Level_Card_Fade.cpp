/*
 * Each frame this tests the balls against the card on the screen and moves the card's alpha one
 * step towards faded or full. The alpha itself holds the progress, so a change of direction
 * halfway carries on from the present value without a jump.
 */
#include "modes/levels/Level_Card_Fade.h"

#include <algorithm>

#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect_transform.h"
#include "game/playfield/TapBall.h"

namespace rimshot {

void Level_Card_Fade::update() {
    engine::CanvasGroup* g = group.get();
    const engine::RectTransform* r = rect.get();
    const engine::Camera* cam = engine::Camera::main(app());
    engine::Object* container = find_container(app());
    if (!g || !r || !cam) return;
    const engine::Rect card = r->screen_rect();
    // Card and ball centres are compared in screen units, so the world radius is scaled too: 0.35
    // at 100 pixels per unit reaches 35 pixels.
    const float radius = ball_radius * cam->pixels_per_unit();
    behind_ = false;
    if (container) {
        for (engine::Object* ch : container->children()) {
            if (ch->is_destroying() || !ch->active_in_hierarchy() || !ch->get_component<TapBall>()) continue;
            const engine::Vec3 at = cam->world_to_screen(ch->position());
            // The disc meets the card where the card's nearest point to its centre is within reach.
            const float nx = std::clamp(at.x, card.x, card.x + card.w), ny = std::clamp(at.y, card.y, card.y + card.h);
            const float dx = at.x - nx, dy = at.y - ny;
            if (dx * dx + dy * dy < radius * radius) {
                behind_ = true;
                break;
            }
        }
    }
    // Real time: the card answers at the same pace when the play is slowed.
    const float dt = app().time().real_delta;
    const float target = behind_ ? kBehindAlpha : 1.f;
    // Both ways cover 0.8 of alpha: 0.8 / 0.15 is about 5.3 a second going out, 0.8 / 0.3 about
    // 2.7 coming back.
    const float rate = (1.f - kBehindAlpha) / (behind_ ? kFadeTime : kReturnTime);
    if (g->alpha > target) g->alpha = std::max(target, g->alpha - rate * dt);
    else g->alpha = std::min(target, g->alpha + rate * dt);
}

}  // namespace rimshot
