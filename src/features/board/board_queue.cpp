/*
 * Turns the board's stored values into text and back, and makes and checks the player's key and
 * name. Both parsers expect that the text may be damaged: at the first bad entry they fill why and
 * answer nullopt, so a caller gets the complete list or nothing. No state is held between calls,
 * so the caller owns the list that enqueue changes and has to store it again through queue_text.
 */
#include "features/board/board_queue.h"

#include <algorithm>
#include <random>

#include <nlohmann/json.hpp>

namespace rimshot::board {

using nlohmann::json;

bool valid_player_key(std::string_view key) {
    if (key.size() < 16 || key.size() > 64) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

std::string new_player_key() {
    // The 64 characters divide the source's range evenly, so each is equally likely, and index 63
    // stops short of the array's closing zero.
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-";
    std::random_device source;
    std::string key;
    for (int i = 0; i < 32; ++i) key += kAlphabet[source() % 64];
    return key;
}

std::string default_name(std::string_view key) {
    // The same key gives the same name, as nothing else enters the hash, which wraps modulo 2^32.
    // The remainder 0..8999 plus 1000 keeps the number at four digits: an empty key leaves the
    // start value, whose remainder is 7261, hence Player 8261.
    uint32_t h = 2166136261u;
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    std::string digits = std::to_string(1000 + h % 9000);
    return "Player " + digits;
}

bool valid_name(std::string_view name) {
    if (name.empty() || name.size() > 24) return false;
    bool seen = false;
    for (unsigned char c : name) {
        if (c < 0x20 || c > 0x7e) return false;
        seen = seen || c != ' ';
    }
    return seen;
}

std::string queue_text(const std::vector<Queued_Run>& runs) {
    // Starting from an explicit array makes an empty queue read "[]"; a plain json value would
    // dump as null, which parse_queue refuses.
    json a = json::array();
    for (const Queued_Run& r : runs)
        a.push_back({{"recording", r.recording},
                     {"digest", r.digest},
                     {"score", r.score},
                     {"name", r.name},
                     {"player", r.player}});
    return a.dump();
}

std::optional<std::vector<Queued_Run>> parse_queue(std::string_view text, std::string& why) {
    std::vector<Queued_Run> out;
    if (text.empty()) return out;
    // With exceptions off, malformed text yields a discarded value, which is not an array and so
    // takes the same way out.
    const json a = json::parse(text, nullptr, false);
    if (!a.is_array()) {
        why = "not a list of runs";
        return std::nullopt;
    }
    for (const json& r : a) {
        if (!r.is_object() || !r.contains("recording") || !r["recording"].is_string() || !r.contains("digest") ||
            !r["digest"].is_string() || !r.contains("score") || !r["score"].is_number_integer() ||
            !r.contains("name") || !r["name"].is_string() || !r.contains("player") || !r["player"].is_string()) {
            why = "a run without its recording, digest, score, name or key";
            return std::nullopt;
        }
        out.push_back({r["recording"].get<std::string>(), r["digest"].get<std::string>(), r["score"].get<int64_t>(),
                       r["name"].get<std::string>(), r["player"].get<std::string>()});
    }
    if (out.size() > kMaxQueued) {
        why = "more than " + std::to_string(kMaxQueued) + " runs";
        return std::nullopt;
    }
    return out;
}

std::string sent_text(const std::vector<int64_t>& ids) { return json(ids).dump(); }

std::optional<std::vector<int64_t>> parse_sent(std::string_view text, std::string& why) {
    std::vector<int64_t> out;
    if (text.empty()) return out;
    const json a = json::parse(text, nullptr, false);
    if (!a.is_array() || a.size() > kMaxSent) {
        why = "not a short list of run ids";
        return std::nullopt;
    }
    for (const json& id : a) {
        if (!id.is_number_integer() || id.get<int64_t>() < 1) {
            why = "a run id that is not a whole number above 0";
            return std::nullopt;
        }
        out.push_back(id.get<int64_t>());
    }
    return out;
}

size_t enqueue(std::vector<Queued_Run>& queue, Queued_Run run) {
    queue.push_back(std::move(run));
    size_t bytes = 0;
    for (const Queued_Run& r : queue) bytes += r.recording.size();
    size_t dropped = 0;
    // The test for more than one run spares the run just joined even when it alone exceeds the
    // byte limit. Five recordings of 4 MiB make 20 MiB: one goes, and the remaining 16 MiB equal
    // the limit and stay.
    while (queue.size() > 1 && (queue.size() > kMaxQueued || bytes > kMaxQueuedBytes)) {
        bytes -= queue.front().recording.size();
        queue.erase(queue.begin());
        ++dropped;
    }
    return dropped;
}

}  // namespace rimshot::board
