// The levels screen through the real main scene, its buttons and the frame loop: the level
// registry's stored state across restarts, the level buttons' looks, the select and info
// popups, the screen's progress, the new-item markers, and the way in from the menu and back.
// Levels come from small folders of level files written for each test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/sSettings.h"
#include "core_fixture.h"
#include "engine/store/memory_store.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "modes/levels/Level_Controller.h"
#include "modes/levels/Level_UI.h"
#include "modes/levels/Levels_Screen.h"
#include "modes/levels/PopUp_LevelSelect.h"
#include "modes/levels/PopUp_LevelsInfo.h"
#include "features/progression/Challange.h"
#include "features/progression/Challange_System.h"
#include "features/progression/Notify_UI.h"
#include "features/progression/Skin_UI.h"
#include "modes/levels/level_files.h"
#include "game/scene_context.h"
#include "app/game_scenes.h"
#include "game/themes/Theme_Controller.h"
#include "screens/UI_Controller.h"
#include "script_fixture.h"
#include "support/scratch.h"

using core_test::Game;
using rimshot::Level_Controller;
using rimshot::Level_UI;
using rimshot::Levels_Screen;
using rimshot::Notify_UI;
using rimshot::UI_Controller;
namespace fs = std::filesystem;

namespace {

constexpr float kTol = 1e-4f;

// A folder of level files "level_01".."level_NN" (the numbers in `broken` unreadable), read by
// the game while it lives; the folder the game read before comes back afterwards.
class Level_Folder {
public:
    explicit Level_Folder(int n, const std::vector<int>& broken = {}) {
        std::vector<std::string> ids;
        for (int i = 1; i <= n; ++i) ids.push_back(id(i));
        write(ids, broken);
    }
    ~Level_Folder() { rimshot::scenes::set_level_dir(before_); }
    Level_Folder(const Level_Folder&) = delete;
    Level_Folder& operator=(const Level_Folder&) = delete;

    static std::string id(int i) { return (i < 10 ? "level_0" : "level_") + std::to_string(i); }
    static std::string info(int i) { return "Tap the ball " + std::to_string(i + 4) + " times"; }
    /// Adds one more level file at the end of the play order and makes the game read it.
    void add(const std::string& level_id) {
        file(count_++, level_id, false);
        rimshot::scenes::set_level_dir(dir_.string());
    }

private:
    void write(const std::vector<std::string>& ids, const std::vector<int>& broken) {
        before_ = rimshot::scenes::level_dir();
        for (const std::string& l : ids) {
            ++count_;
            file(count_ - 1, l, std::find(broken.begin(), broken.end(), count_) != broken.end());
        }
        rimshot::scenes::set_level_dir(dir_.string());
    }
    void file(int index, const std::string& level_id, bool broken) {
        char name[32];
        std::snprintf(name, sizeof name, "%03d.json", index + 1);
        std::ofstream out(dir_ / name);
        if (broken) out << "{ \"id_level\": \"" << level_id << "\", \"info\": 3 }";
        else
            out << "{ \"id_level\": \"" << level_id << "\", \"info\": \"" << info(index + 1)
                << "\", \"score_goal\": 5, \"calc\": { \"hit\": true }, \"balls\": [[0, 4]] }";
    }
    const testkit::ScratchDir folder_{"levels"};
    const fs::path dir_ = folder_.path;
    std::string before_;
    int count_ = 0;
};

UI_Controller& flow() { return *UI_Controller::instance; }
Levels_Screen& levels() { return *Levels_Screen::instance; }
Level_Controller& registry() { return *Level_Controller::instance; }
Notify_UI& markers() { return *Notify_UI::instance; }
engine::UiSystem& ui_system(Game& g) { return g.app->module<engine::UiSystem>(); }
bool on(const engine::Ref<engine::Canvas>& c) { return c && c->is_active_and_enabled(); }
bool shown(const engine::Ref<engine::Object>& o) { return o && o->active_self(); }

// Unlocked balls as the statistics and the skin registry read them from the store (their
// first run done, so the statistics do not write their own first values over them).
void with_skins(Game& g, int n) {
    g.store.set_int(rimshot::stat_keys::kMarker, 0);
    g.store.set_int(rimshot::stat_keys::kUnlockSkinCount, n);
    for (int k = 2; k <= n; ++k) g.store.set_int("skins.skin" + std::to_string(k), 1);
}

// Launched, past the late start, the menu in.
void at_menu(Game& g) {
    g.launch();
    g.frames(1);
    g.run_for(1.5f);
}

void restart(Game& g) {
    g.close();
    at_menu(g);
}

// Clicks a button by its object name as a finger would; fails when no finger could.
testing::AssertionResult click(Game& g, const std::string& name) {
    engine::UiSystem& ui = ui_system(g);
    engine::Button* b = ui.find_button(name);
    if (!b) return testing::AssertionFailure() << "no button " << name;
    if (!ui.is_active(*b)) return testing::AssertionFailure() << name << " is not active";
    if (!ui.is_visible(*b)) return testing::AssertionFailure() << name << " is not visible";
    if (!ui.is_interactable(*b)) return testing::AssertionFailure() << name << " is not interactable";
    g.tap(ui.screen_center(*b));
    return testing::AssertionSuccess();
}

// From the menu onto the levels screen, its animations done.
testing::AssertionResult open_levels(Game& g) {
    if (auto r = click(g, "btn_Levels"); !r) return r;
    g.run_for(0.7f);
    if (flow().Current_Screen() != "levels") return testing::AssertionFailure() << "not on the levels screen";
    return testing::AssertionSuccess();
}

Level_UI& button(int shown_number) {
    for (const auto& ref : levels().arr_level_ui)
        if (ref && ref->Get_BuildIndex() == shown_number) return *ref;
    throw std::runtime_error("no level button " + std::to_string(shown_number));
}

std::vector<std::string> open_popups() {
    std::vector<std::string> out;
    const UI_Controller& ui = flow();
    if (!on(ui.canvas_PopUps)) return out;
    for (engine::Object* p : need(ui.canvas_PopUps->object().find_child("content"))->children())
        if (p->active_self()) out.push_back(p->name());
    return out;
}

float container_scale_x(Game& g) { return need(g.app->find(rimshot::sSettings::kContainerName))->local_scale().x; }

bool logged(Game& g, const std::string& part) {
    for (const std::string& l : g.app->log().lines())
        if (l.find(part) != std::string::npos) return true;
    return false;
}

// A level opened by the driver's `level N` (as the console does) reads "level" while it plays,
// as one opened on the levels screen, and passing it lands on a screen the player can leave:
// the levels screen where it can open, else the menu (never the progress popup over an empty
// field; with too few balls the levels' info popup says so over the menu).
TEST(LevelCommand, ALevelOpenedByCommandReadsLevelAndItsEndLandsOnAScreenThePlayerCanLeave) {
    struct Case {
        const char* why;
        int skins;          // balls unlocked before the launch; 0: a fresh store
        const char* back;   // the screen after the level's OK
        const char* leave;  // the button that leaves it
        const char* then;   // the screen it leads to
        bool info;          // the levels' info popup shows over it first
    };
    const Case cases[] = {
        {"a fresh store: too few balls for the levels screen", 0, "menu", "btn_Play", "game", true},
        {"four balls", 4, "menu", "btn_Play", "game", true},
        {"five balls: the levels screen opens", 5, "levels", "btn_OK_2", "menu", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::string script;
        if (c.skins > 0) {
            script += std::string("set ") + rimshot::stat_keys::kMarker + " int 0\n";
            script +=
                std::string("set ") + rimshot::stat_keys::kUnlockSkinCount + " int " + std::to_string(c.skins) + "\n";
            for (int k = 2; k <= c.skins; ++k) script += "set skins.skin" + std::to_string(k) + " int 1\n";
        }
        script +=
            "launch\nwait 1.5\nlevel 3\nexpect screen == \"level\"\n"
            "tap 135 50\nexpect screen == \"level\"\n"
            "physics pause\nevent throw 0\nwait 0.8\n"
            "click PopUp_LevelComplete.btn_OK\nwait 1.5\n";
        script += std::string("expect screen == \"") + c.back + "\"\n";
        if (c.info) script += "expect popups == [\"PopUp_LevelsInfo\"]\nclick PopUp_LevelsInfo.btn_OK\nwait 0.5\n";
        script += "expect popups == []\n";
        script +=
            std::string("expect ") + (std::string(c.back) == "menu" ? "menu_visible" : "levels_visible") + " == true\n";
        script += std::string("click ") + c.leave + "\nwait 1\n";
        script += std::string("expect screen == \"") + c.then + "\"\n";
        const script_test::ScriptRun r = script_test::run_game_script(script);
        EXPECT_EQ(r.code, 0) << r.err;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The registry's stored state

TEST(LevelRegistry, TheFirstStartOpensOnlyTheFirstLevel) {
    struct Case {
        const char* name;
        int levels;  // 0: the shipped folder
    };
    for (const Case c : {Case{"three levels", 3}, Case{"the shipped levels", 0}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<Level_Folder> folder = c.levels ? std::make_unique<Level_Folder>(c.levels) : nullptr;
        const rimshot::scenes::Level_Catalog& cat = rimshot::scenes::level_catalog();
        ASSERT_FALSE(cat.levels.empty());
        Game g;
        at_menu(g);
        EXPECT_EQ(g.store.get_int("_Levels"), 1);
        ASSERT_EQ(registry().levels.size(), cat.levels.size());
        for (size_t i = 0; i < registry().levels.size(); ++i) {
            const Level_Controller::Level& l = registry().levels[i];
            EXPECT_EQ(l.ID, cat.levels[i].id_level);
            EXPECT_EQ(g.store.get_int(l.ID), i == 0 ? 1 : 0) << l.ID;
            EXPECT_EQ(l.Is_Locked(), i != 0) << l.ID;
            EXPECT_FALSE(l.Is_Passed()) << l.ID;
        }
    }
}

// A pass is kept across a restart; opening a passed level again keeps it passed (storing 1
// over its 2 would lose the pass at the next start); a level file added after the first start
// has no key and stays locked until its predecessor is passed.
TEST(LevelRegistry, PassesSurviveRestartsAndAReopenedPassedLevelStaysPassed) {
    Level_Folder folder(3);
    Game g;
    with_skins(g, 5);
    at_menu(g);
    registry().Pass(Level_Folder::id(1));
    registry().Unlock(Level_Folder::id(2));
    registry().Unlock(Level_Folder::id(1));
    EXPECT_EQ(g.store.get_int(Level_Folder::id(1)), 2);
    restart(g);
    const Level_Controller::Level* first = need(registry().Get_Level(Level_Folder::id(1)));
    EXPECT_FALSE(first->Is_Locked());
    EXPECT_TRUE(first->Is_Passed());
    EXPECT_FALSE(registry().Is_Locked(Level_Folder::id(2)));
    EXPECT_FALSE(registry().Is_Passed(Level_Folder::id(2)));
    // The passed level can be opened again from the levels screen.
    ASSERT_TRUE(open_levels(g));
    EXPECT_EQ(button(1).Get_Look(), Level_UI::Look::passed);
    ASSERT_TRUE(click(g, "Level_1"));
    EXPECT_EQ(open_popups(), std::vector<std::string>{"PopUp_LevelSelect"});

    // A fourth level arrives with an update.
    folder.add("level_04");
    restart(g);
    EXPECT_FALSE(g.store.has_key("level_04"));
    EXPECT_TRUE(registry().Is_Locked("level_04"));
    registry().Pass(Level_Folder::id(3));
    registry().Unlock("level_04");
    restart(g);
    EXPECT_FALSE(registry().Is_Locked("level_04"));
    EXPECT_EQ(g.store.get_int("level_04"), 1);
}

// Two records with one id (a folder refuses a second file with the same id, so the registry
// is built by hand in a small scene of its own): they share one key.
TEST(LevelRegistry, TwoLevelsWithOneIdShareTheirKey) {
    engine::MemoryStore store;
    for (int launch = 0; launch < 2; ++launch) {
        SCOPED_TRACE(launch);
        engine::App app(1);
        app.set_store(&store);
        Level_Controller* reg = nullptr;
        app.build([&] {
            reg = app.create_object("_LEVELS_")->add_component<Level_Controller>();
            for (const char* id : {"a", "twin", "twin", "b"}) reg->levels.push_back({id, true, false});
        });
        app.frame(1.f / 60);
        if (launch == 0) {
            reg->Unlock("twin");
            EXPECT_FALSE(reg->levels[1].Is_Locked());
            EXPECT_FALSE(reg->levels[2].Is_Locked());
            reg->levels[2].locked = true;  // the first record answers
            EXPECT_FALSE(reg->Is_Locked("twin"));
            reg->Pass("twin");
            EXPECT_TRUE(reg->levels[1].Is_Passed() && reg->levels[2].Is_Passed());
            EXPECT_EQ(reg->Get_Level("twin"), &reg->levels[1]);
            // Ids that no level has: locked, not passed, absent, and nothing stored.
            reg->Unlock("Twin");
            reg->Pass("nope");
            EXPECT_TRUE(reg->Is_Locked("Twin"));
            EXPECT_FALSE(reg->Is_Passed("nope"));
            EXPECT_EQ(reg->Get_Level("nope"), nullptr);
            EXPECT_FALSE(store.has_key("Twin") || store.has_key("nope"));
        } else {
            EXPECT_EQ(store.get_int("twin"), 2);
            for (size_t i : {size_t(1), size_t(2)}) {
                EXPECT_FALSE(reg->levels[i].Is_Locked()) << i;
                EXPECT_TRUE(reg->levels[i].Is_Passed()) << i;
            }
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The way in from the menu and back

TEST(LevelsScreen, TheMenuOpensTheLevelsWithFiveSkinsAndOtherwiseShowsTheProgress) {
    struct Case {
        int skins;
        bool opens;
        float fill;
        const char* count;
    };
    Level_Folder folder(4);
    for (const Case c : {Case{4, false, 0.8f, "4/5"}, Case{3, false, 0.6f, "3/5"}, Case{5, true, 0, ""}}) {
        SCOPED_TRACE(c.skins);
        Game g;
        with_skins(g, c.skins);
        at_menu(g);
        UI_Controller& ui = flow();
        ASSERT_EQ(rimshot::Challange_System::instance->Get_UnlockSkinCount(), c.skins);
        ASSERT_TRUE(click(g, "btn_Levels"));
        g.run_for(0.7f);
        if (!c.opens) {
            EXPECT_EQ(ui.Current_Screen(), "menu");
            EXPECT_TRUE(on(ui.canvas_Main));
            EXPECT_NEAR(ui.cg_header->alpha, 1, kTol) << "the menu stays";
            EXPECT_FALSE(on(levels().canvas_Levels));
            EXPECT_EQ(open_popups(), std::vector<std::string>{"PopUp_LevelsInfo"});
            EXPECT_NEAR(levels().pp_levelInfo->img_fill->fill_amount, c.fill, kTol);
            EXPECT_EQ(levels().pp_levelInfo->txt_progress->text, c.count);
            EXPECT_NEAR(levels().pp_levelInfo->cg_popup->alpha, 1, kTol);
            // OK closes it; the popup layer goes off once it has faded.
            ASSERT_TRUE(click(g, "PopUp_LevelsInfo.btn_OK"));
            g.run_for(0.3f);
            EXPECT_TRUE(open_popups().empty());
            EXPECT_FALSE(on(ui.canvas_PopUps));
            EXPECT_EQ(ui.Current_Screen(), "menu");
            continue;
        }
        EXPECT_EQ(ui.Current_Screen(), "levels");
        EXPECT_TRUE(on(levels().canvas_Levels));
        EXPECT_FALSE(on(ui.canvas_Main));
        EXPECT_TRUE(open_popups().empty());
        EXPECT_NEAR(container_scale_x(g), 0, kTol) << "the play field is out of view";
        EXPECT_NEAR(levels().btn_OK_2->rect_transform()->anchored_position().y, UI_Controller::kCloseShownY, 0.05f);
        EXPECT_NEAR(levels().rect_LevelHeader->anchored_position().y, UI_Controller::kHeaderShownY, 0.05f);
        EXPECT_NEAR(levels().cg_scroller_2->alpha, 1, kTol);
        EXPECT_NEAR(levels().cg_progress_2->alpha, 1, kTol);

        ASSERT_TRUE(click(g, "btn_OK_2"));
        EXPECT_EQ(ui.Current_Screen(), "menu");
        EXPECT_NEAR(container_scale_x(g), 1, kTol);
        // The open first level, pressed while the screen slides away, opens nothing.
        g.tap(ui_system(g).screen_center(*need(button(1).object().get_component<engine::Button>())));
        g.run_for(0.3f);
        EXPECT_TRUE(open_popups().empty());
        g.run_for(0.7f);
        EXPECT_FALSE(on(levels().canvas_Levels));
        EXPECT_TRUE(on(ui.canvas_Main));
        EXPECT_NEAR(ui.cg_header->alpha, 1, kTol);
        EXPECT_NEAR(levels().rect_LevelHeader->anchored_position().y, UI_Controller::kHeaderHiddenY, 0.05f);
    }
}

// The popup says what opens the levels, and how many balls are still to come, in words.
TEST(LevelsScreen, TheInfoPopupSaysWhatOpensTheLevelsAndHowManyBallsAreLeft) {
    struct Case {
        int skins;
        const char* count;
        const char* left;
    };
    Level_Folder folder(2);
    for (const Case c : {Case{1, "1/5", "4 MORE BALLS: PLAY RUNS AND MEET THE BALLS' GOALS"},
                         Case{4, "4/5", "1 MORE BALL: PLAY RUNS AND MEET THE BALLS' GOALS"}}) {
        SCOPED_TRACE(c.skins);
        Game g;
        with_skins(g, c.skins);
        at_menu(g);
        ASSERT_TRUE(click(g, "btn_Levels"));
        g.run_for(0.5f);
        ASSERT_EQ(open_popups(), std::vector<std::string>{"PopUp_LevelsInfo"});
        const rimshot::PopUp_LevelsInfo& p = *levels().pp_levelInfo;
        EXPECT_EQ(p.txt_info->text, "UNLOCK 5 BALLS TO OPEN THE LEVELS");
        EXPECT_EQ(p.txt_progress->text, c.count);
        EXPECT_EQ(p.txt_left->text, c.left);
        EXPECT_TRUE(p.txt_info->object().active_in_hierarchy());
        EXPECT_TRUE(p.txt_left->object().active_in_hierarchy());
    }
}

TEST(LevelsScreen, TheInfoPopupShownWithNothingHasAnEmptyBar) {
    Game g;
    at_menu(g);
    levels().pp_levelInfo->Show(0);
    g.run_for(0.4f);
    EXPECT_EQ(open_popups(), std::vector<std::string>{"PopUp_LevelsInfo"});
    EXPECT_NEAR(levels().pp_levelInfo->img_fill->fill_amount, 0, kTol);
    EXPECT_EQ(levels().pp_levelInfo->txt_progress->text, "0/5");
}

// Closing the levels screen while it still slides in, and opening it again while it slides
// out: the last call wins, and no pending completion switches the shown screen off.
TEST(LevelsScreen, ReopenedBeforeItsHideHasFinishedItStaysShown) {
    Level_Folder folder(2);
    Game g;
    with_skins(g, 5);
    at_menu(g);
    UI_Controller& ui = flow();
    ASSERT_TRUE(click(g, "btn_Levels"));
    g.run_for(0.1f);
    ui.Btn_Click("close_levels");
    g.run_for(0.2f);
    ui.Btn_Click("levels");
    g.run_for(1);
    EXPECT_EQ(ui.Current_Screen(), "levels");
    EXPECT_TRUE(on(levels().canvas_Levels));
    EXPECT_NEAR(levels().rect_LevelHeader->anchored_position().y, UI_Controller::kHeaderShownY, 0.05f);
    EXPECT_NEAR(container_scale_x(g), 0, kTol);
}

// ---------------------------------------------------------------------------------------------
// The buttons and the progress

TEST(LevelsScreen, ButtonsShowTheirLevelsStateAndTheBarCountsThePassedOnes) {
    // Twenty levels, three passed, the fourth open, level 20's file broken.
    Level_Folder folder(20, {20});
    Game g;
    with_skins(g, 5);
    g.store.set_int("_Levels", 1);
    for (int i = 1; i <= 3; ++i) g.store.set_int(Level_Folder::id(i), 2);
    g.store.set_int(Level_Folder::id(4), 1);
    at_menu(g);
    UI_Controller& ui = flow();
    ASSERT_EQ(levels().arr_level_ui.size(), 20u);
    ASSERT_TRUE(open_levels(g));
    EXPECT_EQ(levels().txt_counterLevel->text, "3/20");
    EXPECT_NEAR(levels().img_fill->fill_amount, 0.15f, kTol);

    struct Case {
        int number;
        Level_UI::Look look;
        bool opens;
    };
    const Case cases[] = {
        {1, Level_UI::Look::passed, true},   {3, Level_UI::Look::passed, true},
        {4, Level_UI::Look::unlocked, true}, {5, Level_UI::Look::locked, false},
        {19, Level_UI::Look::locked, false}, {20, Level_UI::Look::unavailable, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        Level_UI& b = button(c.number);
        EXPECT_EQ(b.object().name(), "Level_" + std::to_string(c.number));
        EXPECT_EQ(b.Get_Look(), c.look);
        EXPECT_EQ(b.txt_number->text, std::to_string(c.number));
        EXPECT_EQ(shown(b.go_unavailable), c.look == Level_UI::Look::unavailable);
        ASSERT_TRUE(click(g, b.object().name()));
        g.run_for(0.4f);
        EXPECT_EQ(open_popups(), c.opens ? std::vector<std::string>{"PopUp_LevelSelect"} : std::vector<std::string>{});
        if (c.opens) {
            ASSERT_TRUE(click(g, "PopUp_LevelSelect.btn_Cancel"));
            g.run_for(0.3f);
        }
        EXPECT_EQ(ui.Current_Screen(), "levels");
    }
}

TEST(LevelsScreen, EachStateTakesItsColourAndBackgroundInBothLooks) {
    Level_Folder folder(3);
    Game g;
    with_skins(g, 5);
    g.store.set_int("_Levels", 1);
    g.store.set_int(Level_Folder::id(1), 2);
    g.store.set_int(Level_Folder::id(2), 1);
    at_menu(g);
    ASSERT_TRUE(open_levels(g));
    struct Case {
        int number;
        engine::Color Level_UI::*dark_color;
        engine::Color Level_UI::*light_color;
        engine::Sprite Level_UI::*dark_sprite;
        engine::Sprite Level_UI::*light_sprite;
    };
    const Case cases[] = {
        {1, &Level_UI::color_passed_dark, &Level_UI::color_passed_light, &Level_UI::sp_passed_dark,
         &Level_UI::sp_passed_light},
        {2, &Level_UI::color_unlocked_dark, &Level_UI::color_unlocked_light, &Level_UI::sp_unlocked_dark,
         &Level_UI::sp_unlocked_light},
        {3, &Level_UI::color_locked_dark, &Level_UI::color_locked_light, &Level_UI::sp_locked_dark,
         &Level_UI::sp_locked_light},
    };
    auto expect_look = [&](bool dark) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.number) + (dark ? " dark" : " light"));
            Level_UI& b = button(c.number);
            const engine::Color want = b.*(dark ? c.dark_color : c.light_color);
            const engine::Color got = b.txt_number->color;
            EXPECT_NEAR(got.r, want.r, kTol);
            EXPECT_NEAR(got.g, want.g, kTol);
            EXPECT_NEAR(got.b, want.b, kTol);
            EXPECT_EQ(b.img_back->sprite.texture, (b.*(dark ? c.dark_sprite : c.light_sprite)).texture);
        }
    };
    // The two looks' pictures differ, or the check below would prove nothing.
    ASSERT_NE(button(1).sp_passed_dark.texture, button(1).sp_passed_light.texture);
    ASSERT_EQ(rimshot::Theme_Controller::instance->theme, rimshot::Theme::Dark);
    expect_look(true);
    // The look switched while the screen is open: every button follows at once.
    rimshot::Theme_Controller::instance->Switch_Theme();
    expect_look(false);
    // And a restart in the light look.
    restart(g);
    ASSERT_EQ(rimshot::Theme_Controller::instance->theme, rimshot::Theme::Light);
    ASSERT_TRUE(open_levels(g));
    expect_look(false);
}

// ---------------------------------------------------------------------------------------------
// The select popup

TEST(LevelSelect, TheSeventhLevelsPopupReadsLevel7AndItsInfoAndCancelLeavesTheScreenAsItWas) {
    Level_Folder folder(8);
    Game g;
    with_skins(g, 5);
    g.store.set_int("_Levels", 1);
    for (int i = 1; i <= 6; ++i) g.store.set_int(Level_Folder::id(i), 2);
    g.store.set_int(Level_Folder::id(7), 1);
    at_menu(g);
    UI_Controller& ui = flow();
    ASSERT_TRUE(open_levels(g));
    const std::string count = levels().txt_counterLevel->text;
    std::vector<Level_UI::Look> looks;
    for (const auto& b : levels().arr_level_ui) looks.push_back(b->Get_Look());

    ASSERT_TRUE(click(g, "Level_7"));
    g.run_for(0.4f);
    rimshot::PopUp_LevelSelect& pp = *levels().pp_levelSelect;
    EXPECT_EQ(open_popups(), std::vector<std::string>{"PopUp_LevelSelect"});
    EXPECT_EQ(pp.txt_header->text, "LEVEL 7");
    EXPECT_EQ(pp.txt_info->text, Level_Folder::info(7));
    EXPECT_EQ(pp.level_ui_temp.get(), &button(7));
    EXPECT_NEAR(pp.cg_popup->alpha, 1, kTol);

    ASSERT_TRUE(click(g, "PopUp_LevelSelect.btn_Cancel"));
    // Buttons go off at the start of the hide: a second press during the fade does nothing.
    EXPECT_FALSE(pp.btn_Play->interactable);
    g.run_for(0.3f);
    EXPECT_TRUE(open_popups().empty());
    EXPECT_FALSE(on(ui.canvas_PopUps));
    EXPECT_EQ(ui.Current_Screen(), "levels");
    EXPECT_TRUE(on(levels().canvas_Levels));
    EXPECT_NEAR(container_scale_x(g), 0, kTol);
    EXPECT_EQ(levels().txt_counterLevel->text, count);
    for (size_t i = 0; i < looks.size(); ++i) EXPECT_EQ(levels().arr_level_ui[i]->Get_Look(), looks[i]) << i;
}

// Play asks for the level's scene by its build index. A level the game has no scene for is
// refused in one line and the levels screen stays; one it has is loaded, and coming back to
// the main scene lands on the levels screen.
TEST(LevelSelect, PlayLoadsTheLevelsSceneAndTheWayBackLandsOnTheLevels) {
    Level_Folder folder(3);
    Game g;
    with_skins(g, 5);
    at_menu(g);
    UI_Controller& ui = flow();
    g.app->register_scene(1, [](engine::App& a) { rimshot::scenes::build_level_scene(a, 1); });  // none at 2
    ASSERT_TRUE(open_levels(g));
    registry().Unlock(Level_Folder::id(2));

    ASSERT_TRUE(click(g, "Level_2"));
    g.run_for(0.4f);
    ASSERT_TRUE(click(g, "PopUp_LevelSelect.btn_Play"));
    g.run_for(0.7f);
    EXPECT_TRUE(logged(g, "no scene is built for level 2"));
    EXPECT_EQ(g.app->scene_index(), 0);
    EXPECT_EQ(ui.Current_Screen(), "levels");
    EXPECT_TRUE(on(levels().canvas_Levels));
    EXPECT_TRUE(open_popups().empty());

    ASSERT_TRUE(click(g, "Level_1"));
    g.run_for(0.4f);
    ASSERT_TRUE(click(g, "PopUp_LevelSelect.btn_Play"));
    EXPECT_EQ(g.app->scene_index(), 1);
    EXPECT_EQ(ui.Current_Screen(), "level");
    g.run_for(0.7f);
    EXPECT_FALSE(on(levels().canvas_Levels));
    EXPECT_FALSE(on(ui.canvas_Main));

    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(1);
    EXPECT_EQ(ui.Current_Screen(), "levels");
    g.run_for(0.7f);
    EXPECT_TRUE(on(levels().canvas_Levels));
    EXPECT_NEAR(container_scale_x(g), 0, kTol) << "this load's play field is out of view too";
    EXPECT_EQ(levels().arr_level_ui.size(), 3u);
    EXPECT_EQ(button(1).Get_Look(), Level_UI::Look::unlocked);
}

// ---------------------------------------------------------------------------------------------
// The new-item markers

TEST(Markers, AFreshInstallMarksTheLevelsButtonAndTheFirstLevelOnly) {
    Level_Folder folder(3);
    Game g;
    with_skins(g, 5);
    at_menu(g);
    Notify_UI& n = markers();
    EXPECT_EQ(g.store.get_int("_Notify"), 1);
    EXPECT_TRUE(shown(n.go_notify_levels));
    EXPECT_FALSE(shown(n.go_notify_skins));
    EXPECT_EQ(g.store.get_int("notify.levels"), 1);
    EXPECT_EQ(g.store.get_int("notify.skins"), 0);
    ASSERT_EQ(n.arr_level_ui.size(), 3u);
    for (size_t i = 0; i < n.arr_level_ui.size(); ++i) {
        EXPECT_EQ(shown(n.arr_level_ui[i].go_notify), i == 0) << i;
        EXPECT_EQ(g.store.get_int("notify." + Level_Folder::id(int(i) + 1)), i == 0 ? 1 : 0) << i;
    }
    ASSERT_FALSE(n.arr_skin_ui.empty());
    for (const auto& s : n.arr_skin_ui) {
        EXPECT_FALSE(shown(s->go_notify)) << s->ID_skin;
        EXPECT_TRUE(g.store.has_key("notify." + s->ID_skin)) << s->ID_skin;
        EXPECT_EQ(g.store.get_int("notify." + s->ID_skin), 0) << s->ID_skin;
    }

    // Opening the levels screen clears the menu's levels marker for good.
    ASSERT_TRUE(open_levels(g));
    EXPECT_FALSE(shown(n.go_notify_levels));
    EXPECT_EQ(g.store.get_int("notify.levels"), 0);
    restart(g);
    EXPECT_FALSE(shown(markers().go_notify_levels));
    EXPECT_TRUE(shown(markers().arr_level_ui[0].go_notify)) << "seen the screen, not the level";
}

// A new player's levels are closed: their button's marker waits (stored) and shows with the
// unlock that opens them, and at every launch from then on until the screen is seen.
TEST(Markers, TheLevelsMarkerWaitsUntilTheLevelsOpen) {
    Level_Folder folder(2);
    Game g;
    at_menu(g);
    ASSERT_LT(rimshot::Challange_System::instance->Get_UnlockSkinCount(), 5);
    EXPECT_FALSE(shown(markers().go_notify_levels)) << "it would lead only to the closed levels' popup";
    EXPECT_EQ(g.store.get_int("notify.levels"), 1);
    restart(g);
    EXPECT_FALSE(shown(markers().go_notify_levels));

    rimshot::Challange_System& stats = *rimshot::Challange_System::instance;
    while (stats.Get_UnlockSkinCount() < 4) stats.Calc_UnlockSkin();
    g.frames(1);
    EXPECT_FALSE(shown(markers().go_notify_levels)) << "4 balls do not open the levels";
    stats.Calc_UnlockSkin();
    g.frames(1);
    EXPECT_TRUE(shown(markers().go_notify_levels));
    restart(g);
    EXPECT_TRUE(shown(markers().go_notify_levels));
    ASSERT_TRUE(open_levels(g));
    EXPECT_FALSE(shown(markers().go_notify_levels));
    EXPECT_EQ(g.store.get_int("notify.levels"), 0);
}

TEST(Markers, ABrokenFirstLevelFileLeavesTheFirstMarkToTheFirstLevelThatPlays) {
    Level_Folder folder(3, {1});
    Game g;
    with_skins(g, 5);
    at_menu(g);
    // The registry opens the first level that plays, and the marker sits on the same level.
    EXPECT_FALSE(registry().Is_Locked(Level_Folder::id(2)));
    ASSERT_EQ(markers().arr_level_ui.size(), 2u);
    EXPECT_EQ(markers().arr_level_ui[0].id, Level_Folder::id(2));
    EXPECT_TRUE(shown(markers().arr_level_ui[0].go_notify));
    EXPECT_EQ(g.store.get_int("notify." + Level_Folder::id(2)), 1);
    EXPECT_FALSE(g.store.has_key("notify." + Level_Folder::id(1))) << "a broken level gets no marker key";
}

// A reached challenge marks the skins button and its skin; the marks last across a restart
// until the skins are cleared; the skins button's stored 0 hides it at the next start.
TEST(Markers, SkinMarksSurviveARestartUntilCleared) {
    Game g;
    at_menu(g);
    Notify_UI& n = markers();
    rimshot::Skin_UI& third = *n.arr_skin_ui[2];
    const std::string challenge = need(third.object().get_component<rimshot::Challange>())->ID_Local;
    n.Show_NotifySKINS(challenge);
    n.Show_NotifyLocalSkin(challenge);
    n.Show_NotifyLocalSkin("no such challenge");
    restart(g);
    {
        Notify_UI& m = markers();
        EXPECT_TRUE(shown(m.go_notify_skins));
        for (size_t i = 0; i < m.arr_skin_ui.size(); ++i) EXPECT_EQ(shown(m.arr_skin_ui[i]->go_notify), i == 2) << i;
        m.Hide_NotifySKINS();
        EXPECT_EQ(g.store.get_int("notify.skins"), 0);
        EXPECT_TRUE(shown(m.arr_skin_ui[2]->go_notify)) << "the skin's mark waits for the screen's close";
        m.Hide_All_NotifyLocalSkin();
        EXPECT_FALSE(shown(m.arr_skin_ui[2]->go_notify));
        EXPECT_EQ(g.store.get_int("notify." + m.arr_skin_ui[2]->ID_skin), 0);
    }
    restart(g);
    EXPECT_FALSE(shown(markers().go_notify_skins));
    for (const auto& s : markers().arr_skin_ui) EXPECT_FALSE(shown(s->go_notify)) << s->ID_skin;
}

// What the level run does at a level's first pass: the registry passes it and opens the next,
// and the marker moves from it to the next; the screen shows it at once and after a restart.
TEST(Markers, PassingALevelMovesItsMarkToTheNextOne) {
    Level_Folder folder(3);
    Game g;
    with_skins(g, 5);
    at_menu(g);
    auto first_pass = [](int i) {
        if (registry().Is_Passed(Level_Folder::id(i))) return;
        registry().Pass(Level_Folder::id(i));
        registry().Unlock(Level_Folder::id(i + 1));
        markers().Hide_NotifyLocalLevel(Level_Folder::id(i));
        markers().Show_NotifyLocalLevel(Level_Folder::id(i + 1));
    };
    first_pass(1);
    auto marks = [] {
        std::vector<bool> out;
        for (const auto& b : markers().arr_level_ui) out.push_back(shown(b.go_notify));
        return out;
    };
    const std::vector<bool> second{false, true, false};
    EXPECT_EQ(marks(), second);
    ASSERT_TRUE(open_levels(g));
    EXPECT_EQ(button(1).Get_Look(), Level_UI::Look::passed);
    EXPECT_EQ(button(2).Get_Look(), Level_UI::Look::unlocked);
    EXPECT_EQ(levels().txt_counterLevel->text, "1/3");
    restart(g);
    EXPECT_EQ(marks(), second);
    // Passing it again changes no mark.
    first_pass(1);
    EXPECT_EQ(marks(), second);
    EXPECT_EQ(g.store.get_int("notify." + Level_Folder::id(1)), 0);
    markers().Hide_All_NotifyLocalLevel();
    EXPECT_EQ(marks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(g.store.get_int("notify." + Level_Folder::id(2)), 0);
}
