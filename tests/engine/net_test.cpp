// The engine's HTTP requests: which addresses the game may talk to, and answers handed over on
// the frame thread at a frame's end, never inside the call and never after the shutdown, with
// no answer (status 0, a reason) where no server listens.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/app.h"
#include "engine/net/http.h"

#ifdef RIMSHOT_HTTPLIB
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

using namespace engine;

namespace {

// Checks address parsing against a table of texts, then sends real requests from an App to small
// servers on the loopback address. A parsed HttpUrl is the base the requests go to, and their
// callbacks write into locals of the test, so it can be read back what was called, when and on
// which thread. Network progress and delivery are separate steps: wait_idle lets the exchange
// happen, and app.frame is what runs the callbacks.
TEST(HttpUrl, OnlyPlainHttpAndHttpsAddressesAreTaken) {
    struct Case {
        const char* text;
        bool ok;
        bool https;
        const char* host;
        int port;
        const char* path;
    };
    // An accepted address loses its trailing slash: "/" gives an empty path and "/rimshot/" gives
    // "/rimshot". A missing port becomes 80 or 443 by scheme, brackets round an IPv6 host are
    // dropped, and ports 0 and 65536 sit just outside the accepted range.
    const std::vector<Case> cases = {
        {"http://127.0.0.1:8080/", true, false, "127.0.0.1", 8080, ""},
        {"https://board.example.org", true, true, "board.example.org", 443, ""},
        {"http://board.example.org/rimshot/", true, false, "board.example.org", 80, "/rimshot"},
        {"http://[::1]:9000", true, false, "::1", 9000, ""},
        {"ftp://board.example.org", false, false, "", 0, ""},
        {"board.example.org", false, false, "", 0, ""},
        {"javascript:alert(1)", false, false, "", 0, ""},
        {"http://", false, false, "", 0, ""},
        {"http://-bad.example", false, false, "", 0, ""},
        {"http://host:0", false, false, "", 0, ""},
        {"http://host:65536", false, false, "", 0, ""},
        {"http://host:80a", false, false, "", 0, ""},
        {"http://user@host", false, false, "", 0, ""},
        {"http://host/a b", false, false, "", 0, ""},
        {"http://host/\"quoted\"", false, false, "", 0, ""},
        {"http://host/\x01", false, false, "", 0, ""},
        {"http://[::1", false, false, "", 0, ""},
    };
    for (const Case& c : cases) {
        HttpUrl u;
        std::string why;
        EXPECT_EQ(parse_http_url(c.text, u, why), c.ok) << c.text;
        if (!c.ok) {
            EXPECT_FALSE(why.empty()) << c.text;
            continue;
        }
        EXPECT_EQ(u.https, c.https) << c.text;
        EXPECT_EQ(u.host, c.host) << c.text;
        EXPECT_EQ(u.port, c.port) << c.text;
        EXPECT_EQ(u.path, c.path) << c.text;
    }
    HttpUrl u;
    std::string why;
    // The prefix alone is 9 characters, so the text is 9 bytes over kMaxUrlBytes and is refused
    // for its length.
    EXPECT_FALSE(parse_http_url("http://h/" + std::string(kMaxUrlBytes, 'a'), u, why)) << "bounded";
}

#ifdef RIMSHOT_HTTPLIB

// Frames until `done`, waiting on the network between them (a bound of a few seconds).
template <class F>
void frames_until(App& app, F done) {
    // The deadline keeps a lost answer from hanging the run. Running out of time is not reported,
    // so the caller checks its own condition again afterwards.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!done() && std::chrono::steady_clock::now() < until) {
        app.module<Http>().wait_idle(0.05);
        app.frame(1.f / 60);
    }
}

// Starts three requests at once and looks at the list of answers at three moments: right after the
// calls, after the network has gone quiet, and after frames have run. The list may fill only at
// the last of them.
TEST(Http, AnswersComeOnTheFrameThreadAtAFramesEnd) {
    httplib::Server server;
    server.Get("/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hi", "text/plain"); });
    server.Post("/echo", [](const httplib::Request& req, httplib::Response& res) {
        res.status = 202;
        res.set_content(req.get_header_value("Content-Type") + " " + req.body, "text/plain");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread t([&] { server.listen_after_bind(); });

    App app;
    HttpUrl base;
    std::string why;
    ASSERT_TRUE(parse_http_url("http://127.0.0.1:" + std::to_string(port), base, why)) << why;
    const std::thread::id frame_thread = std::this_thread::get_id();
    std::vector<HttpAnswer> got;
    bool on_frame_thread = true;
    auto keep = [&](const HttpAnswer& a) {
        // The flag is and-ed, so one callback on a wrong thread leaves it false whatever comes
        // after.
        on_frame_thread = on_frame_thread && std::this_thread::get_id() == frame_thread;
        got.push_back(a);
    };
    Http& http = app.module<Http>();
    http.request(base, "GET", "/hello", "", keep);
    http.request(base, "POST", "/echo", "{\"a\":1}", keep);
    http.request(base, "GET", "/missing", "", keep);
    EXPECT_TRUE(got.empty()) << "never inside the call";
    EXPECT_EQ(http.in_flight(), 3u);
    // Lets the exchanges finish without running a frame, so the empty list below shows answers
    // being held back and not merely slow ones.
    http.wait_idle(5);
    EXPECT_TRUE(got.empty()) << "only at a frame's end";
    frames_until(app, [&] { return got.size() == 3; });
    ASSERT_EQ(got.size(), 3u);
    EXPECT_TRUE(on_frame_thread);
    EXPECT_EQ(got[0].status, 200);
    EXPECT_EQ(got[0].body, "hi");
    EXPECT_EQ(got[1].status, 202);
    EXPECT_EQ(got[1].body, "application/json {\"a\":1}");
    EXPECT_EQ(got[2].status, 404);
    EXPECT_EQ(http.in_flight(), 0u);
    EXPECT_TRUE(Http::module_loaded()) << "the answers came through the HTTP module";
    // stop makes listen_after_bind return; without it the join would not end.
    server.stop();
    t.join();
}

TEST(Http, NoServerIsNoAnswerAndTheShutdownDropsWhatIsLeft) {
    // A port taken and given back: nothing listens there.
    int port = -1;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // The zeroed address leaves the port at 0, which asks the system for a free one; getsockname
    // then tells which it was.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof addr;
    if (fd >= 0 && ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len) == 0)
        port = ntohs(addr.sin_port);
    if (fd >= 0) ::close(fd);
    ASSERT_GT(port, 0);
    App app;
    HttpUrl base;
    std::string why;
    ASSERT_TRUE(parse_http_url("http://127.0.0.1:" + std::to_string(port), base, why));
    std::vector<HttpAnswer> got;
    app.module<Http>().request(base, "GET", "/v1/top", "", [&](const HttpAnswer& a) { got.push_back(a); });
    frames_until(app, [&] { return !got.empty(); });
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].status, 0);
    EXPECT_FALSE(got[0].error.empty());

    // A server that never answers holds a request; the shutdown does not wait for it.
    httplib::Server mute;
    mute.Get("/slow", [](const httplib::Request&, httplib::Response& res) {
        // Two seconds is twice the limit put on the shutdown below, so a shutdown that waited for
        // this handler would be caught.
        std::this_thread::sleep_for(std::chrono::seconds(2));
        res.set_content("late", "text/plain");
    });
    const int mute_port = mute.bind_to_any_port("127.0.0.1");
    std::thread t([&] { mute.listen_after_bind(); });
    HttpUrl slow;
    ASSERT_TRUE(parse_http_url("http://127.0.0.1:" + std::to_string(mute_port), slow, why));
    int late = 0;
    app.module<Http>().request(slow, "GET", "/slow", "", [&](const HttpAnswer&) { ++late; });
    // Gives the request time to reach the handler, so that the shutdown meets one already under
    // way.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const auto before = std::chrono::steady_clock::now();
    app.shutdown();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1)) << "the shutdown does not wait";
    app.module<Http>().request(base, "GET", "/v1/top", "", [&](const HttpAnswer&) { ++late; });
    // Longer than the handler's two seconds: the late answer has had time to arrive, and the next
    // frame would hand it over if anything still could.
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));
    app.frame(1.f / 60);
    EXPECT_EQ(late, 0) << "no answer is handed over after the shutdown";
    mute.stop();
    t.join();
}

#endif

}  // namespace
