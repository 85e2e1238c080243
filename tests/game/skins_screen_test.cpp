// The skins screen through the real main scene and the frame loop: what it is built of and the
// names the screen flow finds its parts by, its layout on screens of several shapes, and the
// list under a finger and the wheel (a swipe scrolls and picks no ball, a tap still presses).
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "core_fixture.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "features/progression/Challange.h"
#include "features/progression/Skin_UI.h"
#include "game/field_layout.h"
#include "game/playfield/skin_looks.h"
#include "features/progression/Skins_Screen.h"
#include "screens/UI_Controller.h"

using core_test::Game;
using engine::Rect;
using engine::Vec2;
using rimshot::UI_Controller;

namespace {

UI_Controller& flow() { return *UI_Controller::instance; }
rimshot::Skins_Screen& skins() { return *rimshot::Skins_Screen::instance; }
engine::UiSystem& ui_system(Game& g) { return g.app->module<engine::UiSystem>(); }

engine::Object& need(engine::Object* o, const char* what) {
    if (!o) throw std::runtime_error(std::string("missing ") + what);
    return *o;
}
engine::Object& part(const char* name) { return need(skins().canvas_Skins->object().find_descendant(name), name); }
template <class T>
T& comp(const char* name) {
    T* c = part(name).get_component<T>();
    if (!c) throw std::runtime_error(std::string("no component on ") + name);
    return *c;
}
Rect screen_rect(const char* name) { return comp<engine::RectTransform>(name).screen_rect(); }
Rect button_rect(int n) {
    return need(skins().canvas_Skins->object().find_descendant("Skin_" + std::to_string(n)), "a skin button")
        .get_component<engine::RectTransform>()
        ->screen_rect();
}
engine::ScrollRect& scroll() { return comp<engine::ScrollRect>("Skin_Scroll"); }

// The screen as its opening leaves it: the canvas on, the header and the close button at their
// resting places, the list and the progress block faded in, the list taking presses.
void show(Game& g) {
    rimshot::Skins_Screen& ui = skins();
    // The start-up close slides the screen's parts away first: let it finish.
    g.run_for(0.6f);
    ui.canvas_Skins->set_enabled(true);
    comp<engine::RectTransform>("rect_SkinHeader").set_anchored_position({0, UI_Controller::kHeaderShownY});
    ui.btn_OK->rect_transform()->set_anchored_position({0, UI_Controller::kCloseShownY});
    comp<engine::CanvasGroup>("cg_scroller").alpha = 1;
    comp<engine::CanvasGroup>("cg_scroller").interactable = true;
    comp<engine::CanvasGroup>("cg_progress").alpha = 1;
    g.frames(1);
}

float top(const Rect& r) { return r.y; }
float bottom(const Rect& r) { return r.y + r.h; }

}  // namespace

TEST(SkinsScreen, ItsPartsAreBuiltUnderTheirNamesAndItStartsHidden) {
    Game g;
    g.launch();
    g.frames(1);
    rimshot::Skins_Screen& ui = skins();
    ASSERT_TRUE(ui.canvas_Skins);
    ASSERT_TRUE(ui.btn_OK);
    engine::Object& canvas = ui.canvas_Skins->object();
    EXPECT_EQ(canvas.name(), "canvas_Skins");
    EXPECT_EQ(ui.btn_OK->object().name(), "btn_OK");
    EXPECT_FALSE(ui.canvas_Skins->enabled());
    for (const char* name : {"rect_SkinHeader", "cg_scroller", "cg_progress", "img_selection", "Skin_Scroll",
                             "img_skinsFill", "txt_counterSkins", "btn_OK"})
        EXPECT_NE(canvas.find_descendant(name), nullptr) << name;
    EXPECT_EQ(comp<engine::CanvasGroup>("cg_scroller").alpha, 0.f);
    EXPECT_EQ(comp<engine::CanvasGroup>("cg_progress").alpha, 0.f);
    EXPECT_EQ(comp<engine::RectTransform>("rect_SkinHeader").anchored_position().y, UI_Controller::kHeaderHiddenY);
    EXPECT_EQ(ui.btn_OK->rect_transform()->anchored_position().y, UI_Controller::kCloseHiddenY);
    EXPECT_EQ(comp<engine::Image>("img_skinsFill").type, engine::ImageType::filled);
    EXPECT_NE(part("txt_counterSkins").get_component<engine::Text>(), nullptr);

    // The buttons, in skin order, in the list's content with the selection frame; each carries
    // its challenge before its skin button, as the challenge must load first. A later load of
    // the main scene leaves them where they are.
    engine::Object* content =
        scroll().content->object().parent() == &part("Skin_Scroll") ? &scroll().content->object() : nullptr;
    ASSERT_NE(content, nullptr);
    EXPECT_EQ(part("img_selection").parent(), content);
    for (int load = 0; load < 2; ++load) {
        SCOPED_TRACE(load);
        std::vector<std::string> names;
        for (engine::Object* o : content->children())
            if (o->get_component<rimshot::Skin_UI>()) names.push_back(o->name());
        ASSERT_EQ(names.size(), size_t(rimshot::scenes::kSkinCount));
        for (int n = 1; n <= rimshot::scenes::kSkinCount; ++n) {
            EXPECT_EQ(names[size_t(n - 1)], "Skin_" + std::to_string(n));
            engine::Object* b = content->children()[size_t(n - 1)];
            ASSERT_NE(b->get_component<engine::Button>(), nullptr);
            const auto& comps = b->components();
            const auto at = [&](const engine::Component* c) {
                return std::find_if(comps.begin(), comps.end(), [c](const auto& p) { return p.get() == c; }) -
                       comps.begin();
            };
            EXPECT_LT(at(b->get_component<rimshot::Challange>()), at(b->get_component<rimshot::Skin_UI>()));
        }
        g.app->load_scene(0);
        g.frames(2);
    }
}

TEST(SkinsScreen, TheListLiesBetweenTheHeaderAndTheProgressAndInsideTheWallsOnEveryScreen) {
    struct Case {
        int w, h;
    };
    for (const Case c : {Case{1080, 1920}, Case{1080, 2160}, Case{720, 1600}, Case{1440, 2560}, Case{1080, 2340}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Game g;
        g.launch(c.w, c.h);
        g.frames(2);
        show(g);
        const Rect header = screen_rect("rect_SkinHeader"), view = screen_rect("Skin_Scroll");
        const Rect progress = screen_rect("cg_progress"), close = screen_rect("btn_OK");
        const Rect title = screen_rect("txt_skinsTitle");
        // Top to bottom, none over the next: the header, the list, the progress, the close button.
        EXPECT_GE(top(title), 0.f);
        EXPECT_LE(bottom(header), top(view));
        EXPECT_LE(bottom(view), top(progress));
        EXPECT_LE(bottom(progress), top(close));
        EXPECT_LE(bottom(close), float(c.h));
        // Above the floor line, as the close button is.
        EXPECT_LT(bottom(close), g.to_screen({0, rimshot::scenes::field::kFloorTop, 0}).y);
        // Three buttons a row, every one inside the list's width and between the walls.
        const float wall_l = g.to_screen({-rimshot::scenes::field::kWallInner, 5, 0}).x;
        const float wall_r = g.to_screen({rimshot::scenes::field::kWallInner, 5, 0}).x;
        for (int n = 1; n <= rimshot::scenes::kSkinCount; ++n) {
            const Rect b = button_rect(n);
            EXPECT_GE(b.x, std::max(view.x, wall_l)) << n;
            EXPECT_LE(b.x + b.w, std::min(view.x + view.w, wall_r)) << n;
        }
        EXPECT_NEAR(button_rect(1).y, button_rect(3).y, 0.01f);
        EXPECT_GT(button_rect(4).y, bottom(button_rect(1)));
        // At the top the first row shows whole; scrolled to the end, the last one does.
        EXPECT_GE(top(button_rect(1)), top(view));
        EXPECT_GT(scroll().max_offset(), 0.f);
        scroll().set_normalized(1);
        g.frames(1);
        EXPECT_LE(bottom(button_rect(33)), bottom(view));
        EXPECT_GT(top(button_rect(33)), top(view));
        EXPECT_GE(top(button_rect(31)), top(view));
    }
}

TEST(SkinsScreen, ASwipeScrollsTheListAndPicksNoBallWhileATapStillDoes) {
    Game g;
    g.launch();
    g.frames(1);
    g.run_for(1.5f);
    show(g);
    engine::UiSystem& ui = ui_system(g);
    std::vector<std::string> clicked;
    for (int n = 1; n <= rimshot::scenes::kSkinCount; ++n) {
        engine::Button* b = ui.find_button("Skin_" + std::to_string(n));
        ASSERT_NE(b, nullptr);
        b->on_click.add([&clicked, n] { clicked.push_back("Skin_" + std::to_string(n)); }, b);
    }
    const float s = float(g.app->screen_width()) / 1080.f;

    // A swipe up from the fifth ball: the list follows, then glides on and stops; no ball.
    const Vec2 from = ui.screen_center(*ui.find_button("Skin_5"));
    g.press(from);
    g.frames(1);
    for (int i = 1; i <= 12; ++i) {
        g.app->input().feed_move({from.x, from.y - 40 * s * float(i)});
        g.frames(1);
    }
    EXPECT_FALSE(ui.find_button("Skin_5")->is_pressed());
    g.release({from.x, from.y - 480 * s});
    g.frames(1);
    const float let_go = scroll().offset();
    EXPECT_GT(let_go, 400.f);
    g.run_for(3);
    EXPECT_GT(scroll().offset(), let_go);
    EXPECT_FALSE(scroll().gliding());
    EXPECT_TRUE(clicked.empty());

    // The wheel takes it to the end, and back to the top.
    g.app->input().feed_move(screen_rect("Skin_Scroll").center());
    g.app->input().feed_wheel(-100);
    g.frames(1);
    EXPECT_EQ(scroll().offset(), scroll().max_offset());
    g.app->input().feed_wheel(100);
    g.frames(1);
    EXPECT_EQ(scroll().offset(), 0.f);

    // A tap is a press on the ball under it (the starting ball: a locked one would open its
    // challenge popup over the screen).
    g.tap(ui.screen_center(*ui.find_button("Skin_1")));
    EXPECT_EQ(clicked, std::vector<std::string>{"Skin_1"});

    // The close button sends the screen flow back to the menu.
    flow().Btn_Click("skins");
    ASSERT_EQ(flow().Current_Screen(), "skins");
    ASSERT_TRUE(ui.is_visible(*skins().btn_OK));
    g.tap(ui.screen_center(*skins().btn_OK));
    EXPECT_EQ(flow().Current_Screen(), "menu");
}
