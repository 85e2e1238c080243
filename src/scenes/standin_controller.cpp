/*
 * Runs a one-ball loop on the field: Init_Game hangs a stopped ball, the first tap on it frees it
 * through Start_Game, and its landing leads to End_Game, which schedules Init_Game again. The
 * first tap sets `ready` and the landing clears it, while ball_ tells the current ball from others
 * on the field.
 */
#include "scenes/standin_controller.h"

#include <vector>

#include "core/Input_Controller.h"
#include "core/sSettings.h"
#include "engine/app.h"
#include "engine/object.h"
#include "engine/store.h"
#include "playfield/TapBall.h"
#include "scenes/ball_template.h"

namespace rimshot::scenes {

void Standin_Controller::on_start() { Init_Game(); }

void Standin_Controller::Init_Game() {
    ready = false;
    engine::Object* container = find_container(app());
    if (!container) return;
    // Clear the field of earlier balls; their shadows go with them.
    std::vector<engine::Object*> old;
    // Collected first and destroyed afterwards, so destroying cannot disturb the walk over the
    // children.
    for (engine::Object* ch : container->children())
        if (ch->get_component<TapBall>()) old.push_back(ch);
    for (engine::Object* o : old) app().destroy(o);

    engine::Object* o = app().instantiate(ball_template, container, wait_pos);
    TapBall* b = o ? o->get_component<TapBall>() : nullptr;
    ball_ = b;
    if (!b) return;
    b->Init_ALL();
    b->Set_Physics(BallBody::kForce, BallBody::kForceY, BallBody::kMaxVel, BallBody::kGravityScale);
    b->Force_Stop();
    if (Input_Controller* in = Input_Controller::instance.get()) in->Set_Ready(true);
}

void Standin_Controller::Start_Game() {
    ready = true;
    if (TapBall* b = ball_.get()) b->Force_Start();
}

void Standin_Controller::End_Game() {
    ready = false;
    invoke("Init_Game", respawn_delay, [this] { Init_Game(); });
}

void Standin_Controller::BallTap_Process(TapBall* _ball, engine::Vec3 tap_pos) {
    if (!_ball) return;
    if (!ready && _ball == ball_.get()) Start_Game();
    _ball->Hit(tap_pos);
}

void Standin_Controller::BallHitGround_Process(TapBall* _ball) {
    if (!_ball) return;
    _ball->Hit_Out();
    // End_Game clears ready, so a second ground contact of the same ball schedules no second
    // respawn.
    if (_ball == ball_.get() && ready) End_Game();
}

float Standin_Controller::Get_TapRadius() { return app().store().get_float(keys::kTapRadius); }

}  // namespace rimshot::scenes
