// The UI canvas: layout, scaling, fills, group alpha and which button a press goes to, through
// a real application's frame loop.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/gfx/gfx.h"
#include "engine/ui/ui.h"
#include "test_support.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr float kTol = 1e-3f;

void expect_rect(const Rect& r, float x, float y, float w, float h, float tol = kTol) {
    EXPECT_NEAR(r.x, x, tol);
    EXPECT_NEAR(r.y, y, tol);
    EXPECT_NEAR(r.w, w, tol);
    EXPECT_NEAR(r.h, h, tol);
}

// A 1080×1920 screen with one canvas at reference 1080×1920 (one pixel a unit), and helpers
// to put panels and buttons on it.
class UiCanvas : public ::testing::Test {
protected:
    App app;
    Object* root = nullptr;
    Canvas* canvas = nullptr;
    CanvasScaler* scaler = nullptr;

    void SetUp() override {
        app.set_screen_size(1080, 1920);
        root = make_canvas("Canvas", 0);
        canvas = root->get_component<Canvas>();
        scaler = root->get_component<CanvasScaler>();
    }

    Object* make_canvas(const std::string& name, int order) {
        Object* o = nullptr;
        app.build([&] {
            o = app.create_object(name);
            o->add_component<Canvas>()->sort_order = order;
            auto* s = o->add_component<CanvasScaler>();
            s->reference_resolution = {1080, 1920};
            s->match = 0;
        });
        return o;
    }

    // A point-anchored rectangle: `pos` is the centre's offset from the parent's centre (y up).
    RectTransform* rect(Object* o, Vec2 pos, Vec2 size) {
        auto* rt = o->get_component<RectTransform>();
        if (!rt) rt = o->add_component<RectTransform>();
        rt->set_anchored_position(pos);
        rt->set_size_delta(size);
        return rt;
    }

    Object* panel(const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
        Object* o = nullptr;
        app.build([&] {
            o = app.create_object(name, parent);
            rect(o, pos, size);
        });
        return o;
    }

    Image* image(const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
        Image* img = nullptr;
        app.build([&] {
            Object* o = app.create_object(name, parent);
            rect(o, pos, size);
            img = o->add_component<Image>();
        });
        return img;
    }

    // A button with an image; its clicks are counted in `clicks[name]`.
    Button* button(const std::string& name, Object* parent, Vec2 pos, Vec2 size) {
        Button* b = nullptr;
        app.build([&] {
            Object* o = app.create_object(name, parent);
            rect(o, pos, size);
            o->add_component<Image>();
            b = o->add_component<Button>();
        });
        b->on_click.add([this, name] { clicks.push_back(name); }, b);
        return b;
    }

    // Reference-space offset from the screen centre → screen pixels (scale 1, y flipped).
    static Vec2 px(Vec2 from_centre) { return {540 + from_centre.x, 960 - from_centre.y}; }

    void press(Vec2 at) {
        app.input().feed_press(at);
        app.frame(kFrame);
    }
    void release(Vec2 at) {
        app.input().feed_release(at);
        app.frame(kFrame);
    }
    void tap(Vec2 at) {
        press(at);
        release(at);
    }

    UiSystem& ui() { return app.module<UiSystem>(); }

    std::vector<std::string> clicks;
};

}  // namespace

// ---------------------------------------------------------------- hit testing and clicks

TEST_F(UiCanvas, ClickIsAPressAndReleaseOverTheSameButton) {
    button("A", root, {0, 0}, {200, 100});
    tap(px({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));

    // Down and up inside one frame still clicks.
    clicks.clear();
    app.input().feed_press(px({10, 10}));
    app.input().feed_release(px({10, 10}));
    app.frame(kFrame);
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));

    // Leaving and coming back before the release still clicks; releasing outside does not.
    clicks.clear();
    press(px({0, 0}));
    app.input().feed_move(px({500, 500}));
    app.frame(kFrame);
    EXPECT_FALSE(need(ui().pressed_button())->is_pressed());
    app.input().feed_move(px({20, 0}));
    app.frame(kFrame);
    EXPECT_TRUE(need(ui().pressed_button())->is_pressed());
    release(px({20, 0}));
    press(px({0, 0}));
    release(px({0, 300}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
    EXPECT_EQ(ui().pressed_button(), nullptr);
}

TEST_F(UiCanvas, PressOnAReleasedOverBClicksNeither) {
    button("A", root, {-200, 0}, {200, 100});
    button("B", root, {200, 0}, {200, 100});
    press(px({-200, 0}));
    release(px({200, 0}));
    press(px({200, 0}));
    release(px({-200, 0}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiCanvas, TopmostRaycastTargetTakesThePress) {
    // Later siblings draw over earlier ones, children over their parents.
    Button* a = button("A", root, {0, 0}, {400, 400});
    button("B", root, {100, 0}, {200, 200});           // later sibling over A's right half
    button("C", &a->object(), {-100, 0}, {100, 100});  // child of A, left of B
    tap(px({150, 0}));
    tap(px({-100, 0}));
    tap(px({-150, 150}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"B", "C", "A"}));

    // A label inside a button hands its press to the button; an image on top keeps it.
    clicks.clear();
    Image* label = image("Label", &a->object(), {0, -150}, {100, 50});
    tap(px({0, -150}));
    Image* cover = image("Cover", root, {0, -150}, {50, 50});
    tap(px({0, -150}));
    cover->raycast_target = false;
    tap(px({0, -150}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A", "A"}));
    EXPECT_EQ(ui().raycast(px({0, -150})), label);

    // An invisible press zone catches presses like any graphic.
    clicks.clear();
    app.build([&] {
        Object* zone = app.create_object("Zone", root);
        rect(zone, {0, 0}, {1080, 1920});
        zone->add_component<HitGraphic>();
    });
    tap(px({150, 0}));
    EXPECT_TRUE(clicks.empty());
    EXPECT_TRUE(ui().press_on_ui() == false);  // the frame after the release has no press
    press(px({-500, 900}));
    EXPECT_TRUE(ui().press_on_ui());
    release(px({-500, 900}));
}

TEST_F(UiCanvas, HigherCanvasOrderIsOnTopWhateverTheCreationOrder) {
    Object* top = make_canvas("Top", 5);
    button("Under", root, {0, 0}, {200, 200});
    button("Over", top, {0, 0}, {200, 200});
    canvas->sort_order = 10;
    tap(px({0, 0}));
    canvas->sort_order = 0;
    tap(px({0, 0}));
    need(top->get_component<Canvas>())->set_enabled(false);
    tap(px({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Under", "Over", "Under"}));
}

TEST_F(UiCanvas, GroupThatDoesNotBlockRaycastsLetsPressesThrough) {
    button("Below", root, {0, 0}, {200, 200});
    Object* overlay = panel("Overlay", root, {0, 0}, {1080, 1920});
    overlay->add_component<Image>();
    auto* group = overlay->add_component<CanvasGroup>();
    tap(px({0, 0}));
    group->blocks_raycasts = false;
    tap(px({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Below"}));
}

TEST_F(UiCanvas, NonInteractableButtonSwallowsThePress) {
    struct Case {
        const char* name;
        bool button_flag;  // the top button's own interactable flag
        bool group_flag;   // a CanvasGroup above the top button
        bool top_clicks;
    };
    const Case cases[] = {
        {"interactable", true, true, true},
        {"button off", false, true, false},
        {"group off", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicks.clear();
        button("Below", root, {0, 0}, {200, 200});
        Object* holder = panel("Holder", root, {0, 0}, {1080, 1920});
        Button* top = button("Top", holder, {0, 0}, {200, 200});
        top->interactable = c.button_flag;
        holder->add_component<CanvasGroup>()->interactable = c.group_flag;
        EXPECT_EQ(ui().is_interactable(*top), c.button_flag && c.group_flag);
        EXPECT_EQ(ui().button_at(px({0, 0})), top);
        tap(px({0, 0}));
        EXPECT_EQ(clicks, c.top_clicks ? std::vector<std::string>{"Top"} : std::vector<std::string>{});
        app.destroy(holder);
        app.destroy(root->find_child("Below"));
        app.frame(kFrame);
    }
}

TEST_F(UiCanvas, TopmostOfSeveralButtonsIsTheOneAFingerWouldHit) {
    // Three buttons of one name: an early one on a higher canvas, and two siblings below it.
    Object* high = make_canvas("High", 5);
    Button* on_high = button("Same", high, {0, 0}, {200, 200});
    Button* first = button("Same", root, {0, 0}, {200, 200});
    Object* holder = panel("Holder", root, {300, 0}, {200, 200});
    Button* deeper = button("Same", holder, {0, 0}, {200, 200});
    Button* later = button("Same", root, {-300, 0}, {200, 200});
    struct Case {
        const char* name;
        std::vector<Button*> candidates;
        Button* expected;
    };
    const Case cases[] = {
        {"higher canvas over earlier creation", {first, later, on_high}, on_high},
        {"later sibling", {first, later}, later},
        {"a child of a later sibling", {deeper, first}, deeper},
        {"one", {first}, first},
        {"none", {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ui().topmost(c.candidates), c.expected);
    }
    // Whether they overlap or not, the order of drawing decides; a button not drawn is never it.
    high->set_active(false);
    EXPECT_EQ(ui().topmost({on_high}), nullptr);
    EXPECT_EQ(ui().topmost({on_high, first}), first);
    // Where two overlap, it is the one a press goes to.
    EXPECT_EQ(ui().button_at(px({0, 0})), ui().topmost({first, on_high}));
}

TEST_F(UiCanvas, SwitchedOffDispatcherClicksNothing) {
    button("A", root, {0, 0}, {200, 200});
    ui().set_input_enabled(false);
    tap(px({0, 0}));
    EXPECT_FALSE(ui().press_on_ui());

    // A press that began while on and ends while off does not click, nor one the other way.
    ui().set_input_enabled(true);
    press(px({0, 0}));
    ui().set_input_enabled(false);
    release(px({0, 0}));
    press(px({0, 0}));
    ui().set_input_enabled(true);
    release(px({0, 0}));
    EXPECT_TRUE(clicks.empty());

    tap(px({0, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"A"}));
}

TEST_F(UiCanvas, ButtonSwitchedOffWhileHeldDoesNotClick) {
    Button* a = button("A", root, {0, 0}, {200, 200});
    press(px({0, 0}));
    a->interactable = false;
    release(px({0, 0}));
    a->interactable = true;
    press(px({0, 0}));
    a->object().set_active(false);
    release(px({0, 0}));
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiCanvas, MaskClipsPressesToItsRectangle) {
    Object* window = panel("Window", root, {0, 0}, {200, 200});
    window->add_component<Image>();
    window->add_component<Mask>();
    button("Inside", window, {0, 250}, {200, 400});  // sticks out above the window
    tap(px({0, 90}));
    tap(px({0, 300}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"Inside"}));
    EXPECT_EQ(ui().raycast(px({0, 300})), nullptr);
}

// ---------------------------------------------------------------- queries for the driver

TEST_F(UiCanvas, ButtonQueries) {
    Object* menu = panel("Menu", root, {0, 0}, {1080, 1920});
    auto* group = menu->add_component<CanvasGroup>();
    Button* play = button("Play", menu, {0, -400}, {300, 120});
    Button* hidden = button("Hidden", menu, {0, 0}, {100, 100});
    hidden->object().set_active(false);

    EXPECT_EQ(ui().find_button("Play"), play);
    EXPECT_EQ(ui().find_button("Hidden"), hidden);
    EXPECT_EQ(ui().buttons(), (std::vector<Button*>{play, hidden}));
    expect_rect(ui().screen_rect(*play), 540 - 150, 960 + 400 - 60, 300, 120);
    EXPECT_NEAR(ui().screen_center(*play).x, 540, kTol);
    EXPECT_NEAR(ui().screen_center(*play).y, 1360, kTol);

    EXPECT_TRUE(ui().is_active(*play));
    EXPECT_FALSE(ui().is_active(*hidden));
    EXPECT_TRUE(ui().is_visible(*play));
    group->alpha = 0;
    EXPECT_FALSE(ui().is_visible(*play));
    EXPECT_TRUE(ui().is_active(*play));
    group->alpha = 1;
    need(play->object().get_component<Image>())->set_alpha(0);
    EXPECT_FALSE(ui().is_visible(*play));
    canvas->set_enabled(false);
    EXPECT_FALSE(ui().is_active(*play));
}

// ---------------------------------------------------------------- scaling and layout

TEST_F(UiCanvas, CanvasScalerSizes) {
    struct Case {
        int sw, sh;
        float match;
        float scale;
        float w, h;
    };
    const float s_half = std::exp2(0.5f * std::log2(2160.f / 1920.f));
    const Case cases[] = {
        {1080, 1920, 0.0f, 1, 1080, 1920},
        {1080, 1920, 0.5f, 1, 1080, 1920},
        {1080, 1920, 1.0f, 1, 1080, 1920},
        {1080, 2160, 0.0f, 1, 1080, 2160},
        {1080, 2160, 0.5f, s_half, 1080 / s_half, 2160 / s_half},
        {1080, 2160, 1.0f, 1.125f, 960, 1920},
    };
    EXPECT_NEAR(s_half, 1.06066f, 1e-4f);
    Button* b = button("Corner", root, {0, 0}, {100, 100});
    auto* rt = need(b->object().get_component<RectTransform>());
    rt->set_anchors({1, 1}, {1, 1});
    rt->set_pivot({1, 1});
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sh) + " match " + std::to_string(c.match));
        app.set_screen_size(c.sw, c.sh);
        scaler->match = c.match;
        app.frame(kFrame);
        EXPECT_NEAR(canvas->scale_factor(), c.scale, 1e-4f);
        EXPECT_NEAR(canvas->size().x, c.w, 0.01f);
        EXPECT_NEAR(canvas->size().y, c.h, 0.01f);
        // A corner-anchored element stays in the corner at the scaled size.
        expect_rect(rt->screen_rect(), float(c.sw) - 100 * c.scale, 0, 100 * c.scale, 100 * c.scale);
    }
}

// A notch and a home bar: the canvas lays its children out in what is left, scaled to fit it,
// while a backdrop that reaches under the insets still covers the whole screen; the insets
// changing (a turn of the device) moves them at once.
TEST_F(UiCanvas, ChildrenKeepToTheSafeAreaAndABackdropReachesUnderIt) {
    struct Case {
        int sw, sh;
        float match;
        Insets in;
        float scale;
    };
    const Case cases[] = {
        {1080, 2400, 0.f, {132, 0, 102, 0}, 1.f},                    // width matched: the height shrinks
        {1080, 1920, 1.f, {100, 0, 140, 0}, (1920.f - 240) / 1920},  // height matched: the scale follows
        {2400, 1080, 1.f, {0, 90, 0, 120}, 1080.f / 1920},           // a landscape notch at the sides
        {1080, 1920, 0.f, {}, 1.f},                                  // none: the whole screen
    };
    Button* corner = button("Corner", root, {0, 0}, {100, 100});
    auto* rt = need(corner->object().get_component<RectTransform>());
    rt->set_anchors({1, 1}, {1, 1});
    rt->set_pivot({1, 1});
    Object* bottom = panel("Bottom", root, {0, 0}, {100, 100});
    auto* bt = need(bottom->get_component<RectTransform>());
    bt->set_anchors({0, 0}, {0, 0});
    bt->set_pivot({0, 0});
    // Inside a small panel, as a popup's scrim lies inside the popup: it still covers the screen.
    Object* backdrop = panel("Backdrop", bottom, {0, 0}, {0, 0});
    auto* back = need(backdrop->get_component<RectTransform>());
    back->set_anchors({0, 0}, {1, 1});
    back->set_reaches_under_insets(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh));
        app.set_screen_size(c.sw, c.sh);
        ASSERT_TRUE(app.set_safe_area(c.in));
        scaler->match = c.match;
        app.frame(kFrame);
        const float right = float(c.sw) - c.in.right, floor = float(c.sh) - c.in.bottom;
        EXPECT_NEAR(canvas->scale_factor(), c.scale, 1e-4f);
        expect_rect(rt->screen_rect(), right - 100 * c.scale, c.in.top, 100 * c.scale, 100 * c.scale);
        expect_rect(bt->screen_rect(), c.in.left, floor - 100 * c.scale, 100 * c.scale, 100 * c.scale);
        expect_rect(back->screen_rect(), 0, 0, float(c.sw), float(c.sh));
        // A press lands where the button is drawn.
        clicks.clear();
        tap(rt->screen_rect().center());
        EXPECT_EQ(clicks, std::vector<std::string>{"Corner"});
    }
}

TEST(UiSafeArea, InsetsThatMakeNoSenseAreRefusedAndTheOldOnesStay) {
    App app;
    app.set_screen_size(1080, 1920);
    ASSERT_TRUE(app.set_safe_area({132, 0, 102, 0}));
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    const Insets bad[] = {{-1, 0, 0, 0}, {nan, 0, 0, 0}, {0, inf, 0, 0}, {600, 0, 400, 0}, {0, 300, 0, 300}};
    for (const Insets& in : bad) {
        EXPECT_FALSE(app.set_safe_area(in));
        EXPECT_EQ(app.safe_area(), (Insets{132, 0, 102, 0}));
    }
    expect_rect(app.safe_rect(), 0, 132, 1080, 1920 - 234);
    // A screen that shrinks under its insets keeps half of itself.
    app.set_screen_size(1080, 400);
    expect_rect(app.safe_rect(), 0, 200 * 132.f / 234, 1080, 200);
}

TEST_F(UiCanvas, RectLayoutWithAnchorsAndPivot) {
    // The parent: 600×400 with its bottom-left corner 100 right of and 200 above the screen's.
    Object* parent = panel("Parent", root, {}, {600, 400});
    auto* prt = need(parent->get_component<RectTransform>());
    prt->set_anchors({0, 0}, {0, 0});
    prt->set_pivot({0, 0});
    prt->set_anchored_position({100, 200});
    expect_rect(prt->screen_rect(), 100, 1920 - 600, 600, 400);

    struct Case {
        const char* name;
        Vec2 amin, amax, pivot, pos, size_delta;
        Rect expected;  // screen pixels
    };
    // Parent in screen pixels: x 100..700, y 1320..1720 (top..bottom).
    const Case cases[] = {
        {"centre point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {350, 1495, 100, 50}},
        {"top-left point, pivot top-left", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100}, {120, 1350, 200, 100}},
        {"bottom-right point, pivot bottom-right", {1, 0}, {1, 0}, {1, 0}, {-10, 10}, {50, 60}, {640, 1650, 50, 60}},
        {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 1320, 600, 400}},
        {"stretch with margins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {5, 10}, {-20, -40}, {115, 1330, 580, 360}},
        {"top bar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {100, 1320, 600, 80}},
        {"left half", {0, 0}, {0.5f, 1}, {0, 0.5f}, {0, 0}, {0, 0}, {100, 1320, 300, 400}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Object* o = panel(c.name, parent, {}, {});
        auto* rt = need(o->get_component<RectTransform>());
        rt->set_anchors(c.amin, c.amax);
        rt->set_pivot(c.pivot);
        rt->set_anchored_position(c.pos);
        rt->set_size_delta(c.size_delta);
        expect_rect(rt->screen_rect(), c.expected.x, c.expected.y, c.expected.w, c.expected.h);
    }

    // Offsets give the same stretched rectangle as anchored position and size delta.
    Object* m = panel("margins", parent, {}, {});
    auto* mrt = need(m->get_component<RectTransform>());
    mrt->set_anchors({0, 0}, {1, 1});
    mrt->set_offsets({10, 20}, {-30, -40});
    expect_rect(mrt->screen_rect(), 110, 1360, 560, 340);
    EXPECT_NEAR(mrt->offset_min().x, 10, kTol);
    EXPECT_NEAR(mrt->offset_max().y, -40, kTol);
    mrt->set_size({100, 100});
    EXPECT_NEAR(mrt->size().x, 100, kTol);
    EXPECT_NEAR(mrt->size().y, 100, kTol);

    // Following a screen point: the pivot lands on it whatever the anchors.
    mrt->set_screen_position({300, 1500});
    Vec2 centre = mrt->screen_center();
    EXPECT_NEAR(centre.x, 300, kTol);
    EXPECT_NEAR(centre.y, 1500, kTol);
}

TEST_F(UiCanvas, ObjectScaleAndRotationTurnTheRectAboutItsPivot) {
    Button* b = button("B", root, {0, 0}, {200, 100});
    auto* rt = need(b->object().get_component<RectTransform>());
    b->object().set_local_scale({2, 2, 1});
    expect_rect(rt->screen_rect(), 340, 860, 400, 200);
    b->object().set_local_scale({1, 1, 1});
    b->object().set_local_rotation(90);
    expect_rect(rt->screen_rect(), 490, 860, 100, 200);
    // Hit testing follows the turned rectangle, not its unturned bounds.
    tap(px({0, 90}));
    tap(px({90, 0}));
    EXPECT_EQ(clicks, (std::vector<std::string>{"B"}));

    // Scale zero squashes it: nothing to press.
    b->object().set_local_scale({0, 0, 1});
    tap(px({0, 0}));
    EXPECT_EQ(clicks.size(), 1u);
}

TEST_F(UiCanvas, LayoutIsCachedUntilSomethingItDependsOnChanges) {
    Object* parent = panel("Parent", root, {0, 0}, {400, 400});
    Object* child = panel("Child", parent, {}, {});
    auto* crt = need(child->get_component<RectTransform>());
    crt->set_anchors({0, 0}, {1, 1});
    crt->set_size_delta({0, 0});
    uint64_t stamp = crt->layout().stamp;
    app.frame(kFrame);
    app.frame(kFrame);
    EXPECT_EQ(crt->layout().stamp, stamp);

    need(parent->get_component<RectTransform>())->set_size_delta({600, 400});
    EXPECT_NE(crt->layout().stamp, stamp);
    expect_rect(crt->screen_rect(), 240, 760, 600, 400);

    stamp = crt->layout().stamp;
    parent->set_local_scale({0.5f, 0.5f, 1});
    expect_rect(crt->screen_rect(), 390, 860, 300, 200);
    EXPECT_NE(crt->layout().stamp, stamp);

    stamp = crt->layout().stamp;
    app.set_screen_size(1080, 2160);
    expect_rect(crt->screen_rect(), 390, 980, 300, 200);
    EXPECT_NE(crt->layout().stamp, stamp);
}

// ---------------------------------------------------------------- fills and alpha

TEST_F(UiCanvas, ImageFillAmounts) {
    Image* img = image("Bar", root, {0, 0}, {200, 100});
    img->type = ImageType::filled;
    struct Case {
        FillMethod method;
        float amount;
        Rect covered;  // the fill's bounds in the element's space (centre at 0,0, y up)
    };
    const Case cases[] = {
        {FillMethod::vertical, 0, {}},
        {FillMethod::vertical, 0.25f, {-100, -50, 200, 25}},
        {FillMethod::vertical, 0.5f, {-100, -50, 200, 50}},
        {FillMethod::vertical, 1, {-100, -50, 200, 100}},
        {FillMethod::horizontal, 0, {}},
        {FillMethod::horizontal, 0.25f, {-100, -50, 50, 100}},
        {FillMethod::horizontal, 0.5f, {-100, -50, 100, 100}},
        {FillMethod::horizontal, 1, {-100, -50, 200, 100}},
        {FillMethod::radial360, 0, {}},
        {FillMethod::radial360, 0.25f, {0, 0, 100, 50}},    // the top-right quarter
        {FillMethod::radial360, 0.5f, {0, -50, 100, 100}},  // the right half
        {FillMethod::radial360, 1, {-100, -50, 200, 100}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.method)) + " @ " + std::to_string(c.amount));
        img->fill_method = c.method;
        img->set_fill_amount(c.amount);
        FillPiece pieces[kMaxFillPieces];
        int n = img->visible_pieces(pieces);
        float area = 0;
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (int i = 0; i < n; ++i) {
            area += fill_piece_area(pieces[i]);
            for (Vec2 p : pieces[i].p) {
                x0 = std::min(x0, p.x);
                y0 = std::min(y0, p.y);
                x1 = std::max(x1, p.x);
                y1 = std::max(y1, p.y);
            }
        }
        EXPECT_NEAR(area, c.amount * 200 * 100, 0.01f);
        if (c.amount == 0) {
            EXPECT_EQ(n, 0);
            continue;
        }
        expect_rect({x0, y0, x1 - x0, y1 - y0}, c.covered.x, c.covered.y, c.covered.w, c.covered.h);
    }
}

TEST(UiFillGeometry, RadialSweepFollowsTheClockFromTwelve) {
    // An eighth reaches the top-right corner; three eighths the bottom-right one.
    FillPiece p[kMaxFillPieces];
    ASSERT_EQ(fill_pieces(FillMethod::radial360, 0.125f, p), 1);
    EXPECT_NEAR(fill_piece_area(p[0]), 0.125f, 1e-5f);
    EXPECT_NEAR(p[0].p[2].x, 1, 1e-5f);
    EXPECT_NEAR(p[0].p[2].y, 1, 1e-5f);
    ASSERT_EQ(fill_pieces(FillMethod::radial360, 0.375f, p), 2);
    EXPECT_NEAR(p[1].p[3].x, 1, 1e-5f);
    EXPECT_NEAR(p[1].p[3].y, 0, 1e-5f);
    // Out-of-range amounts clamp.
    EXPECT_EQ(fill_pieces(FillMethod::radial360, -1, p), 0);
    ASSERT_EQ(fill_pieces(FillMethod::radial360, 7, p), 4);
    float area = 0;
    for (const FillPiece& q : p) area += fill_piece_area(q);
    EXPECT_NEAR(area, 1, 1e-5f);
}

TEST_F(UiCanvas, GroupAlphaMultipliesDownTheTree) {
    Object* outer = panel("Outer", root, {0, 0}, {800, 800});
    Object* inner = panel("Inner", outer, {0, 0}, {400, 400});
    Button* b = button("B", inner, {0, 0}, {100, 100});
    auto* g1 = outer->add_component<CanvasGroup>();
    auto* g2 = inner->add_component<CanvasGroup>();
    struct Case {
        float a1, a2;
        bool g2_enabled;
        float expected;
    };
    const Case cases[] = {
        {1, 1, true, 1},           {0.5f, 1, true, 0.5f},
        {0.5f, 0.5f, true, 0.25f}, {0.5f, 0.5f, false, 0.5f},  // a switched-off group does not count
        {0, 1, true, 0},
    };
    for (const Case& c : cases) {
        g1->alpha = c.a1;
        g2->alpha = c.a2;
        g2->set_enabled(c.g2_enabled);
        EXPECT_NEAR(ui().group_alpha(b->object()), c.expected, 1e-6f);
        EXPECT_EQ(ui().is_visible(*b), c.expected > 0);
    }
    EXPECT_NEAR(ui().group_alpha(*outer), 0, 1e-6f);
}

TEST(UiOutsideCanvas, LaidOutOnTheScreenAtOnePixelAUnit) {
    App app;
    app.set_screen_size(400, 800);
    RectTransform* rt = nullptr;
    app.build([&] {
        Object* o = app.create_object("Loose");
        rt = o->add_component<RectTransform>();
        rt->set_size_delta({40, 20});
    });
    EXPECT_EQ(rt->canvas(), nullptr);
    expect_rect(rt->screen_rect(), 180, 390, 40, 20);
    // Nothing outside a canvas takes a press.
    rt->object().add_component<HitGraphic>();
    EXPECT_EQ(app.module<UiSystem>().raycast({0, 800}), nullptr);
}

// ---------------------------------------------------------------- drawing (offscreen)

namespace {

// A 100×200 offscreen screen with one canvas at one pixel a unit, cleared to black.
class UiDraw : public ::testing::Test {
protected:
    App app;
    Renderer* renderer = nullptr;
    Object* root = nullptr;
    std::vector<uint32_t> pixels;
    int w = 0, h = 0;

    void SetUp() override {
        renderer = &app.module<Renderer>();
        std::string err;
        ASSERT_TRUE(renderer->init_headless(100, 200, err)) << err;
        app.module<UiSystem>();
        app.build([&] {
            root = app.create_object("Canvas");
            root->add_component<Canvas>();
        });
    }

    // A plain-colour image filling the parent by anchors, inset by `inset` pixels.
    Image* fill(Object* parent, Color c, float inset = 0) {
        Image* img = nullptr;
        app.build([&] {
            Object* o = app.create_object("Image", parent);
            auto* rt = o->add_component<RectTransform>();
            rt->set_anchors({0, 0}, {1, 1});
            rt->set_offsets({inset, inset}, {-inset, -inset});
            img = o->add_component<Image>();
            img->color = c;
        });
        return img;
    }

    void draw() {
        app.frame(kFrame, true);
        ASSERT_TRUE(renderer->read_pixels(pixels, w, h));
        ASSERT_EQ(w, 100);
        ASSERT_EQ(h, 200);
    }
    // Red, green, blue 0..255 of a screen pixel.
    int red(int x, int y) const { return int(pixels[size_t(y * w + x)] >> 24); }
    int green(int x, int y) const { return int((pixels[size_t(y * w + x)] >> 16) & 0xff); }
    int blue(int x, int y) const { return int((pixels[size_t(y * w + x)] >> 8) & 0xff); }
};

}  // namespace

TEST_F(UiDraw, FillsCoverWhatTheyShould) {
    Image* img = fill(root, Color{1, 0, 0, 1});
    img->type = ImageType::filled;

    img->fill_method = FillMethod::vertical;
    img->set_fill_amount(0.25f);
    draw();
    EXPECT_GT(red(50, 190), 200);  // bottom quarter
    EXPECT_LT(red(50, 140), 30);

    img->fill_method = FillMethod::horizontal;
    img->set_fill_amount(0.5f);
    draw();
    EXPECT_GT(red(10, 100), 200);
    EXPECT_LT(red(90, 100), 30);

    img->fill_method = FillMethod::radial360;
    img->set_fill_amount(0.25f);
    draw();
    EXPECT_GT(red(75, 50), 200);  // top right
    EXPECT_LT(red(25, 50), 30);   // top left
    EXPECT_LT(red(75, 150), 30);  // bottom right
    img->set_fill_amount(0.75f);
    draw();
    EXPECT_GT(red(75, 150), 200);
    EXPECT_GT(red(25, 150), 200);  // bottom left
    EXPECT_LT(red(25, 50), 30);

    img->set_fill_amount(0);
    draw();
    EXPECT_LT(red(75, 50), 30);
    EXPECT_EQ(app.module<UiSystem>().graphics_drawn(), 1);
}

TEST_F(UiDraw, GroupAlphaAndMasksApply) {
    Object* half = nullptr;
    app.build([&] {
        half = app.create_object("Half", root);
        auto* rt = half->add_component<RectTransform>();
        rt->set_anchors({0, 0.5f}, {1, 1});  // the top half of the screen
        rt->set_size_delta({0, 0});
        half->add_component<Mask>()->show_mask_graphic = false;
        half->add_component<HitGraphic>();
    });
    fill(half, Color{0, 1, 0, 1}, -50);  // sticks out of the mask on every side
    Object* faded = nullptr;
    app.build([&] {
        faded = app.create_object("Faded", root);
        auto* rt = faded->add_component<RectTransform>();
        rt->set_anchors({0, 0}, {1, 0.5f});  // the bottom half
        rt->set_size_delta({0, 0});
        faded->add_component<CanvasGroup>()->alpha = 0.5f;
    });
    Image* inner = fill(faded, Color{0, 0, 1, 1}, 10);
    inner->object().add_component<CanvasGroup>()->alpha = 0.5f;

    draw();
    EXPECT_GT(green(50, 50), 200);       // inside the mask
    EXPECT_LT(green(50, 150), 30);       // below the mask
    EXPECT_NEAR(blue(50, 150), 64, 12);  // a quarter of full blue over black
}

TEST_F(UiDraw, WhatAMaskHidesEntirelyIsNotDrawnAtAll) {
    // A 100×50 window at the top; ten rows of 40 below its top edge, one every 45 pixels.
    Object* window = nullptr;
    app.build([&] {
        window = app.create_object("Window", root);
        window->add_component<RectTransform>()->place({0.5f, 1}, {0.5f, 1}, {0, 0}, {100, 50});
        window->add_component<Mask>();
        window->add_component<HitGraphic>();
        for (int i = 0; i < 10; ++i) {
            Object* o = app.create_object("Row", window);
            o->add_component<RectTransform>()->place({0.5f, 1}, {0.5f, 1}, {0, -45.f * float(i)}, {100, 40});
            o->add_component<Image>()->color = Color{1, 0, 0, 1};
        }
    });
    draw();
    // Rows 0 and 1 reach into the window (row 1 by 5 pixels); the rest are culled.
    EXPECT_EQ(app.module<UiSystem>().graphics_drawn(), 2);
    EXPECT_GT(red(50, 48), 200);
    EXPECT_LT(red(50, 60), 30);
}

TEST_F(UiDraw, TextAlignsAndWrapsInsideItsRectangle) {
    Text* text = nullptr;
    app.build([&] {
        Object* o = app.create_object("Label", root);
        auto* rt = o->add_component<RectTransform>();
        rt->set_anchors({0, 0}, {1, 1});
        rt->set_size_delta({-20, -20});  // 80×180, 10 px in from every edge
        text = o->add_component<Text>();
        text->text = "ii";
        text->font_size = 24;
    });
    // The lit pixels' bounds.
    struct Box {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    };
    auto lit = [&] {
        draw();
        Box b;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (red(x, y) > 128) {
                    b.x0 = std::min(b.x0, x);
                    b.x1 = std::max(b.x1, x);
                    b.y0 = std::min(b.y0, y);
                    b.y1 = std::max(b.y1, y);
                }
        return b;
    };

    Box b = lit();
    ASSERT_GE(b.x1, 0) << "no text drawn";
    EXPECT_LT(b.x0, 30);
    EXPECT_LT(b.y1, 60);
    EXPECT_GE(b.x0, 10);
    EXPECT_GE(b.y0, 10);

    text->h_align = HAlign::right;
    text->v_align = VAlign::bottom;
    b = lit();
    EXPECT_GT(b.x0, 50);
    EXPECT_LE(b.x1, 90);
    EXPECT_GT(b.y0, 140);
    EXPECT_LE(b.y1, 190);

    text->h_align = HAlign::center;
    text->v_align = VAlign::middle;
    b = lit();
    EXPECT_NEAR((b.x0 + b.x1) / 2.0, 50, 6);
    EXPECT_NEAR((b.y0 + b.y1) / 2.0, 100, 8);

    // A line too long for the rectangle runs past it, or wraps onto more lines when asked.
    text->text = "wide wide wide wide";
    text->h_align = HAlign::left;
    text->v_align = VAlign::top;
    Box one_line = lit();
    EXPECT_GT(one_line.x1, 90);
    text->wrap = true;
    Box wrapped = lit();
    EXPECT_LE(wrapped.x1, 90);
    EXPECT_GT(wrapped.y1 - wrapped.y0, 2 * (one_line.y1 - one_line.y0));
}

// ---------------------------------------------------------------- the scroll view

namespace {

// A list on the UiCanvas screen: a 800×1000 viewport in the middle (a mask with a press zone and
// the scroll view) whose content is 15 rows of 200 units, a 600×160 button "B<row>" in each.
class UiScroll : public UiCanvas {
protected:
    static constexpr int kRows = 15;
    static constexpr float kRow = 200;
    static constexpr float kViewH = 1000;
    static constexpr float kMax = kRows * kRow - kViewH;

    ScrollRect* scroll = nullptr;
    Object* content = nullptr;
    RectTransform* content_rt = nullptr;

    void SetUp() override {
        UiCanvas::SetUp();
        Object* view = nullptr;
        app.build([&] {
            view = app.create_object("View", root);
            rect(view, {0, 0}, {800, kViewH});
            view->add_component<HitGraphic>();
            view->add_component<Mask>();
            scroll = view->add_component<ScrollRect>();
            content = app.create_object("Content", view);
            content_rt = content->add_component<RectTransform>();
            content_rt->place({0.5f, 1}, {0.5f, 1}, {0, 0}, {800, kRows * kRow});
            scroll->content = content_rt;
        });
        // Centred across, from the content's middle.
        for (int i = 0; i < kRows; ++i)
            button("B" + std::to_string(i), content, {0, kRows * kRow / 2 - kRow / 2 - kRow * float(i)}, {600, 160});
        app.frame(kFrame);
    }

    // Screen pixels per reference unit (the canvas follows the screen's width).
    float scale() const { return float(app.screen_width()) / 1080.f; }
    // A point of the viewport, from the screen's centre in reference units.
    Vec2 at(Vec2 from_centre) const {
        const float s = scale();
        return {float(app.screen_width()) / 2 + from_centre.x * s, float(app.screen_height()) / 2 - from_centre.y * s};
    }
    // Presses at `from`, moves `steps` times by `step` pixels a frame, and (unless `hold`) lets go;
    // returns where the finger is.
    Vec2 swipe(Vec2 from, Vec2 step, int steps, bool hold = false, float dt = kFrame) {
        app.input().feed_press(from);
        app.frame(dt);
        Vec2 p = from;
        for (int i = 0; i < steps; ++i) {
            p = p + step;
            app.input().feed_move(p);
            app.frame(dt);
        }
        if (!hold) {
            app.input().feed_release(p);
            app.frame(dt);
        }
        return p;
    }
    void run(float seconds, float dt = kFrame) {
        for (float t = 0; t < seconds; t += dt) app.frame(dt);
    }
    float content_y() const { return content_rt->anchored_position().y; }
};

}  // namespace

TEST_F(UiScroll, DragFollowsTheFingerAndStopsAtBothEnds) {
    struct Case {
        const char* what;
        int screen_w, screen_h;
        float start;       // offset before the drag
        float step_units;  // per frame, reference units, up the screen
        int steps;
        float expected;
    };
    // Once a drag has begun (the first step is past the threshold) the content moves with the
    // finger, unit for unit on any screen; it never goes past its top or its bottom.
    const Case cases[] = {
        {"up", 1080, 1920, 0, 60, 10, 540},
        {"up on a half-size screen", 540, 960, 0, 60, 10, 540},
        {"down", 1080, 1920, 1000, -50, 8, 650},
        {"far up stops at the bottom", 1080, 1920, 0, 150, 40, kMax},
        {"far down stops at the top", 1080, 1920, 1500, -150, 40, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        app.set_screen_size(c.screen_w, c.screen_h);
        scroll->set_offset(c.start);
        app.frame(kFrame);
        const Vec2 finger = swipe(at({0, -300}), {0, -c.step_units * scale()}, c.steps, true);
        EXPECT_TRUE(scroll->dragging());
        EXPECT_NEAR(scroll->offset(), c.expected, 0.05f);
        EXPECT_NEAR(content_y(), c.expected, 0.05f);
        // Held still, then let go: nothing glides on.
        run(0.5f);
        app.input().feed_release(finger);
        app.frame(kFrame);
        run(0.5f);
        EXPECT_FALSE(scroll->dragging());
        EXPECT_NEAR(scroll->offset(), c.expected, 0.05f);
        EXPECT_TRUE(clicks.empty());
    }
}

TEST_F(UiScroll, AFlickGlidesOnSlowingDownAndStopsAlikeAtAnyFrameRate) {
    float first_end = -1;
    for (const float dt : {1.f / 30.f, 1.f / 60.f, 1.f / 144.f}) {
        SCOPED_TRACE(dt);
        scroll->set_offset(0);
        app.frame(kFrame);
        // The same quick flick up at 60 frames a second: 40 units a frame, 2400 a second.
        swipe(at({0, -300}), {0, -40}, 8);
        // 280 dragged, and the glide's first frame.
        const float released = scroll->offset();
        EXPECT_GT(released, 280.f);
        EXPECT_LT(released, 320.f);
        EXPECT_GT(scroll->velocity(), 1200.f);
        // It goes on up the list, ever slower, then stops short of the end.
        float last = released, last_step = 1e9f;
        for (int i = 0; i < 5; ++i) {
            run(0.1f, dt);
            const float moved = scroll->offset() - last;
            EXPECT_GT(moved, 0.f);
            EXPECT_LT(moved, last_step);
            last_step = moved;
            last = scroll->offset();
        }
        run(8, dt);
        EXPECT_FALSE(scroll->gliding());
        EXPECT_EQ(scroll->velocity(), 0.f);
        const float end = scroll->offset();
        EXPECT_GT(end, released + 500);
        EXPECT_LT(end, kMax);
        if (first_end < 0) first_end = end;
        EXPECT_NEAR(end, first_end, 3.f);
        EXPECT_TRUE(clicks.empty());
    }
}

TEST_F(UiScroll, AGlideStopsAtTheEndAndAFingerHoldsIt) {
    // A hard flick from near the bottom: the glide stops at the bottom.
    scroll->set_offset(kMax - 300);
    app.frame(kFrame);
    swipe(at({0, -300}), {0, -80}, 6);
    run(3);
    EXPECT_NEAR(scroll->offset(), kMax, 0.05f);
    EXPECT_FALSE(scroll->gliding());

    // A finger put on a gliding list holds it where it is.
    scroll->set_offset(0);
    app.frame(kFrame);
    swipe(at({0, -300}), {0, -40}, 8);
    run(0.1f);
    ASSERT_TRUE(scroll->gliding());
    app.input().feed_press(at({-350, 0}));  // beside the buttons, on the list
    app.frame(kFrame);
    const float held = scroll->offset();
    run(0.5f);
    EXPECT_FALSE(scroll->gliding());
    EXPECT_NEAR(scroll->offset(), held, 0.05f);
    app.input().feed_release(at({-350, 0}));
    app.frame(kFrame);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiScroll, WheelScrollsTheListUnderThePointer) {
    struct Case {
        const char* what;
        float start, notches;
        Vec2 where;
        float expected;
    };
    const float step = scroll->wheel_step;
    const Case cases[] = {
        {"towards the user scrolls down", 0, -2, {0, 0}, 2 * step},
        {"away from the user scrolls up", 1000, 1, {0, 0}, 1000 - step},
        {"past the top stays at the top", 100, 3, {0, 0}, 0},
        {"past the bottom stays at the bottom", kMax - 50, -3, {0, 0}, kMax},
        {"outside the viewport does nothing", 500, -2, {0, 700}, 500},
        {"a fraction of a notch", 0, -0.5f, {-350, 300}, step / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->set_offset(c.start);
        app.input().feed_move(at(c.where));
        app.input().feed_wheel(c.notches);
        app.frame(kFrame);
        EXPECT_NEAR(scroll->offset(), c.expected, 0.05f);
        EXPECT_FALSE(scroll->gliding());
    }
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiScroll, APressThatMovesIsADragAndNeverAClick) {
    struct Case {
        const char* what;
        float move;  // units down the screen, in steps of at most 5 a frame
        bool click;
    };
    const Case cases[] = {
        {"still", 0, true},
        {"a wobble under the threshold", 20, true},
        {"a short drag", 30, false},
        {"a long drag", 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clicks.clear();
        scroll->set_offset(600);
        app.frame(kFrame);
        // B4's centre is 900 units down the content: 600 scrolled, it sits 400 below the top.
        const Vec2 b4 = at({0, kViewH / 2 - 300});
        Button* b = ui().find_button("B4");
        app.input().feed_press(b4);
        app.frame(kFrame);
        ASSERT_EQ(ui().pressed_button(), b);
        const int steps = int(std::ceil(c.move / 5));
        for (int i = 1; i <= steps; ++i) {
            app.input().feed_move({b4.x, b4.y + c.move * float(i) / float(steps)});
            app.frame(kFrame);
        }
        // A drag lets the button go at once: it stops looking pressed.
        EXPECT_EQ(b->is_pressed(), c.click);
        EXPECT_EQ(ui().dragged_scroll() == scroll, !c.click);
        // Released back where it went down: still over the button, yet a drag clicks nothing.
        app.input().feed_release(b4);
        app.frame(kFrame);
        EXPECT_EQ(clicks, c.click ? std::vector<std::string>{"B4"} : std::vector<std::string>{});
        EXPECT_FALSE(b->is_pressed());
        EXPECT_EQ(ui().dragged_scroll(), nullptr);
    }
}

TEST_F(UiScroll, ItsCanvasGroupAndTheDispatcherSwitchItOff) {
    // A group that takes no presses leaves the list where it is, wheel or drag.
    auto* group = scroll->object().add_component<CanvasGroup>();
    group->interactable = false;
    app.input().feed_move(at({0, 0}));
    app.input().feed_wheel(-2);
    app.frame(kFrame);
    swipe(at({0, -300}), {0, -60}, 10);
    EXPECT_EQ(scroll->offset(), 0.f);
    group->interactable = true;

    // The dispatcher switched off mid-drag ends the drag as a release would; after that the
    // list follows no finger.
    const Vec2 finger = swipe(at({0, -300}), {0, -60}, 5, true);
    EXPECT_GT(scroll->offset(), 0.f);
    ui().set_input_enabled(false);
    EXPECT_FALSE(scroll->dragging());
    run(4);
    const float settled = scroll->offset();
    swipe(finger, {0, -60}, 5);
    app.input().feed_wheel(-2);
    app.frame(kFrame);
    EXPECT_FALSE(scroll->dragging());
    EXPECT_EQ(scroll->offset(), settled);
    EXPECT_TRUE(clicks.empty());
}

TEST_F(UiScroll, RevealScrollsAsLittleAsItTakesToShowAnItem) {
    struct Case {
        const char* what;
        float start;
        int row;
        float margin;
        float expected;
    };
    // Row i spans 200 i + 20 … 200 i + 180 of the content; the viewport shows 1000 of it.
    const Case cases[] = {
        {"the last row from the top", 0, 14, 0, 14 * kRow + 180 - kViewH},
        {"the first row from the bottom", kMax, 0, 0, 20},
        {"a row already in view", 300, 3, 0, 300},
        {"a row cut at the top", 700, 3, 0, 620},
        {"a row cut at the bottom, with a margin", 0, 5, 30, 5 * kRow + 180 - kViewH + 30},
        {"a margin past the end stops at the end", 0, 14, 100, kMax},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scroll->set_offset(c.start);
        app.frame(kFrame);
        Button* b = ui().find_button("B" + std::to_string(c.row));
        ASSERT_NE(b, nullptr);
        scroll->reveal(*b->rect_transform(), c.margin);
        EXPECT_NEAR(scroll->offset(), c.expected, 0.05f);
    }
    // On a half-size screen the same units.
    app.set_screen_size(540, 960);
    scroll->set_offset(0);
    app.frame(kFrame);
    scroll->reveal(*ui().find_button("B14")->rect_transform());
    EXPECT_NEAR(scroll->offset(), 14 * kRow + 180 - kViewH, 0.05f);
}

TEST_F(UiScroll, PointerPositionsOffTheNumberLineMoveNothing) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    for (const float bad : {inf, -inf, nan}) {
        SCOPED_TRACE(bad);
        scroll->set_offset(500);
        // A drag under way meets a broken position, then goes on from where it was.
        const Vec2 finger = swipe(at({0, -300}), {0, -60}, 3, true);
        const float before = scroll->offset();
        app.input().feed_move({finger.x, bad});
        app.frame(kFrame);
        EXPECT_EQ(scroll->offset(), before);
        app.input().feed_move(finger + Vec2{0, -60});
        app.frame(kFrame);
        EXPECT_NEAR(scroll->offset(), before + 60, 0.05f);
        app.input().feed_release(finger + Vec2{0, -60});
        app.frame(kFrame);
        // A press that starts at one never becomes a drag.
        swipe({finger.x, bad}, {0, -60}, 3);
        run(2);
        EXPECT_TRUE(std::isfinite(scroll->offset()));
        EXPECT_TRUE(std::isfinite(scroll->velocity()));
    }
}

TEST_F(UiScroll, ContentThatShrinksPullsTheOffsetBackAndOneThatFitsDoesNotScroll) {
    scroll->set_offset(kMax);
    content_rt->set_size_delta({800, 1500});
    app.frame(kFrame);
    EXPECT_NEAR(scroll->offset(), 500, 0.05f);
    EXPECT_NEAR(scroll->normalized(), 1, 1e-4f);
    content_rt->set_size_delta({800, 600});
    app.frame(kFrame);
    EXPECT_EQ(scroll->max_offset(), 0.f);
    swipe(at({0, -300}), {0, -60}, 10);
    run(1);
    EXPECT_EQ(scroll->offset(), 0.f);
    EXPECT_EQ(scroll->normalized(), 0.f);
}
