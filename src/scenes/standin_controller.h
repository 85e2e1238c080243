#pragma once
// A small controller that plays the field until the endless mode's controller takes over: one
// ball waits on the field, the first knock sets it free, every knock pushes it away from the
// finger, and when it lands it burns out and a new one waits. The main scene adds it only
// when no other part brings a controller.
#include <string>

#include "core/_Game_Controller_.h"
#include "engine/handle.h"

namespace rimshot::scenes {

class Standin_Controller : public _Game_Controller_ {
public:
    /// Where the waiting ball hangs.
    engine::Vec3 wait_pos{0, 4.2f, 0};
    /// Ball template the waiting ball is made from.
    std::string ball_template;
    /// Time between a ball landing and the next one waiting.
    float respawn_delay = 1.5f;

    void on_start() override;
    void BallTap_Process(TapBall* _ball, engine::Vec3 tap_pos) override;
    void BallHitGround_Process(TapBall* _ball) override;
    float Get_TapRadius() override;
    void Init_Game() override;
    void Start_Game() override;
    void End_Game() override;

    /// The ball in play or waiting (empty once it is gone).
    TapBall* ball() const { return ball_.get(); }

private:
    engine::Ref<TapBall> ball_;
};

}  // namespace rimshot::scenes
