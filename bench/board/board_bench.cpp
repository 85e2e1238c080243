// The world board under load, on loopback: submissions per second (each one checked, screened
// and queued; no verifiers run), the board query's latency with and without a player's rank,
// median and 99th percentile, with 100,000 verified runs of 20,000 players stored, and runs
// verified a second by verifier processes replaying them with the game. The submitted runs are
// one the game recorded headless (a start, a knock, the fall). SQLite in a scratch file by
// default; RIMSHOT_BOARD_BENCH_DB=postgresql://... measures a PostgreSQL database instead (it is
// written to: use a scratch one).
//
//   build/bench/board_bench [RUNS]
#include <httplib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/server.h"
#include "board/store.h"
#include "board/verifier.h"

using namespace rimshot::board;
using Clock = std::chrono::steady_clock;

namespace {

std::string key_of(int player) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "player-%010d", player);
    return buf;
}

std::string read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// One endless run the game records headless from a fresh store: the menu, a knock, the fall.
struct Recorded {
    std::string text, digest;
    int64_t score = 2;
};

Recorded record(const std::string& scratch) {
    const std::string script = scratch + "/run.txt", rec = scratch + "/run.rec", out = scratch + "/run.out";
    std::ofstream(script) << "wait 1\nclick btn_Play\nwait 1\ntap 34 100\nwait 8\n";
    const std::string command = "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy '" + std::string(RIMSHOT_GAME) +
                                "' --headless --no-draw --screen 270x480 --store :memory: --seed 3 --script '" +
                                script + "' --record '" + rec + "' > '" + out + "' 2>/dev/null";
    Recorded r;
    if (std::system(command.c_str()) != 0) return r;
    std::istringstream lines(read_all(out));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("digest ", 0) == 0) r.digest = line.substr(7);
    r.text = read_all(rec);
    return r;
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
    const Recorded recorded = record(scratch);
    if (recorded.digest.empty() || recorded.text.empty()) {
        std::cerr << "board_bench: the game did not record a run (" << RIMSHOT_GAME << ")\n";
        return 1;
    }
    const std::string& rec = recorded.text;
    const int kSubmissions = 2000, kClients = 4;
    std::atomic<int> refused{0};
    const auto submit_start = Clock::now();
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c)
        clients.emplace_back([&, c] {
            httplib::Client client("127.0.0.1", server.port());
            for (int i = c; i < kSubmissions; i += kClients) {
                const nlohmann::json body = {{"recording", rec},
                                             {"digest", recorded.digest},
                                             {"score", recorded.score},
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
    for (const std::string period : {"day", "week", "all", "day&player=", "week&player=", "all&player="}) {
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
    // The rank alone, as the store answers it (no HTTP): the same players' places per period.
    for (const auto& [label, since] :
         {std::pair<const char*, int64_t>{"day", now - 86400}, {"week", now - 7 * 86400}, {"all", 0}}) {
        std::vector<double> took;
        for (int i = 0; i < 200; ++i) {
            const auto t0 = Clock::now();
            store->rank(since, key_of(i * 37 % players));
            took.push_back(ms(Clock::now() - t0));
        }
        std::sort(took.begin(), took.end());
        std::printf("rank query, %s: median %.2f ms, 99th percentile %.2f ms (%zu players)\n", label,
                    took[took.size() / 2], took[took.size() * 99 / 100], took.size());
    }
    server.stop();
    serving.join();

    // Verified a second: verifier processes (as the server runs them) replaying the queued runs
    // with the game, each with its own connection, until they have settled kVerified between them.
    const int kVerifiers = 4, kVerified = 200;
    store.reset();
    VerifierConfig verifier;
    verifier.game = RIMSHOT_GAME;
    verifier.scratch = scratch + "/verify";
    const auto verify_start = Clock::now();
    std::vector<pid_t> children;
    for (int v = 0; v < kVerifiers; ++v) {
        const pid_t pid = fork();
        if (pid == 0) {
            std::string why;
            auto mine = open_store(url, why);
            int bad = 0;
            for (int n = 0; mine && n < kVerified / kVerifiers; ++n) {
                const int64_t t = std::time(nullptr);
                auto job = mine->claim(t, t - 1000);
                if (!job) break;
                const Verdict verdict = verify(verifier, *job);
                mine->finish(job->id, verdict.verified, verdict.score, verdict.reason, std::time(nullptr));
                if (!verdict.verified) {
                    if (++bad == 1) std::cerr << "board_bench: a run was refused: " << verdict.reason << "\n";
                }
            }
            _exit(mine && bad == 0 ? 0 : 1);
        }
        if (pid > 0) children.push_back(pid);
    }
    bool all_verified = true;
    for (pid_t pid : children) {
        int status = 0;
        waitpid(pid, &status, 0);
        all_verified = all_verified && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    const double verify_s = std::chrono::duration<double>(Clock::now() - verify_start).count();
    std::printf("verified: %d in %.2f s, %.1f a second (%d verifier processes replaying %zu-byte recordings%s)\n",
                kVerified, verify_s, kVerified / verify_s, kVerifiers, rec.size(),
                all_verified ? "" : "; SOME REFUSED");
    std::filesystem::remove_all(scratch);
    return 0;
}
