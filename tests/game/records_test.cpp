// The records: the stored list of the best endless runs (its text form, read defensively), the
// runs a game over adds to it, and the records screen behind the menu's ranking button, through
// the real scenes, the scenario driver and a file store across launches.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "endless_fixture.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "features/records/Records_Screen.h"
#include "features/records/run_records.h"
#include "game/sSettings.h"
#include "screens/UI_Controller.h"
#include "script_fixture.h"
#include "support/scratch.h"

using endless_test::Endless;
using nlohmann::json;
using rimshot::Records_Screen;
namespace records = rimshot::records;

namespace {

// Each non-empty output line must be a whole JSON document: json::parse throws on anything else,
// which fails the calling test. Scripts read this way may therefore print nothing but JSON.
std::vector<json> printed(const std::string& out) {
    std::vector<json> v;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) v.push_back(json::parse(line));
    return v;
}

// A run from the menu that ends at once after the given events (reported while the physics
// holds the ball), back to the menu when its game-over screen has come.
std::string run_of(const std::string& events) {
    // The events are pasted in as they stand, so they must end with a newline or the last one
    // would merge with "event ground". Physics stays paused from before the first event until the
    // ground event is in, so the ball's own flight cannot add to the score.
    return "until 5 menu_visible == true\n"
           "click btn_Play\n"
           "frames 2\n"
           "physics pause\n" +
           events +
           "event ground\n"
           "physics resume\n"
           "until 6 screen == \"over\"\n"
           "wait 1\n"
           "click btn_Replay\n"
           "until 3 screen == \"menu\"\n"
           "wait 1\n";
}

// The clock is fixed before any run is played, because the list test compares the stored day with
// 2027-03-05.
const char* kPlayer =
    "set Launch_Count int 1\n"
    "set tutorial_passed int 1\n"
    "clock set 2027-03-05T12:00:00\n";

// Three runs: 9 points with two perfect throws (the third and fourth throw in a row), 1 point,
// 4 points (line crossings, which make no combo).
std::string three_runs() {
    // The runs are played in the order 9, 1, 4, which is not the order of the list, so a list that
    // merely appended would show up in the tests.
    return run_of("event throw\nevent throw\nevent throw\nevent throw\n") + run_of("event cross\n") +
           run_of("event cross\nevent cross\nevent cross\nevent cross\n");
}

// The screen name is expected right after the click, but visibility only after the wait. The
// single print gives the one JSON document that the tests take from printed().
const char* kOpenRecords =
    "click btn_Leader\n"
    "expect screen == \"records\"\n"
    "wait 0.7\n"
    "expect records.visible == true\n"
    "print records\n";

// Reads the scores as the rows show them, which is text; the "runs" part of the same dump holds
// numbers. A row whose score were a number would make get throw.
std::vector<std::string> row_scores(const json& records) {
    std::vector<std::string> v;
    for (const json& r : records["rows"]) v.push_back(r["score"].get<std::string>());
    return v;
}

// Returns -1 when the field is not found, a value that can match neither the 0 of a hidden field
// nor the 1 of a shown one.
float field_scale(Endless& g) {
    const engine::Object* field = g.app->find(rimshot::sSettings::kContainerName);
    return field ? field->local_scale().x : -1;
}

// The parsed date is dereferenced unchecked, so callers must pass a real date in the "YYYY-MM-DD
// hh:mm:ss" form.
records::Run_Entry entry(int score, const char* date = "2027-01-02 03:04:05", int perfects = 0,
                         const char* ball = "skins.skin1") {
    return {score, *engine::try_parse_date_time(date), perfects, ball};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The stored list

TEST(RecordsList, KeepsTheTenBestAnEqualScoreBehindTheEarlierRun) {
    std::vector<records::Run_Entry> runs;
    // Eleven scores go into ten places. The 0 enters while there is still room; the final 2 then
    // goes in ahead of the 1 and pushes the 0 out, so every insert reports true.
    for (int score : {5, 9, 5, 0, 12, 7, 3, 3, 8, 1, 2})
        EXPECT_TRUE(records::insert(runs, entry(score, "2027-01-02 03:04:05", score % 4))) << score;
    std::vector<int> scores;
    for (const auto& r : runs) scores.push_back(r.score);
    EXPECT_EQ(scores, (std::vector<int>{12, 9, 8, 7, 5, 5, 3, 3, 2, 1}));
    // A run below the tenth does not enter; one equal to it neither (the earlier run stays).
    EXPECT_FALSE(records::insert(runs, entry(1, "2027-02-01 00:00:00")));
    EXPECT_FALSE(records::insert(runs, entry(0)));
    // The 4 goes behind the two 5s and ahead of the 3s, at index 6, and drops the 1 from the end.
    // That leaves 2 as the lowest score.
    EXPECT_TRUE(records::insert(runs, entry(4, "2027-02-01 00:00:00", 3, "skins.skin7")));
    // Stops the test on a wrong size, since the next lines index into the list.
    ASSERT_EQ(runs.size(), records::kKept);
    EXPECT_EQ(runs[6], entry(4, "2027-02-01 00:00:00", 3, "skins.skin7"));
    EXPECT_EQ(runs.back().score, 2);

    const std::string text = records::format(runs);
    const auto back = records::parse(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(*back, runs);
    // Pins the exact stored form: score, date, perfects and ball joined by ";", runs joined by
    // "|", with no separator at the end.
    EXPECT_EQ(records::format({entry(42, "2026-12-30 21:14:05", 14, "skins.skin6"), entry(7)}),
              "42;2026-12-30 21:14:05;14;skins.skin6|7;2027-01-02 03:04:05;0;skins.skin1");
}

TEST(RecordsList, ADamagedTextReadsAsNothing) {
    const std::string ok = "7;2027-01-02 03:04:05;1;skins.skin1";
    std::string eleven;
    // The separator goes before each run but the first, because a trailing "|" is a fault of its
    // own. Equal scores are in valid order, so only the count of eleven can make this text fail.
    for (int i = 0; i < 11; ++i) eleven += (i ? "|" : "") + ok;
    for (const std::string& text : {
             std::string("garbage"),
             std::string("7;2027-01-02 03:04:05;1"),                        // a field short
             std::string("7;2027-01-02 03:04:05;1;skins.skin1;x"),          // a field over
             std::string("-7;2027-01-02 03:04:05;1;skins.skin1"),           // a sign
             std::string("7;2027-02-30 03:04:05;1;skins.skin1"),            // no such day
             std::string("7;2027-01-02T03:04:05;1;skins.skin1"),            // another date form
             std::string("99999999999;2027-01-02 03:04:05;1;skins.skin1"),  // past the range
             std::string("7;2027-01-02 03:04:05;x;skins.skin1"),
             std::string("7;2027-01-02 03:04:05;1;skins skin1"),  // a blank in the id
             ok + "|",                                            // an empty run
             ok + "|8;2027-01-02 03:04:05;1;skins.skin1",         // out of order
             eleven,                                              // too many
         }) {
        EXPECT_FALSE(records::parse(text)) << text;
    }
    // An empty text is a valid list without runs, as opposed to the failed result that damaged
    // text gives.
    const auto empty = records::parse("");
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->empty());
    // The last ";" matters: it makes the fourth field present but empty, whereas the same text
    // without it is a field short and is refused.
    const auto one = records::parse("7;2027-01-02 03:04:05;1;");
    ASSERT_TRUE(one) << "a run whose ball was not known";
    EXPECT_EQ(one->front().ball, "");
}

// ---------------------------------------------------------------------------------------------
// The records screen

TEST(RecordsScreen, TheRankingButtonOpensItOverTheHiddenFieldAndItsOkGoesBack) {
    Endless g;
    g.open();
    const rimshot::UI_Controller& flow = *rimshot::UI_Controller::instance;
    Records_Screen& screen = *Records_Screen::instance;
    EXPECT_TRUE(screen.Is_Gone());
    ASSERT_TRUE(g.wait_for_button("btn_Leader", "menu"));
    ASSERT_TRUE(g.click("btn_Leader"));
    EXPECT_EQ(flow.Current_Screen(), "records");
    g.run_for(0.7f);
    EXPECT_FALSE(screen.Is_Gone());
    EXPECT_FALSE(flow.canvas_Main->is_active_and_enabled()) << "the menu has gone";
    // The field is hidden by its scale, not removed, so it can still be found while the records
    // are open.
    EXPECT_NEAR(field_scale(g), 0, 1e-4f) << "the play field is out of view";
    EXPECT_TRUE(screen.txt_noRecords->active_self()) << "a new player has no run yet";
    for (const auto& row : screen.rows) EXPECT_FALSE(row.root->active_self());

    ASSERT_TRUE(g.click("btn_OK_3"));
    // The flow and the field's scale are back before the closing time is run; the screen itself
    // counts as gone only after it.
    EXPECT_EQ(flow.Current_Screen(), "menu");
    EXPECT_NEAR(field_scale(g), 1, 1e-4f);
    g.run_for(0.8f);
    EXPECT_TRUE(screen.Is_Gone());
    EXPECT_TRUE(flow.canvas_Main->is_active_and_enabled());
    EXPECT_TRUE(g.wait_for_button("btn_Play", "menu")) << "the menu plays on";
}

TEST(RecordsScreen, ListsThePlayedRunsBestFirstWithTheirPerfectsDayAndBall) {
    const script_test::ScriptRun r = script_test::run_game_script(std::string(kPlayer) + three_runs() + kOpenRecords);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::vector<json> v = printed(r.out);
    ASSERT_EQ(v.size(), 1u);
    const json& rec = v[0];
    ASSERT_EQ(rec["runs"].size(), 3u) << rec;
    const int scores[] = {9, 4, 1}, perfects[] = {2, 0, 0};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec["runs"][i]["score"], scores[i]);
        EXPECT_EQ(rec["runs"][i]["perfects"], perfects[i]);
        EXPECT_EQ(rec["runs"][i]["ball"], "skins.skin1");
        // Only the first ten characters, the day, are compared, as the rest is the time of day.
        EXPECT_EQ(rec["runs"][i]["date"].get<std::string>().substr(0, 10), "2027-03-05");
        EXPECT_EQ(rec["rows"][i]["rank"], std::to_string(i + 1));
        EXPECT_EQ(rec["rows"][i]["perfects"], std::to_string(perfects[i]));
        EXPECT_EQ(rec["rows"][i]["date"], "2027-03-05");
        EXPECT_EQ(rec["rows"][i]["ball"], true) << "the ball's picture shows";
    }
    EXPECT_EQ(row_scores(rec), (std::vector<std::string>{"9", "4", "1"}));
    EXPECT_EQ(rec["empty_shown"], false);
    // The statistics as the game counted them.
    EXPECT_EQ(rec["stats"]["play_count"], "3");
    // All four throws come from the first run; the five line crossings of the other two do not
    // count as throws.
    EXPECT_EQ(rec["stats"]["throw_count"], "4");
    EXPECT_EQ(rec["stats"]["point_best"], "9");
    EXPECT_EQ(rec["stats"]["perfect_best"], "2");
}

TEST(RecordsScreen, TheRunsSurviveARelaunchWithAFileStore) {
    // One store file serves both launches, so the directory has to live until the second has
    // finished.
    const testkit::ScratchDir dir;
    const std::string store = dir.file("settings.db");
    const script_test::ScriptRun first = script_test::run_game_script(std::string(kPlayer) + three_runs(), store);
    ASSERT_EQ(first.code, 0) << first.err;
    // A later launch (a process of its own) plays one more run, between the others.
    const script_test::ScriptRun second = script_test::run_game_script(
        "set tutorial_passed int 1\n" + run_of("event throw\nevent cross\n") + "restart\nwait 1.5\n" + kOpenRecords,
        store);
    ASSERT_EQ(second.code, 0) << second.err;
    const std::vector<json> v = printed(second.out);
    ASSERT_EQ(v.size(), 1u) << second.out;
    // One throw and one crossing make 3 points, which sort between the 4 and the 1 of the first
    // launch. The play count likewise goes on from 3 to 4.
    EXPECT_EQ(row_scores(v[0]), (std::vector<std::string>{"9", "4", "3", "1"}));
    EXPECT_EQ(v[0]["stats"]["play_count"], "4");
}

TEST(RecordsScreen, ADamagedStoredListIsOneLogLineAndAnEmptyListThatTheNextRunReplaces) {
    struct Case {
        const char* what;
        void (*write)(engine::Store&);
    };
    // Two kinds of damage: text whose date cannot be parsed, and a value of the wrong type under
    // the key.
    const Case cases[] = {
        {"a bad text", [](engine::Store& s) { s.set_text(records::kBestKey, "12;yesterday;0;skins.skin1"); }},
        {"a number", [](engine::Store& s) { s.set_int(records::kBestKey, 12); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Endless g;
        // The bad value has to be in the store before the game opens, so that the launch itself
        // meets it.
        c.write(g.store);
        g.open();
        // Counts the log lines that mention the records. Each case has its own game, so the count
        // starts afresh.
        auto said = [&g] {
            int n = 0;
            for (const std::string& line : g.app->log().lines())
                if (line.find("records:") != std::string::npos) ++n;
            return n;
        };
        Records_Screen& screen = *Records_Screen::instance;
        EXPECT_TRUE(screen.Load_Runs().empty());
        // Opening the screen twice, after the direct load above, gives a repeated message several
        // chances to appear.
        for (int open = 0; open < 2; ++open) {
            ASSERT_TRUE(g.wait_for_button("btn_Leader", "menu"));
            ASSERT_TRUE(g.click("btn_Leader"));
            g.run_for(0.7f);
            EXPECT_TRUE(screen.txt_noRecords->active_self());
            for (const auto& row : screen.rows) EXPECT_FALSE(row.root->active_self());
            ASSERT_TRUE(g.click("btn_OK_3"));
            g.run_for(0.8f);
        }
        EXPECT_EQ(said(), 1) << "one line for the damaged value, however often it is read";

        g.play();
        g.gc().Add_Score(5);
        g.gc().End_Game();
        const auto runs = screen.Load_Runs();
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_EQ(runs[0].score, 5);
        // Ending the run has overwritten the damaged value with text that parses, also where a
        // number was stored before.
        EXPECT_TRUE(records::parse(g.store.get_text(records::kBestKey)));
        EXPECT_EQ(said(), 1);
    }
}
