/*
 * Shows the popup after a passed level, with a way back to the main scene and, where possible, a
 * button to the next level. Show settles the next button and the place of the OK button first,
 * then opens the popup and starts the celebration. One strength from 0 to 1 scales the whole
 * celebration, and at 0 the stars stand at full size with no burst.
 */
#include "modes/levels/PopUp_LevelComplete.h"
#include "game/sSettings.h"

#include <algorithm>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "modes/levels/Level_Controller.h"
#include "modes/levels/levels_scene.h"

namespace rimshot {

void PopUp_LevelComplete::on_start() {
    On_Click(btn_OK, [this] {
        Hide_Base();
        app().load_scene(kMainScene);
    });
    On_Click(btn_Next, [this] {
        // Checked again at the press, since the answer from Show may no longer hold.
        if (!Next_Available()) return;
        Hide_Base();
        scenes::open_level(app(), next_build_index);
    });
}

std::vector<engine::Button*> PopUp_LevelComplete::Buttons() const {
    std::vector<engine::Button*> out{btn_OK.get()};
    // Show switches the next button off when there is no level to go to, and it is then left out
    // of the list.
    if (engine::Button* next = btn_Next.get(); next && next->object().active_self()) out.push_back(next);
    return out;
}

bool PopUp_LevelComplete::Next_Available() const {
    if (next_build_index < 1 || id_level_next.empty() || !app().has_scene(next_build_index)) return false;
    const Level_Controller* levels = Level_Controller::instance.get();
    // With a registry the next level must be open in it, and an id it does not know reads as
    // locked. With no registry the scene check alone decides.
    return !levels || !levels->Is_Locked(id_level_next);
}

void PopUp_LevelComplete::Show() {
    const bool next = Next_Available();
    if (engine::Button* b = btn_Next.get()) b->object().set_active(next);
    if (engine::Button* ok = btn_OK.get())
        if (auto* rt = ok->object().get_component<engine::RectTransform>()) {
            const engine::Vec2 p = rt->anchored_position();
            rt->set_anchored_position({next ? ok_x_pair : ok_x_alone, p.y});
        }
    Show_Base();
    Celebrate();
}

void PopUp_LevelComplete::Celebrate() {
    auto& tw = app().tweens();
    // Reduced motion: the stars are simply there.
    const float s = reduced_motion(app()) ? 0.f : std::clamp(celebration, 0.f, 1.f);
    for (size_t i = 0; i < img_stars.size(); ++i) {
        engine::Object* star = img_stars[i].get();
        if (!star) continue;
        // A repeated Show must not leave the star's earlier tweens running against the new ones.
        tw.kill(engine::key_of(star));
        star->set_local_rotation(0);
        if (s <= 0) {
            star->set_local_scale(engine::Vec3::one());
            continue;
        }
        const float delay = kStarFirstDelay + kStarStep * float(i);
        // Strength sets how far a star has to grow: at 1 it starts from nothing, at 0.5 from half
        // size with half the overshoot and half the turn.
        star->set_local_scale(engine::Vec3::one() * (1 - s));
        tw.scale(*star, 1.f, kStarPopSeconds).delay(delay).ease(engine::Ease::OutBack, kStarOvershoot * s).unscaled();
        star->set_local_rotation(kStarStartTurn * s);
        tw.rotate_local(*star, 0.f, kStarPopSeconds).delay(delay).ease(engine::Ease::OutCubic).unscaled();
    }
    engine::Object* burst = img_burst.get();
    if (!burst) return;
    tw.kill(engine::key_of(burst));
    auto* g = burst->get_component<engine::Graphic>();
    // Without a graphic the burst could not fade out, so it stays hidden.
    if (s <= 0 || !g) {
        burst->set_active(false);
        return;
    }
    burst->set_active(true);
    // The burst spreads as the middle star lands.
    const float delay = kStarFirstDelay + kStarStep * float(img_stars.size() / 2);
    burst->set_local_scale(engine::Vec3::one() * 0.4f);
    tw.scale(*burst, 0.4f + (kBurstScale - 0.4f) * s, kBurstSeconds)
        .delay(delay)
        .ease(engine::Ease::OutCubic)
        .unscaled();
    // The tween may outlive the graphic, so the callback holds a reference and does nothing once
    // it is empty.
    engine::Ref<engine::Graphic> ref(g);
    // Keeps the burst invisible during the delay, although its object is already active.
    g->color.a = 0;
    // Alpha by progress u: 0.05 gives 0.5, 0.1 gives the full 1, 0.55 is back at 0.5 and 1 ends at
    // 0.
    tw.to_float(
          engine::key_of(g), [] { return 1.f; },
          [ref](float u) {
              // Up at once, then away over the spread.
              if (auto* x = ref.get()) x->color.a = u < 0.1f ? u * 10 : 1 - (u - 0.1f) / 0.9f;
          },
          1.f, kBurstSeconds)
        .from(0.f)
        .delay(delay)
        .ease(engine::Ease::Linear)
        .unscaled();
}

}  // namespace rimshot
