#include "game/playfield/Input_Controller.h"

#include <string>

#include "game/RectGizmo.h"
#include "game/_Game_Controller_.h"
#include "game/Game_Events.h"
#include "engine/core/check.h"
#include "engine/core/app.h"
#include "engine/gfx/camera.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "game/feedback/Effect_Manager.h"
#include "game/playfield/TapBall.h"

namespace rimshot {

void Input_Controller::on_create() {
    if (!instance) instance = this;
}

void Input_Controller::on_start() {
    Find_TapArea();
    // The input may outlive a scene while every scene carries its own tap area.
    app().on_scene_loaded.add(this, &Input_Controller::On_SceneLoaded);
}

void Input_Controller::On_SceneLoaded(int) { Find_TapArea(); }

void Input_Controller::Find_TapArea() {
    engine::Object* o = app().find(kTapAreaName);
    rectGizmo = o ? o->get_component<RectGizmo>() : nullptr;
    // Every scene that plays carries the tap area; without it every press would be a wrong tap.
    RIMSHOT_ASSERT(rectGizmo, "the scene has no tap area for the input");
}

void Input_Controller::Set_ReadyDelayed(bool b, float delay) { start_routine(IE_SetReady(b, delay)); }

engine::Routine Input_Controller::IE_SetReady(bool b, float delay) {
    co_await engine::WaitSeconds{delay};
    ready = b;
}

void Input_Controller::update() {
    // A second input in a scene leaves the presses to the first, so none is handled twice.
    if (instance.get() != this) return;
    if (!ready) return;
    const engine::Pointer& p = app().input().pointer();
    if (!p.went_down) return;
    Handle_Press(p.position);
}

void Input_Controller::Handle_Press(engine::Vec2 screen_pos) {
    engine::Camera* cam = engine::Camera::main(app());
    if (!cam) return;
    tap_pos = cam->screen_to_world({screen_pos.x, screen_pos.y, kTapDepth});
    _Game_Controller_* gc = _Game_Controller_::instance.get();

    if (!rectGizmo || !rectGizmo->Is_InRect(tap_pos.xy())) {
        app().log().debug("tap: outside the tap area");
        app().module<Game_Events>().OnWrongTap.announce();
        if (gc) gc->WrongTap_Process();
        return;
    }
    if (Effect_Manager* fx = Effect_Manager::instance.get()) fx->Do_TapEffect(tap_pos);
    if (!gc) return;
    const float r = gc->Get_TapRadius();

    engine::PhysicsWorld& world = app().physics();
    const int layer = world.find_layer(kBallLayer);
    if (layer < 0) return;
    const auto found = world.overlap_circle(tap_pos.xy(), r, engine::PhysicsWorld::layer_bit(layer));
    // Take handles first: a knock may end a run and change the field under the loop.
    std::vector<engine::Ref<TapBall>> balls;
    balls.reserve(found.size());
    for (engine::Collider* c : found)
        if (TapBall* b = c->object().get_component_in_parent<TapBall>()) balls.emplace_back(b);
    int knocked = 0;
    for (auto& b : balls) {
        _Game_Controller_* now = _Game_Controller_::instance.get();
        if (!b || !now) continue;
        if (b->Is_Ready()) ++knocked;  // a ball out of play is in reach but takes no knock
        now->BallTap_Process(b.get(), tap_pos);
    }
    app().log().debug("tap: " + std::to_string(knocked) + (knocked == 1 ? " ball" : " balls") + " knocked");
}

}  // namespace rimshot
