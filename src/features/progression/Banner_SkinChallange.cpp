/*
 * Slides the skin challenge banner in and out over the play field. Show makes it visible, moves it
 * down, swaps the icon and schedules Hide, which slides it back and switches the object off only
 * once that slide has ended. Both stop the running slide first, so that one movement at a time
 * acts on the rectangle.
 */
#include "features/progression/Banner_SkinChallange.h"

#include "engine/core/app.h"
#include "engine/core/easing.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "features/progression/Skin_UI.h"
#include "features/progression/Skins_Screen.h"
#include "game/Game_Events.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

namespace tw = ui_tweens;

float Banner_SkinChallange::Shown_Y() const {
    const std::string& model = app().module<engine::Platform>().device().model();
    for (const char* tall : kTallModels)
        if (model == tall) return kShownY_Tall;
    return kShownY;
}

void Banner_SkinChallange::on_create() {
    // The banner tells the rest of the field when it takes the top band.
    engine::Ref<Banner_SkinChallange> self(this);
    // Captures a Ref, not this, so a call after the banner is gone answers false. The answer stays
    // true through the slide out, until the object is switched off.
    app().module<Game_Events>().banner_over_field = [self] {
        const Banner_SkinChallange* b = self.get();
        const engine::RectTransform* r = b ? b->go_PopUP.get() : nullptr;
        return r && r->object().active_in_hierarchy();
    };
}

void Banner_SkinChallange::on_destroy() { app().module<Game_Events>().banner_over_field = nullptr; }

void Banner_SkinChallange::Show(const std::string& id_chall) {
    engine::RectTransform* r = go_PopUP.get();
    if (!r) return;
    r->object().set_active(true);
    engine::TweenManager& t = app().tweens();
    tw::stop(t, r);
    tw::move_anchored_y(t, *r, Shown_Y(), kMoveTime).ease(engine::Ease::OutQuint);
    // With no screen or no skin for the id, the image keeps the sprite it had.
    if (const Skins_Screen* screen = Skins_Screen::instance.get())
        if (const Skin_UI* skin = screen->Get_SkinUI_byChallangeID(id_chall))
            if (engine::Image* i = img_skin.get()) i->sprite = skin->Get_Sprite();
    // Counted from the start of the slide: 0.4 s moving in, 1.6 s at rest, gone after 2.4 s.
    invoke("Hide", kShowTime, [this] { Hide(); });
}

void Banner_SkinChallange::Hide() {
    engine::RectTransform* r = go_PopUP.get();
    if (!r) return;
    engine::TweenManager& t = app().tweens();
    tw::stop(t, r);
    engine::Ref<engine::RectTransform> ref(r);
    tw::move_anchored_y(t, *r, kHiddenY, kMoveTime).ease(engine::Ease::OutQuint).on_complete([ref] {
        if (engine::RectTransform* b = ref.get()) b->object().set_active(false);
    });
}

}  // namespace rimshot
