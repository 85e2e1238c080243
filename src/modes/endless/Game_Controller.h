#pragma once
// The endless mode's controller. It keeps one ball waiting while the player is in the menu,
// starts the run, turns gameplay events into points, combos and perfect mode, spawns baskets
// and ball multipliers, retires balls that land while others are still in play, ends the run
// when the last one lands (offering one continue when the run came close to the best), and
// performs the game over. Scene building sets every reference and template name.
#include <cstdint>
#include <functional>
#include <limits>
#include <string>

#include "game/playfield/Ball_Feel.h"
#include "game/playfield/Run_Core.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

namespace engine {
class CanvasGroup;
class Object;
class Text;
class WorldText;
}  // namespace engine

namespace rimshot {

class RectGizmo;
class Score_Trigger;
class Slow_Motion;
class TapBall;

class Game_Controller : public Run_Core {
public:
    /// Delegate type of both score lists.
    using ScoreChange = std::function<void(int32_t)>;

    // ---- set by scene building
    engine::Ref<RectGizmo> rect_BoostArea;
    engine::Ref<engine::CanvasGroup> cgroup_inGame;
    engine::Ref<engine::Text> txt_scoreBest;
    engine::Ref<engine::WorldText> tmesh_score;
    engine::Ref<Score_Trigger> score_line;
    engine::Ref<Slow_Motion> slow_motion;
    engine::Ref<engine::Object> transContainer;
    std::string pref_Multiplier;
    std::string pref_Ice;
    /// The perfect mode's colour (score text flash, score line); white until the scene sets it.
    engine::Color color_Perfect{1, 1, 1, 1};
    /// The faint score's resting colour at night and by day; its flash and its first fade-in
    /// scale with the resting alpha.
    engine::Color color_ScoreDark{1, 1, 1, 0.16f};
    engine::Color color_ScoreLight{0, 0, 0, 0.16f};
    /// The game-over card's mark of a new best (a ribbon and its burst); hidden otherwise.
    engine::Ref<engine::Object> go_NewBest;

    // ---- run state
    int score = 0;
    int score_best = 0;
    bool new_best = false;
    bool pass_score_0 = false;
    bool pass_score_100 = false;
    bool pass_score_150 = false;
    bool pass_score_200 = false;
    bool perfect_mode = false;
    float timer_generation = 0;
    bool first_basket_generated = false;
    bool first_booster_generated = false;
    float tap_zone_radius = 0;
    bool tap_zone_update = false;
    int tap_zone_update_state = 0;
    engine::Ref<TapBall> ball;
    /// Feel of every ball made after the first: the knock and the release kick are the run's
    /// own, the speed cap and gravity follow the score; scene building gives the values a ball
    /// made before the first point gets.
    Ball_Feel feel{.ball_gravity = 0,
                   .ball_maxVelocity = 0,
                   .ball_forceY = 0,
                   .ball_forceDir = kKnockForce,
                   .ball_forceUP = kStartKick};
    /// Highest point a ball brought in by a multiplier may rise to (set by the scene below
    /// the view's top edge, so the new ball stays on screen).
    float peak_newBall = std::numeric_limits<float>::infinity();
    bool session_end = false;
    bool usedContinue = false;
    bool in_combo = false;
    int count_combo = 0;
    /// Perfect throws in this run (each throw at the top of the combo), for the run's record.
    int32_t perfects_run = 0;
    float timer_combo = 0;
    float time_perfectCoolDown = 5;
    /// The best as the run started, and whether this run has passed it (shown once per run);
    /// a first run, with no best yet, has nothing to pass.
    int best_runStart = 0;
    bool new_best_passed = false;
    /// The last game over stored a new best (its card carries the mark).
    bool new_best_stored = false;
    engine::Signal<int32_t> OnScoreChange;
    engine::Signal<int32_t> OnBestChange;

    // ---- the run's design numbers
    static constexpr engine::Vec3 kFirstBallPos{0, 4.8f, 0};
    static constexpr float kKnockForce = 2500.f;
    // The waiting ball's own feel, until the first point re-applies the score-based physics.
    static constexpr float kFirstForceY = 25000.f;
    static constexpr float kFirstMaxVelocity = 17.f;
    static constexpr float kFirstGravity = 2.5f;
    static constexpr float kStartKick = 3000.f;
    /// The waiting ball's whole feel.
    static constexpr Ball_Feel kFirstFeel{.ball_gravity = kFirstGravity,
                                          .ball_maxVelocity = kFirstMaxVelocity,
                                          .ball_forceY = kFirstForceY,
                                          .ball_forceDir = kKnockForce,
                                          .ball_forceUP = kStartKick};
    static constexpr float kMultiplyKick = 3000.f;
    static constexpr float kMultiplySlowAmount = 0.2f;
    static constexpr float kMultiplySlowTime = 1.f;
    static constexpr engine::Vec3 kIcePos{0, 2.01f, 0};
    static constexpr float kInputDelay = 0.5f;
    static constexpr float kScoreFadeTime = 1.f;
    static constexpr float kOverlayFadeTime = 0.3f;
    static constexpr float kLineHideTime = 1.f;
    static constexpr float kGameOverDelay = 2.f;
    static constexpr int kContinueMinScore = 11;
    static constexpr float kContinueCloseness = 0.6f;
    static constexpr engine::Vec3 kHiddenContainerPos{0, 1000, 0};
    static constexpr engine::Vec2 kGravity{0, -9.81f};
    static constexpr int kTargetFps = 60;
    static constexpr float kTallCameraSize = 7.3f;
    // Scoring.
    static constexpr int kThrowPoints = 2;
    static constexpr int kPerfectThrowPoints = 3;
    static constexpr int kCrossPoints = 1;
    static constexpr int kPerfectCrossPoints = 2;
    static constexpr int kMaxCombo = 3;
    static constexpr engine::Color kWhite{1, 1, 1, 1};
    static constexpr engine::Color kBlack{0, 0, 0, 1};
    static constexpr float kQuakeStrength = 0.3f;
    static constexpr float kQuakeTime = 0.3f;
    // The score text's pulse.
    static constexpr float kPulseScale = 1.2f;
    static constexpr float kPulseUpTime = 0.1f;
    static constexpr float kPulseDownTime = 0.3f;
    static constexpr float kPulseFlashAlpha = 0.46f;
    static constexpr float kPulseRestAlpha = 0.16f;
    // The game-over card's mark: pops in with the screen, its burst spreads and fades.
    static constexpr float kMarkPopScale = 1.6f;
    static constexpr float kMarkPopSeconds = 0.45f;
    static constexpr float kMarkDelay = 0.25f;
    static constexpr float kBurstScale = 2.4f;
    static constexpr float kBurstSeconds = 0.9f;
    // Tap radius over runs.
    static constexpr int kTapShrinkScore = 30;
    static constexpr float kTapShrinkStep = 0.03f;
    static constexpr float kTapMinRadius = 1.f;
    static constexpr int kTapFinalScore = 80;
    // Spawning.
    static constexpr float kFirstBasketTime = 5.f;
    static constexpr float kFirstBoosterTime = 20.f;
    static constexpr float kBoosterInterval = 15.f;
    static constexpr int kBoosterMaxBalls = 2;
    /// The least distance from a booster's centre to any basket's rim (the line between its two
    /// rim ends): the token's ring and a ball's width, so a booster never sits on a rim.
    static constexpr float kBoosterRimClearance = 1.1f;
    // The day check.
    static constexpr int64_t kDaySeconds = 86400;

    /// One row of the score-based physics: applied once the score passes `above`.
    struct Physics_Row {
        int above;
        float max_velocity;
        float force_y;
        float gravity;
    };
    static constexpr Physics_Row kPhysicsRows[4] = {
        {0, 15.f, 20000.f, 1.7f},
        {100, 17.f, 22000.f, 2.2f},
        {150, 18.5f, 26500.f, 2.8f},
        {200, 19.f, 27000.f, 3.0f},
    };

    void on_create() override;
    void on_start() override;
    void update() override;

    // ---- the controller contract
    void Throw_Process(TapBall* _ball) override;
    /// A throw whose plus-score pops at the basket's rim.
    void Basket_Scored(TapBall* _ball, engine::Vec3 rim) override;
    void WallHit_Process(engine::Object* tr_wall) override;
    void WrongTap_Process() override;
    void CrossLine_Process(engine::Vec3 pos) override;
    void BallHitGround_Process(TapBall* _ball) override;
    void BallMultiply_Process(engine::Vec3 pos_newBall) override;
    void BallTap_Process(TapBall* _ball, engine::Vec3 tap_pos) override;
    float Get_TapRadius() override;
    const char* mode_name() const override { return "endless"; }
    void describe(std::vector<Run_Fact>& out) const override;
    bool waits_for_first_run() const override;
    void Init_Game() override;
    void Start_Game() override;
    void End_Game() override;
    void Show_inGameUI() override;
    void Hide_inGameUI() override;
    /// The in-game overlay fades to `alpha` (from where it stands).
    void Fade_inGameUI(float alpha);

    // ---- other public operations
    /// The game over; also what the second-chance popup calls when the player declines.
    void GameOver();
    /// Resumes the ended run after a rewarded video (nothing while no run has ended).
    void Continue();
    /// A new ball in play at a world position, with the current feel and combo.
    TapBall* Create_and_Get_Ball(engine::Vec3 pos);
    void HideContainer() override;
    void ShowContainer() override;
    void Continue_Declined() override;
    /// The best-score text shows s.
    void Update_Best(int32_t s);
    /// Replaces the waiting ball by a fresh one of the current skin.
    void Update_FirstBall();

    // ---- scoring
    void Add_Score(int s);
    void Reset_Score();
    /// One combo step without points.
    void Add_Combo();
    void Enable_PerfectMode();
    void Disable_PerfectMode();
    bool Is_inPerfect() const { return perfect_mode; }
    int Get_PerfectScore() const { return perfect_mode ? kPerfectCrossPoints : kCrossPoints; }
    engine::Color Get_PerfectColor() const { return perfect_mode ? color_Perfect : kWhite; }
    void Init_Best();
    void Check_Best();
    void Reset_TapZone();
    void Updat_TapZone(int _score);
    void Update_ScoreBasedPhysics(float _score);
    void Check_Days();

private:
    engine::Object* Container() const;
    TapBall* Create_First_Ball(engine::Vec3 pos, bool main);
    void Remove_Balls();
    void Calculate_Combo(int count);
    void Update_BallsCombo(int combo);
    void Update_BallsPhysics();
    void Do_Score_Effect();
    /// The faint score's resting colour in the current look.
    engine::Color Score_Rest() const;
    void Check_NewBestPassed();
    void Show_NewBestMark(bool on);
    void Update_SlowMotionStage();
    void Check_TimerGeneration();
    void Generate_Booster();
    /// Where a booster drawn at p goes: p itself when it is clear of every basket's rim, else the
    /// first clear place of its mirror across the middle and of spots just above or below a rim
    /// (inside the boost area); with none clear, the one farthest from any rim.
    engine::Vec3 Clear_Of_Rims(engine::Vec3 p) const;
    /// A basket has come: every booster standing within reach of a rim moves to a clear place.
    void Clear_Boosters_Of_Rims(engine::Vec3 basket);
    /// The throw's points, shown at the rim (`rim`) or, without one, above the ball.
    void Score_Throw(TapBall* _ball, const engine::Vec3* rim);
    void Remove_Baskets();
    void Remove_Boosters();
    engine::Routine IE_GameOver();
};

}  // namespace rimshot
