// The ball through the real scene and physics: the knock, the one-sided speed cap, contacts
// and their sound cool-down, the ground report, burning out, combo looks, the shadow and the
// flash.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/sSettings.h"
#include "core_fixture.h"
#include "engine/audio/audio.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "game/playfield/TapBall.h"
#include "game/playfield/ball_template.h"
#include "game/playfield/skin_looks.h"

using core_test::Game;
using rimshot::TapBall;

namespace {

// Fixed physics step of the game: a force F acts for one step, Δv = F · dt / m with m = 1.
constexpr float kStep = 0.005f;

// Each test, and each row of the tables that move or place a ball, builds its own BallGame, so no
// speed, sound or report carries over. start() must come first, because app and r are empty until
// then.
struct BallGame : Game {
    core_test::Recording_Controller* r = nullptr;
    void start() {
        launch();
        frames(1);
        r = &take_over();
    }
    /// An object to collide with, on a layer and with a tag.
    engine::Object* thing(const char* name, const char* layer, const char* tag) {
        // The object gets no collider or body here, so the physics cannot produce a contact with
        // it by itself; contacts come only through touch(). Height 20 keeps it well away from the
        // balls.
        engine::Object* o = app->create_object(name);
        o->set_layer(app->physics().layer(layer));
        o->set_tag(tag);
        o->set_position({0, 20, 0});
        return o;
    }
    /// A contact beginning between the ball and `o`, as the physics reports it.
    void touch(TapBall& b, engine::Object* o) {
        // Only these two fields are filled and the rest keep their defaults. The handler runs at
        // once inside this call, so its effects can be checked without running a frame.
        engine::Collision c;
        c.collider = b.c2d_ball.get();
        c.other_object = o;
        b.on_collision_enter(c);
    }
};

}  // namespace

TEST(BallKnock, TheKnockPushesAwayFromTheTapPointPlusTheUpwardKick) {
    // force 100, force_y 200, no gravity: Δv = (d · 100 + (0, 200)) · 0.005.
    struct Case {
        engine::Vec3 tap;
        engine::Vec2 dv;
    };
    const Case cases[] = {
        {{0, 3, 0}, {0, 1.0f}},      // at the centre: only the upward kick
        {{0, 2, 0}, {0, 1.5f}},      // straight below
        {{0, 4, 0}, {0, 0.5f}},      // straight above: the kick less the push
        {{-1, 3, 0}, {0.5f, 1.0f}},  // from the left
        {{2, 3, 0}, {-0.5f, 1.0f}},  // from the right
        {{-1, 2, 0}, {0.5f / std::sqrt(2.f), 1.0f + 0.5f / std::sqrt(2.f)}},
    };
    for (const Case& c : cases) {
        BallGame g;
        g.start();
        TapBall* b = g.spawn_ball({0, 3, 0}, false);
        b->Set_Physics(100, 200, 1000, 0);
        g.frames(1);
        b->Hit(c.tap);
        g.frames(1);
        const engine::Vec2 v = b->rb_ball->velocity();
        EXPECT_NEAR(v.x, c.dv.x, 1e-4f) << c.tap.x << ", " << c.tap.y;
        EXPECT_NEAR(v.y, c.dv.y, 1e-4f) << c.tap.x << ", " << c.tap.y;
    }
}

// With the feel from spawn_ball (2500, 25000, cap 17), a knock from straight below gives 27500 ·
// 0.005 = 137.5 upwards, far over the cap. From 45 degrees the sideways part is 12.5 / √2 ≈ 8.84,
// which is under 17 and so must come through uncut, while the upward part is still cut.
TEST(BallKnock, TheReferenceFeelReachesTheCapFromBelowAndGoesSidewaysFrom45Degrees) {
    BallGame g;
    g.start();
    TapBall* below = g.spawn_ball({-1, 3, 0}, false, 2.5f);
    TapBall* slanted = g.spawn_ball({1, 3, 0}, false, 2.5f);
    g.frames(1);
    below->Hit(below->object().position() - engine::Vec3{0, 0.5f, 0});
    slanted->Hit(slanted->object().position() - engine::Vec3{0.5f, 0.5f, 0});
    // A frame of 1/60 s has room for three steps of 0.005 s. A third one would let gravity take
    // another 9.81 · 2.5 · 0.005 ≈ 0.12 off the upward speed and miss the expected value.
    g.app->set_max_steps_per_frame(2);  // the knock's step, then the cap's
    g.frames(1);
    // Cut to 17 before the second step, which gravity then slows a little.
    const float capped = 17.f - 9.81f * 2.5f * kStep;
    EXPECT_NEAR(below->rb_ball->velocity().y, capped, 1e-3f);
    EXPECT_NEAR(below->rb_ball->velocity().x, 0.f, 1e-4f);
    EXPECT_NEAR(slanted->rb_ball->velocity().x, 2500 * kStep / std::sqrt(2.f), 1e-3f);
    EXPECT_NEAR(slanted->rb_ball->velocity().y, capped, 1e-3f);
}

TEST(BallKnock, KnockSoundsCountsAndIgnoresBallsNotReady) {
    BallGame g;
    g.start();
    TapBall* b = g.spawn_ball({0, 3, 0}, false);
    g.frames(1);
    // The total is compared as a difference, since sounds played before the knock may already be
    // counted in it.
    const auto started = g.app->module<engine::AudioSystem>().started();
    b->Hit({0, 2, 0});
    ASSERT_EQ(g.sounds.size(), 1u);
    EXPECT_EQ(g.sounds[0].slot, 0);
    EXPECT_FLOAT_EQ(g.sounds[0].volume, 1.f);
    EXPECT_EQ(g.hit_balls(), 1);
    EXPECT_EQ(g.app->module<engine::AudioSystem>().started(), started + 1) << "played on the scene's pool";

    // After Hit_Out the ball is no longer ready, so the second Hit must leave both the sound list
    // and the count alone. The list is cleared after Hit_Out, so a sound from burning out could
    // not be mistaken for a knock.
    b->Hit_Out();
    g.sounds.clear();
    b->Hit({0, 2, 0});
    g.frames(1);
    EXPECT_TRUE(g.sounds.empty());
    EXPECT_EQ(g.hit_balls(), 1);
}

TEST(BallCap, TheSpeedCapIsOneSidedPerAxis) {
    struct Case {
        bool inverse;
        float cap;
        engine::Vec2 v0;
        engine::Vec2 want;
    };
    const Case cases[] = {
        {false, 17, {-40, 0}, {-40, 0}},  // left: any speed passes
        {false, 17, {0, -40}, {0, -40}},  // down: any speed passes
        {false, 17, {40, 0}, {17, 0}},    // right: cut
        {false, 17, {0, 40}, {0, 17}},    // up: cut
        {false, 17, {30, 25}, {17, 17}}, {false, 17, {-30, 25}, {-30, 17}},
        {false, 17, {10, 5}, {10, 5}},   {true, 3, {1, 10}, {3, 10}},  // inverse: a floor instead
        {true, 3, {10, -20}, {10, 3}},   {true, 3, {5, 5}, {5, 5}},
    };
    for (const Case& c : cases) {
        BallGame g;
        g.start();
        TapBall* b = g.spawn_ball({0, 6, 0}, false);
        b->Set_Physics(2500, 25000, c.cap, 0);
        b->Set_InverseMode(c.inverse);
        g.frames(1);
        b->rb_ball->set_velocity(c.v0);
        g.app->set_max_steps_per_frame(1);
        g.frames(1);
        const engine::Vec2 v = b->rb_ball->velocity();
        EXPECT_NEAR(v.x, c.want.x, 1e-4f) << c.v0.x << ", " << c.v0.y;
        EXPECT_NEAR(v.y, c.want.y, 1e-4f) << c.v0.x << ", " << c.v0.y;
    }
}

TEST(BallContact, SoundsBySurfaceAndTheCooldownGatesOnlyTheSounds) {
    BallGame g;
    g.start();
    TapBall* b = g.spawn_ball({0, 5, 0}, true);
    engine::Object* wall = g.thing("wall", "Default", "Wall");
    engine::Object* ground = g.thing("floor", "Water", "Finish");
    engine::Object* ice = g.thing("ice", "Water", "Ice");
    engine::Object* rim = g.thing("rim", "Basket", "Basket");
    engine::Object* other = g.thing("ball", "Player", "Player");
    g.frames(1);
    struct Case {
        engine::Object* o;
        float since;
        bool sound;
        int slot;
        float volume;
    };
    const Case cases[] = {
        {wall, 1.f, true, 3, 0.5f}, {ground, 0.2f, true, 1, 0.3f},  // exactly the cool-down: it has passed
        {rim, 0.5f, true, 3, 0.7f}, {wall, 0.19f, false, 0, 0},
        {other, 1.f, false, 0, 0},  // another ball: nothing but the reset
    };
    for (const Case& c : cases) {
        g.sounds.clear();
        b->collision_cooldown_timer = c.since;
        g.touch(*b, c.o);
        EXPECT_FLOAT_EQ(b->collision_cooldown_timer, 0.f) << c.o->name();
        if (c.sound) {
            ASSERT_EQ(g.sounds.size(), 1u) << c.o->name();
            EXPECT_EQ(g.sounds[0].slot, c.slot) << c.o->name();
            EXPECT_FLOAT_EQ(g.sounds[0].volume, c.volume) << c.o->name();
        } else {
            EXPECT_TRUE(g.sounds.empty()) << c.o->name();
        }
    }
    EXPECT_EQ(g.r->grounded.size(), 1u);

    // Inside the cool-down the ground and the ice are still handled, only silently.
    g.sounds.clear();
    b->Force_Start();
    g.app->set_time_scale(0.3f);
    b->collision_cooldown_timer = 1;
    g.touch(*b, wall);
    g.frames(6);  // 0.1 s of real time, 0.03 s of game time
    g.touch(*b, ground);
    g.touch(*b, ice);
    ASSERT_EQ(g.sounds.size(), 1u);
    EXPECT_EQ(g.sounds[0].slot, 3);
    EXPECT_EQ(g.r->grounded.size(), 2u);
    EXPECT_TRUE(ice->is_destroying()) << "a thing tagged Ice without a block simply goes";
    EXPECT_FLOAT_EQ(g.app->time_scale(), 1.f) << "breaking the ice ends slow motion";
    g.frames(1);
    EXPECT_NEAR(b->rb_ball->velocity().y, 17.f, 0.5f) << "the ice kick, trimmed by the cap";
}

TEST(BallContact, EveryContactRestartsTheCooldownOnGameTime) {
    BallGame g;
    g.start();
    TapBall* b = g.spawn_ball({0, 5, 0}, true);
    engine::Object* wall = g.thing("wall", "Default", "Wall");
    g.frames(1);
    b->collision_cooldown_timer = 1;
    g.touch(*b, wall);  // sounds
    g.frames(9);        // 0.15 s
    g.touch(*b, wall);  // silent
    g.frames(9);        // 0.15 s since the last, 0.3 s since the first
    g.touch(*b, wall);  // still silent
    g.frames(15);       // 0.25 s
    g.touch(*b, wall);  // sounds
    EXPECT_EQ(g.sounds.size(), 2u);
    g.app->set_time_scale(0.5f);
    g.frames(15);  // 0.25 s real, 0.125 s of game time
    g.touch(*b, wall);
    EXPECT_EQ(g.sounds.size(), 2u) << "the cool-down runs on game time";
}

// Here the contact comes from the physics rather than from touch(), so the floor's real layer, tag
// and collider are covered too.
TEST(BallContact, ARealFallOnTheFloorReportsTheGroundOnceWhileReady) {
    BallGame g;
    g.start();
    TapBall* b = g.spawn_ball({0, 2.5f, 0}, false, 2.5f);
    b->Update_Combo(1);
    g.run_for(1.0f);
    // At least one report is asked for, not exactly one, because a bounce within the second may
    // land again.
    ASSERT_GE(g.r->grounded.size(), 1u);
    EXPECT_EQ(g.r->grounded[0].get(), b);
    EXPECT_FALSE(b->psys_low->is_emitting()) << "landing clears the combo look";
    bool ground_sound = false;
    // The whole list is searched because the fall may start other sounds as well. Comparing the
    // volume with == works only while 0.3f passes through the audio source unchanged.
    for (const auto& s : g.sounds) ground_sound |= (s.slot == 1 && s.volume == 0.3f);
    EXPECT_TRUE(ground_sound);

    const size_t reports = g.r->grounded.size();
    b->Hit_Out();
    b->Force_Up(3000);  // up and down again, no longer ready
    // The ball is destroyed one second after Hit_Out, so 0.9 s is about as long as this can run
    // with the ball still there.
    g.run_for(0.9f);
    EXPECT_EQ(g.r->grounded.size(), reports);
}

TEST(BallOut, HitOutBurnsTheBallOutAndDestroysItOneSecondLaterWithItsShadow) {
    BallGame g;
    g.start();
    TapBall* b = g.spawn_ball({0, 4, 0}, true);
    g.frames(1);
    // These references read empty once their objects are destroyed, which is what the last two
    // checks rely on. The raw pointer b must not be used after that point.
    engine::Ref<engine::Object> ball = &b->object();
    engine::Ref<engine::Object> shadow = b->tr_shadow;
    ASSERT_TRUE(shadow);
    // The shadow hangs under the container and not under the ball, so it does not go with the ball
    // as a child would; the ball has to take it along.
    EXPECT_EQ(shadow->parent(), rimshot::find_container(*g.app));
    b->Hit_Out();
    EXPECT_FALSE(b->Is_Ready());
    EXPECT_FALSE(shadow->active_self());
    // Either sign will do, since a short burst may have stopped emitting while its particles are
    // still alive.
    EXPECT_TRUE(b->psys_burn->is_emitting() || b->psys_burn->particle_count() > 0);
    EXPECT_TRUE(b->c2d_ball->enabled()) << "the collider goes a frame later";
    g.frames(1);
    EXPECT_FALSE(b->c2d_ball->enabled());
    // The waits add up in whole frames: 1 + 18 + 36 = 55 frames, or 0.917 s, for the last check
    // that the ball exists, then 9 more make 1.067 s, just past its end.
    g.run_for(0.3f);
    EXPECT_NEAR(b->tr_visuals->local_scale().x, 0.f, 1e-4f);
    g.run_for(0.6f);
    EXPECT_TRUE(ball) << "still there before 1 s";
    g.run_for(0.15f);
    EXPECT_FALSE(ball);
    EXPECT_FALSE(shadow);
}

TEST(BallCombo, ComboLooksFollowTheStages) {
    BallGame g;
    g.start();
    g.run_for(0.6f);  // past the screen flow's late start, which loads the (dark) look
    TapBall* b = g.spawn_ball({0, 4, 0}, true);
    g.frames(1);
    auto looks = [&] {
        return std::vector<bool>{
            b->psys_low->is_emitting(),        b->psys_medium->is_emitting(),   b->psys_high_dark->is_emitting(),
            b->psys_high_light->is_emitting(), b->sRend_Light->enabled(),       b->go_HornMain->active_self(),
            b->go_HornOther->active_self(),    b->go_NormalMain->active_self(), b->go_NormalOther->active_self()};
    };
    using L = std::vector<bool>;
    const L plain{false, false, false, false, false, false, false, true, true};
    EXPECT_EQ(looks(), plain);
    b->Update_Combo(1);
    EXPECT_EQ(looks(), (L{true, false, false, false, false, false, false, true, true}));
    b->Update_Combo(2);
    EXPECT_EQ(looks(), (L{false, true, false, false, false, false, false, true, true}));
    b->Update_Combo(1);
    b->Update_Combo(3);
    const L perfect{true, false, true, false, true, true, true, false, false};
    EXPECT_EQ(looks(), perfect) << "perfect keeps the first stage going";
    ASSERT_FALSE(g.sounds.empty());
    EXPECT_EQ(g.sounds.back().slot, 4);
    EXPECT_FLOAT_EQ(g.sounds.back().volume, 0.5f);
    EXPECT_FLOAT_EQ(b->sRend_Light->color.a, 0.f);
    g.run_for(0.35f);
    EXPECT_NEAR(b->sRend_Light->color.a, 0.1f, 1e-4f);
    for (int other : {0, 4, -2, 7}) {
        b->Update_Combo(other);
        EXPECT_EQ(looks(), perfect) << other;
    }
    b->Update_Combo(-1);
    EXPECT_EQ(looks(), plain);

    // A ball out of play takes no stage, but still clears its look.
    b->Update_Combo(3);
    b->Hit_Out();
    b->Update_Combo(1);
    b->Update_Combo(2);
    EXPECT_EQ(looks(), (L{false, false, true, false, true, true, true, false, false}));
    b->Update_Combo(-1);
    EXPECT_EQ(looks(), plain);
    b->Update_Combo(3);
    EXPECT_EQ(looks(), plain);
}

TEST(BallCombo, PerfectOnTheLightLookPlaysTheLightEffectWithItsChildren) {
    BallGame g;
    g.start();
    // The theme is set before the ball is spawned and asked for its combo look, so stage 3 picks
    // the light effect where the previous test got the dark one.
    rimshot::sSettings::instance->Set_Theme(rimshot::Theme::Light);
    TapBall* b = g.spawn_ball({0, 4, 0}, true);
    g.frames(1);
    b->Update_Combo(3);
    EXPECT_FALSE(b->psys_high_dark->is_emitting());
    EXPECT_TRUE(b->psys_high_light->is_emitting());
    // The first child must exist and carry an emitter of its own; starting the parent has to start
    // it too.
    auto* child = b->psys_high_light->object().children().front()->get_component<engine::ParticleEmitter>();
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->is_emitting());
}

TEST(BallShadow, TheShadowFadesWithHeightAboveItsLine) {
    struct Case {
        float h;
        float alpha;
    };
    for (const Case c : {Case{0, 0.5f}, {5, 0.25f}, {10, 0}, {2, 0.4f}, {-1, 0.55f}, {12, -0.1f}}) {
        BallGame g;
        g.start();
        TapBall* b = g.spawn_ball({1.25f, 1.52f + c.h, 0}, true);
        EXPECT_FLOAT_EQ(b->y_shadow, 1.52f) << "the template's line";
        g.frames(1);
        EXPECT_NEAR(b->sRend_shadow->color.a, c.alpha, 1e-4f) << "h = " << c.h;
        EXPECT_FLOAT_EQ(b->sRend_shadow->color.r, 0.f);
        const engine::Vec3 sp = b->tr_shadow->position();
        EXPECT_FLOAT_EQ(sp.x, 1.25f);
        EXPECT_FLOAT_EQ(sp.y, 1.52f);
    }
}

TEST(BallShade, TheOverlayStaysUprightWhileTheBallSpins) {
    BallGame g;
    g.start();
    TapBall* b = g.spawn_ball({0, 4, 0}, false);
    g.frames(1);
    b->rb_ball->set_angular_velocity(720);
    g.frames(10);
    // This shows that the ball really turned; without it, the upright overlay below would prove
    // nothing.
    EXPECT_GT(std::fabs(b->tr_visuals->rotation()), 1.f);
    EXPECT_NEAR(b->tr_other->rotation(), 0.f, 1e-3f);
}

// A flash lasts more than 0.7 s and less than 1.05 s, fading as it goes. The second knock comes at
// 0.5 s, so the check at 1.2 s fails if the first flash's ending still switches the sprite off.
TEST(BallFlash, ASecondKnockRestartsTheFlash) {
    BallGame g;
    g.start();
    TapBall* b = g.spawn_ball({0, 6, 0}, false);
    g.frames(1);
    engine::SpriteRenderer& flash = *b->sRend_tapLight;
    EXPECT_FALSE(flash.enabled());
    b->Hit({0, 5, 0});
    EXPECT_TRUE(flash.enabled());
    EXPECT_FLOAT_EQ(flash.color.a, 1.f);
    g.run_for(0.5f);
    EXPECT_LT(flash.color.a, 0.2f);
    b->Hit({0, 5, 0});
    EXPECT_FLOAT_EQ(flash.color.a, 1.f);
    g.run_for(0.7f);  // past the first flash's end
    EXPECT_TRUE(flash.enabled());
    EXPECT_GT(flash.color.a, 0.f);
    g.run_for(0.35f);
    EXPECT_FALSE(flash.enabled());
    EXPECT_FLOAT_EQ(flash.color.a, 0.f);
}

// A ball draws only the part of its upright overlay where the picture shows: every overlay of
// every skin (the plain and the perfect look), cut, still holds each texel the whole picture
// shows, keeps a transparent rim so filtering at its edge adds nothing, and puts the ball's
// centre where the whole picture had it. An overlay that shows nothing is not drawn at all.
TEST(BallPictures, AnOverlayIsCutToWhereItShowsAndKeepsAllOfIt) {
    using rimshot::scenes::BallOverlayCut;
    using rimshot::scenes::OverlayLook;
    std::vector<OverlayLook> looks{{rimshot::scenes::OverlayShape::None, {}, {}}};
    for (int n = 1; n <= rimshot::scenes::kSkinCount; ++n) {
        looks.push_back(rimshot::scenes::skin_art(n).ball.normal_overlay);
        looks.push_back(rimshot::scenes::skin_art(n).ball.perfect_overlay);
    }
    const int whole = int(float(rimshot::scenes::kBallPicturePx) * rimshot::scenes::kBallOverlayScale);
    for (const OverlayLook& look : looks) {
        SCOPED_TRACE("overlay shape " + std::to_string(int(look.shape)));
        const engine::Bitmap img = rimshot::scenes::paint_ball_overlay(look);
        ASSERT_EQ(img.w, whole);
        const BallOverlayCut cut = rimshot::scenes::ball_overlay_cut(look);
        int shown = 0, outside = 0, on_rim = 0;
        for (int y = 0; y < img.h; ++y)
            for (int x = 0; x < img.w; ++x) {
                if (img.alpha_at(x, y) <= 0) continue;
                ++shown;
                const bool in = x >= cut.x && x < cut.x + cut.w && y >= cut.y && y < cut.y + cut.h;
                if (!in) ++outside;
                const bool rim = x == cut.x || y == cut.y || x == cut.x + cut.w - 1 || y == cut.y + cut.h - 1;
                if (in && rim) ++on_rim;
            }
        EXPECT_EQ(outside, 0) << "texels shown outside the cut";
        if (shown == 0) {
            EXPECT_TRUE(cut.empty());
            continue;
        }
        ASSERT_FALSE(cut.empty());
        EXPECT_EQ(on_rim, 0) << "the cut's rim is not transparent";
        EXPECT_LT(cut.w * cut.h, whole * whole) << "nothing was cut away";
        EXPECT_NEAR(float(cut.x) + cut.pivot.x * float(cut.w), float(whole) / 2, 1e-3f);
        EXPECT_NEAR(float(cut.y + cut.h) - cut.pivot.y * float(cut.h), float(whole) / 2, 1e-3f);
    }
}
