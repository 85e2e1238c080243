// The endpoints: POST /v1/runs, GET /v1/top, GET /v1/runs/ID, GET /v1/runs/ID/recording.
#include "board/server.h"

#include <httplib.h>

#include <atomic>
#include <charconv>
#include <ctime>
#include <iostream>

#include <nlohmann/json.hpp>

#include "board/checks.h"

namespace rimshot::board {

using nlohmann::json;

// Refills on demand, with no timer: a known bucket gains the time since its last call times the
// rate, capped at the burst. With burst 5 and 6 per minute the rate is 0.1 a second, so an emptied
// bucket allows one more after 10 seconds. A refused call costs nothing and keeps its fraction:
// 0.4 tokens stay 0.4 and go on growing.
bool RateLimiter::take(const std::string& who, double now) {
    std::lock_guard lock(mutex_);
    // Dropping a full bucket changes nothing for its owner, who would start again with the same
    // burst. At burst 5 and 0.1 a second, an emptied bucket can go after 50 seconds.
    if (buckets_.size() > 100000) {
        // Bounded: buckets that have filled up again say nothing and go.
        for (auto it = buckets_.begin(); it != buckets_.end();)
            it = it->second.tokens + (now - it->second.at) * per_second_ >= burst_ ? buckets_.erase(it) : ++it;
    }
    auto [it, fresh] = buckets_.try_emplace(who, Bucket{burst_, now});
    Bucket& b = it->second;
    if (!fresh) b.tokens = std::min(burst_, b.tokens + std::max(0.0, now - b.at) * per_second_);
    b.at = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
}

namespace {

// JSON bodies nest no deeper than this (the parser is not the place to find out).
constexpr int kMaxDepth = 8;
// Escaping turns a newline, quote or backslash into two bytes, hence twice the recording's bound;
// the extra 64 KiB is for the other fields and the JSON around them.
constexpr size_t kMaxBody = kMaxRecordingBytes * 2 + 64 * 1024;  // a recording escaped as JSON

// Counts open brackets outside strings, so "[[[" inside a recording's text does not count, and an
// escaped quote does not end the string. It does not check that brackets match: a stray closing
// one lowers the depth, but the parser stops there with an error.
bool shallow(const std::string& body) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (char c : body) {
        if (in_string) {
            if (escaped) escaped = false;
            else if (c == '\\') escaped = true;
            else if (c == '"') in_string = false;
        } else if (c == '"') in_string = true;
        else if ((c == '[' || c == '{') && ++depth > kMaxDepth) return false;
        else if (c == ']' || c == '}') --depth;
    }
    return true;
}

double seconds_now() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void reply(httplib::Response& res, int status, const json& body) {
    res.status = status;
    // With `replace`, invalid UTF-8 in a string becomes U+FFFD; the default handler would throw
    // while the answer is being written.
    res.set_content(body.dump(-1, ' ', false, json::error_handler_t::replace), "application/json");
}

void refuse(httplib::Response& res, int status, const std::string& why) { reply(res, status, {{"error", why}}); }

// Digits only, up to the end, and above 0: "7" passes, while "0", "-7", "+7", "7x" and a number
// too big for 64 bits give none.
std::optional<int64_t> run_id(const std::string& text) {
    int64_t id = 0;
    const auto r = std::from_chars(text.data(), text.data() + text.size(), id);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size() || id <= 0) return std::nullopt;
    return id;
}

}  // namespace

struct BoardServer::Impl {
    ServerConfig config;
    BoardStore& store;
    httplib::Server http;
    RateLimiter by_key, by_address;
    std::atomic<int> port{0};

    // The limiters read `config`, not the moved-from `c`. That works because `config` is declared
    // before them and so is initialised first.
    Impl(ServerConfig c, BoardStore& s)
        : config(std::move(c)),
          store(s),
          by_key(config.key_burst, config.key_per_minute),
          by_address(config.address_burst, config.address_per_minute) {}

    std::string address(const httplib::Request& req) const {
        // Without a proxy the header is the sender's own text, and each new value would open a
        // fresh bucket. The cut at 64 bytes bounds what is kept as a bucket name and stored with
        // the run.
        if (config.behind_proxy && req.has_header("X-Real-IP")) return req.get_header_value("X-Real-IP").substr(0, 64);
        return req.remote_addr;
    }

    void submit(const httplib::Request& req, httplib::Response& res) {
        const std::string from = address(req);
        // Charged before the body is parsed, so malformed submissions use up the address's
        // allowance too.
        if (!by_address.take(from, seconds_now()))
            return refuse(res, 429, "too many submissions from this address; try again later");
        if (!shallow(req.body)) return refuse(res, 400, "the body nests deeper than " + std::to_string(kMaxDepth));
        const json body = json::parse(req.body, nullptr, false);
        if (body.is_discarded() || !body.is_object()) return refuse(res, 400, "the body is not a JSON object");
        // Null when the field is missing or not a string. The pointers lead into `body`, which
        // must outlive them.
        auto text = [&](const char* key) -> const std::string* {
            auto it = body.find(key);
            return it != body.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
        };
        const std::string* recording = text("recording");
        const std::string* name = text("name");
        const std::string* player = text("player");
        const auto score = body.find("score");
        if (!recording) return refuse(res, 400, "recording: a text is needed");
        if (!name) return refuse(res, 400, "name: a text is needed");
        if (!player || !valid_player_key(*player))
            return refuse(res, 400, "player: a key of 16 to 64 letters, digits, '_' or '-' is needed");
        // The type is tested first: 12.0 is a float to the parser and is refused. An unsigned
        // value from 2^63 up turns negative in get<int64_t>, so the test against 0 catches it.
        if (score == body.end() || !score->is_number_integer() || score->get<int64_t>() < 0 ||
            score->get<int64_t>() > kMaxScore)
            return refuse(res, 400, "score: a whole number 0.." + std::to_string(kMaxScore) + " is needed");
        const std::string* digest = text("digest");
        if (!digest || digest->size() != 16 || digest->find_first_not_of("0123456789abcdef") != std::string::npos)
            return refuse(res, 400, "digest: the recording's end digest, 16 lowercase hex digits, is needed");
        std::string why;
        const auto shown = clean_name(*name, why);
        if (!shown) return refuse(res, 400, "name: " + why);
        if (!screen_recording(*recording, why)) return refuse(res, 422, why);
        // Charged last, so a run refused by the checks above costs the player's key nothing.
        if (!by_key.take(*player, seconds_now()))
            return refuse(res, 429, "too many submissions for this player; try again later");
        // Filled by position, so the order must follow Submission's fields. The name is the
        // cleaned one, and the score is still only the player's claim.
        Submission s{*player, *shown, from, *recording, *digest, score->get<int64_t>(), int64_t(std::time(nullptr))};
        const int64_t id = store.submit(s);
        std::cerr << "board: run " << id << " submitted by " << log_quote(s.name) << " from " << log_quote(from)
                  << ", claims " << s.claimed_score << std::endl;
        reply(res, 202, {{"id", id}, {"state", "pending"}});
    }

    void top(const httplib::Request& req, httplib::Response& res) {
        const std::string period = req.has_param("period") ? req.get_param_value("period") : "all";
        const int64_t now = std::time(nullptr);
        int64_t since = 0;
        // Rolling windows, the last 24 hours or 7 times that, not calendar days. `since` stays 0
        // for "all".
        if (period == "day") since = now - 86400;
        else if (period == "week") since = now - 7 * 86400;
        else if (period != "all") return refuse(res, 400, "period: day, week or all");
        json out = {{"period", period}, {"runs", json::array()}, {"rank", nullptr}};
        for (const BoardRow& r : store.top(since, 100))
            out["runs"].push_back({{"name", r.name}, {"score", r.score}, {"when", r.when}, {"state", r.state}});
        if (req.has_param("player")) {
            const std::string player = req.get_param_value("player");
            if (!valid_player_key(player))
                return refuse(res, 400, "player: a key of 16 to 64 letters, digits, '_' or '-' is needed");
            // `rank` stays null when no player is asked for or the store has no rank for them.
            if (auto rank = store.rank(since, player)) out["rank"] = *rank;
        }
        reply(res, 200, out);
    }

    void status(const httplib::Request& req, httplib::Response& res) {
        const auto id = run_id(req.matches[1]);
        if (!id) return refuse(res, 400, "a run's id is a whole number above 0");
        const auto s = store.status(*id);
        if (!s) return refuse(res, 404, "no such run");
        json out = {{"id", *id}, {"state", s->state}};
        if (!s->reason.empty()) out["reason"] = s->reason;
        if (s->score) out["score"] = *s->score;
        reply(res, 200, out);
    }

    void recording(const httplib::Request& req, httplib::Response& res) {
        const auto id = run_id(req.matches[1]);
        if (!id) return refuse(res, 400, "a run's id is a whole number above 0");
        const auto text = store.recording(*id);
        if (!text) return refuse(res, 404, "no verified run with that id");
        res.status = 200;
        res.set_content(*text, "text/plain; charset=us-ascii");
    }
};

BoardServer::BoardServer(ServerConfig config, BoardStore& store)
    : impl_(std::make_unique<Impl>(std::move(config), store)) {}
// Defined here because unique_ptr needs the complete Impl to delete it, and the header only
// declares it.
BoardServer::~BoardServer() = default;

bool BoardServer::run(std::string& error) {
    Impl& m = *impl_;
    httplib::Server& http = m.http;
    http.set_payload_max_length(kMaxBody);
    http.set_read_timeout(10, 0);
    http.set_write_timeout(10, 0);
    http.set_keep_alive_max_count(100);
    // Handlers run on these eight threads at once, so what they share, the store and the limiters,
    // is used concurrently. The server deletes the pool.
    http.new_task_queue = [] { return new httplib::ThreadPool(8); };
    // Wraps a handler so that an exception becomes a 503: the details go to the log, the client
    // gets a fixed text.
    auto guarded = [&m](void (Impl::*handler)(const httplib::Request&, httplib::Response&)) {
        return [&m, handler](const httplib::Request& req, httplib::Response& res) {
            try {
                (m.*handler)(req, res);
            } catch (const std::exception& e) {
                std::cerr << "board: " << req.method << " " << log_quote(req.path) << ": " << e.what() << std::endl;
                refuse(res, 503, "the board's store is not answering; try again later");
            }
        };
    };
    // The game's browser page is served from another origin than the board: every answer lets
    // any page read it (no credentials are ever taken), and a preflight for a JSON post is
    // answered without touching the store.
    http.set_default_headers({{"Access-Control-Allow-Origin", "*"}});
    http.Options(R"(/v1/.*)", [](const httplib::Request&, httplib::Response& res) {
        res.status = 204;
        res.set_header("Access-Control-Allow-Methods", "GET, POST, OPTIONS");
        res.set_header("Access-Control-Allow-Headers", "Content-Type");
        res.set_header("Access-Control-Max-Age", "600");
    });
    http.Post("/v1/runs", guarded(&Impl::submit));
    http.Get("/v1/top", guarded(&Impl::top));
    // The pattern must match the whole path and [^/]+ takes no slash, so "/v1/runs/7/recording"
    // cannot land here.
    http.Get(R"(/v1/runs/([^/]+))", guarded(&Impl::status));
    http.Get(R"(/v1/runs/([^/]+)/recording)", guarded(&Impl::recording));
    http.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Fills in only answers without a body, such as an unknown path or an oversized request;
        // reasons already set by refuse() are kept.
        if (res.body.empty()) {
            const char* why = res.status == 404   ? "no such endpoint"
                              : res.status == 413 ? "the request is too large"
                                                  : "the request was refused";
            refuse(res, res.status, why);
        }
    });
    int port = m.config.port;
    if (port == 0) {
        port = http.bind_to_any_port(m.config.listen);
        if (port < 0) {
            error = "cannot listen on " + m.config.listen;
            return false;
        }
    } else if (!http.bind_to_port(m.config.listen, port)) {
        error = "cannot listen on " + m.config.listen + ":" + std::to_string(port);
        return false;
    }
    const std::string host =
        m.config.listen.find(':') != std::string::npos ? "[" + m.config.listen + "]" : m.config.listen;
    m.port = port;
    std::cout << "board: http://" << host << ":" << port << "/" << std::endl;
    if (!http.listen_after_bind()) {
        error = "the server stopped listening";
        return false;
    }
    return true;
}

void BoardServer::stop() { impl_->http.stop(); }
int BoardServer::port() const { return impl_->port; }

}  // namespace rimshot::board
