#pragma once
// The level mode's controller. A level scene holds one, configured by scene building from the
// level's file: the physics of its balls, where they start, its own baskets, its ids, its goal
// and which play events count towards the goal or fail the level. It sets the level up on its
// first frame, waits for the first touch, counts, ends the level as passed or failed, records a
// first pass in the level registry and opens the matching popup.
#include <string>
#include <vector>

#include "game/playfield/Run_Core.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "modes/levels/level_feel.h"
#include "engine/core/routine.h"

namespace engine {
class Object;
class Text;
}  // namespace engine

namespace rimshot {

class Basket;
class PopUp_LevelComplete;
class PopUp_LevelFail;
class Score_Trigger;
class TapBall;

class Game_Controller_1 : public Run_Core {
public:
    // ---- set per level by scene building
    /// The level file's feel: its balls' physics, the press radius and the world's pull.
    Level_Feel feel;
    engine::Ref<Score_Trigger> score_line;
    /// One start point per ball.
    std::vector<engine::Ref<engine::Object>> arr_trans_balls;
    /// The level's own baskets, shown on the first frame.
    std::vector<engine::Ref<Basket>> arr_baskets;
    std::string id_level;
    std::string id_level_next;
    int score_goal = 0;
    bool calc_Hit = false;
    bool calc_leftWall = false;
    bool calc_rightWall = false;
    bool calc_AllWalls = false;
    bool calc_DontHitWalls = false;
    bool calc_Throw = false;
    bool generate_baskets = false;
    engine::Ref<PopUp_LevelFail> pp_Fail;
    engine::Ref<PopUp_LevelComplete> pp_Complete;
    engine::Ref<engine::Text> txt_goalCounter;
    /// The hint shown while the level waits for its first touch; optional.
    engine::Ref<engine::Object> go_TapToStart;

    // ---- run state
    bool session_end = false;
    int score_current = 0;

    // ---- design numbers
    static constexpr float kEndPopupDelay = 0.3f;
    static constexpr float kLineHideTime = 1.f;
    static constexpr float kTallCameraSize = 7.3f;

    void on_create() override;
    void on_start() override;
    void update() override;

    // ---- the controller contract
    void Throw_Process(TapBall* _ball) override;
    void WallHit_Process(engine::Object* tr_wall) override;
    void WrongTap_Process() override;
    void CrossLine_Process(engine::Vec3) override {}
    void BallHitGround_Process(TapBall* _ball) override;
    void BallMultiply_Process(engine::Vec3) override {}
    void BallTap_Process(TapBall* _ball, engine::Vec3 tap_pos) override;
    float Get_TapRadius() override { return feel.tap_zone_radius; }
    // The screen flow's run control changes nothing in a level: the level runs on its own
    // steps below (started by the first touch, ended with a pass or a failure).
    void Init_Game() override {}
    void Start_Game() override {}
    void End_Game() override {}
    const char* mode_name() const override { return "level"; }
    void describe(std::vector<Run_Fact>& out) const override;

    /// Whether the level has been passed in this scene (the goal was reached).
    bool Is_Passed_Here() const { return passed_here_; }

private:
    /// Tags the level's own steps that share a name with the contract's operations.
    struct Own {};

    void Init_Game(Own);
    void Init_Balls();
    void Init_Baskets();
    void Start_Game(Own);
    void Awake_Balls();
    void Increment_GaolCounter();
    void Reset_GoalCounter();
    void Complete_Goal();
    void End_Game(bool pass);
    engine::Routine IE_EndGame(bool pass);
    void Remove_Baskets();
    void Show_Counter();
    template <class T, class F>
    void For_Each_In_Container(F&& fn) const;

    bool passed_here_ = false;
};

}  // namespace rimshot
