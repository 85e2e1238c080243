#pragma once
// The board's schema and queries, the same text for SQLite and PostgreSQL: parameters are
// $1, $2, ... in both; the two places differ only in how a row's id is made and in the locks a
// verifier's claim and its verdict take (PostgreSQL skips rows another verifier holds, so many
// can share the queue, and settles one player's runs one at a time; SQLite has one writer at a
// time anyway).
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
    // Each player's staircase of verified runs: a run stays on it while no later run of the
    // player (or one of the same second) scores as much. Along it, later means lower, so for a
    // period starting at `since` the player's best is the step with the first `at` >= since, the
    // step whose `older` (the time of the step before it, -2^62 for the first) is < since. Counting the
    // players above a score is then counting steps, one per player, without a DISTINCT.
    "CREATE TABLE IF NOT EXISTS board_steps ("
    " player TEXT NOT NULL,"
    " run_id BIGINT NOT NULL,"
    " score BIGINT NOT NULL,"
    " at BIGINT NOT NULL,"
    " older BIGINT NOT NULL,"
    " PRIMARY KEY (player, at))",
    "CREATE INDEX IF NOT EXISTS board_steps_rank ON board_steps (score, at, older)",
    "CREATE INDEX IF NOT EXISTS board_steps_ever ON board_steps (older, score)",
    // A board kept before the steps were: they are made once from its verified runs (an empty
    // table with verified runs beside it is only ever that).
    "INSERT INTO board_steps (player, run_id, score, at, older)"
    " SELECT player, id, score, submitted_at,"
    " COALESCE(LAG(submitted_at) OVER (PARTITION BY player ORDER BY submitted_at), -4611686018427387904)"
    " FROM board_runs r WHERE r.state = 'verified' AND NOT EXISTS (SELECT 1 FROM board_steps) AND NOT EXISTS ("
    " SELECT 1 FROM board_runs b WHERE b.player = r.player AND b.state = 'verified' AND b.score >= r.score"
    " AND b.submitted_at >= r.submitted_at"
    " AND (b.score > r.score OR b.submitted_at > r.submitted_at OR b.id < r.id))",
};
inline constexpr const char* kSqliteId = "INTEGER PRIMARY KEY AUTOINCREMENT";
inline constexpr const char* kPostgresId = "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY";

enum Query {
    Insert,
    GiveUp,
    Claim,
    Finish,
    LockPlayer,
    ClearSteps,
    MakeSteps,
    Top,
    BestOf,
    PlayersAbove,
    PlayersAboveEver,
    Recording,
    Status,
    kQueryCount
};

/// In Query's order. `{LOCK}` is the claim's row lock, `{PLAYER_LOCK}` a lock on one player.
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
    // Finish: state, score, reason, now, id — the run's player when it was being checked
    "UPDATE board_runs SET state = $1, score = $2, reason = $3, finished_at = $4 WHERE id = $5 AND state = 'checking'"
    " RETURNING player",
    // LockPlayer: player — `{PLAYER_LOCK}`, held to the end of the transaction, so two verifiers
    // settling runs of one player remake the player's steps one after the other
    "{PLAYER_LOCK}",
    // ClearSteps: player
    "DELETE FROM board_steps WHERE player = $1",
    // MakeSteps: player — the player's verified runs no later run (or an earlier one of the same
    // second and score) matches, each with the time of the step before it. The unary + keeps
    // the runs' order by time off the choice of index: along board_runs_board it would walk
    // every verified run of the board, not the player's few along board_runs_player.
    "INSERT INTO board_steps (player, run_id, score, at, older)"
    " SELECT player, id, score, submitted_at,"
    " COALESCE(LAG(submitted_at) OVER (ORDER BY +submitted_at), -4611686018427387904)"
    " FROM board_runs r WHERE r.player = $1 AND r.state = 'verified' AND NOT EXISTS ("
    " SELECT 1 FROM board_runs b WHERE b.player = r.player AND b.state = 'verified' AND b.score >= r.score"
    " AND b.submitted_at >= r.submitted_at"
    " AND (b.score > r.score OR b.submitted_at > r.submitted_at OR b.id < r.id))",
    // Top: since, limit — each player's best (the earlier of two equal ones). The runs are walked
    // best first along board_runs_rank, each checked against its player's others along
    // board_runs_player, until the board is full: a unary + keeps the period's bound off the
    // choice of index in both places, which would otherwise sort the whole period each time.
    "SELECT r.name, r.score, r.submitted_at, r.state FROM board_runs r"
    " WHERE r.state = 'verified' AND +r.submitted_at >= $1 AND NOT EXISTS ("
    " SELECT 1 FROM board_runs b WHERE b.player = r.player AND b.state = 'verified' AND +b.submitted_at >= $1"
    " AND (b.score > r.score OR (b.score = r.score AND b.id < r.id)))"
    " ORDER BY r.score DESC, r.id ASC LIMIT $2",
    // BestOf: since, player — the player's first step of the period
    "SELECT MAX(score) FROM board_steps WHERE player = $2 AND at >= $1",
    // PlayersAbove: since, score — the steps that are their player's best of the period and
    // better, along board_steps_rank
    "SELECT COUNT(*) FROM board_steps WHERE score > $2 AND at >= $1 AND older < $1",
    // PlayersAboveEver: score — each player's first step is the best ever, along board_steps_ever
    "SELECT COUNT(*) FROM board_steps WHERE older = -4611686018427387904 AND score > $1",
    // Recording: id
    "SELECT recording FROM board_runs WHERE id = $1 AND state = 'verified'",
    // Status: id
    "SELECT state, reason, score FROM board_runs WHERE id = $1",
};
inline constexpr const char* kSqliteLock = "";
inline constexpr const char* kPostgresLock = " FOR UPDATE SKIP LOCKED";
/// SQLite's writer holds the whole file for the transaction already.
inline constexpr const char* kSqlitePlayerLock = "SELECT length($1)";
inline constexpr const char* kPostgresPlayerLock = "SELECT pg_advisory_xact_lock(7041978, hashtext($1))";

}  // namespace rimshot::board::sql
