// The game's side of the world board, whole: the real server with its verifiers on loopback,
// and the real game headless with its store in a file, playing a seeded endless run from the
// menu to its game over. Between them stands a counting relay of the test's own, so each case
// knows every request the game made: a run sent once and shown with the player's place, every
// run of a launch sent once and checked with its own score, forged runs from the queue (a later
// run's among them) refused and dropped, a launch past what the board takes, a run that waits in
// the store while no server answers and goes, once, at a later launch, a switched-off board
// that never sends anything (nor loads the HTTP module), and a missing HTTP module that keeps
// the run waiting with one line.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/board_process.h"
#include "support/process.h"
#include "support/scratch.h"
#include "test_support.h"

using nlohmann::json;

namespace {

/// The board's server on a free port, with two verifiers replaying with the game binary.
class BoardProcess : public boardtest::BoardProcess {
public:
    explicit BoardProcess(const std::string& db) : boardtest::BoardProcess(db, {"--verifiers", "2"}) {}
};

/// Passes every request to the board (when it has one) and counts them by method and path.
class CountingRelay {
public:
    /// On `port` (0: a free one); `board_port` 0 answers every request with 503.
    CountingRelay(int port, int board_port) : board_port_(board_port) {
        auto pass = [this](const httplib::Request& req, httplib::Response& res) {
            {
                std::lock_guard<std::mutex> l(lock_);
                seen_.push_back(req.method + " " + req.path);
            }
            if (!board_port_) {
                res.status = 503;
                return;
            }
            httplib::Client c("127.0.0.1", board_port_);
            c.set_read_timeout(10, 0);
            std::string target = req.path;
            if (!req.params.empty()) {
                target += "?";
                for (const auto& [k, v] : req.params) target += k + "=" + v + "&";
                target.pop_back();
            }
            httplib::Result r =
                req.method == "POST" ? c.Post(target.c_str(), req.body, "application/json") : c.Get(target.c_str());
            if (!r) {
                res.status = 502;
                return;
            }
            res.status = r->status;
            res.set_content(r->body, "application/json");
        };
        server_.Get(".*", pass);
        server_.Post(".*", pass);
        port_ = port ? (server_.bind_to_port("127.0.0.1", port) ? port : -1) : server_.bind_to_any_port("127.0.0.1");
        if (port_ > 0) thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~CountingRelay() {
        server_.stop();
        if (thread_.joinable()) thread_.join();
    }
    int port() const { return port_; }
    std::string url() const { return "http://127.0.0.1:" + std::to_string(port_); }
    int count(const std::string& method_and_path) const {
        std::lock_guard<std::mutex> l(lock_);
        int n = 0;
        for (const std::string& s : seen_) n += s == method_and_path;
        return n;
    }
    size_t total() const {
        std::lock_guard<std::mutex> l(lock_);
        return seen_.size();
    }

private:
    int board_port_ = 0;
    httplib::Server server_;
    std::thread thread_;
    int port_ = -1;
    mutable std::mutex lock_;
    std::vector<std::string> seen_;
};

/// A port nothing listens on (taken from the system, then given back).
int free_port() {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0) return -1;
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    int port = -1;
    if (::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len) == 0)
        port = ntohs(a.sin_port);
    ::close(fd);
    return port;
}

// One endless run from the menu: one knock, then the ball falls; the game is over with a score
// of 2. The board's switch is set by the script before the launch (the board takes the runs
// of a launch that starts with it on): a board key is no part of the run's recording.
const char* const kSwitchOn = "set board.enabled int 1\n";
const char* const kOneRun = "wait 1\nclick btn_Play\nwait 1\ntap 34 100\nwait 8\n";
constexpr int kOneRunScore = 2;
// From the game-over screen, another endless run of the same launch: three knocks as the ball
// falls into the tap area, then it falls past them; that run is over with a score of 5.
const char* const kLaterRun =
    "wait 3\nclick btn_Replay\nwait 2\nclick btn_Play\nwait 1\n"
    "until 6 balls[0].y < 4\ntapw 0.30 3.49\nwait 0.5\n"
    "until 6 balls[0].y < 4\ntapw 0.88 3.45\nwait 0.5\n"
    "until 6 balls[0].y < 4\ntapw -2.09 3.50\nwait 0.5\n"
    "until 30 game.session_end == true\nwait 1\n";
constexpr int kLaterRunScore = 5;
// And a third, played as the first: it scores 2 again.
const char* const kThirdRun = "wait 3\nclick btn_Replay\nwait 2\nclick btn_Play\nwait 1\ntap 34 100\nwait 8\n";
// From the game-over screen to the records screen's world tab.
const char* const kToWorldTab = "wait 3\nclick btn_Replay\nwait 2\nclick btn_Leader\nwait 1\nclick btn_BoardWorld\n";

class WorldBoardClient : public ::testing::Test {
protected:
    /// The game headless on the test's store file, talking to `url`; the board's state printed
    /// last (and the records') is read back.
    struct Run {
        testkit::Outcome outcome;
        json board, records;
    };
    Run play(const std::string& url, const std::string& script, bool print_at_end = true) {
        std::vector<std::string> args = {
            "--headless", "--no-draw",
            "--screen",   "270x480",
            "--store",    dir_.file("store.db"),
            "--seed",     "3",
            "--script",   dir_.write("script.txt", print_at_end ? script + "print board\nprint records\n" : script)};
        if (!url.empty()) args.insert(args.end(), {"--board", url});
        testkit::Command c = testkit::command(RIMSHOT_BINARY, args);
        c.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
        c.env.insert(c.env.end(), env_.begin(), env_.end());
        c.time_limit = std::chrono::minutes(3);
        Run r;
        r.outcome = testkit::run(c);
        const auto lines = r.outcome.lines();
        if (lines.size() >= 2) {
            r.board = json::parse(lines[lines.size() - 2], nullptr, false);
            r.records = json::parse(lines.back(), nullptr, false);
        }
        return r;
    }
    /// The runs waiting in the store the game keeps, as the game wrote them.
    json stored_queue() {
        testkit::Command dump =
            testkit::command(RIMSHOT_BINARY, {"--headless", "--no-draw", "--store", dir_.file("store.db"), "--script",
                                              dir_.write("dump.txt", "print store[\"board.queue\"]\n")});
        dump.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
        const auto dumped = testkit::run(dump).lines();
        if (dumped.empty()) return nullptr;
        const json text = json::parse(dumped.back(), nullptr, false);
        return text.is_string() ? json::parse(text.get<std::string>(), nullptr, false) : json();
    }
    testkit::ScratchDir dir_;
    std::vector<std::string> env_;  ///< NAME=VALUE more for the game's runs
};

TEST_F(WorldBoardClient, ARunIsSentOnceCheckedAndShownWithThePlayersPlace) {
    BoardProcess board("sqlite:" + dir_.file("board.db"));
    ASSERT_GT(board.port(), 0);
    CountingRelay relay(0, board.port());
    ASSERT_GT(relay.port(), 0);

    const Run r =
        play(relay.url(), std::string(kSwitchOn) + kOneRun + "board wait 90\n" + kToWorldTab + "board wait 20\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.err;
    EXPECT_EQ(r.board["queue"], 0) << r.board;
    EXPECT_EQ(r.board["sent"], 0) << "the run's check is done: " << r.board;
    EXPECT_EQ(r.board["last_error"], "") << r.board;
    EXPECT_EQ(relay.count("POST /v1/runs"), 1) << "sent exactly once";
    EXPECT_GE(relay.count("GET /v1/runs/1"), 1) << "its check is followed";
    // The records screen's world tab shows it, with the player's place.
    EXPECT_EQ(r.board["view"], "shown") << r.board;
    EXPECT_EQ(r.board["tab"], "world");
    const json runs = r.board["shown"]["runs"];
    ASSERT_EQ(runs.size(), 1u) << r.board;
    EXPECT_EQ(runs[0]["name"], r.board["name"]);
    EXPECT_EQ(runs[0]["score"], kOneRunScore);
    EXPECT_EQ(r.board["shown"]["rank"], 1);
    EXPECT_EQ(r.board["status"], "YOUR PLACE: 1");
    // The game's own records took the run too.
    EXPECT_EQ(r.records["runs"][0]["score"], kOneRunScore) << r.records;

    // A later launch sends nothing again.
    const size_t before = relay.total();
    const Run again = play(relay.url(), "wait 1\nboard wait 5\n");
    ASSERT_EQ(again.outcome.code, 0) << again.outcome.err;
    EXPECT_EQ(relay.count("POST /v1/runs"), 1);
    EXPECT_EQ(relay.total(), before) << "nothing is waiting: no request at all";
}

TEST_F(WorldBoardClient, ForgedRunsInTheQueueAreRefusedAndDroppedNeverSentAgain) {
    BoardProcess board("sqlite:" + dir_.file("board.db"));
    ASSERT_GT(board.port(), 0);
    CountingRelay relay(0, board.port());
    // A real run, recorded with the switch on and no server: it waits in the queue.
    const int nowhere = free_port();
    const Run first =
        play("http://127.0.0.1:" + std::to_string(nowhere), std::string(kSwitchOn) + kOneRun + "board wait 1\n");
    ASSERT_EQ(first.outcome.code, 0) << first.outcome.err;
    ASSERT_EQ(first.board["queue"], 1) << first.board;

    // Forged from it, through the store the game keeps: a raised score (the server takes it, its
    // check refuses it) and a driver command slipped into the recording (refused when sent).
    json queue = stored_queue();
    ASSERT_TRUE(queue.is_array() && queue.size() == 1) << queue;
    json raised = queue[0], commanded = queue[0];
    raised["score"] = kOneRunScore + 40;
    std::string rec = commanded["recording"].get<std::string>();
    rec.replace(rec.find("launch\n"), 7, "launch\ncmd \"autoplay on\"\n");
    commanded["recording"] = rec;
    const json forged = json::array({commanded, raised});

    const Run r = play(relay.url(), "set board.queue text " + json(forged.dump()).dump() + "\nboard wait 90\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.err;
    EXPECT_EQ(relay.count("POST /v1/runs"), 2) << "each sent once";
    EXPECT_EQ(r.board["queue"], 0) << "the refused one is dropped, the taken one left the queue: " << r.board;
    EXPECT_EQ(r.board["sent"], 0) << "the raised score's check refused it, and it is no longer followed";
    EXPECT_NE(r.outcome.err.find("board: the board refused a run (422"), std::string::npos) << r.outcome.err;
    EXPECT_NE(r.outcome.err.find("was refused by the board's check"), std::string::npos) << r.outcome.err;

    const Run again = play(relay.url(), "wait 1\nboard wait 5\n");
    ASSERT_EQ(again.outcome.code, 0) << again.outcome.err;
    EXPECT_EQ(relay.count("POST /v1/runs"), 2) << "a refused run is never sent again";

    httplib::Client c("127.0.0.1", board.port());
    auto top = c.Get("/v1/top?period=all");
    ASSERT_TRUE(top);
    EXPECT_EQ(json::parse(top->body)["runs"].size(), 0u) << "no forged run is shown: " << top->body;
}

// Three endless runs of one launch: each goes to the board once, as the launch's recording up to
// its own game over, and each is checked with its own score (the second's is not the first's
// plus its own); the board shows the player's best.
TEST_F(WorldBoardClient, EveryRunOfALaunchIsSentOnceAndCheckedWithItsOwnScore) {
    BoardProcess board("sqlite:" + dir_.file("board.db"));
    ASSERT_GT(board.port(), 0);
    CountingRelay relay(0, board.port());
    ASSERT_GT(relay.port(), 0);

    const Run r = play(relay.url(), std::string(kSwitchOn) + kOneRun + kLaterRun + kThirdRun + "board wait 120\n" +
                                        kToWorldTab + "board wait 20\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.err;
    EXPECT_EQ(r.board["queue"], 0) << r.board;
    EXPECT_EQ(r.board["sent"], 0) << "every run's check is done: " << r.board;
    EXPECT_EQ(r.board["last_error"], "") << r.board;
    EXPECT_EQ(relay.count("POST /v1/runs"), 3) << "each run sent exactly once";

    httplib::Client c("127.0.0.1", board.port());
    const int scores[] = {kOneRunScore, kLaterRunScore, kOneRunScore};
    std::string before;  // the previous run's recording
    for (int id = 1; id <= 3; ++id) {
        auto state = c.Get(("/v1/runs/" + std::to_string(id)).c_str());
        ASSERT_TRUE(state) << id;
        const json s = json::parse(state->body, nullptr, false);
        EXPECT_EQ(s["state"], "verified") << "run " << id << ": " << s;
        EXPECT_EQ(s["score"], scores[id - 1]) << "run " << id << ": " << s;
        auto rec = c.Get(("/v1/runs/" + std::to_string(id) + "/recording").c_str());
        ASSERT_TRUE(rec) << id;
        ASSERT_EQ(rec->status, 200) << id;
        // One launch, from its start: a later run's recording goes on from the earlier one's,
        // which ended in its two closing lines ("kill", "end N").
        const std::string& text = rec->body;
        EXPECT_EQ(text.find("launch\n"), text.rfind("launch\n")) << "run " << id << " holds one launch";
        if (!before.empty()) {
            const size_t kept = before.rfind("kill\nend ");
            ASSERT_NE(kept, std::string::npos);
            EXPECT_EQ(text.compare(0, kept, before, 0, kept), 0) << "run " << id << " starts with the run before it";
            EXPECT_GT(text.size(), before.size());
        }
        before = text;
    }
    // The world tab shows the player once, with the best of the three.
    EXPECT_EQ(r.board["view"], "shown") << r.board;
    const json runs = r.board["shown"]["runs"];
    ASSERT_EQ(runs.size(), 1u) << r.board;
    EXPECT_EQ(runs[0]["score"], kLaterRunScore);
    EXPECT_EQ(r.board["status"], "YOUR PLACE: 1");
    EXPECT_EQ(r.records["runs"].size(), 3u) << r.records;
}

// A later run forged in the queue, its score raised: the board's replay of the whole launch
// reaches the run's real score and refuses it; the launch's first run is taken as it was.
TEST_F(WorldBoardClient, ALaterRunWithARaisedScoreIsRefused) {
    BoardProcess board("sqlite:" + dir_.file("board.db"));
    ASSERT_GT(board.port(), 0);
    CountingRelay relay(0, board.port());
    const int nowhere = free_port();
    const Run first = play("http://127.0.0.1:" + std::to_string(nowhere),
                           std::string(kSwitchOn) + kOneRun + kLaterRun + "board wait 1\n");
    ASSERT_EQ(first.outcome.code, 0) << first.outcome.err;
    ASSERT_EQ(first.board["queue"], 2) << first.board;

    json queue = stored_queue();
    ASSERT_TRUE(queue.is_array() && queue.size() == 2) << queue;
    EXPECT_EQ(queue[0]["score"], kOneRunScore);
    ASSERT_EQ(queue[1]["score"], kLaterRunScore);
    queue[1]["score"] = kLaterRunScore + 1;

    const Run r = play(relay.url(), "set board.queue text " + json(queue.dump()).dump() + "\nboard wait 90\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.err;
    EXPECT_EQ(relay.count("POST /v1/runs"), 2) << "each sent once";
    EXPECT_EQ(r.board["queue"], 0) << r.board;
    EXPECT_EQ(r.board["sent"], 0) << r.board;
    EXPECT_NE(r.outcome.err.find("was refused by the board's check"), std::string::npos) << r.outcome.err;

    httplib::Client c("127.0.0.1", board.port());
    auto raised = c.Get("/v1/runs/2");
    ASSERT_TRUE(raised);
    const json s = json::parse(raised->body, nullptr, false);
    EXPECT_EQ(s["state"], "refused") << s;
    EXPECT_NE(s.value("reason", "").find("scores 5, not the claimed 6"), std::string::npos) << s;
    auto top = c.Get("/v1/top?period=all");
    ASSERT_TRUE(top);
    const json shown = json::parse(top->body);
    ASSERT_EQ(shown["runs"].size(), 1u) << top->body;
    EXPECT_EQ(shown["runs"][0]["score"], kOneRunScore) << "only the first run, as it was played";
}

// Past what the board takes (an hour of frames, or 4 MiB) the launch's recording is no longer
// kept: the runs from there on are not sent, said in one line; the ones before still wait.
TEST_F(WorldBoardClient, ALaunchPastAnHourOfPlayStopsSendingItsRunsWithOneLine) {
    const int nowhere = free_port();
    const std::string hour = "wait 3600\n";
    const Run r = play("http://127.0.0.1:" + std::to_string(nowhere),
                       std::string(kSwitchOn) + kOneRun + hour + kThirdRun + kThirdRun + "board wait 1\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.err;
    EXPECT_EQ(r.board["queue"], 1) << "the first run only: " << r.board;
    const std::string line = "board: this launch's recording has grown past what the board takes";
    const size_t at = r.outcome.err.find(line);
    EXPECT_NE(at, std::string::npos) << r.outcome.err;
    EXPECT_EQ(at, r.outcome.err.rfind(line)) << "said once: " << r.outcome.err;
    EXPECT_EQ(r.records["runs"].size(), 3u) << "the player's own records keep every run: " << r.records;
}

// A board switched on after the game started takes that launch's runs from its next start (the
// launch was not recorded for it): one line says so, once, and the next launch's run waits.
TEST_F(WorldBoardClient, ABoardSwitchedOnDuringALaunchTakesRunsFromTheNextStart) {
    const std::string url = "http://127.0.0.1:" + std::to_string(free_port());
    const Run during = play(url, std::string("wait 1\n") + kSwitchOn + kOneRun + kThirdRun + "board wait 1\n");
    ASSERT_EQ(during.outcome.code, 0) << during.outcome.err;
    EXPECT_EQ(during.board["enabled"], true) << during.board;
    EXPECT_EQ(during.board["queue"], 0) << during.board;
    const std::string line = "board: the board was switched off when the game started";
    const size_t at = during.outcome.err.find(line);
    EXPECT_NE(at, std::string::npos) << during.outcome.err;
    EXPECT_EQ(at, during.outcome.err.rfind(line)) << "said once: " << during.outcome.err;

    const Run next = play(url, std::string(kOneRun) + "board wait 1\n");
    ASSERT_EQ(next.outcome.code, 0) << next.outcome.err;
    EXPECT_EQ(next.board["queue"], 1) << next.board;
    EXPECT_EQ(next.outcome.err.find(line), std::string::npos) << next.outcome.err;
}

TEST_F(WorldBoardClient, WithoutAServerTheRunWaitsInTheStoreAndGoesOnceAtALaterLaunch) {
    const int port = free_port();
    ASSERT_GT(port, 0);
    const std::string url = "http://127.0.0.1:" + std::to_string(port);
    // Killed at the end: what waits is in the store already.
    const Run waiting = play(url,
                             std::string(kSwitchOn) + kOneRun + "board wait 2\n" + kToWorldTab +
                                 "board wait 2\nprint board\nprint records\nquit\n",
                             false);
    ASSERT_EQ(waiting.outcome.code, 0) << waiting.outcome.err;
    const auto lines = waiting.outcome.lines();
    ASSERT_GE(lines.size(), 2u);
    const json b = json::parse(lines[lines.size() - 2], nullptr, false);
    const json rec = json::parse(lines.back(), nullptr, false);
    EXPECT_EQ(b["queue"], 1) << b;
    EXPECT_EQ(b["view"], "no_answer") << b;
    EXPECT_EQ(b["status"], "NO ANSWER FROM THE WORLD BOARD\n1 RUN WAITING FOR ITS CHECK") << b;
    EXPECT_NE(b["last_error"].get<std::string>().find("no answer"), std::string::npos) << b;
    EXPECT_EQ(rec["visible"], true);
    EXPECT_EQ(rec["rows"].size(), 1u) << "the player's own runs still show: " << rec;

    // The server comes up on that address; the next launch sends the run, once.
    BoardProcess board("sqlite:" + dir_.file("board.db"));
    ASSERT_GT(board.port(), 0);
    CountingRelay relay(port, board.port());
    ASSERT_EQ(relay.port(), port);
    const Run sent = play(url, "wait 1\nboard wait 90\n");
    ASSERT_EQ(sent.outcome.code, 0) << sent.outcome.err;
    EXPECT_EQ(sent.board["queue"], 0) << sent.board;
    EXPECT_EQ(sent.board["sent"], 0) << sent.board;
    EXPECT_EQ(relay.count("POST /v1/runs"), 1);
    const Run later = play(url, "wait 1\nboard wait 5\n");
    ASSERT_EQ(later.outcome.code, 0) << later.outcome.err;
    EXPECT_EQ(relay.count("POST /v1/runs"), 1) << "exactly once";

    httplib::Client c("127.0.0.1", board.port());
    auto top = c.Get("/v1/top?period=all");
    ASSERT_TRUE(top);
    const json shown = json::parse(top->body);
    ASSERT_EQ(shown["runs"].size(), 1u) << top->body;
    EXPECT_EQ(shown["runs"][0]["score"], kOneRunScore);
}

TEST_F(WorldBoardClient, SwitchedOffNothingIsSent) {
    CountingRelay relay(0, 0);
    ASSERT_GT(relay.port(), 0);
    const Run r = play(relay.url(), std::string(kOneRun) + "board wait 2\n" + kToWorldTab + "board wait 2\n");
    ASSERT_EQ(r.outcome.code, 0) << r.outcome.err;
    EXPECT_EQ(r.board["enabled"], false);
    EXPECT_EQ(r.board["queue"], 0) << "a run played with the board off does not wait either";
    EXPECT_EQ(r.board["view"], "off");
    EXPECT_EQ(r.board["status"], "THE WORLD BOARD IS OFF: SWITCH IT ON BELOW");
    EXPECT_EQ(relay.total(), 0u) << "the server sees no request";
}

// The HTTP module (cpp-httplib and the TLS it brings) is loaded by the game's first request and
// never before: a launch with the board off, its world tab opened, loads none of it; a launch
// that sends a run does. What the game opened is the dynamic loader's own account of it
// (LD_DEBUG=files), read from its standard error.
TEST_F(WorldBoardClient, TheHttpModuleIsLoadedOnlyOnceARequestIsSent) {
    CountingRelay relay(0, 0);
    ASSERT_GT(relay.port(), 0);
    env_ = {"LD_DEBUG=files"};
    struct Case {
        const char* name;
        std::string script;
        bool loaded;
    };
    const std::vector<Case> cases = {
        {"board off", std::string(kOneRun) + "board wait 2\n" + kToWorldTab + "board wait 2\n", false},
        {"board on", std::string(kSwitchOn) + kOneRun + "board wait 2\n", true},
    };
    for (const Case& c : cases) {
        const size_t before = relay.total();
        const Run r = play(relay.url(), c.script);
        ASSERT_EQ(r.outcome.code, 0) << c.name << ": " << r.outcome.err;
        ASSERT_NE(r.outcome.err.find("file="), std::string::npos) << c.name << ": the loader said nothing";
        EXPECT_EQ(relay.total() > before, c.loaded) << c.name;
        for (const char* lib : {"rimshot-http.so", "libcpp-httplib", "libssl", "libcrypto"})
            EXPECT_EQ(r.outcome.err.find(lib) != std::string::npos, c.loaded) << c.name << ": " << lib;
    }
}

// Without its HTTP module (not found, not a library, or a library that is not the game's
// module) the game plays on: its first request says why in one line, every request fails as
// with no network, and the run waits in the store for a later launch.
TEST_F(WorldBoardClient, WithoutTheHttpModuleTheRunWaitsAndOneLineSaysWhy) {
    CountingRelay relay(0, 0);
    ASSERT_GT(relay.port(), 0);
    struct Case {
        const char* name;
        std::string module;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"missing", dir_.file("nowhere/rimshot-http.so"), "cannot load the HTTP module"},
        {"not a library", dir_.write("text.so", "not a library\n"), "cannot load the HTTP module"},
        {"another library", "libz.so.1", "is not one of this game's"},
    };
    for (const Case& c : cases) {
        env_ = {"RIMSHOT_HTTP_MODULE=" + c.module};
        const Run r = play(relay.url(), std::string(kSwitchOn) + "set board.queue text \"[]\"\n" + kOneRun +
                                            "board wait 2\n" + kToWorldTab + "board wait 2\n");
        ASSERT_EQ(r.outcome.code, 0) << c.name << ": " << r.outcome.err;
        EXPECT_EQ(r.board["queue"], 1) << c.name << ": the run is kept: " << r.board;
        EXPECT_NE(r.board["last_error"].get<std::string>().find(c.says), std::string::npos) << c.name << r.board;
        const std::string line = "error: net: ";
        const size_t at = r.outcome.err.find(line);
        ASSERT_NE(at, std::string::npos) << c.name << ": " << r.outcome.err;
        EXPECT_EQ(at, r.outcome.err.rfind(line)) << c.name << ": said once: " << r.outcome.err;
        const std::string said = r.outcome.err.substr(at, r.outcome.err.find('\n', at) - at);
        EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
        EXPECT_NE(said.find(c.module), std::string::npos) << c.name << ": names the file: " << said;
    }
    EXPECT_EQ(relay.total(), 0u) << "nothing reached the server";
    const json queue = stored_queue();
    ASSERT_TRUE(queue.is_array()) << queue;
    EXPECT_EQ(queue.size(), 1u) << "the last launch's run is in the store: " << queue;
}

// The browser's page comes from another origin than the board: its preflight for a JSON post
// is answered, and every answer, refusals too, may be read by any page (no credentials).
TEST(BoardCrossOrigin, PagesOfOtherOriginsMayAskAndRead) {
    testkit::ScratchDir dir;
    BoardProcess board("sqlite:" + dir.file("board.db"));
    ASSERT_GT(board.port(), 0);
    httplib::Client c("127.0.0.1", board.port());
    const httplib::Headers from_page = {{"Origin", "http://127.0.0.1:8000"},
                                        {"Access-Control-Request-Method", "POST"},
                                        {"Access-Control-Request-Headers", "content-type"}};
    auto pre = c.Options("/v1/runs", from_page);
    ASSERT_TRUE(pre);
    EXPECT_EQ(pre->status, 204);
    EXPECT_EQ(pre->get_header_value("Access-Control-Allow-Origin"), "*");
    EXPECT_NE(pre->get_header_value("Access-Control-Allow-Methods").find("POST"), std::string::npos);
    EXPECT_NE(pre->get_header_value("Access-Control-Allow-Headers").find("Content-Type"), std::string::npos);
    EXPECT_FALSE(pre->has_header("Access-Control-Allow-Credentials"));

    struct Ask {
        const char* method;
        const char* path;
        int status;
    };
    for (const Ask& a : std::vector<Ask>{{"GET", "/v1/top?period=week", 200},
                                         {"GET", "/v1/runs/7", 404},
                                         {"POST", "/v1/runs", 400},
                                         {"GET", "/nowhere", 404}}) {
        httplib::Result r = std::string(a.method) == "POST"
                                ? c.Post(a.path, httplib::Headers{{"Origin", "x"}}, "{}", "application/json")
                                : c.Get(a.path, httplib::Headers{{"Origin", "x"}});
        ASSERT_TRUE(r) << a.path;
        EXPECT_EQ(r->status, a.status) << a.path;
        EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "*") << a.method << " " << a.path;
    }
}

}  // namespace
