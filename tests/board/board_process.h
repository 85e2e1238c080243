/*
 * Starts the server in the constructor, learns its port from the first line it prints, and hands
 * out HTTP clients for that port until stop() or the destructor ends the process with SIGTERM.
 * Without the expected first line port() stays 0, so a test checks it before sending requests.
 */
#pragma once
// The board's server as a process of a test's own, on a free loopback port, with the game
// binary for its verifiers; stopped when it goes.
#include <httplib.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/process.h"
#include "test_support.h"

namespace boardtest {

class BoardProcess {
public:
    explicit BoardProcess(const std::string& db, std::vector<std::string> extra = {},
                          std::chrono::seconds time_limit = std::chrono::minutes(4)) {
        // Port 0 lets the system choose, so servers running at the same time do not collide on a
        // fixed number.
        std::vector<std::string> args = {"--port", "0", "--db", db, "--game", RIMSHOT_BINARY};
        args.insert(args.end(), extra.begin(), extra.end());
        testkit::Command c = testkit::command(RIMSHOT_BOARD_BINARY, args);
        c.time_limit = time_limit;
        process_ = testkit::Process(c);
        const std::string line = process_.read_line();
        const std::string prefix = "board: http://127.0.0.1:";
        if (line.rfind(prefix, 0) == 0) port_ = std::atoi(line.c_str() + prefix.size());
    }
    ~BoardProcess() {
        // A server that has already ended, by stop() or by itself, gets no signal.
        if (process_.running()) process_.kill(SIGTERM);
        process_.wait();
    }
    BoardProcess(const BoardProcess&) = delete;
    BoardProcess& operator=(const BoardProcess&) = delete;

    int port() const { return port_; }
    httplib::Client client() const {
        httplib::Client c("127.0.0.1", port_);
        c.set_read_timeout(10, 0);
        return c;
    }
    bool alive() { return process_.running(); }
    testkit::Outcome stop() {
        process_.kill(SIGTERM);
        return process_.wait();
    }

private:
    testkit::Process process_;
    int port_ = 0;
};

}  // namespace boardtest
