/*
 * Checks server addresses, sends HTTP requests and hands their answers back at the end of a frame.
 * A request becomes a Job: in the browser it goes straight to a fetch, elsewhere to a queue that
 * one worker thread empties through a separately loaded module. Both ways end in Shared::finish,
 * which parks the answered job until end_frame() runs its callback on the caller's thread. Shared
 * is reference-counted, so a fetch or worker that is still busy can outlive the Http object. After
 * shutdown(), new requests and late answers are dropped without a callback.
 */
#include "engine/net/http.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <utility>

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#else
#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/net/http_module.h"
#include "engine/platform/data_dir.h"
#endif

namespace engine {

namespace {
[[maybe_unused]] constexpr int kConnectSeconds = 3;  // the page's fetch has one bound only
constexpr int kAnswerSeconds = 10;

// The cast matters: isalnum is undefined for a negative char, which a byte above 0x7f becomes
// where char is signed.
bool host_char(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '-'; }
// Bytes from 0x80 up fail whether char is signed (below 0x20) or unsigned (above 0x7f), so other
// scripts must come percent-encoded.
bool path_char(char c) {
    return c > 0x20 && c < 0x7f && c != '"' && c != '\'' && c != '<' && c != '>' && c != '\\' && c != '`';
}
}  // namespace

// Writes `out` only on success and `why` only on failure, so a refused text leaves the caller's
// old address intact. After an https scheme, "a.b:8443/api/" gives host "a.b", port 8443 and path
// "/api".
bool parse_http_url(const std::string& text, HttpUrl& out, std::string& why) {
    if (text.size() > kMaxUrlBytes) {
        why = "longer than " + std::to_string(kMaxUrlBytes) + " bytes";
        return false;
    }
    HttpUrl u;
    std::string rest;
    if (text.rfind("http://", 0) == 0) {
        rest = text.substr(7);
    } else if (text.rfind("https://", 0) == 0) {
        u.https = true;
        rest = text.substr(8);
    } else {
        why = "not an http:// or https:// address";
        return false;
    }
    // With no slash everything is authority, so a query straight after the host ("a.b?x") is
    // refused by the host check.
    const size_t slash = rest.find('/');
    std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "" : rest.substr(slash);
    size_t port_at = std::string::npos;
    if (!authority.empty() && authority[0] == '[') {
        // At least two characters must stand between the brackets: "[::]" closes at index 3 and
        // passes, "[1]" closes at 2 and does not.
        const size_t close = authority.find(']');
        if (close == std::string::npos || close < 3) {
            why = "a bracketed address is not closed";
            return false;
        }
        // Kept without brackets; the browser's request() puts them back when it sees a ':' in the
        // host.
        u.host = authority.substr(1, close - 1);
        for (char c : u.host)
            if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
                why = "not an IPv6 address in the brackets";
                return false;
            }
        if (close + 1 < authority.size()) {
            if (authority[close + 1] != ':') {
                why = "something after the bracketed address";
                return false;
            }
            port_at = close + 1;
        }
    } else {
        // The first colon splits, so an IPv6 address without brackets fails: "fe80::1" would leave
        // ":1" as its port.
        port_at = authority.find(':');
        u.host = authority.substr(0, port_at);
        if (u.host.empty() || !std::all_of(u.host.begin(), u.host.end(), host_char) || u.host.front() == '.' ||
            u.host.front() == '-') {
            why = "no host name of letters, digits, '.' and '-'";
            return false;
        }
    }
    u.port = u.https ? 443 : 80;
    if (port_at != std::string::npos) {
        const std::string p = authority.substr(port_at + 1);
        // The order protects stoi, which throws on text that is no number or too large: by then
        // there are one to five digits, at most 99999.
        if (p.empty() || p.size() > 5 ||
            !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }) || std::stoi(p) < 1 ||
            std::stoi(p) > 65535) {
            why = "the port is not a number 1..65535";
            return false;
        }
        u.port = std::stoi(p);
    }
    if (!std::all_of(path.begin(), path.end(), path_char)) {
        why = "the path holds a blank, a quote or another character an address may not";
        return false;
    }
    while (!path.empty() && path.back() == '/') path.pop_back();
    // Without its trailing slashes the base joins cleanly to a request path that starts with one:
    // "/api" and "/top" give "/api/top".
    u.path = path;
    out = u;
    return true;
}

struct Http::Job {
    HttpUrl base;
    std::string method, path, body;
    Done done;
    HttpAnswer answer;
};

// What the Http object shares with its worker or fetches. The fields are guarded by `lock`, and
// `stopped` is never set back once true.
struct Http::Shared {
    std::mutex lock;
    std::condition_variable wake, idle;
    std::deque<std::shared_ptr<Job>> queue;  // waiting for the worker
    std::deque<std::shared_ptr<Job>> done;   // answered, waiting for a frame's end
    // Counts a job from request() until end_frame() collects it, so answered jobs still waiting in
    // `done` are included.
    size_t in_flight = 0;
    bool stopped = false;
    std::string module_error;  // why the HTTP module could not be loaded, for the frame to say once

    // The answer is stored before locking because nobody else reads the job until it is in `done`;
    // the lock then publishes both.
    void finish(std::shared_ptr<Job> job, HttpAnswer answer) {
        if (answer.body.size() > kMaxAnswerBytes) answer.body.resize(kMaxAnswerBytes);
        job->answer = std::move(answer);
        std::lock_guard<std::mutex> l(lock);
        if (stopped) return;
        done.push_back(std::move(job));
        idle.notify_all();
    }
};

Http::Http(App& app) : app_(app), shared_(std::make_shared<Shared>()) {}

Http::~Http() { shutdown(); }

size_t Http::in_flight() const {
    std::lock_guard<std::mutex> l(shared_->lock);
    return shared_->in_flight;
}

#ifdef __EMSCRIPTEN__

namespace {
// Keeps the job and the shared state alive while the browser works; fetch_ended deletes it.
struct FetchContext {
    std::shared_ptr<Http::Shared> shared;
    std::shared_ptr<Http::Job> job;
};

// Serves success and failure alike: a 404 keeps its status and body, and only status 0 becomes an
// error text. The body is copied before the fetch is closed, which frees its data.
void fetch_ended(emscripten_fetch_t* f) {
    auto* c = static_cast<FetchContext*>(f->userData);
    HttpAnswer a;
    a.status = f->status;
    if (f->data && f->numBytes > 0) a.body.assign(f->data, size_t(f->numBytes));
    if (a.status == 0) a.error = "no answer from the server";
    c->shared->finish(c->job, std::move(a));
    emscripten_fetch_close(f);
    delete c;
}

}  // namespace

void Http::request(const HttpUrl& base, const std::string& method, const std::string& path, std::string body,
                   Done done) {
    auto job = std::make_shared<Job>(Job{base, method, path, std::move(body), std::move(done), {}});
    {
        std::lock_guard<std::mutex> l(shared_->lock);
        if (shared_->stopped) return;
        ++shared_->in_flight;
    }
    emscripten_fetch_attr_t attr;
    emscripten_fetch_attr_init(&attr);
    std::snprintf(attr.requestMethod, sizeof attr.requestMethod, "%s", job->method.c_str());
    attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
    attr.timeoutMSecs = kAnswerSeconds * 1000;
    static const char* const json_headers[] = {"Content-Type", "application/json", nullptr};
    if (job->method == "POST") {
        // attr holds bare pointers: the headers are static, and the body lives in the job that
        // FetchContext keeps until the fetch ends.
        attr.requestHeaders = json_headers;
        attr.requestData = job->body.data();
        attr.requestDataSize = job->body.size();
    }
    attr.userData = new FetchContext{shared_, job};
    attr.onsuccess = fetch_ended;
    attr.onerror = fetch_ended;
    const std::string url = std::string(base.https ? "https://" : "http://") +
                            (base.host.find(':') != std::string::npos ? "[" + base.host + "]" : base.host) + ":" +
                            std::to_string(base.port) + base.path + path;
    emscripten_fetch(&attr, url.c_str());
}

// Does not wait: fetch_ended cannot run while its own thread is blocked.
void Http::wait_idle(double) {}

bool Http::module_loaded() { return false; }

#else

namespace {
HttpAnswer talk_to(const Http::Job& job, bool& no_module);
void work(std::shared_ptr<Http::Shared> shared);
}  // namespace

void Http::request(const HttpUrl& base, const std::string& method, const std::string& path, std::string body,
                   Done done) {
    auto job = std::make_shared<Job>(Job{base, method, path, std::move(body), std::move(done), {}});
    std::lock_guard<std::mutex> l(shared_->lock);
    if (shared_->stopped) return;
    ++shared_->in_flight;
    shared_->queue.push_back(std::move(job));
    // The worker starts with the first request. It cannot miss the notify below, since it checks
    // the queue under the lock before sleeping.
    if (!thread_.joinable()) thread_ = std::thread(work, shared_);
    shared_->wake.notify_one();
}

namespace {

// Sends one job at a time, in queue order. It talks with the lock released, so request() and
// end_frame() do not wait for the network.
void work(std::shared_ptr<Http::Shared> shared) {
    for (;;) {
        std::shared_ptr<Http::Job> job;
        {
            std::unique_lock<std::mutex> l(shared->lock);
            shared->wake.wait(l, [&] { return shared->stopped || !shared->queue.empty(); });
            if (shared->stopped) return;
            job = shared->queue.front();
            shared->queue.pop_front();
        }
        bool no_module = false;
        HttpAnswer a = talk_to(*job, no_module);
        // Set before finish(), so the reason is logged no later than the frame that delivers the
        // failed answer.
        if (no_module) {
            std::lock_guard<std::mutex> l(shared->lock);
            shared->module_error = a.error;
        }
        shared->finish(std::move(job), std::move(a));
    }
}

// The HTTP module, loaded by the worker on its first request (so never by a run that sends
// nothing) and kept for the process: the file named by RIMSHOT_HTTP_MODULE when that is set,
// otherwise the first found of the program's folder (a build folder), ../lib/ARCH/rimshot (an
// installed prefix: PREFIX/games or PREFIX/bin beside PREFIX/lib/x86_64-linux-gnu/rimshot) and
// ../lib/rimshot (the build folder's link for the tests' and benchmarks' programs).
struct LoadedModule {
    const RimshotHttpModule* calls = nullptr;
    std::string error;  // one line: why there is none
};

// Atomic because the worker writes it while other threads may read it through module_loaded()
// without the lock.
std::atomic<bool> g_module_loaded{false};

std::string dl_error() {
    const char* e = dlerror();
    std::string s = e ? e : "unknown error";
    for (char& c : s)
        if (c == '\n' || c == '\r') c = ' ';
    return s;
}

// The first file handed to dlopen decides: if it fails to load or fails the check, later places
// are not tried.
LoadedModule load_module() {
    LoadedModule m;
#ifndef RIMSHOT_HTTP_MODULE
    m.error = "no network in this build";
#else
    namespace fs = std::filesystem;
    std::vector<std::string> files;
    const char* env = std::getenv("RIMSHOT_HTTP_MODULE");
    if (env && *env) {
        files.push_back(env);
    } else {
        const std::string dir = executable_dir();
        if (!dir.empty()) {
            // Expects a folder without a trailing slash: "/opt/games" gives "/opt", but
            // "/opt/games/" would give "/opt/games".
            const fs::path prefix = fs::path(dir).parent_path();
            files.push_back((fs::path(dir) / kHttpModuleFile).string());
            files.push_back((prefix / RIMSHOT_HTTP_MODULE_DIR / kHttpModuleFile).lexically_normal().string());
            if (fs::path(RIMSHOT_HTTP_MODULE_DIR) != "lib/rimshot")
                files.push_back((prefix / "lib/rimshot" / kHttpModuleFile).lexically_normal().string());
        }
    }
    std::string tried;
    for (const std::string& file : files) {
        std::error_code ec;
        if (!env && !fs::exists(file, ec)) {
            tried += (tried.empty() ? "" : ", ") + file;
            continue;
        }
        // RTLD_NOW makes an unresolved function fail here, with a message, rather than in the
        // middle of a request.
        void* so = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!so) {
            m.error = "cannot load the HTTP module " + file + ": " + dl_error();
            return m;
        }
        auto entry = reinterpret_cast<RimshotHttpModuleEntry>(dlsym(so, kHttpModuleEntry));
        const RimshotHttpModule* calls = entry ? entry() : nullptr;
        // The size is tested before `talk` is read, so a shorter table is not read past its end; a
        // longer one is accepted.
        if (!calls || calls->version != kHttpModuleVersion || calls->table_size < sizeof(RimshotHttpModule) ||
            !calls->talk) {
            dlclose(so);
            m.error = "the HTTP module " + file + " is not one of this game's (no " + kHttpModuleEntry + ")";
            return m;
        }
        m.calls = calls;
        g_module_loaded = true;
        return m;
    }
    m.error = "cannot find the HTTP module " + std::string(kHttpModuleFile) +
              (tried.empty() ? std::string() : " (looked for " + tried + ")");
#endif
    return m;
}

// Loaded once for the process (on the worker's thread: the frame never waits for it).
const LoadedModule& http_module() {
    // A failure is kept too, so a module that appears later is not picked up until the program
    // restarts.
    static const LoadedModule m = load_module();
    return m;
}

void put_body(void* sink, const char* bytes, size_t n) {
    auto* a = static_cast<HttpAnswer*>(sink);
    a->body.assign(bytes, std::min(n, kMaxAnswerBytes));
}

void put_error(void* sink, const char* text) { static_cast<HttpAnswer*>(sink)->error = text ? text : ""; }

HttpAnswer talk_to(const Http::Job& job, bool& no_module) {
    HttpAnswer a;
    const LoadedModule& m = http_module();
    if (!m.calls) {
        no_module = true;
        a.error = m.error;
        return a;
    }
    // Needs a name of its own: `req` only borrows pointers, and they must stay valid until talk()
    // returns.
    const std::string target = job.base.path + job.path;
    const RimshotHttpRequest req{job.base.https ? 1 : 0, job.base.host.c_str(), job.base.port,
                                 job.method.c_str(),     target.c_str(),        job.body.data(),
                                 job.body.size(),        kConnectSeconds,       kAnswerSeconds};
    // The module fills `a` through the two callbacks, with &a as their sink; only the status comes
    // back in `out`.
    RimshotHttpAnswer out{0, &a, put_body, put_error};
    m.calls->talk(&req, &out);
    a.status = out.status;
    if (a.status == 0 && a.error.empty()) a.error = "no answer from the server";
    return a;
}

}  // namespace

bool Http::module_loaded() { return g_module_loaded; }

// Returns once each counted job is answered or the time is up. With 3 in flight and 2 in `done` it
// sleeps until the third finish(). Callbacks still need an end_frame().
void Http::wait_idle(double seconds) {
    std::unique_lock<std::mutex> l(shared_->lock);
    shared_->idle.wait_for(l, std::chrono::duration<double>(seconds),
                           [this] { return shared_->done.size() >= shared_->in_flight; });
}

#endif

// Takes the answers under the lock but runs the callbacks after releasing it, so a callback may
// call request() without deadlocking on the mutex.
void Http::end_frame() {
    std::deque<std::shared_ptr<Job>> ready;
    std::string module_error;
    {
        std::lock_guard<std::mutex> l(shared_->lock);
        module_error.swap(shared_->module_error);
        ready.swap(shared_->done);
        shared_->in_flight -= std::min(shared_->in_flight, ready.size());
    }
    // Said once for the process, however many requests fail for it.
    static std::atomic<bool> said{false};
    // The flag is touched only when there is an error, so quiet frames do not use up the one
    // message.
    if (!module_error.empty() && !said.exchange(true))
        app_.log().error("net: " + module_error + "; every request fails as with no network");
    for (auto& job : ready)
        if (job->done) job->done(job->answer);
}

// May be called repeatedly; the destructor calls it again. The worker is detached, not joined,
// because it may be deep in a slow request; its own reference keeps Shared alive until it sees
// `stopped`.
void Http::shutdown() {
    {
        std::lock_guard<std::mutex> l(shared_->lock);
        if (shared_->stopped) return;
        shared_->stopped = true;
        shared_->queue.clear();
        shared_->done.clear();
        shared_->in_flight = 0;
        shared_->wake.notify_all();
    }
    if (thread_.joinable()) thread_.detach();
}

}  // namespace engine
