// The tests' own scratch folder and process launcher, on small system programs: what a program
// is given (its words, its input, its environment) reaches it unchanged, what it prints and how
// it ends come back apart, and a hang is cut at the time limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/process.h"
#include "support/scratch.h"
#include "test_support.h"

namespace fs = std::filesystem;
using testkit::Command;
using testkit::Outcome;

namespace {

// The script is one argument after -c, so its quotes, redirections and $$ are left to the shell; a
// case about exact words names its program directly instead.
Command sh(const std::string& script) { return testkit::command("/bin/sh", {"-c", script}); }

}  // namespace

TEST(TestkitRun, WhatTheProgramIsGivenAndHowItEndsComeBackUnchanged) {
    struct Case {
        const char* what;
        Command command;
        int code;
        int signal;
        std::string out, err;
    };
    // ${HOME-unset} gives "unset" only when HOME is absent, not when it is empty. The added value
    // holds a space and a second '=', so it must not be split at either.
    Command env = testkit::command("/bin/sh", {"-c", "printf '%s|%s' \"$TESTKIT_ADDED\" \"${HOME-unset}\""});
    env.env = {"TESTKIT_ADDED=a b=c"};
    env.unset_env = {"HOME"};
    Command input = testkit::command("/bin/cat");
    input.input = "line one\n\nno newline";
    // printf repeats its format for each word left, so four words give four bracketed groups, and
    // the closing [] shows that an empty word is not dropped. A death by signal is reported twice:
    // in signal, and in code as 128 plus its number.
    const Case cases[] = {
        {"words with spaces, quotes and a dollar reach it as they are",
         testkit::command("/usr/bin/printf", {"[%s]", "a b", "'q'", "\"$HOME\"", ""}), 0, 0, "[a b]['q'][\"$HOME\"][]",
         ""},
        {"stdout and stderr apart, the exit code", sh("echo out; echo err >&2; exit 3"), 3, 0, "out\n", "err\n"},
        {"a signal", sh("echo before; kill -TERM $$"), 128 + SIGTERM, SIGTERM, "before\n", ""},
        {"no input: /dev/null", testkit::command("/bin/cat"), 0, 0, "", ""},
        {"input text", input, 0, 0, "line one\n\nno newline", ""},
        {"environment added and taken out", env, 0, 0, "a b=c|unset", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome o = testkit::run(c.command);
        EXPECT_EQ(o.code, c.code) << o.err;
        EXPECT_EQ(o.signal, c.signal);
        EXPECT_FALSE(o.timed_out);
        EXPECT_EQ(o.out, c.out);
        EXPECT_EQ(o.err, c.err);
    }
}

TEST(TestkitRun, AnInputLargerThanAPipeGoesThroughAProgramThatPrintsAsItReads) {
    Command c = testkit::command("/bin/cat");
    // 3 << 20 is 3,145,728 bytes, far more than a pipe holds. cat stops reading once its own
    // output pipe is full, so writing all the input before reading any output would deadlock.
    c.input = std::string(3 << 20, 'x') + "\nend\n";
    const Outcome o = testkit::run(c);
    EXPECT_EQ(o.code, 0);
    EXPECT_EQ(o.out.size(), c.input->size());
    EXPECT_EQ(o.lines().back(), "end");
}

TEST(TestkitRun, AProgramThatCannotStartOrDoesNotEndSaysSo) {
    const Outcome missing = testkit::run(testkit::command("/nonexistent/rimshot-program"));
    EXPECT_EQ(missing.code, -1);
    EXPECT_NE(missing.err.find("/nonexistent/rimshot-program"), std::string::npos) << missing.err;

    // exec puts sleep in the shell's place, so no child is left holding the output open after the
    // kill. The 10 s bound below leaves a slow machine room over the 300 ms limit, yet is well
    // short of the 30 s sleep.
    Command hang = sh("echo started; exec sleep 30");
    hang.time_limit = std::chrono::milliseconds(300);
    const auto t0 = std::chrono::steady_clock::now();
    const Outcome o = testkit::run(hang);
    EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(10));
    EXPECT_TRUE(o.timed_out);
    EXPECT_EQ(o.code, -1);
    EXPECT_EQ(o.out, "started\n") << "what it printed before the cut is kept";
}

TEST(TestkitProcess, LinesGoBackAndForthWhileItRunsAndItCanBeSignalled) {
    Command c = testkit::command("/bin/cat");
    c.keep_input_open = true;
    c.input = "first\n";
    testkit::Process cat(c);
    ASSERT_TRUE(cat.started());
    EXPECT_EQ(cat.read_line(), "first");
    // "third" has no newline, so it can be read as a line only after close_input() lets cat
    // finish.
    ASSERT_TRUE(cat.send("second\nthird"));
    EXPECT_EQ(cat.read_line(), "second");
    EXPECT_TRUE(cat.running());
    cat.close_input();
    EXPECT_EQ(cat.read_line(), "third") << "the end of the output gives what is left";
    EXPECT_EQ(cat.read_line(), "");
    const Outcome ended = cat.wait();
    EXPECT_EQ(ended.code, 0);
    // The outcome holds the whole output, including the lines read_line() already handed out.
    EXPECT_EQ(ended.out, "first\nsecond\nthird");

    // "ready" is printed after the trap is set; a USR1 sent earlier would kill the shell instead
    // of giving 7. The shell runs the trap between commands, hence the short sleeps.
    testkit::Process sleeper(sh("trap 'exit 7' USR1; echo ready; while :; do sleep 0.05; done"));
    EXPECT_EQ(sleeper.read_line(), "ready");
    sleeper.kill(SIGUSR1);
    EXPECT_EQ(sleeper.wait().code, 7);
    EXPECT_FALSE(sleeper.running());
}

TEST(TestkitScratch, EachFolderIsNewEmptyAndGoesWithEverythingInIt) {
    fs::path kept;
    {
        // The slash in the tag must not make a subfolder: the parent is checked below to be the
        // temporary folder itself.
        const testkit::ScratchDir a, b("a tag/with a slash");
        EXPECT_NE(a.path, b.path);
        for (const testkit::ScratchDir* d : {&a, &b}) {
            EXPECT_TRUE(fs::is_directory(d->path)) << d->path;
            EXPECT_TRUE(fs::is_empty(d->path)) << d->path;
            EXPECT_EQ(d->path.parent_path(), fs::temp_directory_path()) << d->path;
        }
        EXPECT_NE(a.path.filename().string().find("TestkitScratch"), std::string::npos) << a.path;
        // The explicit length keeps the zero byte; without it the string would end at "a".
        const std::string bytes("a\0b\n", 4);
        EXPECT_EQ(read_file(a.write("f.txt", bytes)), bytes);
        fs::create_directories(a.path / "deep" / "er");
        std::ofstream(a.path / "deep" / "er" / "g") << "g";
        kept = a.path;
    }
    EXPECT_FALSE(fs::exists(kept));
}
