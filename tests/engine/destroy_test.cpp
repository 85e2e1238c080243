// End of life: whatever marks an object for destruction, from whichever callback and at whatever
// depth, every component of it is disabled and destroyed before it is freed, so it has left the
// draw list, the physics world, the audio pool, the tweens and the routines, and handles to it
// read empty. Drawn frames under the address sanitizer are what catches a freed sprite left in
// the draw list.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/app.h"
#include "engine/audio/audio.h"
#include "engine/core/check.h"
#include "engine/gfx/camera.h"
#include "engine/core/collider.h"
#include "engine/gfx/gfx.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "engine/core/scheduler.h"
#include "engine/gfx/sprite.h"
#include "engine/audio/synth.h"
#include "engine/core/tween.h"

using namespace engine;

namespace {

constexpr float kDt = 1.f / 60.f;

enum class When { Create, Enable, Start, Update, Fixed, Disable, Destroy };

const char* name_of(When w) {
    switch (w) {
        case When::Create: return "create";
        case When::Enable: return "enable";
        case When::Start: return "start";
        case When::Update: return "update";
        case When::Fixed: return "fixed";
        case When::Disable: return "disable";
        case When::Destroy: return "destroy";
    }
    return "?";
}

// Destroys `next` from one of its callbacks, and records its own end of life.
struct Chain : Component {
    std::vector<std::string>* log = nullptr;
    std::string name;
    When when = When::Destroy;
    Ref<Object> next;
    void fire(When w) {
        if (w == when && next) app().destroy(next.get());
    }
    void on_create() override { fire(When::Create); }
    void on_enable() override { fire(When::Enable); }
    void on_start() override {
        // Work the engine must drop with the component: a routine that never finishes.
        start_routine(Forever());
        fire(When::Start);
    }
    void update() override { fire(When::Update); }
    void fixed_update() override { fire(When::Fixed); }
    void on_disable() override {
        log->push_back(name + ".disable");
        fire(When::Disable);
    }
    void on_destroy() override {
        log->push_back(name + ".destroy");
        fire(When::Destroy);
    }
    Routine Forever() {
        for (;;) co_await NextFrame{};
    }
};

// A small drawn world with a camera; every chain link draws, collides and sounds.
struct World {
    std::vector<std::string> log;  // outlives the app: end-of-life callbacks write to it
    std::unique_ptr<App> app = std::make_unique<App>(3);
    Renderer& r = app->module<Renderer>();
    TextureId tex = 0;
    std::shared_ptr<AudioClip> clip;
    bool ok = false;
    std::string err;

    World() {
        ok = r.init_headless(64, 64, err);
        Object* co = app->create_object("Main Camera");
        co->set_tag("MainCamera");
        co->set_position({0, 0, -10});
        co->add_component<Camera>()->orthographic_size = 2;
        std::vector<uint32_t> px(16, 0xffffffffu);
        tex = r.create_texture(4, 4, px.data());
        clip = AudioClip::from_float("hum", 1, synth::sine(440, 5.0f, 0.5f));
    }

    // A link: a sprite, a falling body with a circle, a playing sound, a tween, and a Chain.
    Object* link(const std::string& name, Object* parent, When when, Object* next) {
        Object* o = nullptr;
        app->build([&] {
            o = app->create_object(name, parent);
            o->add_component<SpriteRenderer>()->sprite = Sprite::from_texture(r, tex, 4);
            o->add_component<Rigidbody>();
            o->add_component<CircleCollider>()->set_radius(0.2f);
            o->add_component<AudioSource>()->set_clip(clip);
            auto* c = o->add_component<Chain>();
            c->log = &log;
            c->name = name;
            c->when = when;
            c->next = next;
        });
        o->get_component<AudioSource>()->play();
        app->tweens().move(*o, {1, 1, 0}, 10);
        return o;
    }

    int count(const std::string& line) const { return int(std::count(log.begin(), log.end(), line)); }
    void frame() {
        app->frame(kDt, true);
        r.present();
    }
};

}  // namespace

TEST(EndOfLife, ChainsStartedFromEveryCallbackEndEveryLinkBeforeItIsFreed) {
    for (When when :
         {When::Create, When::Enable, When::Start, When::Update, When::Fixed, When::Disable, When::Destroy}) {
        SCOPED_TRACE(name_of(when));
        World w;
        if (!w.ok) GTEST_SKIP() << "no video system here: " << w.err;
        App& app = *w.app;
        // d is c's child; c is destroyed by b's end of life, b by a's callback.
        Object* c = w.link("c", nullptr, When::Disable, nullptr);
        Object* d = w.link("d", c, When::Destroy, nullptr);
        Object* e = w.link("e", nullptr, When::Destroy, nullptr);
        c->get_component<Chain>()->next = e;  // c's end of life takes e along, e is outside c's tree
        Object* b = w.link("b", nullptr, When::Destroy, c);
        const bool self = when == When::Disable || when == When::Destroy;
        w.frame();  // every link is started, drawn and sounding
        const size_t routines_before = app.scheduler().routine_count();
        // Watched while they live: once freed, only a reference can tell.
        const std::vector<Ref<Object>> gone{Ref<Object>(b), Ref<Object>(c), Ref<Object>(d), Ref<Object>(e)};
        Object* a = w.link("a", nullptr, when, b);
        if (self) app.destroy(a);
        w.frame();
        w.frame();

        for (auto& g : gone) EXPECT_FALSE(g);
        for (const char* n : {"b", "c", "d", "e"}) {
            EXPECT_EQ(w.count(std::string(n) + ".disable"), 1) << n;
            EXPECT_EQ(w.count(std::string(n) + ".destroy"), 1) << n;
        }
        // a alone is left (unless it was the one destroyed first): one sprite, one body, one sound.
        const int left = self ? 0 : 1;
        EXPECT_EQ(w.r.drawable_count(), size_t(left));
        EXPECT_EQ(app.physics().body_count(), left);
        EXPECT_EQ(app.module<AudioSystem>().busy(), left);
        EXPECT_EQ(app.tweens().count(), size_t(left));
        EXPECT_LE(app.scheduler().routine_count(), routines_before - 4 + size_t(left));
        for (int i = 0; i < 30; ++i) w.frame();  // nothing dangles in the lists drawing walks
    }
}

TEST(EndOfLife, SceneLoadEndsWhatItsEndsAndItsNewObjectsMark) {
    World w;
    if (!w.ok) GTEST_SKIP() << "no video system here: " << w.err;
    App& app = *w.app;
    Ref<Object> kept_child, doomed_new;
    app.register_scene(0, [&](App& a) {
        Object* keeper = w.link("keeper", nullptr, When::Destroy, nullptr);
        a.keep_alive(keeper);
        kept_child = w.link("kept_child", keeper, When::Destroy, nullptr);
        // Ended by the load, it takes a child of a kept object along.
        w.link("scene0", nullptr, When::Destroy, kept_child.get());
    });
    app.register_scene(1, [&](App& a) {
        doomed_new = w.link("fresh", nullptr, When::Destroy, nullptr);
        // A newcomer that removes another one as soon as it is created (a duplicate manager).
        Object* o = a.create_object("dup_remover");
        auto* c = o->add_component<Chain>();
        c->log = &w.log;
        c->name = "dup_remover";
        c->when = When::Create;
        c->next = doomed_new.get();  // created after `fresh`, in the order they were added
    });
    app.load_scene_now(0);
    w.frame();
    app.load_scene(1);
    w.frame();  // the load happens at this frame's end
    EXPECT_FALSE(kept_child);
    EXPECT_EQ(w.count("kept_child.destroy"), 1);
    EXPECT_FALSE(doomed_new) << "marked during the load, ended with it";
    EXPECT_EQ(w.count("fresh.destroy"), 1);
    EXPECT_NE(app.find("keeper"), nullptr);
    EXPECT_EQ(w.r.drawable_count(), 1u);  // the keeper
    w.frame();
}

TEST(EndOfLife, CallbacksThatNeverStopMarkingTripTheBoundLoudly) {
    // Each end of life makes a new object and destroys it: a fault in a game callback. The flush
    // stops after its bound with an error line (and a failed check, where checks are on: every
    // build but a player's release) and goes on with the rest next frame instead of spinning for
    // ever or freeing something that was not ended.
    struct Breeder : Component {
        int* left = nullptr;
        void on_destroy() override {
            if (--*left <= 0) return;
            Object* o = app().create_object("breeder");
            o->add_component<Breeder>()->left = left;
            app().destroy(o);
        }
    };
    auto run = [] {
        App app;
        int left = 1500;
        Object* o = app.create_object("breeder");
        o->add_component<Breeder>()->left = &left;
        app.destroy(o);
        app.frame(kDt);
        bool said = false;
        for (const auto& l : app.log().lines()) said = said || l.rfind("error: flush:", 0) == 0;
        EXPECT_TRUE(said);
        EXPECT_GT(left, 0);
        app.frame(kDt);
        EXPECT_EQ(left, 0) << "the rest ends on the next frame";
        EXPECT_EQ(app.find("breeder"), nullptr);
    };
    if (kChecksOn) {
        EXPECT_DEATH(run(),
                     "/engine/core/app\\.cpp:[0-9]+: check failed: wave < kMaxEndOfLifeWaves: "
                     "destruction callbacks keep marking objects\n");
    } else {
        run();
    }
}

namespace {

// Writes its name into the frame's log on every update and physics step.
struct Ticker : Component {
    std::vector<std::string>* log = nullptr;
    std::string name;
    void update() override { log->push_back(name + ".update"); }
    void fixed_update() override { log->push_back(name + ".fixed"); }
};

struct Mark : Component {};

}  // namespace

// The flush leaves untouched what was made before the first thing it frees: whichever objects and
// components go together (early ones, late ones, a lone component), those that stay keep their
// creation order in every list of the frame, and what is made afterwards comes after them.
TEST(EndOfLife, WhatStaysKeepsItsOrderWhateverGoesTogether) {
    struct Case {
        const char* name;
        std::vector<int> objects_gone;     // by creation index
        std::vector<int> components_gone;  // a Ticker removed alone, its object kept
    };
    const std::vector<Case> cases = {
        {"the last object", {5}, {}},
        {"the first object", {0}, {}},
        {"early and late objects", {1, 4}, {}},
        {"a lone early component and a late object", {4}, {0}},
        {"every object", {0, 1, 2, 3, 4, 5}, {}},
        {"lone components only", {}, {2, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        App app(5);
        std::vector<Object*> objects;
        std::vector<Ticker*> tickers;
        for (int i = 0; i < 6; ++i) {
            Object* o = app.create_object("o" + std::to_string(i));
            auto* t = o->add_component<Ticker>();
            t->log = &log;
            t->name = o->name();
            objects.push_back(o);
            tickers.push_back(t);
        }
        app.frame(kDt);
        for (int i : c.objects_gone) app.destroy(objects[size_t(i)]);
        for (int i : c.components_gone) app.destroy(tickers[size_t(i)]);
        app.frame(kDt);
        Object* late = app.create_object("late");
        auto* lt = late->add_component<Ticker>();
        lt->log = &log;
        lt->name = "late";
        app.frame(kDt);
        log.clear();
        app.set_fixed_step(kDt);
        app.frame(kDt);

        std::vector<std::string> names, want_names, want_log;
        for (const Object* o : app.objects()) names.push_back(o->name());
        for (int i = 0; i < 6; ++i) {
            const bool object_gone = std::count(c.objects_gone.begin(), c.objects_gone.end(), i) > 0;
            const bool ticker_gone = std::count(c.components_gone.begin(), c.components_gone.end(), i) > 0;
            if (object_gone) continue;
            want_names.push_back("o" + std::to_string(i));
            if (!ticker_gone) want_log.push_back("o" + std::to_string(i));
        }
        want_names.push_back("late");
        want_log.push_back("late");
        EXPECT_EQ(names, want_names);
        std::vector<std::string> fixed, updated;
        for (const std::string& line : log) {
            const size_t dot = line.find('.');
            (line.substr(dot + 1) == "fixed" ? fixed : updated).push_back(line.substr(0, dot));
        }
        EXPECT_EQ(updated, want_log);
        EXPECT_EQ(fixed, want_log);
    }
}

// The components of a type below an object, as asked again and again every frame: a component
// added since the last asking is in the answer, one that has gone is not, in their order.
TEST(EndOfLife, ComponentsBelowAnObjectFollowAddsAndRemovals) {
    App app(6);
    Object* root = app.create_object("root");
    Object* child = app.create_object("child", root);
    auto* a = root->add_component<Mark>();
    auto* b = child->add_component<Mark>();
    auto below = [&] {
        std::vector<Mark*> out;
        root->get_components_in_children(out);
        return out;
    };
    EXPECT_EQ(below(), (std::vector<Mark*>{a, b}));
    auto* c = child->add_component<Mark>();
    auto* d = root->add_component<Mark>();
    EXPECT_EQ(below(), (std::vector<Mark*>{a, d, b, c}));
    app.destroy(b);
    app.frame(kDt);
    EXPECT_EQ(below(), (std::vector<Mark*>{a, d, c}));
    child->set_active(false);
    std::vector<Mark*> active;
    root->get_components_in_children(active, false);
    EXPECT_EQ(active, (std::vector<Mark*>{a, d}));
    app.destroy(child);
    app.frame(kDt);
    EXPECT_EQ(below(), (std::vector<Mark*>{a, d}));
}
