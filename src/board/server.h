#pragma once
// The board's HTTP side: takes runs (queued for the verifiers), serves the board of verified
// runs and their recordings. Every request is bounded and checked; a bad one gets a 4xx with a
// reason as JSON, `{"error": "..."}`, and nothing of it is stored.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "board/store.h"

namespace rimshot::board {

/// A token bucket per name (a player's key, an address): `burst` submissions at once, then one
/// every 60 / per_minute seconds.
class RateLimiter {
public:
    RateLimiter(double burst, double per_minute) : burst_(burst), per_second_(per_minute / 60.0) {}
    /// Takes a token for `who` at time `now` (seconds); false when the bucket is empty.
    bool take(const std::string& who, double now);

private:
    struct Bucket {
        double tokens;
        double at;
    };
    double burst_, per_second_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

struct ServerConfig {
    std::string listen = "127.0.0.1";
    int port = 8080;  ///< 0: a free port, printed when listening
    double key_burst = 5, key_per_minute = 6;
    double address_burst = 20, address_per_minute = 30;
    /// Behind a reverse proxy: the client's address is its X-Real-IP header.
    bool behind_proxy = false;
};

/// Serves until `stop()` is called on the returned handle from another thread (or a signal
/// handler's thread). Prints `board: http://ADDR:PORT/` once it listens. False with one line
/// in `error` when it cannot listen.
class BoardServer {
public:
    BoardServer(ServerConfig config, BoardStore& store);
    ~BoardServer();
    bool run(std::string& error);
    void stop();
    /// The port it listens on once it does (0 before).
    int port() const;

    struct Impl;

private:
    std::unique_ptr<Impl> impl_;
};

}  // namespace rimshot::board
