#pragma once
// The contract both game modes fulfil. Play-field objects and input report what happened to
// the current controller and never ask which mode runs; the screen flow drives the run through
// the run-control operations. The base does nothing with any of them.
#include <utility>
#include <variant>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
}

namespace rimshot {

class TapBall;

class _Game_Controller_ : public engine::Component {
public:
    /// The controller created last; never cleared (every played scene carries its own).
    static inline engine::Ref<_Game_Controller_> instance;
    /// The physics ignore group of the balls in play: balls pass through each other.
    static constexpr const char* kBallsIgnoreGroup = "Balls";
    /// The tag every ball in play carries (and nothing else).
    static constexpr const char* kBallTag = "Player";

    /// Makes this controller the current one.
    void on_create() override;
    void on_start() override {}
    void update() override {}

    // Gameplay events, reported by the play field and the input.
    virtual void Throw_Process(TapBall* _ball) { (void)_ball; }
    /// A ball through a basket whose rim's middle stands at `rim` (world): the throw, for a
    /// mode that shows its points at the rim; others take it as Throw_Process.
    virtual void Basket_Scored(TapBall* _ball, engine::Vec3 rim) {
        (void)rim;
        Throw_Process(_ball);
    }
    /// `tr_wall` is the wall's own object; its world x tells the side.
    virtual void WallHit_Process(engine::Object* tr_wall) { (void)tr_wall; }
    virtual void WrongTap_Process() {}
    virtual void CrossLine_Process(engine::Vec3 pos) { (void)pos; }
    virtual void BallHitGround_Process(TapBall* _ball) { (void)_ball; }
    virtual void BallMultiply_Process(engine::Vec3 pos_newBall) { (void)pos_newBall; }
    virtual void BallTap_Process(TapBall* _ball, engine::Vec3 tap_pos) {
        (void)_ball;
        (void)tap_pos;
    }
    /// Search radius of a press, in world units.
    virtual float Get_TapRadius() { return 0; }

    // Run control, invoked by the screen flow and by the modes themselves.
    virtual void Init_Game() {}
    virtual void Start_Game() {}
    virtual void End_Game() {}
    virtual void Show_inGameUI() {}
    virtual void Hide_inGameUI() {}
    /// The player turned down the continue offered for the ended run (skipped it, let it run
    /// out, or did not watch its video to the end): a run still waiting on it ends for good.
    virtual void Continue_Declined() {}
    /// The play field goes out of view behind a full screen, and comes back.
    virtual void HideContainer() {}
    virtual void ShowContainer() {}

    bool Is_Ready() const { return ready; }
    void Set_Ready(bool b) { ready = b; }

    // What tools (the scenario driver, the built-in player) may ask any mode.
    /// One fact of a mode's run: its name and value.
    using Run_Fact = std::pair<const char*, std::variant<bool, int, float>>;
    /// The mode's name ("endless"); nullptr for a mode that gives none.
    virtual const char* mode_name() const { return nullptr; }
    /// Adds the mode's own facts of the run to `out` (the score, the best, ...).
    virtual void describe(std::vector<Run_Fact>& out) const { (void)out; }
    /// True while a prepared run waits for its start and no run has ended since the launch.
    virtual bool waits_for_first_run() const { return false; }

protected:
    // Only the modes are controllers; the base alone plays nothing.
    _Game_Controller_() = default;

    /// True while a run is in play.
    bool ready = false;
};

}  // namespace rimshot
