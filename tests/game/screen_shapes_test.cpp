// The screen's safe area through the real main scene: a notch and a home bar keep every text
// and button of the menu and of the game-over screen clear of them, and the buttons still take
// their presses where they are drawn.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "endless_fixture.h"
#include "engine/core/app.h"
#include "engine/ui/ui.h"

namespace {

using endless_test::Endless;

// What the screen shows that lies outside the safe area less a margin of 2 % of its short side.
std::vector<std::string> outside_margin(engine::App& app) {
    const float m = 0.02f * float(std::min(app.screen_width(), app.screen_height()));
    const engine::Rect s = app.safe_rect();
    std::vector<std::string> out;
    for (const engine::UiSystem::Shown& e : app.module<engine::UiSystem>().shown_elements()) {
        const engine::Rect& r = e.rect;
        if (r.x < s.x + m - 0.5f || r.y < s.y + m - 0.5f || r.x + r.w > s.x + s.w - m + 0.5f ||
            r.y + r.h > s.y + s.h - m + 0.5f)
            out.push_back(e.object->name() + " at y " + std::to_string(int(r.y)) + ".." +
                          std::to_string(int(r.y + r.h)));
    }
    return out;
}

// Whether any button shown now reaches into the band of `top` pixels under the screen's top
// edge or `bottom` above its bottom edge.
bool a_button_in_the_bands(engine::App& app, float top, float bottom) {
    for (const engine::UiSystem::Shown& e : app.module<engine::UiSystem>().shown_elements())
        if (e.button && (e.rect.y < top || e.rect.y + e.rect.h > float(app.screen_height()) - bottom)) return true;
    return false;
}

}  // namespace

TEST(SafeArea, ANotchAndAHomeBarKeepTheMenuAndTheGameOverScreenClear) {
    constexpr float kNotch = 132, kHomeBar = 102;
    struct Case {
        const char* name;
        engine::Insets in;
    };
    const Case cases[] = {{"no insets", {}}, {"a notch and a home bar", {kNotch, 0, kHomeBar, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Endless g;
        g.launch(1080, 2400);
        ASSERT_TRUE(g.app->set_safe_area(c.in));
        g.frames(1);
        ASSERT_TRUE(g.wait_for_button("btn_Play", "menu"));
        g.run_for(1.5f);  // the menu's buttons have slid in
        const bool guarded = c.in.top > 0;
        // Without insets the menu's switches sit where a notch would cover them: the insets are
        // what keeps them clear.
        EXPECT_EQ(a_button_in_the_bands(*g.app, kNotch, kHomeBar), !guarded);
        if (guarded) { EXPECT_EQ(outside_margin(*g.app), std::vector<std::string>{}); }

        g.play();
        ASSERT_TRUE(g.gc().Is_Ready());
        const std::vector<rimshot::TapBall*> balls = g.balls();
        ASSERT_FALSE(balls.empty());
        g.land(*balls.front());
        ASSERT_TRUE(g.wait_for_button("btn_Replay", "over", 6));
        g.run_for(1.5f);
        if (guarded) {
            EXPECT_FALSE(a_button_in_the_bands(*g.app, kNotch, kHomeBar));
            EXPECT_EQ(outside_margin(*g.app), std::vector<std::string>{});
        }
        // The presses land where the buttons are drawn: Replay goes back to the menu.
        g.replay();
        EXPECT_EQ(g.screen(), "menu");
    }
}
