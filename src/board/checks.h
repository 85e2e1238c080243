#pragma once
// What the board accepts from outside before anything is stored: the names players show, their
// keys, and recordings screened line by line for what a player's own play records.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rimshot::board {

inline constexpr size_t kMaxRecordingBytes = size_t(4) << 20;  ///< about an hour of play
inline constexpr size_t kMaxRecordingLine = 4096;
inline constexpr int64_t kMaxRecordingFrames = 60 * 60 * 60;  ///< an hour at 60 frames a second
inline constexpr size_t kMaxNameChars = 24;                   ///< code points, after NFC
inline constexpr size_t kMaxNameBytes = 256;                  ///< before anything is done with it
inline constexpr int64_t kMaxScore = 1'000'000'000;

/// A display name, NFC-normalised: 1..kMaxNameChars code points of valid UTF-8, printable (no
/// control, format, private-use or unassigned characters, no line or paragraph separators),
/// blanks at the ends trimmed and none doubled. None with `why` set when it cannot be shown.
std::optional<std::string> clean_name(std::string_view raw, std::string& why);

/// A player key: 16..64 of A-Z a-z 0-9 _ -.
bool valid_player_key(std::string_view key);

/// What a recording says of itself, once screened.
struct RecordingFacts {
    int64_t frames = 0;
};

/// Screens a recording for the board: whole lines under the bounds, the version this board
/// replays, the game (not the demo), a start's store a player's own store could be (whole
/// lines, the game's keys of their types, and what changes how an endless run plays, such as
/// the tap area and the slowed zone, at values the game itself writes), and beyond the header
/// and the store only what a player's own play records: launches, presses, moves, releases,
/// the wheel, frames and the ends. Driver commands (`set`, `video`, ...), the developer console
/// and a demo run are refused; so is one with more than one launch. None with `why` set.
std::optional<RecordingFacts> screen_recording(std::string_view text, std::string& why);

/// A short, escaped, quoted prefix of outside text for a log line: printable ASCII as it is,
/// everything else as \xHH, at most `max` bytes of the input, with its full length.
std::string log_quote(std::string_view text, size_t max = 40);

}  // namespace rimshot::board
