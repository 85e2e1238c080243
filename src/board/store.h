#pragma once
// The board's store: the runs players submitted, the queue of those still to be replayed, and
// the board of the verified ones. One schema and one set of queries (store_sql.h), prepared
// once, with two places to keep them: an SQLite file (one machine, nothing to set up) or a
// PostgreSQL database (several servers and verifier machines sharing one queue).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rimshot::board {

/// A run as it was submitted, already checked.
struct Submission {
    std::string player;   ///< the player's key
    std::string name;     ///< the display name, NFC
    std::string address;  ///< where the request came from
    std::string recording;
    std::string digest;  ///< the end's digest the recording printed when it was made
    int64_t claimed_score = 0;
    int64_t at = 0;  ///< unix seconds
};

/// A run a verifier took from the queue.
struct Job {
    int64_t id = 0;
    std::string recording;
    std::string digest;
    int64_t claimed_score = 0;
};

/// One line of the board.
struct BoardRow {
    std::string name;
    int64_t score = 0;
    int64_t when = 0;  ///< unix seconds of the submission
    std::string state;
};

/// Where a run stands.
struct RunStatus {
    std::string state;  ///< pending | checking | verified | refused
    std::string reason;
    std::optional<int64_t> score;
};

/// How many times a run is taken from the queue before it is refused as unreplayable (a
/// verifier that died on it each time).
inline constexpr int kMaxAttempts = 3;

class BoardStore {
public:
    virtual ~BoardStore() = default;
    virtual int64_t submit(const Submission& s) = 0;
    /// Takes the oldest pending run (or one a verifier took before `stale_before` and never
    /// finished) and marks it as being checked. None when the queue is empty.
    virtual std::optional<Job> claim(int64_t now, int64_t stale_before) = 0;
    /// Settles a run being checked: verified with its replayed score, or refused with a reason.
    virtual void finish(int64_t id, bool verified, int64_t score, const std::string& reason, int64_t now) = 0;
    /// The best verified run of each player submitted since `since`, best first.
    virtual std::vector<BoardRow> top(int64_t since, int limit) = 0;
    /// The player's place on that board (1 is the top), none without a verified run.
    virtual std::optional<int64_t> rank(int64_t since, const std::string& player) = 0;
    /// The recording of a verified run.
    virtual std::optional<std::string> recording(int64_t id) = 0;
    virtual std::optional<RunStatus> status(int64_t id) = 0;
};

/// Opens the store `db` names: "sqlite:PATH", "postgresql://..." (or "postgres://..."). The
/// schema is made when missing. nullptr with one line in `error`.
std::unique_ptr<BoardStore> open_store(const std::string& db, std::string& error);

}  // namespace rimshot::board
