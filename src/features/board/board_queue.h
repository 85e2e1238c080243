#pragma once
// What the world board keeps in the settings store: the switch, the server's address, the name
// the player shows, the player's random key, the runs waiting to be sent (oldest first) and the
// runs sent whose check the player waits for. Pure data and text: the sender is World_Board.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/board_keys.h"

namespace rimshot::board {

inline constexpr const char* kNameKey = "board.name";      ///< text: the name shown on the board
inline constexpr const char* kPlayerKey = "board.player";  ///< text: the player's random key
inline constexpr const char* kQueueKey = "board.queue";    ///< text: the runs waiting, as JSON
inline constexpr const char* kSentKey = "board.sent";      ///< text: the ids sent, waiting for their check

/// The most runs that wait; a new one past it drops the oldest.
inline constexpr size_t kMaxQueued = 20;
/// The most sent runs whose check is followed.
inline constexpr size_t kMaxSent = 10;
/// What the board takes of a recording.
inline constexpr size_t kMaxRecordingBytes = size_t(4) << 20;
/// The most bytes of recordings that wait in all: a launch's later runs each hold the runs
/// before them, and the whole queue is written to the store at every game over.
inline constexpr size_t kMaxQueuedBytes = size_t(16) << 20;

struct Queued_Run {
    std::string recording;
    std::string digest;
    int64_t score = 0;
    std::string name;
    std::string player;
};

/// A player key the board takes: 16..64 of A-Z a-z 0-9 _ -.
bool valid_player_key(std::string_view key);
/// A fresh random key of 32 such characters (from the system's random source, never the game's
/// generator, so that making it changes no run).
std::string new_player_key();
/// The name a player starts with: "Player " and four digits taken from the key.
std::string default_name(std::string_view key);
/// A name the game sends: 1..24 bytes of printable ASCII, not only blanks.
bool valid_name(std::string_view name);

/// The stored queue as text (a JSON array of runs), and back. A damaged text reads as none
/// (with `why`); an empty text is an empty queue.
std::string queue_text(const std::vector<Queued_Run>& runs);
std::optional<std::vector<Queued_Run>> parse_queue(std::string_view text, std::string& why);
/// The ids sent (a JSON array of whole numbers), and back; a damaged text reads as none.
std::string sent_text(const std::vector<int64_t>& ids);
std::optional<std::vector<int64_t>> parse_sent(std::string_view text, std::string& why);

/// The run joins the back of the queue; past kMaxQueued runs or kMaxQueuedBytes of recordings
/// the oldest go (never the run just joined). Returns how many went.
size_t enqueue(std::vector<Queued_Run>& queue, Queued_Run run);

}  // namespace rimshot::board
