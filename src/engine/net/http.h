#pragma once
// HTTP requests that never hold up a frame. On the desktop one worker thread of the application
// talks to the server through the HTTP module (rimshot-http.so: cpp-httplib and the TLS it
// brings), loaded on the first request, so a run that sends nothing never loads it; in the
// browser the page's fetch does. Either way the answer
// is handed to its callback on the frame thread, at the end of a frame (Module::end_frame), so
// the game reads and writes its state there as anywhere else.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "engine/core/app.h"

namespace engine {

/// An address the game may talk to: http:// or https://, a host of letters, digits, '.' and '-'
/// (or a bracketed IPv6 address), an optional port, and an optional path of printable ASCII
/// without blanks, quotes, '<', '>', '\' or '`', at most kMaxUrlBytes in all.
struct HttpUrl {
    bool https = false;
    std::string host;
    int port = 0;
    std::string path;  ///< "" or starting with '/', without the trailing '/'
};
inline constexpr size_t kMaxUrlBytes = 512;
/// False with `why` (one short phrase) for anything but such an address.
bool parse_http_url(const std::string& text, HttpUrl& out, std::string& why);

struct HttpAnswer {
    int status = 0;     ///< the server's status; 0 when no answer came (no server, no network)
    std::string body;   ///< the answer's body (at most kMaxAnswerBytes)
    std::string error;  ///< what went wrong when status is 0
};
inline constexpr size_t kMaxAnswerBytes = size_t(1) << 20;

class Http : public Module {
public:
    explicit Http(App& app);
    ~Http() override;
    Http(const Http&) = delete;
    Http& operator=(const Http&) = delete;

    using Done = std::function<void(const HttpAnswer&)>;
    /// Sends `method` ("GET" or "POST") to `base` + `path`; a POST carries `body` as
    /// application/json. `done` runs on the frame thread at the end of a later frame (never
    /// inside this call), or never once the application has shut down.
    void request(const HttpUrl& base, const std::string& method, const std::string& path, std::string body, Done done);
    /// Requests sent whose answer has not been handed over yet.
    size_t in_flight() const;
    /// Waits, on the frame thread, up to `seconds` of wall time for every request under way to
    /// have its answer ready (the answers are still handed over at the next frame's end). For
    /// headless runs, whose frames take no wall time.
    void wait_idle(double seconds);
    /// Whether this process has loaded the HTTP module (never in the browser, which has none).
    /// Where it cannot be loaded every request is answered as with no network (status 0, the
    /// reason in `error`) and the log says why, once.
    static bool module_loaded();

    void end_frame() override;
    /// Drops what is waiting and every answer not handed over yet; a request under way is
    /// not waited for.
    void shutdown() override;

    struct Job;
    struct Shared;

private:
    App& app_;
    // What the worker shares with the frame thread. The worker holds it too, so that a shutdown
    // never waits for a slow server: the worker is let go, finishes its request into a state
    // nobody reads any more, and ends.
    std::shared_ptr<Shared> shared_;
    std::thread thread_;
};

}  // namespace engine
