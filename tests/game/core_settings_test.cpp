// Start-up and settings through the real main scene: first launch, later launches, the "is"
// accessors, a second settings object, the tall-screen layout and the start-up settings.
#include <gtest/gtest.h>

#include "game/playfield/Input_Controller.h"
#include "game/_Game_Controller_.h"
#include "game/sSettings.h"
#include "core_fixture.h"
#include "engine/platform/clock.h"
#include "engine/store/store.h"
#include "engine/core/rigidbody.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect_transform.h"
#include "game/game_hooks.h"
#include "game/scene_context.h"
#include "app/game_scenes.h"
#include "game/playfield/field_scene.h"

using core_test::Game;
using rimshot::sSettings;
namespace keys = rimshot::keys;

// The store starts empty, so what is found after one frame was written by the launch itself.
TEST(CoreSettings, FirstLaunchWritesTheDefaultsAndCountsOneLaunch) {
    Game g;
    g.launch();
    g.frames(1);
    const engine::Store& st = g.store;
    struct IntKey {
        const char* key;
        int value;
    };
    // The keys are spelled out instead of taken from the keys namespace. A changed constant would
    // lose players' saved values, and it fails here because only one side of the comparison would
    // follow it.
    for (const IntKey k : {IntKey{"Launch_Count", 1},
                           {"Play_Count", 0},
                           {"tutorial_passed", 0},
                           {"mute_audio", 0},
                           {"mute_vibration", 0},
                           {"theme", 1},
                           {"slow_motion", 1},
                           {"gameplay.tapZoneUpdateState", 1}}) {
        // A missing key could read as 0 and pass for the entries that expect 0, so presence is
        // asserted before the value.
        ASSERT_TRUE(st.has_key(k.key)) << k.key;
        EXPECT_EQ(st.get_int(k.key), k.value) << k.key;
    }
    const auto entries = st.keys();
    // A key that is not in the store falls back to Int, so the Float and Text expectations below
    // fail for a missing key as well as for a wrong type.
    auto type_of = [&](const std::string& key) {
        for (const auto& e : entries)
            if (e.key == key) return e.type;
        return engine::StoreType::Int;
    };
    EXPECT_EQ(type_of("gameplay.tapRadius"), engine::StoreType::Float);
    EXPECT_FLOAT_EQ(st.get_float("gameplay.tapRadius"), 1.5f);
    EXPECT_EQ(type_of("gameplay.LastPlayTime"), engine::StoreType::Text);
    // The text is parsed back before comparing, so the check depends on the moment stored, which
    // is the fixture clock's starting value, and not on the exact format.
    const auto when = engine::try_parse_date_time(st.get_text("gameplay.LastPlayTime"));
    ASSERT_TRUE(when.has_value()) << st.get_text("gameplay.LastPlayTime");
    EXPECT_EQ(*when, (engine::DateTime{2026, 3, 14, 9, 26, 53}));
    for (const char* absent : {"best", "rate_offer_count"}) EXPECT_FALSE(st.has_key(absent)) << absent;
    // The rewards hub's own first run starts the player off not rated.
    ASSERT_TRUE(st.has_key("rated"));
    EXPECT_EQ(st.get_int("rated"), 0);
    // The key is still absent at this point, and the accessor reads that as 0.
    EXPECT_EQ(sSettings::instance->Get_Best(), 0);

    // The start-up settings of the first frame.
    EXPECT_EQ(g.app->time().target_fps, 60);
    // A step of 0.005 s makes 200 physics steps for each second of game time, a little over three
    // for a frame of 1/60 s.
    EXPECT_FLOAT_EQ(g.app->time().fixed_step, 0.005f);
    // Tweens run on real time unless told otherwise, so a changed time scale does not slow them.
    EXPECT_TRUE(g.app->tweens().default_unscaled());
}

TEST(CoreSettings, LaterLaunchesReinitialiseNothingAndCountOn) {
    Game g;
    g.launch();
    g.frames(1);
    const std::string first_time = g.store.get_text(keys::kLastPlayTime);
    sSettings::instance->Set_AudioMute(true);
    sSettings::instance->Set_Theme(rimshot::Theme::Light);
    g.store.remove(keys::kSlowMotion);  // as an older version might have left it
    // close drops only the application. The store and the clock belong to the Game object, so the
    // next launch finds what this one wrote, like a second start on the same device.
    g.close();
    EXPECT_FALSE(sSettings::instance) << "the handle reads empty once the application is gone";

    // Less than a day later: the day check leaves the last play time alone too.
    g.clock.add(23 * 3600);
    g.launch();
    g.frames(1);
    EXPECT_EQ(g.store.get_int(keys::kLaunchCount), 2);
    EXPECT_EQ(g.store.get_text(keys::kLastPlayTime), first_time);
    EXPECT_TRUE(sSettings::instance->Is_MuteAudio());
    // The light theme is stored as -1 and the dark one as 1, so a saved choice differs from the
    // first-launch default of 1.
    EXPECT_EQ(sSettings::instance->Get_Theme(), -1);
    // The removed key stays missing: the defaults are not filled in again on a later launch, even
    // for a single lost entry, and the accessor then reads slow motion as off.
    EXPECT_FALSE(g.store.has_key(keys::kSlowMotion));
    EXPECT_FALSE(sSettings::instance->Is_SlowMoActive());
    g.close();
    g.launch();
    g.frames(1);
    EXPECT_EQ(g.store.get_int(keys::kLaunchCount), 3);
}

TEST(CoreSettings, IsAccessorsHoldOnlyForTheExactValue) {
    Game g;
    g.launch();
    g.frames(1);
    sSettings& s = *sSettings::instance;
    struct Case {
        const char* key;
        int stored;
        bool missing;
        // A pointer to the accessor lets one table drive them all; the loop calls it on the
        // settings object.
        bool (sSettings::*is)() const;
        bool want;
    };
    // The mute, tutorial and rated flags hold at 1 and at none of the other values tried. Slow
    // motion is a level, so 2 and -1 count as active, and only 0 or a missing key reads as off.
    const Case cases[] = {
        {"mute_audio", 1, false, &sSettings::Is_MuteAudio, true},
        {"mute_audio", 2, false, &sSettings::Is_MuteAudio, false},
        {"mute_audio", -1, false, &sSettings::Is_MuteAudio, false},
        {"mute_vibration", 1, false, &sSettings::Is_MuteVibro, true},
        {"mute_vibration", 0, false, &sSettings::Is_MuteVibro, false},
        {"tutorial_passed", 1, false, &sSettings::is_Tutor_Passed, true},
        {"tutorial_passed", 2, false, &sSettings::is_Tutor_Passed, false},
        {"rated", 1, false, &sSettings::Is_Rated, true},
        {"rated", 0, true, &sSettings::Is_Rated, false},
        {"slow_motion", 2, false, &sSettings::Is_SlowMoActive, true},
        {"slow_motion", -1, false, &sSettings::Is_SlowMoActive, true},
        {"slow_motion", 0, false, &sSettings::Is_SlowMoActive, false},
        {"slow_motion", 0, true, &sSettings::Is_SlowMoActive, false},
    };
    for (const Case& c : cases) {
        // The value is changed in the store behind the settings object's back, so the accessors
        // must read the store at each call; a cached copy would fail here. The stored number is
        // ignored for a missing key.
        if (c.missing) g.store.remove(c.key);
        else g.store.set_int(c.key, c.stored);
        EXPECT_EQ((s.*c.is)(), c.want) << c.key << " = " << (c.missing ? "missing" : std::to_string(c.stored));
    }
}

TEST(CoreSettings, CountersAndSettersWriteThrough) {
    Game g;
    g.launch();
    g.frames(1);
    sSettings& s = *sSettings::instance;
    // The results are read from the store where possible, not through the matching getter, so a
    // setter that only updated memory would not pass.
    s.Increment_PlayCount();
    s.Increment_PlayCount();
    EXPECT_EQ(g.store.get_int("Play_Count"), 2);
    s.Save_PlayCount(9);
    EXPECT_EQ(s.Get_PlayCount(), 9);
    s.Reset_PlayCount();
    EXPECT_EQ(g.store.get_int("Play_Count"), 0);
    // The increment starts from the saved value: 5 becomes 6.
    s.Save_LaunchCount(5);
    s.Increment_LaunchCount();
    EXPECT_EQ(g.store.get_int("Launch_Count"), 6);
    s.Reset_LaunchCount();
    EXPECT_EQ(s.Get_LaunchCount(), 0);
    // The session count starts at 0 for each application and is not saved under the key checked
    // here.
    s.Increment_Session();
    s.Increment_Session();
    EXPECT_EQ(s.Get_SessionCount(), 2);
    EXPECT_FALSE(g.store.has_key("sessions"));

    g.store.set_int("slow_motion", 3);
    // The level goes from 3 to 4 and the call leaves one line at the end of the log, which is
    // compared word for word.
    s.Increment_SlowMo();
    EXPECT_EQ(s.Get_SlowMoLevel(), 4);
    EXPECT_EQ(g.app->log().lines().back(), "increment Slow Mo");
    s.Disable_SlowMo();
    EXPECT_EQ(g.store.get_int("slow_motion"), 0);

    // Nothing has been stored under this counter yet, so the first increment counts from 0.
    s.Increment_Rate_Offer_Count();
    EXPECT_EQ(s.Get_Rate_Offer_Count(), 1);
    s.Set_Tutor_To_PASS();
    EXPECT_EQ(g.store.get_int("tutorial_passed"), 1);
    s.Set_VibroMute(true);
    EXPECT_EQ(g.store.get_int("mute_vibration"), 1);
    s.Set_VibroMute(false);
    EXPECT_EQ(g.store.get_int("mute_vibration"), 0);
    s.Set_Theme(rimshot::Theme::Dark);
    EXPECT_EQ(g.store.get_int("theme"), 1);
    s.Set_Best(41);
    EXPECT_EQ(s.Get_Best(), 41);
}

TEST(CoreSettings, ASecondSettingsObjectDisappearsWithoutTouchingAnything) {
    Game g;
    g.launch(1080, 1920);
    g.frames(1);
    sSettings* first = sSettings::instance.get();
    // This value works as a marker. If the second settings object ran the start-up settings again,
    // the step would be back at 0.005 when it is checked below.
    g.app->set_fixed_step(0.01f);
    // Loading the main scene again brings a second settings object with it. The first one lives on
    // across the load, and the newcomer has to remove itself within the next three frames.
    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(3);
    EXPECT_EQ(sSettings::instance.get(), first);
    int settings_objects = 0;
    for (engine::Object* o : g.app->objects())
        if (o->get_component<sSettings>()) ++settings_objects;
    EXPECT_EQ(settings_objects, 1);
    // A second count here would mean that the duplicate had treated the scene load as a launch.
    EXPECT_EQ(g.store.get_int(keys::kLaunchCount), 1);
    // The endless controller of the new scene fixes 60 frames per second itself; the physics
    // step is the settings object's alone.
    EXPECT_FLOAT_EQ(g.app->time().fixed_step, 0.01f);
    EXPECT_FLOAT_EQ(g.camera().orthographic_size, 6.4f);
    // The input and the sounds live on the surviving settings object.
    ASSERT_TRUE(rimshot::Input_Controller::instance);
    EXPECT_EQ(rimshot::Input_Controller::instance->object().parent(), &first->object());
}

TEST(CoreScenes, TheGameRegistersEverySceneOfItsTableAndRefusesAnUnknownIndex) {
    // The game's set-up registers every scene of its table.
    {
        engine::App app;
        rimshot::game_hooks().setup(app);
        // A bare application is enough for this part: setup only registers the scenes, and none of
        // them is loaded.
        for (const rimshot::scenes::Scene_Entry& e : rimshot::scenes::kScenes)
            EXPECT_TRUE(app.has_scene(e.build_index)) << e.build_index;
        EXPECT_FALSE(app.has_scene(-1));
    }
    Game g;
    g.launch();
    g.frames(1);
    rimshot::_Game_Controller_* controller = rimshot::_Game_Controller_::instance.get();
    ASSERT_NE(controller, nullptr);
    struct Case {
        int index;
        bool now;
    };
    // Indices 7 and -1 go through the deferred load and index 1 through the immediate one, so both
    // routes must refuse an unknown scene.
    for (const Case c : {Case{7, false}, Case{-1, false}, Case{1, true}}) {
        // The line count is taken before the request, so the check below finds exactly one new
        // line: neither silence nor a message repeated in the following frame.
        const size_t lines = g.app->log().lines().size();
        if (c.now) g.app->load_scene_now(c.index);
        else g.app->load_scene(c.index);
        g.frames(1);
        EXPECT_EQ(g.app->scene_index(), rimshot::scenes::kMainScene) << c.index;
        EXPECT_EQ(rimshot::_Game_Controller_::instance.get(), controller) << c.index << ": the scene stays";
        ASSERT_EQ(g.app->log().lines().size(), lines + 1) << c.index;
        EXPECT_EQ(g.app->log().lines().back(),
                  "scene: no scene is registered at build index " + std::to_string(c.index) + "; load refused");
    }
    // A registered index loads: a fresh controller of the scene's own choosing.
    engine::Ref<rimshot::_Game_Controller_> before(controller);
    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(1);
    EXPECT_FALSE(before) << "the old scene's controller is gone";
    ASSERT_NE(rimshot::_Game_Controller_::instance.get(), nullptr);
    EXPECT_STREQ(rimshot::_Game_Controller_::instance->mode_name(), "endless");
}

TEST(CoreLayout, TallScreensFrom2To1GetTheTallLayout) {
    struct Case {
        int w, h;
        float camera;
    };
    // The limit is a height of at least twice the width. 2160 / 1080 = 2 gets the tall camera of
    // 7.3, while 2159 / 1080 is just under 2 and keeps 6.4.
    const Case cases[] = {
        {1080, 2160, 7.3f}, {1080, 2159, 6.4f}, {1080, 1920, 6.4f}, {1440, 3200, 7.3f}, {720, 1280, 6.4f}};
    for (const Case& c : cases) {
        Game g;
        g.launch(c.w, c.h);
        g.frames(1);
        EXPECT_FLOAT_EQ(g.camera().orthographic_size, c.camera) << c.w << "x" << c.h;
        // Every later scene gets it too.
        g.app->load_scene(rimshot::scenes::kMainScene);
        g.frames(1);
        EXPECT_FLOAT_EQ(g.camera().orthographic_size, c.camera) << c.w << "x" << c.h << " after a reload";
    }
}

TEST(CoreLayout, TallLayoutMovesTheHeaderAndMatchesScalersByWidth) {
    Game g;
    g.launch(1080, 2160);
    engine::Object* ui = g.app->create_object("ui");
    auto* scaler = ui->add_component<engine::CanvasScaler>();
    scaler->match = 1;
    auto* header = g.app->create_object("header", ui)->add_component<engine::RectTransform>();
    header->set_anchored_position({0, 500});
    // The canvas scaler and the header are handed over between launch and the first frame, because
    // the layout is applied in that frame; set any later, they would miss it.
    sSettings::instance->scalerUI = {scaler};
    sSettings::instance->rectHeader = header;
    g.frames(1);
    // A match of 1 scales the canvas by height and 0 by width, so the layout has switched it over.
    EXPECT_FLOAT_EQ(scaler->match, 0.f);
    EXPECT_FLOAT_EQ(header->anchored_position().x, -84.f);
    EXPECT_FLOAT_EQ(header->anchored_position().y, 598.f);
}

TEST(CoreState, TheDriverStateShowsSettingsInputAndBalls) {
    Game g;
    g.launch();
    g.frames(1);
    auto& rec = g.take_over();
    (void)rec;
    rimshot::sSettings::instance->Increment_PlayCount();
    rimshot::sSettings::instance->Increment_Session();
    rimshot::TapBall* hanging = g.spawn_ball({-1, 4, 0}, true);
    rimshot::TapBall* moving = g.spawn_ball({1, 3, 0}, false);
    moving->rb_ball->set_velocity({2, 5});
    moving->Update_Combo(2);
    // Hit_Out makes the hanging ball not ready without releasing it, so it reports kinematic true
    // together with ready false.
    hanging->Hit_Out();
    rimshot::Input_Controller::instance->Set_Ready(true);
    // The tap is about 1.1 units from the moving ball's starting place, within the radius of 1.5,
    // but the recorder does not knock. The combo of 2 set above therefore still stands in the
    // report.
    g.tap(g.to_screen({0.5f, 2, 0}));

    nlohmann::json state;
    rimshot::scenes::add_core_state(*g.app, state);
    EXPECT_EQ(
        state["settings"],
        (nlohmann::json{{"launch_count", 1}, {"play_count", 1}, {"session_count", 1}, {"reduced_motion", false}}));
    EXPECT_EQ(state["input"]["ready"], true);
    EXPECT_NEAR(state["input"]["tap_pos"]["x"].get<float>(), 0.5f, 1e-4f);
    EXPECT_NEAR(state["input"]["tap_pos"]["y"].get<float>(), 2.f, 1e-4f);
    const auto& balls = state["balls"];
    // The balls are reported in the order they were spawned: the hanging one first, the moving one
    // second.
    ASSERT_EQ(balls.size(), 2u);
    EXPECT_EQ(balls[0]["kinematic"], true);
    EXPECT_EQ(balls[0]["ready"], false);
    EXPECT_FLOAT_EQ(balls[0]["x"].get<float>(), -1.f);
    EXPECT_FLOAT_EQ(balls[0]["y"].get<float>(), 4.f);
    EXPECT_EQ(balls[0]["combo"], 0);
    EXPECT_EQ(balls[1]["kinematic"], false);
    EXPECT_EQ(balls[1]["ready"], true);
    EXPECT_EQ(balls[1]["combo"], 2);
    // The moving ball has flown on during the tap's two frames, so only the sign of its speed and
    // the type of its numbers are checked.
    EXPECT_GT(balls[1]["vy"].get<float>(), 0.f);
    for (const char* k : {"x", "y", "vx", "vy"}) EXPECT_TRUE(balls[1][k].is_number()) << k;
}
