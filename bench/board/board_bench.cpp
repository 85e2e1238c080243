// The world board under load, on loopback: submissions per second (each one checked, screened
// and queued; no verifiers run) and the board query's latency, median and 99th percentile, with
// 100,000 verified runs of 20,000 players stored. SQLite in a scratch file by default;
// RIMSHOT_BOARD_BENCH_DB=postgresql://... measures a PostgreSQL database instead (it is written
// to: use a scratch one).
//
//   build/bench/board_bench [RUNS]
#include <httplib.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/server.h"
#include "board/store.h"

using namespace rimshot::board;
using Clock = std::chrono::steady_clock;

namespace {

std::string key_of(int player) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "player-%010d", player);
    return buf;
}

// A recording of the shape the game writes: a minute of play with a press every second.
std::string recording() {
    std::string r =
        "rimshot-replay 1\ngame game\nseed 3\nclock 2027-01-04T18:30:31\nscreen 270 480\n"
        "device 270 480\nmodel \"Desktop\"\nservices window\nvideos on\nlevels \"\"\nlaunch\n";
    for (int f = 0; f < 3600; ++f) {
        if (f % 60 == 30) r += "press 135 300\n";
        if (f % 60 == 35) r += "release 135 300\n";
        r += "frame 0.016666668\n";
    }
    return r + "close\nend 3600\n";
}

double ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

}  // namespace

int main(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // the figures as they come, the server's log apart
    const int runs = argc > 1 ? std::max(1000, std::atoi(argv[1])) : 100000;
    const int players = runs / 5;
    const char* url_env = std::getenv("RIMSHOT_BOARD_BENCH_DB");
    const std::string scratch =
        (std::filesystem::temp_directory_path() / ("rimshot-board-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(scratch);
    const std::string url = url_env ? url_env : "sqlite:" + scratch + "/board.db";
    std::string error;
    auto store = open_store(url, error);
    if (!store) {
        std::cerr << "board_bench: " << error << "\n";
        return 1;
    }

    // The stored board: runs over the last two weeks, each verified.
    const auto seed_start = Clock::now();
    std::mt19937 rng(7);
    const int64_t now = std::time(nullptr);
    for (int i = 0; i < runs; ++i) {
        const int64_t at = now - int64_t(rng() % (14 * 86400));
        const int64_t score = int64_t(rng() % 5000);
        const int64_t id = store->submit({key_of(int(rng() % unsigned(players))), "Player " + std::to_string(i % 997),
                                          "10.0.0.1", "rec", "0123456789abcdef", score, at});
        store->claim(now, now - 1000);
        store->finish(id, true, score, "", now);
    }
    std::printf("stored %d verified runs of %d players in %.1f s (%s)\n", runs, players,
                std::chrono::duration<double>(Clock::now() - seed_start).count(), url_env ? "PostgreSQL" : "SQLite");

    ServerConfig config;
    config.port = 0;
    config.key_burst = config.address_burst = 1e9;
    config.key_per_minute = config.address_per_minute = 1e9;
    BoardServer server(config, *store);
    std::thread serving([&] {
        std::string why;
        if (!server.run(why)) std::cerr << "board_bench: " << why << "\n";
    });
    while (server.port() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));

    // Submissions from four clients at once.
    const std::string rec = recording();
    const int kSubmissions = 2000, kClients = 4;
    std::atomic<int> refused{0};
    const auto submit_start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.port());
            for (int i = c; i < kSubmissions; i += kClients) {
                const nlohmann::json body = {{"recording", rec},
                                             {"digest", "0123456789abcdef"},
                                             {"score", i},
                                             {"name", "Bench"},
                                             {"player", key_of(players + i)}};
                auto res = client.Post("/v1/runs", body.dump(), "application/json");
                if (!res || res->status != 202) ++refused;
            }
        });
    for (auto& t : clients) t.join();
    const double submit_s = std::chrono::duration<double>(Clock::now() - submit_start).count();
    std::printf("submissions: %d in %.2f s, %.0f a second (%zu-byte recordings, %d clients, %d refused)\n",
                kSubmissions, submit_s, kSubmissions / submit_s, rec.size(), kClients, refused.load());

    // The board, as a player asks for it: a period and the player's own rank.
    httplib::Client client("127.0.0.1", server.port());
    for (const std::string period : {"day", "week", "all", "week&player=", "all&player="}) {
        std::vector<double> took;
        for (int i = 0; i < 200; ++i) {
            std::string path = "/v1/top?period=" + period;
            if (period.back() == '=') path += key_of(i * 37 % players);
            const auto t0 = Clock::now();
            auto res = client.Get(path.c_str());
            took.push_back(ms(Clock::now() - t0));
            if (!res || res->status != 200) {
                std::cerr << "board_bench: the board did not answer\n";
                break;
            }
        }
        std::sort(took.begin(), took.end());
        std::printf("GET /v1/top?period=%s%s: median %.2f ms, 99th percentile %.2f ms (%zu requests)\n", period.c_str(),
                    period.back() == '=' ? "KEY" : "", took[took.size() / 2], took[took.size() * 99 / 100],
                    took.size());
    }
    server.stop();
    serving.join();
    store.reset();
    std::filesystem::remove_all(scratch);
    return 0;
}
