// The skins through the real main scene and the frame loop: the skins screen's way in and
// out (the play field, the markers), selecting a skin or opening a locked one's challenge
// popup, earning a skin with rewarded videos, the stack of skins unlocked in a run shown over
// the game-over screen, and the banner that a reached challenge slides over the play field.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "modes/endless/Game_Controller.h"
#include "game/feedback/Text_Outline.h"
#include "endless_fixture.h"
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "engine/gfx/text.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_scroll.h"
#include "game/playfield/TapBall.h"
#include "features/progression/Banner_SkinChallange.h"
#include "features/progression/Challange.h"
#include "features/progression/Challange_System.h"
#include "features/progression/Notify_UI.h"
#include "features/progression/PopUp_SkinChallange.h"
#include "features/progression/Reward_Skin.h"
#include "game/Skin_Controller.h"
#include "features/progression/Skin_UI.h"
#include "game/Monetization_System.h"
#include "features/rewards/PopUp_Rate.h"
#include "game/field_layout.h"
#include "game/scene_context.h"
#include "features/progression/skin_rewards.h"
#include "features/progression/Skins_Screen.h"
#include "screens/UI_Controller.h"

using endless_test::Endless;
using rimshot::Skin_Controller;
using rimshot::UI_Controller;
namespace stat_keys = rimshot::stat_keys;
using R = engine::VideoResult;

namespace {

constexpr float kTol = 1e-3f;

// Skins of the shipped slots that the tests lean on: slot n's skin is "skins.skin<n>".
constexpr int kPlays10 = 6;      // "Play 10 games", not earnable by video
constexpr int kThrows30 = 12;    // "Score 30 baskets"
constexpr int kUnlock10 = 31;    // "Unlock 10 balls"
constexpr int kPoints300 = 4;    // "Score 300 points in one game": three videos
constexpr int kPoints600 = 5;    // five videos
constexpr int kEndGames66 = 28;  // an exact final score: no running count to show

std::string skin(int n) { return "skins.skin" + std::to_string(n); }

UI_Controller& flow() { return *UI_Controller::instance; }
rimshot::Skins_Screen& skins() { return *rimshot::Skins_Screen::instance; }
Skin_Controller& registry() { return *Skin_Controller::instance; }
rimshot::Notify_UI& markers() { return *rimshot::Notify_UI::instance; }
rimshot::PopUp_SkinChallange& challenge_popup() { return *skins().pp_skinChallange; }
rimshot::Skin_UI& button(int n) { return *skins().arr_skin_ui[size_t(n - 1)]; }
rimshot::Reward_Skin& reward(int n) { return *skins().arr_skin_reward[size_t(n - 1)]; }
engine::VideoService& videos(Endless& g) { return g.app->module<engine::Platform>().video(); }
bool on(const engine::Ref<engine::Canvas>& c) { return c && c->is_active_and_enabled(); }
bool shown(const engine::Ref<engine::Object>& o) { return o && o->active_self(); }
template <class T>
bool shown(const engine::Ref<T>& c) {
    return c && c->object().active_in_hierarchy();
}

// The popups on the layer, bottom first, as the driver lists them.
std::vector<std::string> open_popups() {
    std::vector<std::string> out;
    if (!on(flow().canvas_PopUps)) return out;
    if (engine::Object* content = flow().canvas_PopUps->object().find_child("content"))
        for (engine::Object* p : content->children())
            if (p->active_self() && !p->is_destroying()) out.push_back(p->name());
    return out;
}

// Interface clicks heard from the moment of the call.
std::shared_ptr<int> count_clicks(Endless& g) {
    auto n = std::make_shared<int>(0);
    g.app->module<engine::AudioSystem>().on_started.add([n](const engine::AudioSource& s) {
        if (s.clip() && s.clip()->name() == "click") ++*n;
    });
    return n;
}

// Stored statistics and skins the game loads as they are (their first runs done).
void with_stats(Endless& g, int unlocked, int plays = 0, int throws = 0) {
    g.store.set_int("skins", 1);
    g.store.set_int(skin(1), 1);
    g.store.set_int(stat_keys::kMarker, 0);
    g.store.set_int(stat_keys::kUnlockSkinCount, unlocked);
    g.store.set_int(stat_keys::kPlayCount, plays);
    g.store.set_int(stat_keys::kThrowCount, throws);
}

void open(Endless& g) {
    g.open();
    ASSERT_TRUE(g.wait_for_button("btn_Skins", "menu"));
    g.run_for(0.6f);
}

// From the menu onto the skins screen, its animations done.
testing::AssertionResult open_skins(Endless& g) {
    if (!g.click("btn_Skins")) return testing::AssertionFailure() << "btn_Skins cannot be pressed";
    g.run_for(0.7f);
    if (g.screen() != "skins") return testing::AssertionFailure() << "on " << g.screen();
    return testing::AssertionSuccess();
}

// Scrolls the list, as a drag would, until the skin button lies whole inside its viewport.
void reveal(Endless& g, const std::string& name) {
    engine::Object* b = g.app->find_any(name);
    engine::Object* view = g.app->find_any("Skin_Scroll");
    auto* scroll = view ? view->get_component<engine::ScrollRect>() : nullptr;
    if (!b || !scroll || !b->is_child_of(view)) return;
    scroll->reveal(*b->get_component<engine::RectTransform>());
    g.frames(1);
}

testing::AssertionResult press(Endless& g, const std::string& name, float then = 0.4f) {
    if (name.rfind("Skin_", 0) == 0) reveal(g, name);
    if (!g.click(name.c_str())) return testing::AssertionFailure() << name << " cannot be pressed";
    g.run_for(then);
    return testing::AssertionSuccess();
}

float banner_y() { return skins().banner_skinChallange->go_PopUP->anchored_position().y; }
bool banner_shown() { return shown(skins().banner_skinChallange->go_PopUP); }
engine::Vec3 container_pos(Endless& g) { return g.gc().transContainer->position(); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// The screen's way in and out

TEST(SkinsScreen, OpeningMovesThePlayFieldAwayAndClosingBringsItBackClearingTheSkinMarks) {
    Endless g;
    with_stats(g, 1, 4);
    // Marks left from earlier challenges: the menu's and two skins'.
    g.store.set_int("_Notify", 1);
    g.store.set_int("notify.skins", 1);
    g.store.set_int("notify." + skin(3), 1);
    g.store.set_int("notify." + skin(7), 1);
    open(g);
    // The start-up close clears nothing.
    EXPECT_TRUE(shown(markers().go_notify_skins));
    EXPECT_TRUE(shown(button(3).go_notify));
    EXPECT_EQ(g.store.get_int("notify." + skin(7)), 1);
    EXPECT_FALSE(on(skins().canvas_Skins));

    ASSERT_TRUE(open_skins(g));
    EXPECT_TRUE(on(skins().canvas_Skins));
    EXPECT_NEAR(container_pos(g).y, 1000, kTol) << "the play field is out of view";
    EXPECT_FALSE(shown(markers().go_notify_skins));
    EXPECT_EQ(g.store.get_int("notify.skins"), 0);
    EXPECT_TRUE(shown(button(3).go_notify)) << "the skins' marks wait for the close";
    EXPECT_EQ(skins().cg_scroller->alpha, 1.f);
    // The buttons fill with their challenges' progress; the block counts the unlocked balls.
    EXPECT_EQ(skins().txt_counterSkins->text, "1/33");
    EXPECT_NEAR(skins().img_skinsFill->fill_amount, 1.f / 33, kTol);
    EXPECT_NEAR(button(1).img_iconFill->fill_amount, 1, kTol);
    EXPECT_NEAR(button(kPlays10).img_iconFill->fill_amount, 0.4f, kTol);
    EXPECT_EQ(button(kPlays10).txt_progress_2->text, "4/10");

    ASSERT_TRUE(press(g, "btn_OK", 0.7f));
    EXPECT_EQ(g.screen(), "menu");
    EXPECT_FALSE(on(skins().canvas_Skins));
    EXPECT_NEAR(container_pos(g).y, 0, kTol);
    for (int n : {3, 7}) {
        EXPECT_FALSE(shown(button(n).go_notify)) << n;
        EXPECT_EQ(g.store.get_int("notify." + skin(n)), 0) << n;
    }
    EXPECT_TRUE(g.click("btn_Play")) << "the menu is back and takes presses";
}

TEST(SkinsScreen, ALockedSkinOpensItsChallengeAndAnUnlockedOneBecomesTheBall) {
    struct Case {
        int n;
        bool unlocked;
    };
    for (const Case c : {Case{kPoints600, false}, Case{kThrows30, true}, Case{1, true}}) {
        SCOPED_TRACE(skin(c.n));
        Endless g;
        with_stats(g, 2);
        g.store.set_int(skin(kThrows30), 1);
        g.store.set_int("_Notify", 1);
        g.store.set_int("notify." + skin(c.n), 1);
        open(g);
        ASSERT_TRUE(open_skins(g));
        engine::Ref<rimshot::TapBall> waiting(g.gc().ball.get());
        ASSERT_TRUE(waiting);
        const auto clicks = count_clicks(g);
        ASSERT_TRUE(press(g, "Skin_" + std::to_string(c.n)));
        EXPECT_EQ(*clicks, 1);
        // The skin's mark goes from sight; its stored state waits for the screen's close.
        EXPECT_FALSE(shown(button(c.n).go_notify));
        EXPECT_EQ(g.store.get_int("notify." + skin(c.n)), 1);
        if (c.unlocked) {
            EXPECT_EQ(open_popups(), std::vector<std::string>{});
            EXPECT_EQ(registry().Get_currentSkinID(), skin(c.n));
            EXPECT_EQ(g.store.get_text("skins.current"), skin(c.n));
            EXPECT_FALSE(waiting) << "the waiting ball is replaced by one of the chosen skin";
            ASSERT_EQ(g.balls().size(), 1u);
            EXPECT_TRUE(g.balls()[0]->object().get_component<rimshot::TapBall>());
        } else {
            EXPECT_EQ(open_popups(), std::vector<std::string>{"PopUp_SkinChallange"});
            EXPECT_EQ(registry().Get_currentSkinID(), skin(1));
            EXPECT_TRUE(waiting);
        }
        // The mark sits on the current skin, and stays there when the screen opens again.
        const engine::Vec3 point = button(c.unlocked ? c.n : 1).Get_SelectionPoint();
        const engine::Vec2 mark = skins().img_selection->rect_transform()->screen_center();
        EXPECT_NEAR(mark.x, point.x, 1);
        EXPECT_NEAR(mark.y, point.y, 1);
    }
}

TEST(SkinsScreen, AStoredCurrentSkinThatIsNoUnlockedSkinFallsBackToTheStartingBall) {
    for (const char* stored : {"skins.skin99", "", "skins.skin9"}) {
        SCOPED_TRACE(stored);
        Endless g;
        g.store.set_int("skins", 1);
        g.store.set_int(skin(1), 1);
        g.store.set_text("skins.current", stored);
        open(g);
        EXPECT_EQ(registry().Get_currentSkinID(), skin(1));
        EXPECT_EQ(g.store.get_text("skins.current"), skin(1));
        EXPECT_EQ(g.balls().size(), 1u) << "the menu has its waiting ball";
        ASSERT_TRUE(open_skins(g));
        const engine::Vec3 point = button(1).Get_SelectionPoint();
        EXPECT_NEAR(skins().img_selection->rect_transform()->screen_center().x, point.x, 1);
    }
}

// ---------------------------------------------------------------------------------------------
// The challenge popup and its videos

TEST(SkinChallengePopup, ShowsTheTaskItsProgressAndTheVideoOfferAsTheSkinHasThem) {
    struct Case {
        int n;
        bool progress;      // the bar and the count show
        const char* count;  // the count text, when shown
        bool video;         // the video offer shows
    };
    const Case cases[] = {
        {kPoints300, true, "0/300", true},
        {kEndGames66, false, nullptr, true},
        {kPlays10, true, "4/10", false},
    };
    Endless g;
    with_stats(g, 1, 4);
    open(g);
    ASSERT_TRUE(open_skins(g));
    rimshot::PopUp_SkinChallange& pp = challenge_popup();
    for (const Case& c : cases) {
        SCOPED_TRACE(skin(c.n));
        ASSERT_TRUE(press(g, "Skin_" + std::to_string(c.n)));
        const rimshot::Challange& ch = *skins().arr_skin_challange[size_t(c.n - 1)];
        EXPECT_EQ(pp.txt_info->text, ch.str_info);
        EXPECT_EQ(pp.img_skin->sprite.texture, button(c.n).Get_Sprite().texture);
        EXPECT_EQ(shown(pp.go_progress), c.progress);
        if (c.progress) { EXPECT_EQ(pp.txt_progress->text, c.count); }
        EXPECT_EQ(shown(pp.btn_VIDEO), c.video);
        EXPECT_EQ(shown(pp.txt_countReward), c.video);
        if (c.video) { EXPECT_EQ(pp.txt_countReward->text, std::to_string(reward(c.n).max) + "  Left"); }
        ASSERT_TRUE(press(g, "PopUp_SkinChallange.btn_OK"));
        EXPECT_EQ(open_popups(), std::vector<std::string>{});
        EXPECT_FALSE(on(flow().canvas_PopUps)) << "closing it switches the layer off";
    }
}

TEST(SkinChallengePopup, EachFinishedVideoCountsForItsOwnSkinAndTheLastEarnsIt) {
    Endless g;
    open(g);
    ASSERT_EQ(reward(kPoints300).max, 3);
    ASSERT_EQ(reward(kPoints600).max, 5);
    ASSERT_TRUE(open_skins(g));
    const int unlocks = g.stats().unlockSkin_count;

    // Each step opens a skin's popup (when `open` is set), asks for a video, opens the popup of
    // `then` while it plays (when set) and answers it.
    struct Step {
        int open;  // 0: the popup stays as it is
        R answer;
        int count300, count600;
        const char* left;  // the popup's videos-left text after the answer
        int then = 0;
    };
    const Step steps[] = {
        {kPoints300, R::Finished, 1, 0, "2  Left"},
        {0, R::Skipped, 1, 0, "2  Left"},
        {0, R::Failed, 1, 0, "2  Left"},
        {kPoints600, R::Finished, 1, 1, "4  Left"},
        {0, R::Finished, 1, 2, "2  Left", kPoints300},
        {kPoints300, R::Finished, 2, 2, "1  Left"},
    };
    const auto show = [&g](int n) -> testing::AssertionResult {
        if (challenge_popup().Is_Shown())
            if (auto r = press(g, "PopUp_SkinChallange.btn_OK"); !r) return r;
        return press(g, "Skin_" + std::to_string(n));
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.count300) + "/" + std::to_string(s.count600));
        if (s.open) { ASSERT_TRUE(show(s.open)); }
        ASSERT_TRUE(press(g, "PopUp_SkinChallange.btn_VIDEO", 0));
        ASSERT_EQ(videos(g).pending(), 1u);
        if (s.then) {
            ASSERT_TRUE(show(s.then));
            ASSERT_EQ(challenge_popup().txt_countReward->text, "2  Left");
        }
        ASSERT_TRUE(videos(g).answer_oldest(s.answer));
        g.frames(1);
        EXPECT_EQ(reward(kPoints300).count, s.count300);
        EXPECT_EQ(reward(kPoints600).count, s.count600);
        EXPECT_EQ(g.store.get_int(rimshot::scenes::skin_reward_key(kPoints300)), s.count300);
        EXPECT_EQ(g.store.get_int(rimshot::scenes::skin_reward_key(kPoints600)), s.count600);
        EXPECT_EQ(challenge_popup().txt_countReward->text, s.left) << "it tells of the skin it shows";
        EXPECT_TRUE(registry().Is_Locked(skin(kPoints300)));
    }

    // The third video for the three-video skin earns it: selected, the challenge popup gone
    // with the layer left on, one new-skin popup over the screen.
    ASSERT_TRUE(press(g, "PopUp_SkinChallange.btn_VIDEO", 0));
    ASSERT_TRUE(videos(g).answer_oldest(R::Finished));
    g.run_for(0.4f);
    EXPECT_FALSE(registry().Is_Locked(skin(kPoints300)));
    EXPECT_EQ(registry().Get_currentSkinID(), skin(kPoints300));
    EXPECT_EQ(g.store.get_int(skins().arr_skin_challange[kPoints300 - 1]->Completion_Key()), 1);
    EXPECT_EQ(open_popups(), std::vector<std::string>{"PopUp_SkinChallange2"});
    EXPECT_NEAR(button(kPoints300).img_iconFill->fill_amount, 1, kTol);
    EXPECT_EQ(skins().txt_counterSkins->text, "2/33") << "the screen counts it at once";
    // Earned by video: no challenge unlock counted, nothing stacked, no mark, no banner.
    EXPECT_EQ(g.stats().unlockSkin_count, unlocks);
    EXPECT_TRUE(skins().list_tempSkinUI.empty());
    EXPECT_FALSE(shown(button(kPoints300).go_notify));
    EXPECT_EQ(g.store.get_int("notify." + skin(kPoints300)), 0);
    EXPECT_FALSE(shown(markers().go_notify_skins));
    EXPECT_FALSE(banner_shown());

    ASSERT_TRUE(press(g, "PopUp_SkinChallange2.btn_OK"));
    g.frames(1);
    EXPECT_EQ(open_popups(), std::vector<std::string>{});
    EXPECT_EQ(g.app->find_any("PopUp_SkinChallange2"), nullptr) << "made for one showing";
    EXPECT_EQ(g.screen(), "skins") << "closing it does not leave the screen";
    EXPECT_EQ(reward(kPoints600).count, 2);

    // An earned skin is selected, not offered again.
    ASSERT_TRUE(press(g, "Skin_" + std::to_string(kPoints300)));
    EXPECT_EQ(open_popups(), std::vector<std::string>{});
}

TEST(SkinChallengePopup, AStoredVideoCountOutsideItsRangeCountsOnWithoutHarm) {
    struct Case {
        int stored;
        int loaded, after;  // the count as loaded, and after one more finished video
        bool earned;
    };
    const Case cases[] = {
        {-5, 0, 1, false},
        {2, 2, 3, true},
        {7, 7, 8, true},
        {std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        Endless g;
        g.store.set_int(rimshot::scenes::skin_reward_key(kPoints300), c.stored);
        open(g);
        EXPECT_EQ(reward(kPoints300).count, c.loaded);
        ASSERT_TRUE(open_skins(g));
        ASSERT_TRUE(press(g, "Skin_" + std::to_string(kPoints300)));
        ASSERT_TRUE(press(g, "PopUp_SkinChallange.btn_VIDEO", 0));
        ASSERT_TRUE(videos(g).answer_oldest(R::Finished));
        g.run_for(0.4f);
        EXPECT_EQ(reward(kPoints300).count, c.after);
        EXPECT_EQ(g.store.get_int(rimshot::scenes::skin_reward_key(kPoints300)), c.after);
        EXPECT_EQ(registry().Is_Locked(skin(kPoints300)), !c.earned);
        EXPECT_EQ(open_popups(), c.earned ? std::vector<std::string>{"PopUp_SkinChallange2"}
                                          : std::vector<std::string>{"PopUp_SkinChallange"});
    }
}

// ---------------------------------------------------------------------------------------------
// Skins unlocked in a run

TEST(SkinsStack, SkinsUnlockedInARunShowOverTheGameOverScreenTheLastOnTop) {
    struct Case {
        const char* name;
        int plays, throws;  // stored before the run: 9 plays and 29 throws are one short
        int unlocked;       // skins unlocked before it
        bool rated;
        std::vector<int> skins;  // unlocked in the run, in order
        bool prompt;             // the rating prompt follows the last close
    };
    const Case cases[] = {
        {"two new skins reach five", 9, 29, 3, false, {kPlays10, kThrows30}, true},
        {"two new skins, already rated", 9, 29, 3, true, {kPlays10, kThrows30}, false},
        {"one new skin, four in all", 0, 29, 3, false, {kThrows30}, false},
        {"none", 0, 0, 3, false, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Endless g;
        with_stats(g, c.unlocked, c.plays, c.throws);
        for (int n = 2; n <= c.unlocked; ++n) g.store.set_int(skin(n), 1);
        g.store.set_int("rated", c.rated ? 1 : 0);
        open(g);
        g.calm();
        g.start(true);
        g.gc().Throw_Process(g.gc().ball.get());
        g.land(*g.gc().ball);
        std::vector<std::string> stack;
        for (const auto& b : skins().list_tempSkinUI) stack.push_back(b->ID_skin);
        std::vector<std::string> expected_stack;
        for (int n : c.skins) expected_stack.push_back(skin(n));
        EXPECT_EQ(stack, expected_stack);
        // Under the new-ball popups REPLAY takes no presses: their OK is what the player has.
        ASSERT_TRUE(g.wait_for_button(c.skins.empty() ? "btn_Replay" : "PopUp_SkinChallange2.btn_OK", "over"));
        g.run_for(0.5f);
        if (c.skins.empty()) {
            EXPECT_EQ(open_popups(), std::vector<std::string>{});
            g.run_for(3);
            EXPECT_EQ(g.screen(), "over") << "the game-over screen waits for replay";
            continue;
        }
        // One popup each, the last unlocked on top: the player sees it first.
        EXPECT_TRUE(skins().list_tempSkinUI.empty());
        ASSERT_EQ(open_popups(), std::vector<std::string>(c.skins.size(), "PopUp_SkinChallange2"));
        for (size_t i = c.skins.size(); i-- > 0;) {
            engine::Object* top = flow().canvas_PopUps->object().find_child("content")->children().back();
            const auto* img = top->find_descendant("img_skin")->get_component<engine::Image>();
            EXPECT_EQ(img->sprite.texture, button(c.skins[i]).Get_Sprite().texture) << i;
            EXPECT_EQ(g.screen(), "over");
            ASSERT_TRUE(press(g, "PopUp_SkinChallange2.btn_OK"));
            g.frames(1);
        }
        EXPECT_EQ(g.screen(), "menu");
        EXPECT_EQ(open_popups(), c.prompt ? std::vector<std::string>{"PopUp_Rate"} : std::vector<std::string>{});
        EXPECT_EQ(on(flow().canvas_PopUps), c.prompt);
    }
}

TEST(SkinsStack, AReachedChallengeUnlocksCountsStacksAndMarksItsSkinOnce) {
    Endless g;
    with_stats(g, 1, 0, 29);
    open(g);
    g.calm();
    g.start(true);
    g.gc().Throw_Process(g.gc().ball.get());
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
    EXPECT_FALSE(registry().Is_Locked(skin(kThrows30)));
    ASSERT_EQ(skins().list_tempSkinUI.size(), 1u);
    EXPECT_TRUE(banner_shown());
    // More throws past the goal change nothing.
    for (int i = 0; i < 3; ++i) g.gc().Throw_Process(g.gc().ball.get());
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
    EXPECT_EQ(skins().list_tempSkinUI.size(), 1u);
    EXPECT_TRUE(shown(markers().go_notify_skins));
    EXPECT_TRUE(shown(button(kThrows30).go_notify));

    // The marks last across a restart.
    g.close();
    open(g);
    EXPECT_TRUE(shown(markers().go_notify_skins));
    for (int n = 1; n <= int(skins().arr_skin_ui.size()); ++n)
        EXPECT_EQ(shown(button(n).go_notify), n == kThrows30) << n;
    EXPECT_EQ(g.stats().unlockSkin_count, 2);
}

// ---------------------------------------------------------------------------------------------
// The banner

TEST(SkinBanner, SlidesInToTheDevicesHeightAndAwayTwoSecondsLater) {
    struct Case {
        const char* model;
        float y;
    };
    for (const Case c :
         {Case{"Desktop", 1192}, Case{"iPhone10,3", 1300}, Case{"iPhone10,6", 1300}, Case{"iPhone10,4", 1192}}) {
        SCOPED_TRACE(c.model);
        Endless g;
        with_stats(g, 1, 0, 29);
        open(g);
        g.app->module<engine::Platform>().device().set_model(c.model);
        EXPECT_FALSE(banner_shown());
        g.calm();
        g.start(true);
        g.gc().Throw_Process(g.gc().ball.get());
        EXPECT_TRUE(banner_shown());
        g.run_for(0.5f);
        EXPECT_NEAR(banner_y(), c.y, kTol);
        EXPECT_EQ(skins().banner_skinChallange->img_skin->sprite.texture, button(kThrows30).Get_Sprite().texture);
        g.run_for(1.4f);
        EXPECT_TRUE(banner_shown()) << "two seconds on show";
        g.run_for(0.6f);
        EXPECT_FALSE(banner_shown());
        EXPECT_NEAR(banner_y(), rimshot::Banner_SkinChallange::kHiddenY, kTol);
    }
}

TEST(SkinBanner, AtItsStopItLeavesTheScoreAndAPlusScoreAtTheHighestBasketInViewOnEveryScreen) {
    struct Screen {
        int w, h;
    };
    for (const Screen sc : {Screen{720, 1280}, Screen{1080, 1920}, Screen{1080, 2160}}) {
        for (const char* model : {"Desktop", "iPhone10,3"}) {
            SCOPED_TRACE(std::to_string(sc.w) + "x" + std::to_string(sc.h) + ", " + model);
            Endless g;
            with_stats(g, 1, 0, 29);
            g.open(sc.w, sc.h);
            g.app->module<engine::Platform>().device().set_model(model);
            g.calm();
            g.start(true);
            g.cross(20);  // two digits: the score at its full size
            g.run_for(1.f);
            // The goal's throw through a basket as high as they come: a ball scores as it drops
            // out under the rim.
            namespace field = rimshot::scenes::field;
            rimshot::TapBall& ball = *g.gc().ball;
            g.place(ball, {-1.6f, field::kBasketHigh - 2 * field::kBallRadius}, {0, 0}, 0);
            g.gc().Throw_Process(&ball);
            ASSERT_TRUE(banner_shown());
            const engine::WorldText* plus = g.score_text();
            ASSERT_NE(plus, nullptr);
            g.run_for(rimshot::Banner_SkinChallange::kMoveTime + 0.1f);
            const engine::Rect r = skins().banner_skinChallange->go_PopUP->screen_rect();
            const endless_test::Box banner{r.x, r.y, r.x + r.w, r.y + r.h};
            EXPECT_GE(banner.y0, 0) << "the whole banner shows";
            EXPECT_FALSE(banner.overlaps(g.text_box(*g.gc().tmesh_score))) << "the faint score";
            const auto* rim = plus->object().get_component<rimshot::Text_Outline>();
            EXPECT_FALSE(banner.overlaps(g.text_box(*plus, rim ? rim->width : 0))) << "the throw's plus-score";
        }
    }
}

TEST(SkinBanner, TwoGoalsAtOnceShowItTwiceInARowWithTheLastSkin) {
    Endless g;
    // One throw reaches 30 throws, and its unlock the tenth ball.
    with_stats(g, 9, 0, 29);
    for (int n = 2; n <= 9; ++n) g.store.set_int(skin(n), 1);
    open(g);
    g.calm();
    g.start(true);
    g.gc().Throw_Process(g.gc().ball.get());
    EXPECT_EQ(g.stats().unlockSkin_count, 11);
    // The tenth ball's goal is reached inside the first one's announcement, so it is shown and
    // stacked before the first goal's own turn comes.
    ASSERT_EQ(skins().list_tempSkinUI.size(), 2u);
    EXPECT_EQ(skins().list_tempSkinUI[0]->ID_skin, skin(kUnlock10));
    EXPECT_EQ(skins().list_tempSkinUI[1]->ID_skin, skin(kThrows30));
    EXPECT_TRUE(banner_shown());
    EXPECT_EQ(skins().banner_skinChallange->img_skin->sprite.texture, button(kUnlock10).Get_Sprite().texture);
    g.run_for(2.5f);
    EXPECT_FALSE(banner_shown());
}

// ---------------------------------------------------------------------------------------------
// Scene loads

TEST(SkinsScreen, ALaterLoadOfTheMainSceneKeepsTheWiringOnceAndTheNewControllerTakesTheSkin) {
    Endless g;
    with_stats(g, 5, 0, 29);
    for (int n = 2; n <= 5; ++n) g.store.set_int(skin(n), 1);
    open(g);
    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(2);
    ASSERT_TRUE(g.wait_for_button("btn_OK_2", "levels"));
    g.run_for(0.6f);
    ASSERT_TRUE(press(g, "btn_OK_2", 0.7f));
    ASSERT_TRUE(open_skins(g));
    EXPECT_NEAR(container_pos(g).y, 1000, kTol) << "this load's play field goes away";
    engine::Ref<rimshot::TapBall> waiting(g.gc().ball.get());
    ASSERT_TRUE(press(g, "Skin_3"));
    EXPECT_EQ(registry().Get_currentSkinID(), skin(3));
    EXPECT_FALSE(waiting) << "this load's controller replaced its waiting ball";
    EXPECT_EQ(g.balls().size(), 1u);
    ASSERT_TRUE(press(g, "btn_OK", 0.7f));

    // A goal after the load unlocks, counts and stacks once.
    g.calm();
    g.start(true);
    g.gc().Throw_Process(g.gc().ball.get());
    EXPECT_EQ(g.stats().unlockSkin_count, 6);
    EXPECT_EQ(skins().list_tempSkinUI.size(), 1u);
}

// ---------------------------------------------------------------------------------------------
// What a popup covers

namespace {

bool inside_rect(const engine::Rect& a, const engine::Rect& outer) {
    return a.x >= outer.x && a.y >= outer.y && a.x + a.w <= outer.x + outer.w && a.y + a.h <= outer.y + outer.h;
}

engine::Rect card_rect(engine::Object& popup_root) {
    return popup_root.find_child("card")->get_component<engine::RectTransform>()->screen_rect();
}

// No part of the button shows beside a card: it lies wholly inside the card, or it is out of
// sight; either way it takes no presses while the popup is up.
testing::AssertionResult covered_by(Endless& g, engine::Button& b, engine::Object& popup_root) {
    auto& ui = g.app->module<engine::UiSystem>();
    if (ui.is_interactable(b)) return testing::AssertionFailure() << b.object().name() << " takes presses";
    const bool hidden = ui.group_alpha(b.object()) == 0;
    if (!hidden && !inside_rect(ui.screen_rect(b), card_rect(popup_root)))
        return testing::AssertionFailure() << b.object().name() << " shows beside the card";
    return testing::AssertionSuccess();
}

}  // namespace

TEST(PopupCover, ANewBallPopupLeavesNoButtonOfTheGameOverScreenToPressOrHalfShown) {
    Endless g;
    with_stats(g, 3, 0, 29);
    for (int n = 2; n <= 3; ++n) g.store.set_int(skin(n), 1);
    open(g);
    g.calm();
    g.start(true);
    g.gc().Throw_Process(g.gc().ball.get());
    g.land(*g.gc().ball);
    ASSERT_TRUE(g.wait_for_button("PopUp_SkinChallange2.btn_OK", "over"));
    g.run_for(0.5f);
    engine::Object* top = flow().canvas_PopUps->object().find_child("content")->children().back();
    auto& ui = g.app->module<engine::UiSystem>();
    EXPECT_TRUE(covered_by(g, *flow().btn_Replay, *top));
    for (engine::Button* b : {flow().btn_Replay.get(), flow().btn_Rate.get(), flow().btn_Sound2.get()}) {
        SCOPED_TRACE(b->object().name());
        EXPECT_FALSE(ui.is_interactable(*b));
        EXPECT_FALSE(g.click(b->object().name().c_str()));
    }
    // A press where the rating button lies reaches the popup's backdrop, not the button.
    g.tap(ui.screen_center(*flow().btn_Rate));
    g.run_for(0.4f);
    EXPECT_EQ(open_popups(), std::vector<std::string>{"PopUp_SkinChallange2"});
    ASSERT_TRUE(press(g, "PopUp_SkinChallange2.btn_OK"));
    EXPECT_EQ(g.screen(), "menu");
    // The screen's buttons come back with the popup gone.
    EXPECT_TRUE(ui.is_interactable(*flow().btn_Replay));
    EXPECT_EQ(ui.group_alpha(flow().btn_Replay->object()), 1);
}

TEST(PopupCover, TheLockedBallPopupHidesTheSkinsScreensOwnOkAndGivesItBack) {
    for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{720, 1280}, std::pair{1080, 2160}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        Endless g;
        with_stats(g, 1, 4);
        g.open(w, h);
        ASSERT_TRUE(g.wait_for_button("btn_Skins", "menu"));
        g.run_for(0.6f);
        ASSERT_TRUE(open_skins(g));
        engine::Button& ok = *skins().btn_OK;
        ASSERT_TRUE(press(g, "Skin_" + std::to_string(kPoints300)));
        EXPECT_TRUE(covered_by(g, ok, *challenge_popup().go_PopUP));
        EXPECT_FALSE(g.click("btn_OK"));
        ASSERT_TRUE(press(g, "PopUp_SkinChallange.btn_OK"));
        ASSERT_TRUE(press(g, "btn_OK")) << "the screen's OK closes it again";
        EXPECT_EQ(g.screen(), "menu");
    }
}

TEST(PopupCover, OnlyTheTopNewBallPopupOfAStackShowsItsCard) {
    Endless g;
    with_stats(g, 3, 9, 29);
    for (int n = 2; n <= 3; ++n) g.store.set_int(skin(n), 1);
    g.store.set_int("rated", 1);
    open(g);
    g.calm();
    g.start(true);
    g.gc().Throw_Process(g.gc().ball.get());
    g.land(*g.gc().ball);
    auto& ui = g.app->module<engine::UiSystem>();
    auto text_alpha = [&](engine::Object* popup) { return ui.group_alpha(*popup->find_descendant("txt_info")); };
    engine::Object* content = flow().canvas_PopUps->object().find_child("content");
    // From the first frame of the stack on, through its fade in: the lower text never shows.
    for (int i = 0; i < 300 && open_popups().size() < 2; ++i) g.frames(1);
    ASSERT_EQ(open_popups().size(), 2u);
    engine::Object* lower = content->children()[content->children().size() - 2];
    engine::Object* upper = content->children().back();
    for (int i = 0; i < 30; ++i, g.frames(1)) EXPECT_EQ(text_alpha(lower), 0) << "frame " << i;
    EXPECT_EQ(text_alpha(upper), 1);
    // Closing the top one brings the next one's card back.
    ASSERT_TRUE(press(g, "PopUp_SkinChallange2.btn_OK", 0.6f));
    ASSERT_EQ(open_popups().size(), 1u);
    EXPECT_EQ(text_alpha(lower), 1);
    EXPECT_EQ(g.screen(), "over");
}

namespace {

// Where the banner is each tenth of a second over `seconds`: shown (its canvas on) and its
// height.
struct Banner_Moment {
    float t;
    bool shown;
    float y;
};
std::vector<Banner_Moment> banner_timeline(Endless& g, float seconds) {
    std::vector<Banner_Moment> out;
    const double start = g.app->time().game;
    for (int i = 0; i < int(seconds * 10); ++i) {
        g.run_for(0.1f);
        out.push_back({float(g.app->time().game - start), banner_shown(), banner_y()});
    }
    return out;
}

}  // namespace

// A second showing while the first is up: each showing has its own hide, two seconds after it,
// in the order they were made. The first showing's hide takes the banner away at +2 s; the
// second's, at +3.8 s, finds it away already and leaves it so.
TEST(SkinBanner, ASecondShowingWhileTheFirstIsUpKeepsOneHidePerShowingInOrder) {
    Endless g;
    with_stats(g, 1, 0, 29);
    open(g);
    rimshot::Banner_SkinChallange& banner = *skins().banner_skinChallange;
    using B = rimshot::Banner_SkinChallange;
    banner.Show("");
    g.run_for(1.8f);
    banner.Show("");
    const std::vector<Banner_Moment> line = banner_timeline(g, 3.f);
    // Times from the first showing.
    auto moment = [&](float t) {
        for (const Banner_Moment& m : line)
            if (m.t + 1.8f >= t - 1e-3f) return m;
        return line.back();
    };
    EXPECT_TRUE(moment(1.95f).shown) << "up until the first showing's hide";
    EXPECT_NEAR(moment(1.95f).y, B::kShownY, kTol);
    const Banner_Moment away = moment(2.f + B::kMoveTime + 0.15f);
    EXPECT_FALSE(away.shown) << "the first showing's hide at +2 s took it away";
    EXPECT_NEAR(away.y, B::kHiddenY, kTol);
    for (const Banner_Moment& m : line)
        if (m.t + 1.8f > 2.f + B::kMoveTime + 0.15f) { EXPECT_FALSE(m.shown) << "back at +" << m.t + 1.8f << " s"; }
}
