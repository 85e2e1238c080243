#pragma once
// The best endless runs the player has made, as the store keeps them: one text key,
// "records.best", holding up to ten runs, best first, separated by "|"; each run is
// "SCORE;YYYY-MM-DD HH:MM:SS;PERFECTS;BALL" (the score, the game's clock at its game over, the
// perfect throws of the run and the id of the ball it was played with). An empty or missing
// key is an empty list; a text that is anything else is damaged, and reads as nothing.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/clock.h"

namespace rimshot::records {

/// The store key of the list.
inline constexpr const char* kBestKey = "records.best";
/// How many runs the list keeps.
inline constexpr size_t kKept = 10;

struct Run_Entry {
    int32_t score = 0;
    engine::DateTime date;
    int32_t perfects = 0;
    std::string ball;  ///< the ball's id, e.g. "skins.skin1"; "" when none was known

    friend bool operator==(const Run_Entry&, const Run_Entry&) = default;
};

/// Reads a stored list: nothing when the text is damaged (a bad run, too many runs, runs out of
/// order).
std::optional<std::vector<Run_Entry>> parse(std::string_view text);
/// The stored form of a list (at most kKept runs, best first).
std::string format(const std::vector<Run_Entry>& runs);
/// Puts a run into a list kept best first: after the runs that scored as much or more (an
/// equal score keeps the earlier run ahead), dropping what falls past kKept. False when the run
/// scored too little to enter.
bool insert(std::vector<Run_Entry>& runs, Run_Entry run);

}  // namespace rimshot::records
