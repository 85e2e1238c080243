#include "game/playfield/Ball_Multiplier.h"

#include "game/_Game_Controller_.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "game/Game_Events.h"
#include "game/Skin_Controller.h"

namespace rimshot {

void Ball_Multiplier::on_start() {
    const Skin_Controller* skins = Skin_Controller::instance.get();
    engine::SpriteRenderer* r = visual.get();
    if (skins && r && skins->currentSkin.sp_skinUI.valid()) r->sprite = skins->currentSkin.sp_skinUI;
}

void Ball_Multiplier::on_trigger_enter(engine::Collider&) {
    // Two balls may reach the token in the same physics step: it gives one ball, once.
    if (object().is_destroying()) return;
    app().module<Game_Events>().OnBoosterCaught.announce();
    if (_Game_Controller_* gc = _Game_Controller_::instance.get()) gc->BallMultiply_Process(object().position());
    Hide();
}

void Ball_Multiplier::Hide() {
    if (coll) coll->set_enabled(false);
    if (visual) visual->set_enabled(false);
    app().destroy(&object());
}

}  // namespace rimshot
