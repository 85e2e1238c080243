// The settings store: the same behaviour from the memory store and the file store, and the
// file store's promises (survives reopen and a killed writer, a batch lands whole or not at
// all, keeps damaged files aside, refuses places it cannot write or that are no file, one
// open store per file).
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "engine/store/memory_store.h"
#include "engine/store/sqlite_store.h"
#include "engine/store/store.h"
#include "support/scratch.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using engine::MemoryStore;
using engine::SqliteStore;
using engine::Store;
using engine::StoreEntry;
using engine::StoreType;

using TempDir = testkit::ScratchDir;

void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::unique_ptr<SqliteStore> open_ok(const std::string& path) {
    std::string message;
    auto s = SqliteStore::open(path, message);
    EXPECT_TRUE(s) << message;
    EXPECT_EQ(message, "");
    return s;
}

// ---- the same interface over every store ----

struct MemoryMaker {
    static std::unique_ptr<Store> make(const TempDir&) { return std::make_unique<MemoryStore>(); }
};
struct SqliteMemoryMaker {
    static std::unique_ptr<Store> make(const TempDir&) { return open_ok(":memory:"); }
};
struct SqliteFileMaker {
    static std::unique_ptr<Store> make(const TempDir& dir) { return open_ok(dir.file("settings.db")); }
};

template <class Maker>
class StoreInterface : public ::testing::Test {
protected:
    TempDir dir;
    std::unique_ptr<Store> store = Maker::make(dir);
};

using Makers = ::testing::Types<MemoryMaker, SqliteMemoryMaker, SqliteFileMaker>;
TYPED_TEST_SUITE(StoreInterface, Makers);

TYPED_TEST(StoreInterface, MissingKeysReadNeutral) {
    Store& s = *this->store;
    EXPECT_EQ(s.get_int("nope"), 0);
    EXPECT_EQ(s.get_float("nope"), 0.f);
    EXPECT_EQ(s.get_text("nope"), "");
    EXPECT_FALSE(s.has_key("nope"));
    EXPECT_FALSE(s.remove("nope"));
    EXPECT_TRUE(s.keys().empty());
    EXPECT_TRUE(s.ok());
}

TYPED_TEST(StoreInterface, TypedRoundTripWithListingRemoveAndClear) {
    Store& s = *this->store;
    EXPECT_TRUE(s.set_int("best", 1234));
    EXPECT_TRUE(s.set_float("volume", 0.75f));
    EXPECT_TRUE(s.set_text("skin", "ball_red"));
    EXPECT_TRUE(s.set_int("best", 1500));  // overwrite

    EXPECT_EQ(s.get_int("best"), 1500);
    EXPECT_EQ(s.get_float("volume"), 0.75f);
    EXPECT_EQ(s.get_text("skin"), "ball_red");
    EXPECT_TRUE(s.has_key("best") && s.has_key("volume") && s.has_key("skin"));

    auto keys = s.keys();
    ASSERT_EQ(keys.size(), 3u);
    EXPECT_EQ(keys[0].key, "best");
    EXPECT_EQ(keys[0].type, StoreType::Int);
    EXPECT_EQ(keys[0].int_value, 1500);
    EXPECT_EQ(keys[1].key, "skin");
    EXPECT_EQ(keys[1].type, StoreType::Text);
    EXPECT_EQ(keys[1].text_value, "ball_red");
    EXPECT_EQ(keys[2].key, "volume");
    EXPECT_EQ(keys[2].type, StoreType::Float);
    EXPECT_EQ(keys[2].float_value, 0.75);

    EXPECT_TRUE(s.remove("skin"));
    EXPECT_FALSE(s.has_key("skin"));
    EXPECT_EQ(s.get_text("skin"), "");
    EXPECT_EQ(s.keys().size(), 2u);

    EXPECT_TRUE(s.clear());
    EXPECT_TRUE(s.keys().empty());
    EXPECT_FALSE(s.has_key("best"));
    EXPECT_TRUE(s.sync());
    EXPECT_TRUE(s.ok()) << s.error();
}

TYPED_TEST(StoreInterface, ReadingAnotherTypeFollowsTheRules) {
    Store& s = *this->store;
    s.set_int("i", -7);
    s.set_float("f", 2.75f);
    s.set_float("fneg", -2.75f);
    s.set_float("fhuge", 3e9f);
    s.set_float("ftiny", -3e9f);
    s.set_text("t", "12");

    struct Case {
        const char* key;
        int as_int;
        float as_float;
        const char* as_text;
    };
    const Case cases[] = {
        {"i", -7, -7.f, ""},          {"f", 2, 2.75f, ""},           {"fneg", -2, -2.75f, ""},
        {"fhuge", INT_MAX, 3e9f, ""}, {"ftiny", INT_MIN, -3e9f, ""}, {"t", 0, 0.f, "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.get_int(c.key), c.as_int);
        EXPECT_EQ(s.get_float(c.key), c.as_float);
        EXPECT_EQ(s.get_text(c.key), c.as_text);
    }

    // Writing with another type replaces the type too.
    s.set_text("i", "now text");
    EXPECT_EQ(s.get_int("i"), 0);
    EXPECT_EQ(s.get_text("i"), "now text");
    for (const StoreEntry& e : s.keys())
        if (e.key == "i") { EXPECT_EQ(e.type, StoreType::Text); }
}

TYPED_TEST(StoreInterface, FloatsReadBackExactlyAndListAsWritten) {
    Store& s = *this->store;
    struct Case {
        float in;
        float out;
        double listed;
    };
    const Case cases[] = {
        {0.7f, 0.7f, 0.7},
        {0.1f, 0.1f, 0.1},
        {-1e-7f, -1e-7f, -1e-7},
        {16777216.f, 16777216.f, 16777216.0},
        {FLT_MAX, FLT_MAX, 3.4028235e38},
        {FLT_MIN, FLT_MIN, 1.1754944e-38},
        {NAN, 0.f, 0.0},  // neither the file nor a JSON number can hold a NaN
        {INFINITY, FLT_MAX, 3.4028235e38},
        {-INFINITY, -FLT_MAX, -3.4028235e38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        s.set_float("f", c.in);
        EXPECT_EQ(s.get_float("f"), c.out);
        EXPECT_EQ(s.keys().front().float_value, c.listed);
    }
}

TYPED_TEST(StoreInterface, KeysAndTextsAreDataNotSyntax) {
    Store& s = *this->store;
    const std::string odd[] = {
        "",
        "it's",
        "a'); DROP TABLE settings; --",
        "\"quoted\"",
        "ключ — 鍵 🎯",
        std::string("nul\0inside", 10),
        std::string(2000, 'k'),
    };
    for (const std::string& k : odd) EXPECT_TRUE(s.set_text(k, k + "|value"));
    for (const std::string& k : odd) {
        EXPECT_TRUE(s.has_key(k));
        EXPECT_EQ(s.get_text(k), k + "|value");
    }
    EXPECT_EQ(s.keys().size(), std::size(odd));
    EXPECT_TRUE(s.set_text("empty", ""));
    EXPECT_TRUE(s.has_key("empty"));
    EXPECT_EQ(s.get_text("empty"), "");
    EXPECT_TRUE(s.ok()) << s.error();
}

TYPED_TEST(StoreInterface, BatchCommitsTogetherOrDropsBackToBefore) {
    Store& s = *this->store;
    s.set_int("kept", 1);
    s.set_text("gone", "x");

    // Reads inside a batch see its changes; dropping it puts back what was there before.
    ASSERT_TRUE(s.begin_batch());
    EXPECT_TRUE(s.in_batch());
    EXPECT_FALSE(s.begin_batch());  // batches do not nest
    EXPECT_TRUE(s.set_int("kept", 2));
    EXPECT_TRUE(s.set_float("new", 0.5f));
    EXPECT_TRUE(s.remove("gone"));
    EXPECT_EQ(s.get_int("kept"), 2);
    EXPECT_EQ(s.get_float("new"), 0.5f);
    EXPECT_FALSE(s.has_key("gone"));
    s.drop_batch();
    EXPECT_FALSE(s.in_batch());
    EXPECT_EQ(s.get_int("kept"), 1);
    EXPECT_EQ(s.get_text("gone"), "x");
    EXPECT_FALSE(s.has_key("new"));

    // A clear, a type change and new keys in one batch: the commit gives exactly the result.
    ASSERT_TRUE(s.begin_batch());
    EXPECT_TRUE(s.clear());
    EXPECT_TRUE(s.set_text("kept", "three"));
    EXPECT_TRUE(s.set_int("added", 4));
    EXPECT_TRUE(s.commit_batch());
    EXPECT_FALSE(s.in_batch());
    auto keys = s.keys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0].key, "added");
    EXPECT_EQ(keys[1].key, "kept");
    EXPECT_EQ(keys[1].type, StoreType::Text);

    // A sync commits an open batch.
    ASSERT_TRUE(s.begin_batch());
    s.set_int("synced", 1);
    EXPECT_TRUE(s.sync());
    EXPECT_FALSE(s.in_batch());
    s.drop_batch();  // nothing open: nothing to drop
    EXPECT_EQ(s.get_int("synced"), 1);
    EXPECT_TRUE(s.commit_batch());  // nothing open: nothing to do
    EXPECT_TRUE(s.ok()) << s.error();
}

// ---- the file store ----

TEST(StoreSqlite, TypedValuesSurviveReopen) {
    TempDir dir;
    const std::string path = dir.file("nested/folder/settings.db");  // missing folders are made
    {
        auto s = open_ok(path);
        ASSERT_TRUE(s);
        s->set_int("best", 98765);
        s->set_int("neg", INT_MIN);
        s->set_float("music", 0.3f);
        s->set_text("name", "Läufer \"1\"");
        s->set_text("gone", "x");
        s->set_text("empty", "");
        EXPECT_TRUE(s->remove("gone"));
        s->set_float("best_time", 12.5f);
        EXPECT_TRUE(s->ok()) << s->error();
    }
    auto s = open_ok(path);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->get_int("best"), 98765);
    EXPECT_EQ(s->get_int("neg"), INT_MIN);
    EXPECT_EQ(s->get_float("music"), 0.3f);
    EXPECT_EQ(s->get_text("name"), "Läufer \"1\"");
    EXPECT_FALSE(s->has_key("gone"));
    EXPECT_TRUE(s->has_key("empty"));
    auto keys = s->keys();
    ASSERT_EQ(keys.size(), 6u);
    const std::pair<const char*, StoreType> expected[] = {{"best", StoreType::Int},   {"best_time", StoreType::Float},
                                                          {"empty", StoreType::Text}, {"music", StoreType::Float},
                                                          {"name", StoreType::Text},  {"neg", StoreType::Int}};
    for (size_t i = 0; i < keys.size(); ++i) {
        EXPECT_EQ(keys[i].key, expected[i].first);
        EXPECT_EQ(keys[i].type, expected[i].second) << keys[i].key;
    }
    EXPECT_EQ(keys[3].float_value, 0.3);
}

TEST(StoreSqlite, WritesLandInTheJournalAndSyncMovesThemIntoTheFile) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    auto s = open_ok(path);
    ASSERT_TRUE(s);
    s->set_int("coins", 42);
    EXPECT_TRUE(fs::exists(path + "-wal"));

    // The database file alone does not have the write yet...
    fs::copy_file(path, dir.file("before.db"));
    EXPECT_FALSE(open_ok(dir.file("before.db"))->has_key("coins"));

    // ...and has it after a sync.
    ASSERT_TRUE(s->sync()) << s->error();
    fs::copy_file(path, dir.file("after.db"));
    EXPECT_EQ(open_ok(dir.file("after.db"))->get_int("coins"), 42);
}

// Each numbered write: a new key of a rotating type, plus the shared "last" key updated.
bool write_numbered(Store& s, int i) {
    const std::string key = "k" + std::to_string(i);
    bool ok = false;
    switch (i % 3) {
        case 0: ok = s.set_int(key, i * 31); break;
        case 1: ok = s.set_float(key, static_cast<float>(i) + 0.5f); break;
        default: ok = s.set_text(key, "value " + std::to_string(i)); break;
    }
    return ok && s.set_int("last", i);
}

// Forks a child that opens the store at `path` and runs `body` with it (nullptr when it could
// not be opened) and the write end of a pipe; the parent keeps the read end in fds[0].
// Returns the child's pid, or -1.
template <class Body>
pid_t store_child(const std::string& path, int fds[2], Body body) {
    if (pipe(fds) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        std::string message;
        auto s = SqliteStore::open(path, message);
        body(s.get(), fds[1]);
        _exit(0);
    }
    close(fds[1]);
    return pid;
}

TEST(StoreSqlite, KilledWriterLosesNoCommittedWrite) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    int fds[2];
    const pid_t pid = store_child(path, fds, [](SqliteStore* s, int out) {
        if (!s) _exit(3);
        for (int i = 0; i < 10000000; ++i) {
            if (!write_numbered(*s, i)) _exit(4);
            if (write(out, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(5);
        }
        _exit(0);
    });
    ASSERT_GE(pid, 0);

    auto read_index = [&](int& out) {
        size_t got = 0;
        char* p = reinterpret_cast<char*>(&out);
        while (got < sizeof out) {
            ssize_t n = read(fds[0], p + got, sizeof out - got);
            if (n <= 0) return false;
            got += static_cast<size_t>(n);
        }
        return true;
    };
    int last = -1, index = 0;
    while (last < 700 && read_index(index)) last = index;
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    while (read_index(index)) last = index;  // reports already in the pipe count too
    close(fds[0]);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended by itself: " << status;
    ASSERT_GE(last, 700);
    EXPECT_TRUE(fs::exists(path + "-wal"));  // the kill left the journal to be recovered

    auto s = open_ok(path);
    ASSERT_TRUE(s);
    EXPECT_GE(s->get_int("last"), last);
    int missing = 0;
    for (int i = 0; i <= last; ++i) {
        const std::string key = "k" + std::to_string(i);
        switch (i % 3) {
            case 0: missing += s->get_int(key) != i * 31; break;
            case 1: missing += s->get_float(key) != static_cast<float>(i) + 0.5f; break;
            default: missing += s->get_text(key) != "value " + std::to_string(i); break;
        }
    }
    EXPECT_EQ(missing, 0);
    // At most the one write in flight at the kill went in beyond the last report.
    const size_t n = s->keys().size();
    EXPECT_TRUE(n == static_cast<size_t>(last) + 2 || n == static_cast<size_t>(last) + 3) << n;
}

// A batch reaches the file in one piece: a process that ends without committing it (as a
// killed one does) leaves the file as it was; one that ends right after the commit has it all.
TEST(StoreSqlite, ABatchLandsWholeOrNotAtAll) {
    for (bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "not committed");
        TempDir dir;
        const std::string path = dir.file("settings.db");
        {
            auto s = open_ok(path);
            s->set_int("before", 1);
            s->set_int("changed", 1);
            s->set_text("removed", "x");
        }
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            std::string message;
            auto s = SqliteStore::open(path, message);
            if (!s || !s->begin_batch()) _exit(3);
            for (int i = 0; i < 300; ++i) s->set_int("k" + std::to_string(i), i);
            s->set_int("changed", 2);
            s->remove("removed");
            if (commit && !s->commit_batch()) _exit(4);
            _exit(0);  // no destructor, no sync: the process just ends
        }
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;

        auto s = open_ok(path);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->get_int("before"), 1);
        EXPECT_EQ(s->get_int("changed"), commit ? 2 : 1);
        EXPECT_EQ(s->has_key("removed"), !commit);
        EXPECT_EQ(s->keys().size(), commit ? 302u : 3u);
        if (commit) { EXPECT_EQ(s->get_int("k299"), 299); }
    }
}

// A commit the file refuses is a store failure like a refused write: one line, the values
// still read back for the session, and the file keeps what it had before the batch.
TEST(StoreSqlite, ARefusedCommitIsReportedAndTheFileKeepsItsState) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    auto s = open_ok(path);
    ASSERT_TRUE(s);
    ASSERT_TRUE(s->set_int("before", 1));

    // Another connection (not a store: those are refused) holds the database's write lock.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);

    ASSERT_TRUE(s->begin_batch());
    s->set_int("in_batch", 2);
    EXPECT_FALSE(s->commit_batch());
    EXPECT_FALSE(s->in_batch());
    EXPECT_FALSE(s->ok());
    EXPECT_NE(s->error().find(path), std::string::npos) << s->error();
    EXPECT_EQ(s->error().find('\n'), std::string::npos) << s->error();
    EXPECT_EQ(s->get_int("in_batch"), 2);

    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    s.reset();
    auto again = open_ok(path);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->get_int("before"), 1);
    EXPECT_FALSE(again->has_key("in_batch"));
}

// A change the disk refused (full) is not lost: it waits and goes to the file with the next
// write that succeeds (or the next sync), and a sync while it still waits says so.
TEST(StoreSqlite, AChangeTheFullDiskRefusedWaitsAndGoesWithTheNextWriteThatSucceeds) {
    struct Case {
        const char* name;
        std::function<void(SqliteStore&)> refused;  // done while the disk is full
        std::function<void(SqliteStore&)> next;     // the next change, once there is room
        std::map<std::string, int> want;            // the file's ints after reopening
    };
    const Case cases[] = {
        {"a write",
         [](SqliteStore& s) { EXPECT_FALSE(s.set_int("score", 7)); },
         [](SqliteStore& s) { EXPECT_TRUE(s.set_int("other", 1)); },
         {{"kept", 1}, {"score", 7}, {"other", 1}}},
        {"a write of a key written again later",
         [](SqliteStore& s) { EXPECT_FALSE(s.set_int("score", 7)); },
         [](SqliteStore& s) { EXPECT_TRUE(s.set_int("score", 8)); },
         {{"kept", 1}, {"score", 8}}},
        {"a removal",
         [](SqliteStore& s) { s.remove("kept"); },
         [](SqliteStore& s) { EXPECT_TRUE(s.set_int("other", 1)); },
         {{"other", 1}}},
        {"a batch",
         [](SqliteStore& s) {
             ASSERT_TRUE(s.begin_batch());
             s.set_int("a", 1);
             s.set_int("b", 2);
             EXPECT_FALSE(s.commit_batch());
         },
         [](SqliteStore& s) { EXPECT_TRUE(s.set_int("c", 3)); },
         {{"kept", 1}, {"a", 1}, {"b", 2}, {"c", 3}}},
        {"a write, then a batch that succeeds",
         [](SqliteStore& s) { EXPECT_FALSE(s.set_int("score", 7)); },
         [](SqliteStore& s) {
             ASSERT_TRUE(s.begin_batch());
             s.set_int("b", 2);
             EXPECT_TRUE(s.commit_batch());
         },
         {{"kept", 1}, {"score", 7}, {"b", 2}}},
        {"a write, then only the sync",
         [](SqliteStore& s) { EXPECT_FALSE(s.set_int("score", 7)); },
         [](SqliteStore& s) { EXPECT_TRUE(s.sync()) << s.error(); },
         {{"kept", 1}, {"score", 7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        {
            auto s = open_ok(path);
            ASSERT_TRUE(s);
            ASSERT_TRUE(s->set_int("kept", 1));
            s->refuse_writes_for_tests(true);
            c.refused(*s);
            EXPECT_GT(s->pending(), 0u);
            EXPECT_FALSE(s->ok());
            EXPECT_NE(s->error().find("full"), std::string::npos) << s->error();
            EXPECT_FALSE(s->sync()) << "a sync with changes still waiting reported success";
            EXPECT_NE(s->error().find("still wait to be written"), std::string::npos) << s->error();
            s->refuse_writes_for_tests(false);
            c.next(*s);
            EXPECT_EQ(s->pending(), 0u);
            EXPECT_TRUE(s->sync()) << s->error();
        }
        auto again = open_ok(path);
        ASSERT_TRUE(again);
        std::map<std::string, int> have;
        for (const engine::StoreEntry& e : again->keys()) have[e.key] = e.as_int();
        EXPECT_EQ(have, c.want);
    }
}

// A damaged file is never overwritten: it is renamed aside with its journal and a fresh store
// takes its place.
TEST(StoreSqlite, DamagedFileIsKeptAsideAndAFreshStoreOpens) {
    // A real store file to damage in several ways.
    auto make_store_file = [](const std::string& path) {
        auto s = open_ok(path);
        for (int i = 0; i < 200; ++i) s->set_text("key" + std::to_string(i), std::string(100, 'a' + i % 26));
    };
    auto replace_all = [](std::string bytes, const std::string& from, const std::string& to) {
        for (size_t p = bytes.find(from); p != std::string::npos; p = bytes.find(from, p + to.size()))
            bytes.replace(p, from.size(), to);
        return bytes;
    };
    struct Case {
        const char* name;
        std::function<std::string(std::string)> damage;  // from a sound file's bytes
        bool with_journal;                               // add a -wal beside it
    };
    const Case cases[] = {
        {"garbage",
         [](std::string) {
             return std::string("this is not a settings file at all\n", 35) + std::string(5000, '\x7f');
         },
         true},
        {"corrupt page",
         [](std::string b) {
             for (size_t i = 4096 * 2; i < 4096 * 3 && i < b.size(); ++i) b[i] = static_cast<char>(i * 7);
             return b;
         },
         false},
        {"unknown layout version", [](std::string b) { return b.replace(63, 1, 1, char{9}); }, false},
        // A write version SQLite does not write: the file opens, but refuses every write.
        {"write version 3", [](std::string b) { return b.replace(18, 1, 1, char{3}); }, false},
        {"write version 6", [](std::string b) { return b.replace(18, 1, 1, char{6}); }, true},
        {"write version 255", [](std::string b) { return b.replace(18, 1, 1, char(255)); }, false},
        {"no settings table", [&](std::string b) { return replace_all(b, "settings", "settingz"); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("settings.db");
        make_store_file(dir.file("sound.db"));
        const std::string bytes = c.damage(read_file(dir.file("sound.db")));
        write_bytes(path, bytes);
        const std::string journal = "journal bytes that are not a journal";
        if (c.with_journal) write_bytes(path + "-wal", journal);

        std::string message;
        auto s = SqliteStore::open(path, message);
        ASSERT_TRUE(s) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_NE(message.find("damaged"), std::string::npos) << message;

        std::vector<std::string> aside;
        for (const auto& e : fs::directory_iterator(dir.path.string()))
            if (std::regex_match(e.path().filename().string(), std::regex(R"(settings\.db\.damaged-\d{8}-\d{6})")))
                aside.push_back(e.path().string());
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(message.find(aside[0]), std::string::npos) << message;
        EXPECT_EQ(read_file(aside[0]), bytes);
        if (c.with_journal) { EXPECT_EQ(read_file(aside[0] + "-wal"), journal); }

        EXPECT_TRUE(s->keys().empty());
        EXPECT_TRUE(s->set_int("fresh", 1));
        s.reset();
        EXPECT_EQ(open_ok(path)->get_int("fresh"), 1);
        EXPECT_EQ(read_file(aside[0]), bytes);
    }
}

TEST(StoreSqlite, DamageTwiceInOneSecondKeepsBothCopies) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    std::string message;
    write_bytes(path, std::string(3000, 'x'));
    ASSERT_TRUE(SqliteStore::open(path, message));
    write_bytes(path, std::string(3000, 'y'));
    ASSERT_TRUE(SqliteStore::open(path, message));
    std::vector<std::string> contents;
    for (const auto& e : fs::directory_iterator(dir.path.string()))
        if (e.path().filename().string().rfind("settings.db.damaged-", 0) == 0 &&
            e.path().filename().string().find("-wal") == std::string::npos &&
            e.path().filename().string().find("-shm") == std::string::npos)
            contents.push_back(read_file(e.path().string()));
    ASSERT_EQ(contents.size(), 2u);
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents[0], std::string(3000, 'x'));
    EXPECT_EQ(contents[1], std::string(3000, 'y'));
}

TEST(StoreSqlite, EmptyFileIsAnEmptyStoreNotDamage) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    write_bytes(path, "");
    auto s = open_ok(path);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->set_int("a", 1));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path.string()), fs::directory_iterator()),
              3);  // db, -wal, -shm: the lock is on the file itself
}

TEST(StoreSqlite, UnusableLocationGivesNoStoreAndOneLine) {
    TempDir dir;
    write_bytes(dir.file("plain_file"), "keep me");
    fs::create_directory(dir.file("a_folder"));
    const std::string cases[] = {
        dir.file("plain_file/settings.db"),  // the folder would have to be a file
        dir.file("plain_file/deeper/settings.db"),
        dir.file("a_folder"),  // the store would have to be a folder
    };
    for (const std::string& path : cases) {
        SCOPED_TRACE(path);
        std::string message;
        auto s = SqliteStore::open(path, message);
        EXPECT_FALSE(s);
        EXPECT_NE(message.find(path), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_EQ(read_file(dir.file("plain_file")), "keep me");
    EXPECT_TRUE(fs::is_directory(dir.file("a_folder")));

    std::string message;
    EXPECT_FALSE(SqliteStore::open("", message));
    EXPECT_FALSE(message.empty());
}

// Everything under `root`, as relative names (to see that nothing was created or renamed).
std::set<std::string> listing(const std::string& root) {
    std::set<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root)) names.insert(fs::relative(e.path(), root).string());
    return names;
}

// Only a regular file (or nothing yet) can be the store: a device, a pipe, a folder or a name
// that ends as a folder is refused with one line before anything is opened (a pipe would hang
// the open, a device would be written), created or renamed. A link is judged by where it leads.
TEST(StoreSqlite, OnlyARegularFileOrNothingCanBeTheStore) {
    TempDir dir;
    fs::create_directory(dir.file("folder"));
    ASSERT_EQ(mkfifo(dir.file("pipe").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.file("journal.db-wal").c_str(), 0600), 0);
    fs::create_symlink(dir.file("pipe"), dir.file("link_to_pipe"));
    struct Case {
        std::string path;
        const char* says;
    };
    const Case cases[] = {
        {"/dev/null", "device"},
        {dir.file("pipe"), "pipe"},
        {dir.file("link_to_pipe"), "pipe"},
        {dir.file("journal.db"), "pipe"},  // absent, but its journal's name is taken by a pipe
        {dir.file("folder"), "folder"},
        {dir.file("folder") + "/", "folder"},
        {dir.file("folder/."), "folder"},
        {dir.file("not_yet") + "/", "folder"},  // would have been made as a folder
    };
    const std::set<std::string> before = listing(dir.path.string());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        std::string message;
        bool in_use = true;
        EXPECT_FALSE(SqliteStore::open(c.path, message, &in_use));
        EXPECT_FALSE(in_use);
        EXPECT_NE(message.find(c.path), std::string::npos) << message;
        EXPECT_NE(message.find(c.says), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    }
    EXPECT_EQ(listing(dir.path.string()), before);
    struct stat st {};
    ASSERT_EQ(stat("/dev/null", &st), 0);
    EXPECT_TRUE(S_ISCHR(st.st_mode));
    for (const char* beside : {"/dev/null-wal", "/dev/null-shm", "/dev/null.lock"})
        EXPECT_FALSE(fs::exists(beside)) << beside;
}

// One open store per file: a second open, by the same path, through a link or from another
// process, is refused as in use (nothing read or judged) until the first closes or its process
// ends, even by a kill. A link to a regular file is a store like the file itself.
TEST(StoreSqlite, OneOpenStorePerFileUntilItClosesOrItsProcessDies) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    const std::string link = dir.file("link.db");
    fs::create_symlink(path, link);
    auto refused = [](const std::string& p) {
        std::string message;
        bool in_use = false;
        const bool opened = SqliteStore::open(p, message, &in_use) != nullptr;
        EXPECT_FALSE(opened) << p;
        EXPECT_TRUE(in_use) << message;
        EXPECT_NE(message.find(p), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    };
    {
        auto first = open_ok(link);
        ASSERT_TRUE(first);
        ASSERT_TRUE(first->set_int("a", 1));
        refused(path);
        refused(link);
        EXPECT_TRUE(first->set_int("a", 2));
        EXPECT_TRUE(first->ok()) << first->error();
    }
    EXPECT_EQ(open_ok(path)->get_int("a"), 2);  // the link led to the file itself

    int fds[2];
    const pid_t pid = store_child(path, fds, [](SqliteStore* s, int out) {
        const char ready = s ? 1 : 0;
        if (write(out, &ready, 1) != 1) _exit(5);
        for (;;) pause();
    });
    ASSERT_GE(pid, 0);
    char ready = 0;
    ASSERT_EQ(read(fds[0], &ready, 1), 1);
    close(fds[0]);
    EXPECT_EQ(ready, 1);
    refused(path);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    auto after = open_ok(path);
    ASSERT_TRUE(after);
    EXPECT_EQ(after->get_int("a"), 2);
}

// The lock belongs to the file, not to a name of it: a hard link, a symbolic link and a
// roundabout path to one database are each refused while a store is open on any other of them.
TEST(StoreSqlite, EveryNameOfOneStoreFileSharesItsLock) {
    TempDir dir;
    const std::string path = dir.file("settings.db");
    { ASSERT_TRUE(open_ok(path)->set_int("a", 1)); }
    fs::create_directory(dir.file("elsewhere"));
    const std::string hard = dir.file("elsewhere/hard.db");
    fs::create_hard_link(path, hard);
    const std::string soft = dir.file("soft.db");
    fs::create_symlink(path, soft);
    const std::string roundabout = dir.file("elsewhere/../settings.db");
    const std::vector<std::string> names = {path, hard, soft, roundabout};
    for (const std::string& first : names) {
        SCOPED_TRACE("open as " + first);
        auto held = open_ok(first);
        ASSERT_TRUE(held);
        for (const std::string& other : names) {
            SCOPED_TRACE("then " + other);
            std::string message;
            bool in_use = false;
            EXPECT_FALSE(SqliteStore::open(other, message, &in_use));
            EXPECT_TRUE(in_use) << message;
            EXPECT_NE(message.find(other + " is in use by another process"), std::string::npos) << message;
        }
        EXPECT_TRUE(held->set_int("a", held->get_int("a") + 1));
    }
    EXPECT_EQ(open_ok(hard)->get_int("a"), 5) << "one file under every name";
}

TEST(StoreSqlite, ReadOnlyFileIsRefusedNotReplaced) {
    if (geteuid() == 0) GTEST_SKIP() << "file permissions do not bind the superuser";
    TempDir dir;
    const std::string path = dir.file("settings.db");
    { open_ok(path)->set_int("a", 1); }
    const std::string bytes = read_file(path);
    fs::permissions(path, fs::perms::owner_read);
    std::string message;
    EXPECT_FALSE(SqliteStore::open(path, message));
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_EQ(read_file(path), bytes);
    fs::permissions(path, fs::perms::owner_all);
}

TEST(StoreSqlite, DefaultPathIsInTheUsersDataFolder) {
    TempDir dir;
    // SDL puts the folder under XDG_DATA_HOME; point it at the temporary folder.
    const char* old = getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", dir.path.string().c_str(), 1);
    std::string error;
    const std::string path = engine::default_store_path(&error);
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(error, "");
    EXPECT_EQ(path, dir.file("Rimshot/Rimshot/settings.db"));
}

}  // namespace
