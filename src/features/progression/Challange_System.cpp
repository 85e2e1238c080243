/*
 * Counts what the player does and tells the challenges about it. Moments of play arrive through
 * the Game_Events hub at the Calc_ methods, which change a counter in memory and announce the
 * result on that statistic's signal. The store is read once, in on_start, and Force_Save writes
 * the lasting counters back together. on_create has to run first, because it writes the first-run
 * values that on_start then loads. Get_CurrentValue and Get_List both translate a group id and
 * must stay in step, or a challenge would show one statistic and be tested on another.
 */
#include "features/progression/Challange_System.h"

#include <limits>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "features/progression/Challange.h"
#include "game/Game_Events.h"

namespace rimshot {

// The sum is formed in 64 bits, where two 32-bit values cannot overflow, and is then clamped. For
// example 2147483647 + 1 gives 2147483648 there and comes back as 2147483647.
int32_t Challange_System::saturating_add(int32_t a, int32_t b) {
    const int64_t sum = int64_t(a) + int64_t(b);
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return int32_t(sum);
}

void Challange_System::on_create() {
    // A later component leaves before subscribing; otherwise each event would be counted by two
    // components that save to the same keys.
    if (instance) return;
    instance = this;
    // The statistics outlive the scene: the skin buttons and the screen flow subscribe once,
    // and so do they to the moments of play.
    app().keep_alive(&object());
    Game_Events& events = app().module<Game_Events>();
    events.OnBallKnock.add(this, &Challange_System::Calc_hitBall);
    events.OnRunStart.add(this, &Challange_System::Calc_Play);
    events.OnThrow.add(this, &Challange_System::Calc_Throw);
    events.OnLineCross.add(this, &Challange_System::Calc_CrossLine);
    events.OnWallHit.add(this, &Challange_System::Calc_hitWall);
    events.OnPointsScore.add(this, &Challange_System::Calc_Points);
    events.OnPerfect.add(this, &Challange_System::Calc_Perfect);
    // Losing the streak clears only the running count; perfect_best keeps its value.
    events.OnPerfectLost.add(this, &Challange_System::Reset_Perfect);
    events.OnRunEnd.add(this, &Challange_System::Calc_RunEnd);
    events.OnNewDay.add(this, &Challange_System::Calc_NewDay);
    // The lambda drops the two strings the event carries, since Calc_Levels only needs to know
    // that a level was passed.
    events.OnLevelPass.add([this](const std::string&, const std::string&) { Calc_Levels(); }, this);
    // The instance is looked up at each call instead of captured, so the hub gets 0 when no
    // statistics component is live. Until on_start has loaded the counters the answer is also 0.
    events.unlocked_skins = [] {
        const Challange_System* stats = instance.get();
        return stats ? stats->Get_UnlockSkinCount() : 0;
    };
    // Without this check each launch would overwrite the saved statistics and completions with
    // first-run values.
    if (app().store().has_key(stat_keys::kMarker)) return;
    write_first_run_values();
}

void Challange_System::write_first_run_values() {
    engine::Store& st = app().store();
    st.set_int(stat_keys::kMarker, 0);
    for (const char* key :
         {stat_keys::kPointBest, stat_keys::kPlayCount, stat_keys::kThrowCount, stat_keys::kPerfectBest,
          stat_keys::kHitWallCount, stat_keys::kHitBallCount, stat_keys::kCrossLineCount, stat_keys::kDayNightCount,
          stat_keys::kLevelCount, stat_keys::kDayCount, stat_keys::kDayCountRaw})
        st.set_int(key, 0);
    st.set_int(stat_keys::kUnlockSkinCount, kFirstUnlockSkinCount);
    // Both key lists must be filled before on_create runs, because they are read here and only on
    // the first run. The owned keys come second, so a key found in both lists ends as complete.
    for (const std::string& key : challange_keys) st.set_int(key, 0);
    for (const std::string& key : owned_challange_keys) st.set_int(key, 1);
}

void Challange_System::on_start() {
    // A component that is not in charge never loads, so its counters keep their initial zeros.
    if (instance.get() != this) return;
    const engine::Store& st = app().store();
    // Loading replaces whatever the counters hold, so it has to come before the first counted
    // event.
    point_best = st.get_int(stat_keys::kPointBest);
    play_count = st.get_int(stat_keys::kPlayCount);
    throw_count = st.get_int(stat_keys::kThrowCount);
    perfect_best = st.get_int(stat_keys::kPerfectBest);
    hitWall_count = st.get_int(stat_keys::kHitWallCount);
    hitBall_count = st.get_int(stat_keys::kHitBallCount);
    crossLine_count = st.get_int(stat_keys::kCrossLineCount);
    unlockSkin_count = st.get_int(stat_keys::kUnlockSkinCount);
    day_nigh_mode = st.get_int(stat_keys::kDayNightCount);
    level_count = st.get_int(stat_keys::kLevelCount);
    day_count = st.get_int(stat_keys::kDayCount);
    day_count_raw = st.get_int(stat_keys::kDayCountRaw);
    point_count = 0;
    perfect_count = 0;
}

// With a best of 70 and 68 points in the run, 3 more points make 71, which becomes the best and is
// announced. From 60 points they make 63, and 70 is announced again.
void Challange_System::Calc_Points(int32_t points) {
    point_count = saturating_add(point_count, points);
    if (point_count > point_best) point_best = point_count;
    // Announced also when the best did not move: a challenge may have been added meanwhile.
    OnPointUpdate.announce(point_best);
}

void Challange_System::Reset_Points() { point_count = 0; }

// Plays, throws, wall hits, ball hits and line crossings share one pattern: add one, announce the
// new total, and leave the writing to a later Force_Save. The counter changes before the
// announcement, so a listener that calls Get_CurrentValue reads the same number it was given.
void Challange_System::Calc_Play() {
    play_count = saturating_add(play_count, 1);
    OnPlayUpdate.announce(play_count);
}

void Challange_System::Calc_Throw() {
    throw_count = saturating_add(throw_count, 1);
    OnThrowUpdate.announce(throw_count);
}

void Challange_System::Calc_hitWall() {
    hitWall_count = saturating_add(hitWall_count, 1);
    OnHitWallUpdate.announce(hitWall_count);
}

void Challange_System::Calc_hitBall() {
    hitBall_count = saturating_add(hitBall_count, 1);
    OnHitBallUpdate.announce(hitBall_count);
}

void Challange_System::Calc_CrossLine() {
    crossLine_count = saturating_add(crossLine_count, 1);
    OnCrossLineUpdate.announce(crossLine_count);
}

// The announced value is the best streak, not the current one: after a lost streak of 5, the next
// perfect sets perfect_count to 1 but still announces 5.
void Challange_System::Calc_Perfect() {
    perfect_count = saturating_add(perfect_count, 1);
    if (perfect_count > perfect_best) perfect_best = perfect_count;
    OnPerfectUpdate.announce(perfect_best);
}

void Challange_System::Reset_Perfect() { perfect_count = 0; }

// The score replaces the previous one instead of adding to it. Listeners must take it from the
// announcement, as Get_CurrentValue answers -1 for this group.
void Challange_System::Calc_EndScore(int32_t score) {
    end_score = score;
    OnEndScoreUpdate.announce(score);
}

// Saving comes last so that the light-look count is included; Calc_DayNight does not save by
// itself. Clearing the run's points is harmless to the record, which Calc_Points has already
// raised.
void Challange_System::Calc_RunEnd(int32_t score, bool light_look) {
    Reset_Points();
    Calc_EndScore(score);
    if (light_look) Calc_DayNight();
    Force_Save();
}

// Counting starts from the stored 1 of the first run, so the first skin unlocked after that
// announces 2.
void Challange_System::Calc_UnlockSkin() {
    unlockSkin_count = saturating_add(unlockSkin_count, 1);
    OnUnlockSkinUpdate.announce(unlockSkin_count);
    Force_Save();
}

void Challange_System::Calc_DayNight() {
    day_nigh_mode = saturating_add(day_nigh_mode, 1);
    OnDayNightModeUpdate.announce(day_nigh_mode);
}

void Challange_System::Calc_Levels() {
    level_count = saturating_add(level_count, 1);
    // This is the statistic's own signal, which carries the total. The hub's event of the same
    // name carries two strings and is what leads here.
    OnLevelPass.announce(level_count);
    Force_Save();
}

void Challange_System::Calc_Day() {
    day_count = saturating_add(day_count, 1);
    OnDayUpdate.announce(day_count);
    Force_Save();
}

void Challange_System::Calc_Day_Raw() {
    day_count_raw = saturating_add(day_count_raw, 1);
    OnDayRawUpdate.announce(day_count_raw);
    Force_Save();
}

// A broken streak restarts at 0, not 1, so the next consecutive day brings it to 1.
void Challange_System::Reset_Days() {
    day_count_raw = 0;
    Force_Save();
}

// The total of days grows either way; only the streak depends on next_day. From 9 days and a
// streak of 4, the result is 10 and 5 when the streak goes on, 10 and 0 when it breaks.
void Challange_System::Calc_NewDay(bool next_day) {
    Calc_Day();
    if (next_day) Calc_Day_Raw();
    else Reset_Days();
}

// All lasting counters are written whichever one changed, so those without a save of their own,
// such as throws, are stored along with the next one that saves. point_count, perfect_count and
// end_score are left out on purpose of their short life. A new lasting counter needs a line here,
// in on_start and in write_first_run_values.
void Challange_System::Force_Save() {
    engine::Store& st = app().store();
    st.set_int(stat_keys::kPointBest, point_best);
    st.set_int(stat_keys::kPlayCount, play_count);
    st.set_int(stat_keys::kThrowCount, throw_count);
    st.set_int(stat_keys::kPerfectBest, perfect_best);
    st.set_int(stat_keys::kHitWallCount, hitWall_count);
    st.set_int(stat_keys::kHitBallCount, hitBall_count);
    st.set_int(stat_keys::kCrossLineCount, crossLine_count);
    st.set_int(stat_keys::kUnlockSkinCount, unlockSkin_count);
    st.set_int(stat_keys::kLevelCount, level_count);
    st.set_int(stat_keys::kDayNightCount, day_nigh_mode);
    st.set_int(stat_keys::kDayCount, day_count);
    st.set_int(stat_keys::kDayCountRaw, day_count_raw);
}

int32_t Challange_System::Get_CurrentValue(std::string_view id) const {
    // Points and perfects answer with the best value, the same number their signals announce, so
    // displayed progress agrees with the goal test.
    if (id == groups::kPoints) return point_best;
    if (id == groups::kPlays) return play_count;
    if (id == groups::kThrows) return throw_count;
    if (id == groups::kPerfects) return perfect_best;
    // The final-score group has no running value: only the score a run ends with counts.
    if (id == groups::kEndGames) return -1;
    if (id == groups::kHitWalls) return hitWall_count;
    if (id == groups::kHitBalls) return hitBall_count;
    if (id == groups::kCrossLines) return crossLine_count;
    if (id == groups::kUnlockSkins) return unlockSkin_count;
    if (id == groups::kDayNight) return day_nigh_mode;
    if (id == groups::kLevels) return level_count;
    if (id == groups::kDays) return day_count;
    if (id == groups::kDaysRaw) return day_count_raw;
    return -1;
}

// The returned pointer leads into this component and is valid only while it lives. A new group
// needs a branch here and in Get_CurrentValue.
engine::Signal<int32_t>* Challange_System::Get_List(std::string_view id) {
    if (id == groups::kPoints) return &OnPointUpdate;
    if (id == groups::kPlays) return &OnPlayUpdate;
    if (id == groups::kThrows) return &OnThrowUpdate;
    if (id == groups::kPerfects) return &OnPerfectUpdate;
    if (id == groups::kEndGames) return &OnEndScoreUpdate;
    if (id == groups::kHitWalls) return &OnHitWallUpdate;
    if (id == groups::kHitBalls) return &OnHitBallUpdate;
    if (id == groups::kCrossLines) return &OnCrossLineUpdate;
    if (id == groups::kUnlockSkins) return &OnUnlockSkinUpdate;
    if (id == groups::kDayNight) return &OnDayNightModeUpdate;
    if (id == groups::kLevels) return &OnLevelPass;
    if (id == groups::kDays) return &OnDayUpdate;
    if (id == groups::kDaysRaw) return &OnDayRawUpdate;
    return nullptr;
}

// Nothing is announced on registering, so the goal is first tested at the statistic's next
// announcement.
void Challange_System::Register(Challange* challange) {
    if (!challange) return;
    if (engine::Signal<int32_t>* list = Get_List(challange->ID)) list->add(challange, &Challange::Update_Progress);
}

}  // namespace rimshot
