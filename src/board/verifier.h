#pragma once
// Proof by replay: a run is shown only once the game itself, in a process of its own and under
// a time bound, has played its recording back to the digest it printed when it was made and
// to the claimed score, as one endless run.
#include <atomic>
#include <cstdint>
#include <string>

#include "board/store.h"

namespace rimshot::board {

struct VerifierConfig {
    std::string game;            ///< the game binary that replays
    double replay_seconds = 60;  ///< the wall-clock bound on one replay
    std::string scratch;         ///< a folder for the recordings being replayed
};

/// The outcome of replaying one run.
struct Verdict {
    bool verified = false;
    int64_t score = 0;   ///< the replayed score (when the replay got that far)
    std::string reason;  ///< why it was refused, one line
};

/// Replays one run. Never throws for anything the recording holds.
Verdict verify(const VerifierConfig& config, const Job& job);

/// A verifier process's loop: takes runs from the queue and settles them until `stop` is set.
void verifier_loop(const VerifierConfig& config, BoardStore& store, const std::atomic<bool>& stop);

}  // namespace rimshot::board
