// The first-time hints: each moment's line shows the first time it comes in a run, once ever
// (the store keeps it, also across a relaunch with a file store), never over a ball, and a
// damaged stored value counts as not shown. Through the real main scene and its frame loop.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "endless_fixture.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "features/progression/Banner_SkinChallange.h"
#include "features/progression/Skins_Screen.h"
#include "features/tutorial/Hint_Controller.h"
#include "game/Game_Events.h"
#include "game/field_layout.h"
#include "game/playfield/TapBall.h"
#include "modes/endless/Game_Controller.h"
#include "script_fixture.h"
#include "support/scratch.h"

using endless_test::Endless;
using Hint = rimshot::Hint_Controller::Hint;

namespace {

rimshot::Hint_Controller& hints() {
    rimshot::Hint_Controller* h = rimshot::Hint_Controller::instance.get();
    if (!h) throw std::runtime_error("the scene has no hints");
    return *h;
}

/// Marks every hint but `keep` as seen, so a test hears from that one alone.
void only(Endless& g, Hint keep) {
    for (int i = 0; i < rimshot::Hint_Controller::kHintCount; ++i)
        if (static_cast<Hint>(i) != keep) g.store.set_int(rimshot::Hint_Controller::Key(static_cast<Hint>(i)), 1);
}

/// Runs frames until the hint card shows (at most `seconds`); true when it did.
bool until_showing(Endless& g, float seconds) {
    for (int i = 0; i < int(seconds * 60) && !hints().Is_Showing(); ++i) g.frames(1);
    return hints().Is_Showing();
}

/// Whether the hint card shows on any frame of the next `seconds`.
bool shows_within(Endless& g, float seconds) {
    bool seen = false;
    for (int i = 0; i < int(seconds * 60); ++i) {
        g.frames(1);
        seen = seen || hints().Is_Showing();
    }
    return seen;
}

struct Moment {
    const char* name;
    Hint hint;
    const char* line;
    /// Brings the moment onto the field (the run has started); nothing where the run's start
    /// brings it (the ice block, the first ball falling into the slowed zone).
    std::function<void(Endless&)> bring;
};

const std::vector<Moment>& moments() {
    static const std::vector<Moment> m = {
        {"basket", Hint::Basket, "THROW IT THROUGH THE HOOP", [](Endless& g) { g.gc().Generate_Basket(); }},
        {"perfect", Hint::Perfect, "PERFECT: 3 POINTS A BASKET", [](Endless& g) { g.gc().Enable_PerfectMode(); }},
        {"ice", Hint::Ice, "THE ICE SAVES ONE BALL", nullptr},
        {"booster", Hint::Booster, "CATCH IT FOR ONE MORE BALL",
         [](Endless& g) {
             g.app->instantiate("Ball_Multiplier", nullptr, {0, 8.f, 0});
         }},
        {"slowed", Hint::Slowed, "SLOWED: TAP BELOW THE LINE", nullptr},
    };
    return m;
}

}  // namespace

TEST(Hints, EachShowsTheFirstTimeItsMomentComesAndNeverAgain) {
    for (const Moment& m : moments()) {
        SCOPED_TRACE(m.name);
        Endless g;
        g.open();
        only(g, m.hint);
        EXPECT_FALSE(hints().Was_Shown(m.hint));
        g.start(false);
        if (m.bring) m.bring(g);
        ASSERT_TRUE(until_showing(g, 4));
        EXPECT_EQ(hints().Current(), m.hint);
        EXPECT_EQ(hints().tMesh_Hint->text, m.line);
        EXPECT_TRUE(hints().Was_Shown(m.hint)) << "stored as it shows";
        EXPECT_EQ(g.store.get_int(rimshot::Hint_Controller::Key(m.hint)), 1);
        // It goes by itself after a couple of seconds, fading in and out.
        g.run_for(rimshot::Hint_Controller::kShowTime + 0.1f);
        EXPECT_FALSE(hints().Is_Showing());
        // The moment again, in this run and in the next one: no hint.
        if (m.bring) m.bring(g);
        EXPECT_FALSE(shows_within(g, 1.5f));
    }
}

TEST(Hints, TheyComeOneAtATimeAndFadeInAndOut) {
    Endless g;
    g.open();
    g.start(false);
    // A fresh install: the ice block and the slowed zone come at the run's start.
    ASSERT_TRUE(until_showing(g, 4));
    const Hint first = hints().Current();
    const float alpha_early = hints().tMesh_Hint->color.a;
    EXPECT_LT(alpha_early, 1.f) << "it fades in";
    g.gc().Generate_Basket();
    g.run_for(1.f);
    EXPECT_EQ(hints().Current(), first) << "the next waits its turn";
    EXPECT_GE(hints().Waiting(), 1);
    EXPECT_GT(hints().tMesh_Hint->color.a, alpha_early);
    g.run_for(rimshot::Hint_Controller::kShowTime);
    ASSERT_TRUE(until_showing(g, 1));
    EXPECT_NE(hints().Current(), first);
}

TEST(Hints, TheCardIsNeverDrawnOverABall) {
    // A fresh install's first run, every hint to come: the card is checked against every ball
    // on every frame it draws, while baskets, boosters and a perfect streak come and the ball
    // is knocked up high now and then.
    Endless g;
    g.open();
    g.start(false);
    int drawn = 0;
    bool low_seen = false;
    for (int f = 0; f < 60 * 14; ++f) {
        if (f == 60 * 3) g.gc().Generate_Basket();
        if (f == 60 * 5) g.app->instantiate("Ball_Multiplier", nullptr, {1.f, 8.f, 0});
        if (f == 60 * 7) g.gc().Enable_PerfectMode();
        // Knock the lowest falling ball now and then, so balls reach both bands.
        if (f % 50 == 0)
            for (rimshot::TapBall* b : g.balls())
                if (b->object().position().y < 5.f) {
                    g.tap(g.to_screen(b->object().position() + engine::Vec3{0, -0.3f, 0}));
                    break;
                }
        g.frames(1);
        if (!hints().Is_Showing() || hints().tMesh_Hint->color.a <= 0) continue;
        ++drawn;
        low_seen = low_seen || hints().Is_Low();
        const engine::Rect c = hints().Card_Rect();
        for (rimshot::TapBall* b : g.balls()) {
            const engine::Vec3 p = b->object().position();
            const float r = rimshot::scenes::field::kBallRadius * b->object().local_scale().x;
            const bool over = p.x + r > c.x && p.x - r < c.x + c.w && p.y + r > c.y && p.y - r < c.y + c.h;
            ASSERT_FALSE(over) << "frame " << f << ": ball at " << p.x << ", " << p.y << " under hint "
                               << rimshot::Hint_Controller::Key(hints().Current());
        }
    }
    EXPECT_GT(drawn, 60 * 4) << "hints showed";
}

TEST(Hints, AChallengesBannerOverTheTopBandSendsTheCardToTheLowerOne) {
    // A fresh install's first hint stands under the top edge; a challenge reached then slides
    // its banner down over that band: the card makes room, and takes the top band back once the
    // banner has gone, if its time is not up.
    Endless g;
    g.open();
    g.start(false);
    ASSERT_TRUE(until_showing(g, 4));
    ASSERT_FALSE(hints().Is_Low()) << "the first hint starts in the top band";
    rimshot::Skins_Screen::instance->banner_skinChallange->Show("");
    g.frames(1);
    EXPECT_TRUE(hints().Is_Low()) << "the banner has the top band";
    EXPECT_TRUE(hints().Is_Showing());
    // The banner's own two seconds (of game time: the run starts slowed) and its slide away;
    // while it stands there the card never goes back up.
    const rimshot::Game_Events& events = g.app->module<rimshot::Game_Events>();
    for (int f = 0; f < 60 * 8 && events.Banner_Over_Field(); ++f) {
        g.frames(1);
        if (hints().Is_Showing()) { EXPECT_TRUE(hints().Is_Low()) << "frame " << f; }
    }
    EXPECT_FALSE(events.Banner_Over_Field()) << "the banner went";
}

TEST(Hints, ADamagedStoredValueCountsAsNotShown) {
    struct Damage {
        const char* name;
        std::function<void(engine::Store&)> write;
    };
    const std::string key(rimshot::Hint_Controller::Key(Hint::Ice));
    const Damage cases[] = {
        {"a text", [&](engine::Store& s) { s.set_text(key, "yes"); }},
        {"another number", [&](engine::Store& s) { s.set_int(key, 7); }},
        {"a negative number", [&](engine::Store& s) { s.set_int(key, -1); }},
        {"a fraction", [&](engine::Store& s) { s.set_float(key, 0.5f); }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.name);
        Endless g;
        g.open();
        only(g, Hint::Ice);
        d.write(g.store);
        EXPECT_FALSE(hints().Was_Shown(Hint::Ice));
        g.start(false);
        ASSERT_TRUE(until_showing(g, 3));
        EXPECT_EQ(hints().Current(), Hint::Ice);
        EXPECT_EQ(g.store.get_int(key), 1) << "rewritten as seen";
    }
}

TEST(Hints, ShownHintsStaySeenAcrossARelaunchWithAFileStore) {
    const testkit::ScratchDir dir;
    const std::string store = dir.file("settings.db");
    // A fresh install's first run: the ice block's hint and the slowed zone's, one after the
    // other, then the game over.
    const script_test::ScriptRun first = script_test::run_game_script(
        "until 5 menu_visible == true\n"
        "click btn_Play\n"
        "until 4 hints.showing == true\n"
        "wait 6\n"
        "print hints\n",
        store);
    ASSERT_EQ(first.code, 0) << first.err;
    const nlohmann::json a = nlohmann::json::parse(first.out.substr(0, first.out.find('\n')));
    EXPECT_EQ(a["shown"], (nlohmann::json{"hints.ice", "hints.slowed"}));

    const script_test::ScriptRun second = script_test::run_game_script(
        "until 5 menu_visible == true\n"
        "click btn_Play\n"
        "wait 3\n"
        "expect hints.showing == false\n"
        "print hints\n",
        store);
    ASSERT_EQ(second.code, 0) << second.err << second.out;
    const nlohmann::json b = nlohmann::json::parse(second.out.substr(0, second.out.find('\n')));
    EXPECT_EQ(b["shown"], (nlohmann::json{"hints.ice", "hints.slowed"}));
}
