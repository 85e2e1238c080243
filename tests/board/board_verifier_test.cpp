// How a verifier reads the replay it ran: a stand-in for the game binary ends as told and
// leaves the end state it is given, and the verdict must follow from exactly that (the real
// game's replays are in board_server_test.cpp).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "board/verifier.h"
#include "support/scratch.h"

using namespace rimshot::board;

namespace {

// Walks its arguments one by one and keeps the word after --end-state as the file to write.
// Environment variables then set how long it sleeps, what it leaves in that file, what it prints
// on stderr and its exit code. An empty variable skips its step, and an empty exit code means 0,
// so a case with no end state leaves no file.
const char* const kStandIn =
    "#!/bin/sh\n"
    "out=\n"
    "while [ $# -gt 0 ]; do [ \"$1\" = --end-state ] && out=$2; shift; done\n"
    "[ -n \"$BOARD_TEST_SLEEP\" ] && sleep \"$BOARD_TEST_SLEEP\"\n"
    "[ -n \"$BOARD_TEST_END\" ] && printf '%s\\n' \"$BOARD_TEST_END\" > \"$out\"\n"
    "[ -n \"$BOARD_TEST_ERR\" ] && printf '%s\\n' \"$BOARD_TEST_ERR\" >&2\n"
    "exit ${BOARD_TEST_EXIT:-0}\n";

const std::string kRecording =
    "rimshot-replay 2\ngame game\nseed 3\nclock 2027-01-04T18:30:31\nscreen 270 480\ndevice 270 480\n"
    "model \"Desktop\"\nservices window\nvideos on\nlevels \"/x\"\nlaunch\nframe 0.016666668\nclose\nend 1\n";

// Mode and level go in as raw JSON, so the caller supplies any quotes: a quoted endless becomes a
// string, a bare null stays a JSON null.
std::string end_state(const std::string& mode, const std::string& level, int runs, bool ended, int score) {
    return "{\"game\":{\"mode\":" + mode + ",\"session_end\":" + (ended ? "true" : "false") +
           ",\"score\":" + std::to_string(score) + "},\"level\":" + level +
           ",\"settings\":{\"session_count\":" + std::to_string(runs) + "}}";
}

struct Case {
    const char* what;
    std::string end;  // the end state the stand-in leaves ("": none)
    int exit = 0;
    std::string err;
    const char* sleep = "";
    bool verified = false;
    // Text the reason must contain; an empty one is found at position 0, so it accepts any reason.
    const char* why = "";
};

TEST(BoardVerifier, TheVerdictFollowsFromHowTheReplayEnded) {
    testkit::ScratchDir dir;
    const std::string game = dir.write("game", kStandIn);
    chmod(game.c_str(), 0755);
    // The 1.0 is the time bound: the case that sleeps 3 must run past it, while the others skip
    // the sleep.
    VerifierConfig config{game, 1.0, dir.file("work")};
    const std::string ok = end_state("\"endless\"", "null", 1, true, 7);
    const std::vector<Case> cases = {
        {"the claimed run", ok, 0, "", "", true, ""},
        {"another score", end_state("\"endless\"", "null", 1, true, 8), 0, "", "", false,
         "scores 8, not the claimed 7"},
        {"a level run", end_state("\"level\"", "{\"id\":1}", 1, true, 7), 0, "", "", false, "a level run"},
        {"a level left open", end_state("\"endless\"", "{\"id\":1}", 1, true, 7), 0, "", "", false, "a level run"},
        // A launch's later run: the replay stops as it ends, with the runs before it counted.
        {"the third run of a launch", end_state("\"endless\"", "null", 3, true, 7), 0, "", "", true, ""},
        {"a later run's other score", end_state("\"endless\"", "null", 2, true, 9), 0, "", "", false,
         "scores 9, not the claimed 7"},
        {"a level after an endless run", end_state("\"level\"", "{\"id\":1}", 2, true, 7), 0, "", "", false,
         "a level run"},
        {"a later run still going", end_state("\"endless\"", "null", 2, false, 7), 0, "", "", false, "had not ended"},
        {"no run at all", end_state("\"endless\"", "null", 0, true, 7), 0, "", "", false, "holds 0 runs"},
        {"a run still going", end_state("\"endless\"", "null", 1, false, 7), 0, "", "", false, "had not ended"},
        {"no game mode", end_state("null", "null", 1, true, 7), 0, "", "", false, "a level run"},
        {"an end state that is no JSON", "{\"game\":", 0, "", "", false, "did not reach a run"},
        {"no end state", "", 0, "", "", false, "did not reach a run"},
        {"a score that is no number",
         "{\"game\":{\"mode\":\"endless\",\"session_end\":true,\"score\":\"7\"},"
         "\"level\":null,\"settings\":{\"session_count\":1}}",
         0, "", "", false, "did not reach a score"},
        {"another digest", ok, 1, "", "", false, "another digest"},
        {"a recording the game refuses", "", 2, "rimshot: PATH:12: a bad \x1b[31m line", "", false,
         "cannot replay the recording"},
        {"a crash", ok, 134, "", "", false, "failed (exit 134)"},
        {"past the time bound", ok, 0, "", "3", false, "time bound"},
    };
    for (const Case& c : cases) {
        setenv("BOARD_TEST_END", c.end.c_str(), 1);
        setenv("BOARD_TEST_EXIT", std::to_string(c.exit).c_str(), 1);
        setenv("BOARD_TEST_ERR", c.err.c_str(), 1);
        setenv("BOARD_TEST_SLEEP", c.sleep, 1);
        const Verdict v = verify(config, {1, kRecording, "0123456789abcdef", 7});
        EXPECT_EQ(v.verified, c.verified) << c.what << ": " << v.reason;
        EXPECT_NE(v.reason.find(c.why), std::string::npos) << c.what << ": " << v.reason;
        EXPECT_EQ(v.reason.find('\x1b'), std::string::npos) << c.what << ": the game's line is quoted, escaped";
    }
    // Nothing is left behind in the verifier's folder.
    EXPECT_TRUE(std::filesystem::is_empty(dir.file("work")));
}

// The game's path names a file that was not made, so a job that got as far as starting it would
// say so. A different reason shows that the check came first, and the last case shows that a
// well-formed job does reach the start.
TEST(BoardVerifier, WhatCannotBeReplayedIsRefusedBeforeTheGameRuns) {
    testkit::ScratchDir dir;
    VerifierConfig config{dir.file("no-game-here"), 1.0, dir.file("work")};
    struct Refused {
        const char* what;
        Job job;
        const char* why;
    };
    // The second digest has the right 16 characters but ends in g, which is no hex digit, so only
    // its content can be what is refused.
    const std::vector<Refused> cases = {
        {"no digest", {1, kRecording, "", 7}, "no digest"},
        {"a digest that is not one", {1, kRecording, "0123456789abcdeg", 7}, "no digest"},
        {"a driver command", {1, kRecording + "cmd \"set a int 1\"\n", "0123456789abcdef", 7}, "after the end"},
        {"no game to replay with", {1, kRecording, "0123456789abcdef", 7}, "cannot start the game"},
    };
    for (const Refused& c : cases) {
        const Verdict v = verify(config, c.job);
        EXPECT_FALSE(v.verified) << c.what;
        EXPECT_NE(v.reason.find(c.why), std::string::npos) << c.what << ": " << v.reason;
    }
}

}  // namespace
