// The rewards through the real main scene and the frame loop: the second-chance offer at the
// end of a run close to the best, its countdown, skip and continue with every video answer;
// the hub's two lists; its first-run keys and the launch's look at the rating day; the rating
// prompt's stars, OK and close; its offer on the way back to the menu and its one-day timer;
// the privacy button and the checked links.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/sSettings.h"
#include "modes/endless/Game_Controller.h"
#include "game/playfield/Score_Trigger.h"
#include "endless_fixture.h"
#include "engine/audio/audio.h"
#include "engine/platform/clock.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "features/progression/Challange_System.h"
#include "game/Monetization_System.h"
#include "features/rewards/PopUp_Privacy.h"
#include "features/rewards/PopUp_Rate.h"
#include "features/rewards/PopUp_SecondChance.h"
#include "game/scene_context.h"
#include "screens/UI_Controller.h"

using endless_test::Endless;
using rimshot::Monetization_System;
using rimshot::UI_Controller;
namespace keys = rimshot::keys;

namespace {

constexpr const char* kGamePage = "https://apps.example.com/store/apps/details?id=com.example.rimshot";
constexpr const char* kMakerPage = "https://apps.example.com/store/apps/dev?id=1234";

UI_Controller& flow() { return *UI_Controller::instance; }
Monetization_System& hub() { return *Monetization_System::instance; }
rimshot::PopUp_SecondChance& offer() { return static_cast<rimshot::PopUp_SecondChance&>(*flow().pp_SecondChance); }
rimshot::PopUp_Rate& prompt() { return static_cast<rimshot::PopUp_Rate&>(*flow().pp_Rate); }
engine::Platform& platform(Endless& g) { return g.app->module<engine::Platform>(); }
engine::VideoService& videos(Endless& g) { return platform(g).video(); }

std::vector<std::string> urls(Endless& g) {
    auto* rec = dynamic_cast<engine::RecordingUrlOpener*>(&platform(g).urls());
    return rec ? rec->opened() : std::vector<std::string>{};
}

// The popups open on the layer, bottom first, as the driver lists them.
std::vector<std::string> open_popups(Endless& g) {
    (void)g;
    std::vector<std::string> out;
    const engine::Canvas* layer = flow().canvas_PopUps.get();
    if (!layer || !layer->is_active_and_enabled()) return out;
    if (engine::Object* content = layer->object().find_child("content"))
        for (engine::Object* p : content->children())
            if (p->active_self()) out.push_back(p->name());
    return out;
}

// What the player hears and what the run does, counted from the moment of the call.
struct Watch {
    std::shared_ptr<int> clicks = std::make_shared<int>(0);
    std::shared_ptr<int> game_overs = std::make_shared<int>(0);
};
Watch watch(Endless& g) {
    Watch w;
    g.app->module<engine::AudioSystem>().on_started.add([c = w.clicks](const engine::AudioSource& s) {
        if (s.clip() && s.clip()->name() == "click") ++*c;
    });
    // Every game over hands the run's final score to the statistics.
    g.stats().OnEndScoreUpdate.add([n = w.game_overs](int32_t) { ++*n; });
    return w;
}

// Launches with the links as a build would configure them (checked on the first frame) and
// runs until the menu takes presses.
void open_with(Endless& g, const std::string& game_page = "", const std::string& maker_page = "") {
    g.launch();
    hub().url_GamePage = game_page;
    hub().url_MakerPage = maker_page;
    g.frames(1);
    ASSERT_TRUE(g.wait_for_button("btn_Play", "menu"));
}

// A run that ends at `score` against a best of `best`.
void end_run(Endless& g, int best, int score) {
    g.store.set_int(keys::kBest, best);
    open_with(g);
    g.calm();
    g.start(true);
    g.cross(score);
    g.land(*g.gc().ball);
    ASSERT_TRUE(g.gc().session_end);
}

// Runs until the screen flow shows `screen`; the game seconds it took.
float seconds_until_screen(Endless& g, const std::string& screen, float limit = 5) {
    const double t0 = g.app->time().game;
    while (g.screen() != screen && g.app->time().game - t0 < limit) g.frames(1);
    return float(g.app->time().game - t0);
}

// Plays a run to the game-over screen and waits for its rating button.
void to_over(Endless& g) {
    g.calm();
    g.start(true);
    g.land(*g.gc().ball);
    ASSERT_TRUE(g.wait_for_button("btn_Rate", "over"));
    g.run_for(0.6f);
}

int lines_with(Endless& g, const std::string& part) {
    int n = 0;
    for (const std::string& l : g.app->log().lines()) n += l.find(part) != std::string::npos ? 1 : 0;
    return n;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The second chance

TEST(RewardsOffer, ARunCloseToTheBestIsOfferedTheContinueAndOthersGoStraightToTheGameOver) {
    struct Case {
        int best, score;
        bool offered;
    };
    for (const Case c : {Case{50, 31, true}, Case{50, 30, false}}) {
        SCOPED_TRACE("best " + std::to_string(c.best) + ", score " + std::to_string(c.score));
        Endless g;
        end_run(g, c.best, c.score);
        EXPECT_EQ(offer().Is_Shown(), c.offered);
        EXPECT_EQ(open_popups(g),
                  c.offered ? std::vector<std::string>{"PopUp_SecondChance"} : std::vector<std::string>{});
        EXPECT_EQ(g.dimmed(), !c.offered);
        // The popup takes presses; the run's last ball stays where it lies.
        EXPECT_EQ(g.app->module<engine::UiSystem>().input_enabled(), c.offered);
        EXPECT_EQ(g.balls().size(), 1u);
    }
}

TEST(RewardsOffer, NobodyPressesThreeSecondsEndTheRunAndTheScreenFollowsTwoSecondsLater) {
    Endless g;
    end_run(g, 50, 31);
    Watch w = watch(g);
    const rimshot::Game_Controller& gc = g.gc();
    g.run_for(1.5f);
    EXPECT_NEAR(offer().imgTimer->fill_amount, 0.5f, 0.03f) << "the ring runs out linearly";
    // The continue button pulses between its resting size and 1.1.
    const float pulse = need(offer().btnContinue.get())->object().local_scale().x;
    EXPECT_GT(pulse, 1.0f);
    EXPECT_LE(pulse, rimshot::PopUp_SecondChance::kPulseScale + 1e-3f);
    g.run_for(1.4f);
    EXPECT_TRUE(offer().Is_Shown());
    EXPECT_GT(offer().imgTimer->fill_amount, 0.f);
    EXPECT_EQ(*w.game_overs, 0);
    g.run_for(0.15f);
    EXPECT_FALSE(offer().Is_Shown());
    EXPECT_TRUE(open_popups(g).empty());
    EXPECT_EQ(*w.game_overs, 1);
    EXPECT_TRUE(g.dimmed());
    EXPECT_FALSE(gc.score_line->ready);
    EXPECT_NEAR(seconds_until_screen(g, "over"), 2.f, 0.1f);
    g.run_for(3);
    EXPECT_EQ(*w.game_overs, 1);
}

TEST(RewardsOffer, SkipAfterOneSecondEndsTheRunAtOnceAndTheCountdownNeverEndsItAgain) {
    Endless g;
    end_run(g, 50, 31);
    Watch w = watch(g);
    g.run_for(1);
    ASSERT_TRUE(g.click("PopUp_SecondChance.btnSkip"));
    EXPECT_FALSE(offer().Is_Shown());
    EXPECT_TRUE(open_popups(g).empty());
    EXPECT_EQ(*w.game_overs, 1);
    EXPECT_TRUE(g.dimmed());
    EXPECT_NEAR(seconds_until_screen(g, "over"), 2.f, 0.1f);
    // Past the moment the countdown would have run out.
    g.run_for(3);
    EXPECT_EQ(*w.game_overs, 1);
    EXPECT_EQ(g.screen(), "over");
}

TEST(RewardsOffer, AContinueWatchedToTheEndResumesTheRunAndTheNextLandingEndsItForGood) {
    Endless g;
    end_run(g, 50, 31);
    Watch w = watch(g);
    rimshot::Game_Controller& gc = g.gc();
    g.run_for(0.5f);
    ASSERT_TRUE(g.click("PopUp_SecondChance.btnContinue"));
    EXPECT_FALSE(offer().Is_Shown());
    EXPECT_TRUE(open_popups(g).empty());
    EXPECT_EQ(videos(g).pending(), 1u);
    // The video takes its time: the countdown it interrupted never ends the run.
    g.run_for(4);
    EXPECT_EQ(*w.game_overs, 0);
    EXPECT_TRUE(gc.session_end);
    ASSERT_TRUE(videos(g).answer_oldest(engine::VideoResult::Finished));
    EXPECT_TRUE(gc.Is_Ready());
    EXPECT_FALSE(gc.session_end);
    EXPECT_TRUE(gc.usedContinue);
    EXPECT_EQ(gc.score, 31);
    EXPECT_TRUE(gc.score_line->ready);
    EXPECT_TRUE(g.app->module<engine::UiSystem>().input_enabled()) << "left on as the popup switched it";

    g.land(*gc.ball);
    EXPECT_TRUE(gc.session_end);
    EXPECT_FALSE(offer().Is_Shown()) << "one continue a run";
    EXPECT_EQ(*w.game_overs, 1);
    EXPECT_NEAR(seconds_until_screen(g, "over"), 2.f, 0.1f);
}

TEST(RewardsOffer, AContinueVideoThatIsNotWatchedToTheEndEndsTheRunThroughTheGameOver) {
    enum class Answer { Failed, Skipped, NoVideos };
    for (const Answer a : {Answer::Failed, Answer::Skipped, Answer::NoVideos}) {
        SCOPED_TRACE(int(a));
        Endless g;
        end_run(g, 50, 31);
        Watch w = watch(g);
        if (a == Answer::NoVideos) {
            // As --no-videos runs it: every request fails in the frame it is made.
            auto none = std::make_unique<engine::InGameVideoService>();
            none->set_disabled(true);
            platform(g).set_video_service(std::move(none));
        }
        ASSERT_TRUE(g.click("PopUp_SecondChance.btnContinue"));
        if (a == Answer::NoVideos) {
            EXPECT_EQ(videos(g).pending(), 0u) << "the request waits after the click's last frame";
            EXPECT_EQ(*w.game_overs, 1);
        }
        if (a != Answer::NoVideos) {
            EXPECT_EQ(*w.game_overs, 0);
            ASSERT_TRUE(videos(g).answer_oldest(a == Answer::Failed ? engine::VideoResult::Failed
                                                                    : engine::VideoResult::Skipped));
        }
        g.frames(1);
        EXPECT_EQ(*w.game_overs, 1);
        EXPECT_TRUE(g.dimmed());
        EXPECT_FALSE(g.gc().Is_Ready());
        EXPECT_FALSE(g.gc().usedContinue);
        EXPECT_NEAR(seconds_until_screen(g, "over"), 2.f, 0.1f);
        g.run_for(3);
        EXPECT_EQ(*w.game_overs, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// The hub's lists

TEST(RewardsHub, ASkinVideoCountsOnlyForTheRewardThatAskedAndNeverResumesARun) {
    Endless g;
    open_with(g);
    // Two reward counters, told apart by who they are; each keeps what was asked for itself.
    int tag_a = 0, tag_b = 0;
    auto* a = reinterpret_cast<rimshot::Reward_Skin*>(&tag_a);
    auto* b = reinterpret_cast<rimshot::Reward_Skin*>(&tag_b);
    std::map<rimshot::Reward_Skin*, int> kept;
    for (rimshot::Reward_Skin* me : {a, b})
        hub().OnRewardFinish_Skins.add([me, &kept](rimshot::Reward_Skin* asked) { kept[me] += asked == me ? 1 : 0; });
    int continues = 0;
    hub().OnRewardFinish.add([&continues] { ++continues; });

    struct Step {
        std::vector<rimshot::Reward_Skin*> asked;
        std::vector<engine::VideoResult> answers;
        int a, b;
    };
    using R = engine::VideoResult;
    const Step steps[] = {
        {{a}, {R::Finished}, 1, 0},
        {{b}, {R::Skipped}, 1, 0},
        {{b}, {R::Failed}, 1, 0},
        {{b, a}, {R::Finished, R::Finished}, 2, 1},
        {{a, b}, {R::Failed, R::Finished}, 2, 2},
    };
    for (const Step& s : steps) {
        for (rimshot::Reward_Skin* r : s.asked) hub().Show_RewardVideoSkin(r);
        EXPECT_EQ(videos(g).pending(), s.asked.size());
        for (R r : s.answers) ASSERT_TRUE(videos(g).answer_oldest(r));
        EXPECT_EQ(kept[a], s.a);
        EXPECT_EQ(kept[b], s.b);
    }
    EXPECT_EQ(continues, 0) << "a skin video is not a continue";

    // A continue video is heard by the continue list alone; in the menu it starts nothing.
    hub().Show_RewardVideo();
    ASSERT_TRUE(videos(g).answer_oldest(R::Finished));
    EXPECT_EQ(continues, 1);
    EXPECT_EQ(kept[a] + kept[b], 4);
    EXPECT_FALSE(g.gc().Is_Ready());
    EXPECT_FALSE(g.gc().session_end);
}

TEST(RewardsHub, ALaterLoadOfTheMainSceneKeepsTheHubItsSubscribersAndTheOffer) {
    Endless g;
    g.store.set_int(keys::kBest, 50);
    open_with(g);
    Monetization_System* first = &hub();
    int tag = 0, kept = 0;
    auto* mine = reinterpret_cast<rimshot::Reward_Skin*>(&tag);
    first->OnRewardFinish_Skins.add([mine, &kept](rimshot::Reward_Skin* asked) { kept += asked == mine ? 1 : 0; });

    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(2);
    // A later load opens the levels: with too few skins, their info popup over the menu.
    ASSERT_TRUE(g.click("PopUp_LevelsInfo.btn_OK"));
    EXPECT_EQ(Monetization_System::instance.get(), first);
    int hubs = 0;
    for (engine::Object* o : g.app->objects())
        if (!o->is_destroying() && o->get_component<Monetization_System>()) ++hubs;
    EXPECT_EQ(hubs, 1);
    first->Show_RewardVideoSkin(mine);
    ASSERT_TRUE(videos(g).answer_oldest(engine::VideoResult::Finished));
    EXPECT_EQ(kept, 1) << "subscribed once, heard after the load";

    // This load's controller takes the continue; the one before it is gone and never called.
    ASSERT_TRUE(g.wait_for_button("btn_Play", "menu"));
    g.calm();
    g.start(true);
    g.cross(31);
    g.land(*g.gc().ball);
    ASSERT_TRUE(g.click("PopUp_SecondChance.btnContinue"));
    ASSERT_TRUE(videos(g).answer_oldest(engine::VideoResult::Finished));
    EXPECT_TRUE(g.gc().Is_Ready());
    EXPECT_TRUE(g.gc().usedContinue);
}

// ---------------------------------------------------------------------------------------------
// Launches

TEST(RewardsHub, LaterLaunchesRewriteNoRatingStateAndTheDayCheckStillSeesANewDay) {
    struct Case {
        const char* name;
        bool before_the_hub;  // a store an earlier version of the game left, without the hub's keys
        int64_t later;        // seconds between the two launches
        bool new_day;
    };
    for (const Case c : {Case{"an hour later", false, 3600, false}, Case{"a day later", false, 90000, true},
                         Case{"from before the hub, a day later", true, 90000, true}}) {
        SCOPED_TRACE(c.name);
        Endless g;
        open_with(g);
        g.store.set_int(keys::kRated, 1);
        if (c.before_the_hub) g.store.remove(rimshot::reward_keys::kMonetization);
        const std::string first = g.store.get_text(keys::kLastPlayTime);
        const int days = g.stats().day_count;
        g.close();

        g.clock.add(c.later);
        g.launch();
        g.frames(1);
        EXPECT_EQ(g.store.get_int(rimshot::reward_keys::kMonetization), 1);
        EXPECT_EQ(g.store.get_int(keys::kRated), 1) << "the rating is kept";
        // The day check of the endless controller comes first and counts the new day; the
        // hub's look at the rating day after it finds the day begun.
        EXPECT_EQ(g.stats().day_count, days + (c.new_day ? 1 : 0));
        EXPECT_EQ(g.store.get_text(keys::kLastPlayTime), c.new_day ? engine::format_date_time(g.clock.now()) : first);
    }
}

// ---------------------------------------------------------------------------------------------
// The rating prompt

TEST(RewardsRate, StarsOkAndCloseStoreOpenAndClickAsChosen) {
    struct Case {
        const char* name;
        std::vector<int> stars;
        const char* finish;
        bool page_set;
        int rated;
        int level;
        std::vector<std::string> opened;
        int clicks;
    };
    const Case cases[] = {
        {"three stars, OK", {3}, "btnOk", true, 1, 3, {}, 1},
        {"five stars, OK, with a page", {5}, "btnOk", true, 1, 5, {kGamePage}, 1},
        {"five stars, OK, without a page", {5}, "btnOk", false, 1, 5, {}, 1},
        {"OK without a star", {}, "btnOk", true, 0, 0, {}, 1},
        {"five stars, close", {5}, "btnClose", true, 0, 5, {}, 0},
        {"star 4 then star 2, close", {4, 2}, "btnClose", true, 0, 2, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Endless g;
        open_with(g, c.page_set ? kGamePage : "");
        to_over(g);
        ASSERT_TRUE(g.click("btn_Rate"));
        g.run_for(0.4f);
        EXPECT_EQ(open_popups(g), std::vector<std::string>{"PopUp_Rate"});
        EXPECT_EQ(prompt().Stars_Lit(), 0);
        Watch w = watch(g);
        for (int star : c.stars) ASSERT_TRUE(g.click(("PopUp_Rate.Star_" + std::to_string(star)).c_str()));
        EXPECT_EQ(prompt().rateLevel, c.level);
        EXPECT_EQ(prompt().Stars_Lit(), c.level) << "exactly the first stars up to the last tapped";
        ASSERT_TRUE(g.click((std::string("PopUp_Rate.") + c.finish).c_str()));
        g.run_for(0.4f);
        EXPECT_TRUE(open_popups(g).empty());
        EXPECT_FALSE(flow().canvas_PopUps->is_active_and_enabled());
        EXPECT_EQ(g.store.get_int(keys::kRated), c.rated);
        EXPECT_EQ(urls(g), c.opened);
        EXPECT_EQ(*w.clicks, c.clicks);
        EXPECT_EQ(g.screen(), "over");
        // Opened again in the same run of the application, it shows the stars last chosen.
        ASSERT_TRUE(g.click("btn_Rate"));
        g.run_for(0.4f);
        EXPECT_EQ(prompt().Stars_Lit(), c.level);
    }
}

TEST(RewardsRate, TheWayBackToTheMenuOffersThePromptOnlyWithSixSkinsUnratedAndADueTimer) {
    struct Case {
        int skins;
        int rated;
        bool due;
        bool offered;
        bool timer_moved;
    };
    for (const Case c : {Case{6, 0, true, true, true}, Case{5, 0, true, false, false}, Case{6, 1, true, false, false},
                         Case{6, 0, false, false, false}}) {
        SCOPED_TRACE("skins " + std::to_string(c.skins) + ", rated " + std::to_string(c.rated) + ", due " +
                     std::to_string(c.due));
        Endless g;
        g.store.set_int(rimshot::stat_keys::kMarker, 0);
        g.store.set_int(rimshot::stat_keys::kUnlockSkinCount, c.skins);
        open_with(g);
        ASSERT_EQ(g.stats().Get_UnlockSkinCount(), c.skins);
        g.store.set_int(keys::kRated, c.rated);
        to_over(g);
        const std::string last = engine::format_date_time(g.clock.now().plus_seconds(c.due ? -90000 : -80000));
        g.store.set_text(keys::kLastPlayTime, last);
        g.replay();
        EXPECT_EQ(g.screen(), "menu");
        EXPECT_EQ(prompt().Is_Shown(), c.offered);
        EXPECT_EQ(open_popups(g), c.offered ? std::vector<std::string>{"PopUp_Rate"} : std::vector<std::string>{});
        EXPECT_EQ(g.store.get_text(keys::kLastPlayTime) != last, c.timer_moved);
    }
}

TEST(RewardsRate, APromptShownAtElevenAtNightStartsARatingDayThatEndsAtElevenTheNextNight) {
    Endless g;
    g.clock.set({2026, 3, 14, 22, 59, 50});
    g.store.set_int(rimshot::stat_keys::kMarker, 0);
    g.store.set_int(rimshot::stat_keys::kUnlockSkinCount, 6);
    open_with(g);
    to_over(g);
    g.clock.set({2026, 3, 14, 23, 0, 0});
    ASSERT_TRUE(g.click("btn_Rate"));
    const engine::DateTime shown = *engine::try_parse_date_time(g.store.get_text(keys::kLastPlayTime));
    EXPECT_EQ(shown.hour, 23);
    ASSERT_TRUE(g.click("PopUp_Rate.btnClose"));

    // Each step: the clock a while after the showing, then back to the menu (and, for the
    // next step, another run to its end).
    struct Step {
        int64_t after;  // seconds after the showing
        bool offered;
    };
    bool first = true;
    for (const Step s : {Step{3600 + 1800, false}, Step{86400 - 120, false}, Step{86400 + 5, true}}) {
        SCOPED_TRACE(s.after);
        if (!first) to_over(g);
        first = false;
        g.clock.set(shown.plus_seconds(s.after));
        g.replay();
        EXPECT_EQ(prompt().Is_Shown(), s.offered);
    }
}

// ---------------------------------------------------------------------------------------------
// Privacy and the links

TEST(RewardsLinks, PrivacyOpensTheMakersPageWhenSetAndTheGamesOwnNoticeOtherwise) {
    struct Case {
        const char* maker_page;
        std::vector<std::string> opened;
        bool notice;
    };
    for (const Case& c :
         {Case{kMakerPage, {kMakerPage}, false}, Case{"", {}, true}, Case{"http://apps.example.com/dev", {}, true}}) {
        SCOPED_TRACE(c.maker_page);
        Endless g;
        open_with(g, "", c.maker_page);
        g.run_for(1);
        ASSERT_TRUE(g.click("btn_Privacy"));
        g.run_for(0.4f);
        EXPECT_EQ(urls(g), c.opened);
        EXPECT_EQ(open_popups(g), c.notice ? std::vector<std::string>{"PopUp_Privacy"} : std::vector<std::string>{});
        if (!c.notice) continue;
        // The notice says what is kept, where, and how to delete it.
        const auto* body =
            need(need(g.app->find("PopUp_Privacy"))->find_descendant("txt_body"))->get_component<engine::Text>();
        for (const char* words : {"best score", "settings.db", "Delete"})
            EXPECT_NE(need(body)->text.find(words), std::string::npos) << words;
        ASSERT_TRUE(g.click("PopUp_Privacy.btnClose"));
        g.run_for(0.4f);
        EXPECT_TRUE(open_popups(g).empty());
        EXPECT_EQ(g.screen(), "menu");
    }
}

TEST(RewardsLinks, AnAddressThatIsNotPlainHttpsIsRefusedAtTheStartWithOneLineAndNeverOpened) {
    struct Case {
        const char* page;
        bool accepted;
    };
    const Case cases[] = {
        {kGamePage, true},
        {"https://apps.example.com:8443/x", true},
        {"http://apps.example.com/x", false},
        {"ftp://apps.example.com/x", false},
        {"javascript:alert(1)", false},
        {"https://apps.example.com/a b", false},
        {"https://apps.example.com/\";rm -rf ~", false},
        {"https://user@elsewhere.example.com/", false},
        {"https://", false},
        {"https:///path", false},
        {"apps.example.com", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        Endless g;
        open_with(g, c.page);
        EXPECT_EQ(lines_with(g, "links: refused"), c.accepted ? 0 : 1);
        EXPECT_EQ(hub().Game_Page(), c.accepted ? c.page : "");
        // Five stars: the page opens only when it was accepted; the rating is stored either way.
        to_over(g);
        ASSERT_TRUE(g.click("btn_Rate"));
        g.run_for(0.4f);
        ASSERT_TRUE(g.click("PopUp_Rate.Star_5"));
        ASSERT_TRUE(g.click("PopUp_Rate.btnOk"));
        EXPECT_EQ(urls(g), c.accepted ? std::vector<std::string>{c.page} : std::vector<std::string>{});
        EXPECT_EQ(g.store.get_int(keys::kRated), 1);
    }
}
