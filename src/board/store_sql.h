#pragma once
// The board's schema and queries, the same text for SQLite and PostgreSQL: parameters are
// $1, $2, ... in both; the two places differ only in how a row's id is made and in the lock a
// verifier's claim takes (PostgreSQL skips rows another verifier holds, so many can share the
// queue; SQLite has one writer at a time anyway).
#include <array>

namespace rimshot::board::sql {

/// `{ID}` is the dialect's self-numbering key.
inline constexpr std::array kSchema = {
    "CREATE TABLE IF NOT EXISTS board_runs ("
    " id {ID},"
    " player TEXT NOT NULL,"
    " name TEXT NOT NULL,"
    " address TEXT NOT NULL,"
    " recording TEXT NOT NULL,"
    " digest TEXT NOT NULL,"
    " claimed_score BIGINT NOT NULL,"
    " score BIGINT,"
    " state TEXT NOT NULL,"
    " reason TEXT NOT NULL,"
    " attempts INTEGER NOT NULL,"
    " submitted_at BIGINT NOT NULL,"
    " claimed_at BIGINT,"
    " finished_at BIGINT)",
    "CREATE INDEX IF NOT EXISTS board_runs_queue ON board_runs (state, id)",
    "CREATE INDEX IF NOT EXISTS board_runs_board ON board_runs (state, submitted_at, score)",
    "CREATE INDEX IF NOT EXISTS board_runs_player ON board_runs (player, state, score)",
    "CREATE INDEX IF NOT EXISTS board_runs_rank ON board_runs (state, score DESC, id ASC)",
};
inline constexpr const char* kSqliteId = "INTEGER PRIMARY KEY AUTOINCREMENT";
inline constexpr const char* kPostgresId = "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";

enum Query { Insert, GiveUp, Claim, Finish, Top, BestOf, PlayersAbove, Recording, Status, kQueryCount };

/// In Query's order. `{LOCK}` is the claim's row lock.
inline constexpr std::array<const char*, kQueryCount> kQueries = {
    // Insert: player, name, address, recording, digest, claimed score, now
    "INSERT INTO board_runs (player, name, address, recording, digest, claimed_score, state, reason, attempts,"
    " submitted_at) VALUES ($1, $2, $3, $4, $5, $6, 'pending', '', 0, $7) RETURNING id",
    // GiveUp: stale_before, max attempts — a run its verifiers died on every time
    "UPDATE board_runs SET state = 'refused', reason = 'the replay could not be finished'"
    " WHERE state = 'checking' AND claimed_at < $1 AND attempts >= $2",
    // Claim: now, stale_before, max attempts
    "UPDATE board_runs SET state = 'checking', claimed_at = $1, attempts = attempts + 1 WHERE id = ("
    " SELECT id FROM board_runs WHERE (state = 'pending' OR (state = 'checking' AND claimed_at < $2))"
    " AND attempts < $3 ORDER BY id LIMIT 1{LOCK}) RETURNING id, recording, digest, claimed_score",
    // Finish: state, score, reason, now, id
    "UPDATE board_runs SET state = $1, score = $2, reason = $3, finished_at = $4 WHERE id = $5 AND state = 'checking'",
    // Top: since, limit — each player's best (the earlier of two equal ones). The runs are walked
    // best first along board_runs_rank, each checked against its player's others along
    // board_runs_player, until the board is full: a unary + keeps the period's bound off the
    // choice of index in both places, which would otherwise sort the whole period each time.
    "SELECT r.name, r.score, r.submitted_at, r.state FROM board_runs r"
    " WHERE r.state = 'verified' AND +r.submitted_at >= $1 AND NOT EXISTS ("
    " SELECT 1 FROM board_runs b WHERE b.player = r.player AND b.state = 'verified' AND +b.submitted_at >= $1"
    " AND (b.score > r.score OR (b.score = r.score AND b.id < r.id)))"
    " ORDER BY r.score DESC, r.id ASC LIMIT $2",
    // BestOf: since, player
    "SELECT MAX(score) FROM board_runs WHERE state = 'verified' AND submitted_at >= $1 AND player = $2",
    // PlayersAbove: since, score — the better runs only, along board_runs_rank
    "SELECT COUNT(DISTINCT player) FROM board_runs WHERE state = 'verified' AND score > $2 AND +submitted_at >= $1",
    // Recording: id
    "SELECT recording FROM board_runs WHERE id = $1 AND state = 'verified'",
    // Status: id
    "SELECT state, reason, score FROM board_runs WHERE id = $1",
};
inline constexpr const char* kSqliteLock = "";
inline constexpr const char* kPostgresLock = " FOR UPDATE SKIP LOCKED";

}  // namespace rimshot::board::sql
