#pragma once
// The moments of play the rest of the game may follow, one hub per application
// (`app.module<Game_Events>()`). The play field and the modes announce them where they happen;
// the statistics and the markers listen. Nobody who announces needs to know who listens, and a
// scene without listeners (a test field) announces to nobody.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/app.h"
#include "engine/core/math.h"
#include "engine/core/signal.h"

namespace rimshot {

/// An endless run as the game recorded it from its launch to its game over: the recording's
/// text (what `--record` writes, ended where the run ended), the end's digest and the score.
struct Recorded_Run {
    std::string recording;
    std::string digest;
    int32_t score = 0;
};

class Game_Events : public engine::Module {
public:
    explicit Game_Events(engine::App&) {}

    /// A tap knocked a ball (both modes).
    engine::Signal<> OnBallKnock;
    /// An endless run has started (the controller's first frame).
    engine::Signal<> OnRunStart;
    /// A ball went through a basket in an endless run.
    engine::Signal<> OnThrow;
    /// A ball crossed the score line in an endless run.
    engine::Signal<> OnLineCross;
    /// A ball hit a wall in an endless run.
    engine::Signal<> OnWallHit;
    /// Points were added to the endless run's score: how many.
    engine::Signal<int32_t> OnPointsScore;
    /// Perfect mode has begun, and it has ended.
    engine::Signal<> OnPerfect;
    engine::Signal<> OnPerfectLost;
    /// The endless run is over for good: its final score, and whether it was played in the
    /// light look.
    engine::Signal<int32_t, bool> OnRunEnd;
    /// Right after OnRunEnd (the statistics have counted the run by then): what the run's
    /// record keeps, its final score, the perfect throws it made and the id of the ball it was
    /// played with.
    engine::Signal<int32_t, int32_t, const std::string&> OnRunRecord;
    /// After the frame of an endless run's game over: the run's recording, when the game recorded
    /// the launch whole from its start (the world board on at the launch; the runner announces
    /// it). A later run's recording holds the launch's runs before it too.
    engine::Signal<const Recorded_Run&> OnRunRecorded;
    /// The endless controller's day check found a new day of play: `next_day` when it is the
    /// day after the last one (the streak goes on), false after a longer break.
    engine::Signal<bool> OnNewDay;
    /// A level was passed for the first time: its id and the id of the level it opens. The
    /// statistics hear it first (they are made before the markers), then the markers.
    engine::Signal<const std::string&, const std::string&> OnLevelPass;
    /// A level's play has started (its first touch): the level scene's counterpart of OnRunStart.
    engine::Signal<> OnLevelStart;
    /// A level has ended: passed (its goal reached) or failed. Once per play of a level.
    engine::Signal<bool> OnLevelResult;

    /// A ball went through a basket, in either mode: `perfect` when the basket was scored in
    /// perfect mode, `combo` the combo step it brought (1 for the first basket of a chain, up
    /// to the endless run's most; 0 where the mode keeps no combo), `clean` when the ball went
    /// in without touching the basket (its rim ends, its board) since it was last knocked, a
    /// rim-and-in basket otherwise. Scoring is the same either way; a throw reported without a
    /// basket's pass (the driver's `event throw`) counts as rim-and-in.
    engine::Signal<bool, int32_t, bool> OnBasket;
    /// A basket has come onto the field (either mode): where it stands.
    engine::Signal<engine::Vec3> OnBasketShown;
    /// An ice block has come onto the field, under the first ball: where it lies.
    engine::Signal<engine::Vec3> OnIceShown;
    /// A booster (a ball multiplier) has come onto the field: where it floats.
    engine::Signal<engine::Vec3> OnBoosterShown;
    /// A ball caught a booster (a ball multiplier): a new ball is on its way.
    engine::Signal<> OnBoosterCaught;
    /// A press landed outside the tap area.
    engine::Signal<> OnWrongTap;
    /// The slowed look comes on (true) or goes (false).
    engine::Signal<bool> OnSlowMotion;
    /// A skin challenge's goal was reached (once per challenge).
    engine::Signal<> OnChallengeReached;
    /// A locked skin was unlocked, by a challenge or a watched video.
    engine::Signal<> OnSkinUnlocked;

    /// The levels screen has opened: the player has seen what is new there (the menu's levels
    /// marker goes).
    engine::Signal<> OnLevelsSeen;

    /// Answers whether the banner of a reached challenge stands over the top of the play field
    /// now (sliding in, shown or sliding away); set by the banner while it lives. Whatever
    /// stands in the field's top band (the first-time hints) gives it the room.
    std::function<bool()> banner_over_field;
    bool Banner_Over_Field() const { return banner_over_field && banner_over_field(); }

    /// Answers how many skins the player has unlocked; set by the statistics while they live.
    std::function<int32_t()> unlocked_skins;
    /// Skins unlocked so far; none without the statistics.
    int32_t Get_UnlockSkinCount() const { return unlocked_skins ? unlocked_skins() : 0; }
    /// Unlocked skins that open the levels screen.
    static constexpr int32_t kLevelsOpenSkins = 5;
    /// Whether the levels screen opens now (enough skins unlocked).
    bool Levels_Open() const { return Get_UnlockSkinCount() >= kLevelsOpenSkins; }
};

}  // namespace rimshot
