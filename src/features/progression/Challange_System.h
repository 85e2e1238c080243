#pragma once
// The player's lifetime statistics. They hear every moment of play on the application's
// Game_Events hub and count it through one counting call per statistic; each updates the counter, announces the new value on that statistic's
// observer list (the challenges listen there), and writes the stored counters at fixed
// moments: every game over, and whenever a skin is unlocked, a level is first passed or the
// endless controller's day check counts a day. Challenges read the counters back by their group id.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace rimshot {

class Challange;

/// Group ids: the statistic a challenge follows (exact, case-sensitive texts).
namespace groups {
inline constexpr const char* kPoints = "challanges.points";
inline constexpr const char* kPlays = "challanges.plays";
inline constexpr const char* kThrows = "challanges.throws";
inline constexpr const char* kPerfects = "challanges.perfects";
inline constexpr const char* kEndGames = "challanges.endGames";
inline constexpr const char* kHitWalls = "challanges.hitWalls";
inline constexpr const char* kHitBalls = "challanges.hitBalls";
inline constexpr const char* kCrossLines = "challanges.crossLines";
inline constexpr const char* kUnlockSkins = "challanges.unlockSkins";
inline constexpr const char* kDayNight = "challanges.DayNight";
inline constexpr const char* kLevels = "challanges.levels";
inline constexpr const char* kDays = "challanges.Days";
inline constexpr const char* kDaysRaw = "challanges.DaysRaw";
}  // namespace groups

/// The stored keys of the statistics.
namespace stat_keys {
/// Present once the first-run values have been written; its value does not matter.
inline constexpr const char* kMarker = "Challange";
inline constexpr const char* kPointBest = "challanges.point_best";
inline constexpr const char* kPlayCount = "challanges.play_count";
inline constexpr const char* kThrowCount = "challanges.throw_count";
inline constexpr const char* kPerfectBest = "challanges.perfect_best";
inline constexpr const char* kHitWallCount = "challanges.hitWall_count";
inline constexpr const char* kHitBallCount = "challanges.hitBall_count";
inline constexpr const char* kCrossLineCount = "challanges.crossLine_count";
inline constexpr const char* kUnlockSkinCount = "challanges.unlockSkin_count";
inline constexpr const char* kLevelCount = "challanges.level_count";
inline constexpr const char* kDayNightCount = "challanges.dayNight_count";
inline constexpr const char* kDayCount = "challanges.day_count";
inline constexpr const char* kDayCountRaw = "challanges.day_count_raw";
}  // namespace stat_keys

class Challange_System : public engine::Component {
public:
    /// The first live statistics component; later ones leave it in charge.
    static inline engine::Ref<Challange_System> instance;

    // Callback types of the observer lists: each receives the counter after the update.
    using DelUpdatePoint = std::function<void(int32_t)>;
    using DelUpdatePlay = std::function<void(int32_t)>;
    using DelUpdateThrow = std::function<void(int32_t)>;
    using DelUpdatePerfect = std::function<void(int32_t)>;
    using DelUpdateEndScore = std::function<void(int32_t)>;
    using DelUpdateHitWall = std::function<void(int32_t)>;
    using DelUpdateHitBall = std::function<void(int32_t)>;
    using DelUpdateCrossLine = std::function<void(int32_t)>;
    using DelUpdateUnlockSkin = std::function<void(int32_t)>;
    using DelUpdateDayNight = std::function<void(int32_t)>;
    using DelUpdateLevels = std::function<void(int32_t)>;
    using DelUpdateDay = std::function<void(int32_t)>;
    using DelUpdateDayRaw = std::function<void(int32_t)>;

    // Counters, in the order the game declares them.
    int32_t point_count = 0;       ///< points so far in this run (not stored)
    int32_t point_best = 0;        ///< most points in one run
    int32_t play_count = 0;        ///< endless runs started
    int32_t throw_count = 0;       ///< throws in endless mode
    int32_t perfect_count = 0;     ///< throws in the current perfect streak (not stored)
    int32_t perfect_best = 0;      ///< longest perfect streak
    int32_t end_score = 0;         ///< final score of the last finished run (memory only)
    int32_t hitWall_count = 0;     ///< wall hits in endless mode
    int32_t hitBall_count = 0;     ///< balls knocked by a tap, both modes
    int32_t crossLine_count = 0;   ///< score-line crossings in endless mode
    int32_t unlockSkin_count = 0;  ///< skins unlocked, the starting skin included
    int32_t day_nigh_mode = 0;     ///< runs finished in the light look
    int32_t level_count = 0;       ///< levels passed for the first time
    int32_t day_count = 0;         ///< days on which the game was played
    int32_t day_count_raw = 0;     ///< current streak of consecutive days

    engine::Signal<int32_t> OnPointUpdate;  ///< best points, at every scoring event
    engine::Signal<int32_t> OnPlayUpdate;
    engine::Signal<int32_t> OnThrowUpdate;
    engine::Signal<int32_t> OnPerfectUpdate;   ///< best perfect streak
    engine::Signal<int32_t> OnEndScoreUpdate;  ///< the final score of the run
    engine::Signal<int32_t> OnHitWallUpdate;
    engine::Signal<int32_t> OnHitBallUpdate;
    engine::Signal<int32_t> OnCrossLineUpdate;
    engine::Signal<int32_t> OnUnlockSkinUpdate;
    engine::Signal<int32_t> OnDayNightModeUpdate;
    engine::Signal<int32_t> OnLevelPass;
    engine::Signal<int32_t> OnDayUpdate;
    engine::Signal<int32_t> OnDayRawUpdate;

    /// Completion keys of every shipped challenge, written as open on the first run. Set by
    /// scene building from the challenge table.
    std::vector<std::string> challange_keys;
    /// Completion keys written as complete on the first run: the starting skin's challenge,
    /// whose skin is owned from the start, so that it never announces nor counts an unlock.
    std::vector<std::string> owned_challange_keys;

    /// The starting skin counts as unlocked from the first run.
    static constexpr int32_t kFirstUnlockSkinCount = 1;

    /// Registers the first live instance, subscribes it to the moments of play (Game_Events)
    /// and to the hub's count of unlocked skins, and writes the first-run values once.
    void on_create() override;
    /// Loads the stored counters (first frame).
    void on_start() override;

    // Counting calls. Counters stop at the 32-bit limits instead of wrapping round.
    /// Adds the points just scored to this run; raises the best; announces the best.
    void Calc_Points(int32_t points);
    void Reset_Points();
    void Calc_Play();
    void Calc_Throw();
    void Calc_hitWall();
    void Calc_hitBall();
    void Calc_CrossLine();
    /// One more throw in the perfect streak; raises and announces the best streak.
    void Calc_Perfect();
    void Reset_Perfect();
    void Calc_EndScore(int32_t score);
    /// The run is over: this run's points start again, the final score is announced, a run in
    /// the light look counts, then every counter is saved.
    void Calc_RunEnd(int32_t score, bool light_look);
    /// Counts a skin unlocked by its challenge, announces, then saves every counter.
    void Calc_UnlockSkin();
    void Calc_DayNight();
    /// Counts a level passed for the first time, announces, then saves.
    void Calc_Levels();
    void Calc_Day();
    void Calc_Day_Raw();
    /// Breaks the streak of days (no announcement) and saves.
    void Reset_Days();
    /// A new day of play: counted, and the streak goes on (`next_day`) or breaks.
    void Calc_NewDay(bool next_day);
    /// Writes the twelve stored counters.
    void Force_Save();

    /// The counter behind a challenge group; -1 for the final-score group and unknown ids.
    int32_t Get_CurrentValue(std::string_view groupId) const;
    int32_t Get_UnlockSkinCount() const { return unlockSkin_count; }

    /// Subscribes the challenge's goal test to its group's observer list (unknown groups:
    /// nothing, the challenge never progresses).
    void Register(Challange* challange);

    /// The observer list of a group, or nullptr for an id outside the thirteen.
    engine::Signal<int32_t>* Get_List(std::string_view groupId);

    /// a + b, held at the 32-bit limits.
    static int32_t saturating_add(int32_t a, int32_t b);

private:
    void write_first_run_values();
};

}  // namespace rimshot
