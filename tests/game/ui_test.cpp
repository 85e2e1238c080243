// The screen flow and the interface effects, through the real main scene, its buttons and the
// frame loop: the launch sequence, play, the game over and replay, the command table, the
// sound and vibration switches, and the show/hide effects of the canvas.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/_Game_Controller_.h"
#include "game/sSettings.h"
#include "core_fixture.h"
#include "modes/endless/Game_Controller.h"
#include "modes/levels/Levels_Screen.h"
#include "modes/levels/PopUp_LevelsInfo.h"
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/store/store.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "game/playfield/TapBall.h"
#include "features/progression/Challange_System.h"
#include "game/scene_context.h"
#include "game/themes/Theme_Controller.h"
#include "screens/UI_Controller.h"
#include "game/ui/UI_Fade_Effect.h"
#include "game/ui/UI_Move_Effect.h"
#include "game/ui/UI_RMask_Effect.h"
#include "game/ui/UI_Scale_Effect.h"
#include "game/ui/UI_Shake_Effect.h"
#include "game/ui/UI_Size_Effect.h"
#include "game/ui/UI_Spoil_Effect.h"

using core_test::Game;
using engine::Vec2;
using rimshot::UI_Controller;

namespace {

// kTol serves alphas, scales and other values compared closely. kPosTol is looser and serves the
// slides of the screen flow, whose positions run to hundreds of canvas units (320, -400, -800).
constexpr float kTol = 1e-3f;
constexpr float kPosTol = 0.05f;

// Dereferences the singleton with no check, so call it only after boot() has launched the main
// scene.
UI_Controller& flow() { return *UI_Controller::instance; }
engine::UiSystem& ui_system(Game& g) { return g.app->module<engine::UiSystem>(); }
engine::AudioSystem& audio(Game& g) { return g.app->module<engine::AudioSystem>(); }
// Looked up by name at each call instead of being kept: after a later load of the main scene the
// caller needs the new load's controller, and a reference taken earlier would still mean the old
// one.
rimshot::Game_Controller& endless(Game& g) {
    return *g.app->find("Game_Controller")->get_component<rimshot::Game_Controller>();
}

void boot(Game& g) {
    // One frame is run because the splash hold is counted from the first frame. After boot() the
    // flow is still on the splash and UI input is still off.
    g.launch();
    g.frames(1);
}

// Launched and past the late start, with the menu fully in.
void at_menu(Game& g) {
    boot(g);
    // The late start comes 0.5 s after the first frame, and the last side switch then waits 0.28 s
    // and slides for 0.5 s. That ends at about 1.28 s, so 1.5 s leaves the menu at rest.
    g.run_for(1.5f);
}

// Clicks a button by its object name as a finger would; fails when no finger could.
testing::AssertionResult click(Game& g, const std::string& name) {
    // The checks run from the most basic to the most specific, so the message names the first
    // thing that stops the press; the promotion test relies on the "not active" text. Success
    // means only that a tap was sent to the button's centre. The global input switch is not looked
    // at here.
    engine::UiSystem& ui = ui_system(g);
    engine::Button* b = ui.find_button(name);
    if (!b) return testing::AssertionFailure() << "no button " << name;
    if (!ui.is_active(*b)) return testing::AssertionFailure() << name << " is not active";
    if (!ui.is_visible(*b)) return testing::AssertionFailure() << name << " is not visible";
    if (!ui.is_interactable(*b)) return testing::AssertionFailure() << name << " is not interactable";
    g.tap(ui.screen_center(*b));
    return testing::AssertionSuccess();
}

// Every sound that starts, with its level through the master volume.
struct Heard {
    // The clip's name, or an empty string when the source has no clip.
    std::string clip;
    float level;
};
// The list is shared with the handler, which stays attached to the audio system after this
// function returns. Only sounds that start after the call are recorded, so where a test calls
// listen() decides which clicks it counts.
std::shared_ptr<std::vector<Heard>> listen(Game& g) {
    auto heard = std::make_shared<std::vector<Heard>>();
    engine::AudioSystem* a = &audio(g);
    a->on_started.add([heard, a](const engine::AudioSource& s) {
        // The level is worked out at the moment the sound starts. A click played while muted is
        // therefore recorded with level 0 and not left out, and a later change of the master
        // volume does not alter it.
        heard->push_back({s.clip() ? s.clip()->name() : "", s.volume() * a->master_volume()});
    });
    return heard;
}
int clicks(const std::vector<Heard>& heard) {
    int n = 0;
    for (const Heard& h : heard) n += h.clip == "click" ? 1 : 0;
    return n;
}

// The slides are measured on the rect that content_of gives for the button, not on the button's
// own rect.
float content_x(const engine::Ref<engine::Button>& b) {
    return need(rimshot::content_of(b.get()))->anchored_position().x;
}
float label_alpha(const engine::Ref<engine::Button>& b) { return need(rimshot::label_of(b.get()))->color.a; }
// A missing canvas counts as off. That the main, over and popup canvases exist at all is checked
// by the layout test of the flow's fields.
bool on(const engine::Ref<engine::Canvas>& c) { return c && c->is_active_and_enabled(); }
float in_game_alpha(Game& g) {
    return need(need(g.app->find("cgroup_inGame"))->get_component<engine::CanvasGroup>())->alpha;
}
bool input_on(Game& g) { return ui_system(g).input_enabled(); }

// Runs until the screen flow shows `screen` (at most `limit` seconds); the seconds it took.
float run_until_screen(Game& g, const std::string& screen, float limit) {
    // The screen is polled once a frame, so the result is exact to about one frame. Reaching the
    // limit is not a failure here: the function then returns roughly the limit, and the caller's
    // next checks have to notice that the screen is wrong.
    const double t0 = g.app->time().game;
    while (flow().Current_Screen() != screen && g.app->time().game - t0 < limit) g.frames(1);
    return float(g.app->time().game - t0);
}

// Plays a run to its game over without touching the field: the kicked ball falls back,
// breaks the ice and lands. Returns the game time at which the run ended.
double play_to_game_over(Game& g) {
    // Needs the menu on screen with its play button ready for a press. EXPECT is used, not ASSERT,
    // because gtest's fatal assertions return without a value and so cannot stand in a function
    // that returns a double.
    EXPECT_TRUE(click(g, "btn_Play"));
    rimshot::Game_Controller& gc = endless(g);
    // The run has 30 s of game time to end, which keeps a ball that never lands from hanging the
    // loop below; the check after it then reports the failure.
    const double t0 = g.app->time().game;
    while (!gc.session_end && g.app->time().game - t0 < 30) g.frames(1);
    EXPECT_TRUE(gc.session_end) << "the run never ended";
    return g.app->time().game;
}

// Compares end positions and full alphas, so call it only after the show animations have had time
// to finish. btn_PROMO is in the list although the button itself is inactive in the menu: its
// content is still moved with the others.
void expect_menu_shown(UI_Controller& ui) {
    EXPECT_TRUE(on(ui.canvas_Main));
    EXPECT_NEAR(ui.cg_header->alpha, 1, kTol);
    for (const auto* b : {&ui.btn_Sound, &ui.btn_Vibro, &ui.btn_Motion, &ui.btn_Theme, &ui.btn_Privacy, &ui.btn_PROMO})
        EXPECT_NEAR(content_x(*b), UI_Controller::kShownX, kPosTol) << (*b)->object().name();
    EXPECT_NEAR(label_alpha(ui.btn_Play), 1, kTol);
    EXPECT_NEAR(ui.rect_Bottom->anchored_position().y, UI_Controller::kBottomShownY, kPosTol);
    EXPECT_NEAR(ui.cg_Bottom->alpha, 1, kTol);
}

// The counterpart for a finished hide. It also requires the canvas to be switched off, which
// happens only when the hide completes, so it fails while the menu is still fading.
void expect_menu_hidden(UI_Controller& ui) {
    EXPECT_FALSE(on(ui.canvas_Main));
    EXPECT_NEAR(ui.cg_header->alpha, 0, kTol);
    for (const auto* b : {&ui.btn_Sound, &ui.btn_Vibro, &ui.btn_Motion, &ui.btn_Theme, &ui.btn_Privacy})
        EXPECT_NEAR(content_x(*b), UI_Controller::kSideHiddenX, kPosTol) << (*b)->object().name();
    // The promotion button is checked apart from the switches because it leaves to the other side:
    // its hidden place has a negative x, theirs a positive one.
    EXPECT_NEAR(content_x(ui.btn_PROMO), UI_Controller::kPromoHiddenX, kPosTol);
    EXPECT_NEAR(label_alpha(ui.btn_Play), 0, kTol);
    EXPECT_NEAR(ui.rect_Bottom->anchored_position().y, UI_Controller::kBottomHiddenY, kPosTol);
    EXPECT_NEAR(ui.cg_Bottom->alpha, 0, kTol);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Launch

TEST(UiFlow, AtLaunchTheMenuShowsHalfASecondAfterTheFirstFrameWhileTheSplashFades) {
    Game g;
    boot(g);
    UI_Controller& ui = flow();
    EXPECT_EQ(ui.Current_Screen(), "splash");
    EXPECT_FALSE(input_on(g));
    ASSERT_TRUE(ui.sRend_Splash);
    EXPECT_NEAR(ui.sRend_Splash->color.a, 1, kTol);
    std::vector<engine::SpriteRenderer*> on_splash;
    // Collected while the splash is still up, so that the same renderers can be checked again
    // after the fade, children included.
    ui.sRend_Splash->object().get_components_in_children(on_splash);
    ASSERT_GE(on_splash.size(), 3u) << "the gradient, the name and its line";
    std::vector<float> start_alpha;
    for (engine::SpriteRenderer* r : on_splash) start_alpha.push_back(r->color.a);

    // Just before the late start: still the splash, nothing pressable.
    g.run_for(0.45f);
    EXPECT_EQ(ui.Current_Screen(), "splash");
    EXPECT_FALSE(input_on(g));
    EXPECT_TRUE(ui.sRend_Splash->enabled());

    while (ui.Current_Screen() == "splash") g.frames(1);
    const double late = g.app->time().game;
    // Taking off one kDt removes the frame that boot() ran, leaving the time since the first
    // frame. The late start can only fall on a frame boundary, hence a tolerance of one and a half
    // frames.
    EXPECT_NEAR(late - g.kDt, 0.5, 1.5 * g.kDt) << "half a second after the first frame";
    EXPECT_EQ(ui.Current_Screen(), "menu");
    EXPECT_TRUE(input_on(g));
    // The start-up hide had switched the menu off; the late start, after it, switched it on.
    EXPECT_TRUE(on(ui.canvas_Main));
    ASSERT_TRUE(rimshot::Theme_Controller::instance);
    EXPECT_EQ(rimshot::Theme_Controller::instance->theme, rimshot::Theme::Dark);

    // The side switches slide in 0.07 s apart.
    g.run_for(0.1f);
    // At 0.1 s the sound switch has been sliding for 0.1 s and the vibration switch for 0.03 s, so
    // sound is further in and has the smaller x. The next three start at 0.14, 0.21 and 0.28 s and
    // must still be at their hidden place.
    const float sound = content_x(ui.btn_Sound), vibro = content_x(ui.btn_Vibro);
    EXPECT_LT(sound, vibro);
    EXPECT_LT(vibro, UI_Controller::kSideHiddenX);
    EXPECT_NEAR(content_x(ui.btn_Motion), UI_Controller::kSideHiddenX, kPosTol);
    EXPECT_NEAR(content_x(ui.btn_Theme), UI_Controller::kSideHiddenX, kPosTol);
    EXPECT_NEAR(content_x(ui.btn_Privacy), UI_Controller::kSideHiddenX, kPosTol);
    // The bottom bar waits 0.2 s.
    EXPECT_NEAR(ui.rect_Bottom->anchored_position().y, UI_Controller::kBottomHiddenY, kPosTol);
    // 0.1 s into a 0.3 s fade the splash must be neither opaque nor gone.
    EXPECT_GT(ui.sRend_Splash->color.a, 0);
    EXPECT_LT(ui.sRend_Splash->color.a, 1);

    // The splash is gone after its 0.3 s fade, and all that stood on it. Its name leaves
    // first: in no frame of the handover do the splash's name and the menu's show together.
    g.run_for(0.35f);
    // By now 0.45 s have passed since the late start. The renderers have to be disabled, not
    // merely transparent.
    for (engine::SpriteRenderer* r : on_splash) EXPECT_FALSE(r->enabled()) << r->object().name();

    // This brings the total to 1.25 s after the late start, well past the 0.78 s at which the last
    // side switch comes to rest.
    g.run_for(0.8f);
    expect_menu_shown(ui);
    // The in-game overlay is at full alpha in the menu and on the game-over screen; it is faded to
    // 0 only for the run itself.
    EXPECT_NEAR(in_game_alpha(g), 1, kTol);
    EXPECT_FALSE(on(ui.canvas_Over));
    EXPECT_FALSE(on(ui.canvas_PopUps));
}

TEST(UiFlow, TheSplashNameHandsOverToTheMenusWithoutAFrameShowingBoth) {
    // Anything that would reach a pixel's 8-bit alpha shows.
    constexpr float kVisible = 0.5f / 255.f;
    for (const rimshot::Theme look : {rimshot::Theme::Dark, rimshot::Theme::Light}) {
        SCOPED_TRACE(look == rimshot::Theme::Dark ? "night" : "day");
        Game g;
        // Stored before boot(), so that the launch itself comes up in this look and the handover
        // is watched with it from the first frame.
        g.store.set_int(rimshot::keys::kTheme, static_cast<int>(look));
        boot(g);
        UI_Controller& ui = flow();
        engine::Object* on_splash = need(ui.sRend_Splash.get())->object().find_child("mark");
        const engine::SpriteRenderer& splash_name = *need(need(on_splash)->get_component<engine::SpriteRenderer>());
        const engine::Image& menu_name = *need(need(g.app->find("img_wordmark"))->get_component<engine::Image>());
        auto splash_shows = [&] { return splash_name.is_active_and_enabled() && splash_name.color.a > kVisible; };
        // A canvas group fades its children without changing their own colour, so what the player
        // sees of the menu's name is the product of the group's alpha and the image's.
        auto menu_shows = [&] { return on(ui.canvas_Main) && ui.cg_header->alpha * menu_name.color.a > kVisible; };
        ASSERT_TRUE(splash_shows());
        // menu_frames keeps the test honest: if the menu's name never appeared, there would be no
        // frame with both names and the main check would pass without proving anything.
        int both = 0, menu_frames = 0;
        // 90 frames are about 1.5 s, enough for the 0.5 s hold, the 0.3 s splash fade and the
        // arrival of the menu's name after it.
        for (int f = 0; f < 90; ++f) {
            g.frames(1);
            const bool a = splash_shows(), b = menu_shows();
            both += a && b ? 1 : 0;
            menu_frames += b ? 1 : 0;
        }
        EXPECT_EQ(both, 0) << "frames with both names";
        EXPECT_GT(menu_frames, 0);
        EXPECT_FALSE(splash_shows());
        EXPECT_NEAR(ui.cg_header->alpha, 1, kTol) << "the menu's name has come in full";
    }
}

// The runner may hand over sooner than the usual half second (the browser's page does at the
// first frame): the splash still shows in the first frame, then fades over the arriving menu,
// whose name waits for the splash's and whose buttons slide in as at the usual hold.
TEST(UiFlow, ASoonerSplashHoldBringsTheMenuThenWithTheSameHandOver) {
    struct Hold {
        const char* what;
        float seconds;
    };
    const Hold holds[] = {{"the browser's, at the first frame", 0.f}, {"a fifth of a second", 0.2f}};
    constexpr float kVisible = 0.5f / 255.f;
    for (const Hold& h : holds) {
        SCOPED_TRACE(h.what);
        // The hold is static and outlives each Game, so it must be put back for the tests that
        // follow. A destructor does this even when an ASSERT leaves the test early, and since it
        // is declared before the Game it runs after the Game is gone.
        struct Restore {
            ~Restore() { UI_Controller::Set_Splash_Hold(UI_Controller::kLateStart); }
        } restore;
        // Set before the Game exists, so the launch below already runs with the shorter hold.
        ASSERT_TRUE(UI_Controller::Set_Splash_Hold(h.seconds));
        Game g;
        boot(g);
        UI_Controller& ui = flow();
        ASSERT_TRUE(ui.sRend_Splash);
        EXPECT_GT(ui.sRend_Splash->color.a, 0.9f) << "the first frame shows the splash";
        const engine::SpriteRenderer& splash_name =
            *need(need(ui.sRend_Splash->object().find_child("mark"))->get_component<engine::SpriteRenderer>());
        const engine::Image& menu_name = *need(need(g.app->find("img_wordmark"))->get_component<engine::Image>());
        auto splash_shows = [&] { return splash_name.is_active_and_enabled() && splash_name.color.a > kVisible; };
        auto menu_shows = [&] { return on(ui.canvas_Main) && ui.cg_header->alpha * menu_name.color.a > kVisible; };

        const float waited = run_until_screen(g, "menu", 2.f);
        // The wait is timed from the end of boot(), which has already run the first frame, so it
        // should equal the hold itself: 0 s or 0.2 s, give or take one and a half frames.
        EXPECT_NEAR(waited, h.seconds, 1.5f * g.kDt) << "the menu comes at the hold";
        EXPECT_EQ(ui.Current_Screen(), "menu");
        EXPECT_TRUE(input_on(g));
        EXPECT_TRUE(on(ui.canvas_Main));
        // The side switches still slide in from out of view.
        g.frames(1);
        // btn_Privacy is the last of the side switches, starting 0.28 s after the menu comes, so
        // one or two frames in it must still be far from its shown place. The margin is 10 * 0.05
        // = 0.5 units.
        EXPECT_GT(content_x(ui.btn_Privacy), UI_Controller::kShownX + 10 * kPosTol) << "slides in, not set in place";

        int both = 0;
        for (int f = 0; f < 90; ++f) {
            g.frames(1);
            both += splash_shows() && menu_shows() ? 1 : 0;
        }
        EXPECT_EQ(both, 0) << "frames with both names";
        std::vector<engine::SpriteRenderer*> on_splash;
        ui.sRend_Splash->object().get_components_in_children(on_splash);
        for (engine::SpriteRenderer* r : on_splash) EXPECT_FALSE(r->enabled()) << r->object().name();
        expect_menu_shown(ui);
    }
    // Checks that the guard of the last round has put the usual hold back.
    EXPECT_EQ(UI_Controller::Splash_Hold(), UI_Controller::kLateStart);
}

TEST(UiFlow, ASplashHoldBelowZeroOrNotANumberIsRefused) {
    // NaN needs a case of its own because each ordered comparison with it is false: a plain "below
    // zero" test would let it through. Infinity would pass such a test too, and the menu would
    // then never come.
    for (const float bad : {-0.1f, std::nanf(""), INFINITY}) {
        EXPECT_FALSE(UI_Controller::Set_Splash_Hold(bad)) << bad;
        // A refused value must also leave the earlier hold in place, not just return false.
        EXPECT_EQ(UI_Controller::Splash_Hold(), UI_Controller::kLateStart) << bad;
    }
}

TEST(UiFlow, PlayPressedWhileTheMenusNameWaitsForTheSplashKeepsItOutOfTheGame) {
    Game g;
    boot(g);
    UI_Controller& ui = flow();
    while (ui.Current_Screen() == "splash") g.frames(1);
    // Pressed in the first frame of the menu, while the fade-in of its name is still waiting for
    // the splash. Play has to cancel that waiting show as well as hide what is already visible.
    ASSERT_TRUE(click(g, "btn_Play"));
    // One second outlasts both the splash's 0.3 s fade and the name's own fade, so a show that had
    // been left pending would have raised the header's alpha by now.
    g.run_for(1.f);
    EXPECT_EQ(ui.Current_Screen(), "game");
    EXPECT_NEAR(ui.cg_header->alpha, 0, kTol);
}

TEST(UiFlow, AStoredMuteIsAppliedAtLaunch) {
    Game g;
    g.store.set_int("Launch_Count", 2);
    // The switches are put into the store before boot() because the launch is what reads and
    // applies them; no button is pressed in this test.
    g.store.set_int(rimshot::keys::kMuteAudio, 1);
    g.store.set_int(rimshot::keys::kMuteVibration, 1);
    boot(g);
    UI_Controller& ui = flow();
    EXPECT_EQ(audio(g).master_volume(), 0.f);
    // Each switch has an icon on the menu and another on the game-over screen, and both must show
    // the mute sprite although only the menu has been on screen.
    for (const auto* img : {&ui.img_audio, &ui.img_audio2}) EXPECT_EQ((*img)->sprite.texture, ui.sp_audio_mute.texture);
    for (const auto* img : {&ui.img_vibro, &ui.img_vibro2}) EXPECT_EQ((*img)->sprite.texture, ui.sp_vibro_mute.texture);
}

// ---------------------------------------------------------------------------------------------
// Play, game over, replay

TEST(UiFlow, PlayHidesTheMenuSwitchesUiInputOffAndStartsTheRun) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    // Attached before the press, so that Play's own click is the one sound counted below.
    auto heard = listen(g);
    ASSERT_FALSE(rimshot::_Game_Controller_::instance->Is_Ready());
    ASSERT_TRUE(click(g, "btn_Play"));
    EXPECT_EQ(ui.Current_Screen(), "game");
    EXPECT_FALSE(input_on(g));
    EXPECT_TRUE(rimshot::_Game_Controller_::instance->Is_Ready());
    EXPECT_EQ(clicks(*heard), 1);

    // While the menu fades, a press on its play button reaches no button.
    ASSERT_TRUE(on(ui.canvas_Main));
    // The pixel is tapped directly because click() would first judge the button's state. What
    // matters here is only that no second click is heard while the button is still on its way out.
    const Vec2 play_px = ui_system(g).screen_center(*ui.btn_Play);
    g.tap(play_px);
    EXPECT_EQ(clicks(*heard), 1);

    // The longest part of the menu's hide takes 0.5 s, so after 0.6 s it has completed and the
    // canvas is switched off.
    g.run_for(0.6f);
    expect_menu_hidden(ui);
    EXPECT_NEAR(in_game_alpha(g), 0, kTol);
}

TEST(UiFlow, TheGameOverScreenComesTwoSecondsAfterTheGameOverAndTakesPresses) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    const double ended = play_to_game_over(g);
    EXPECT_EQ(ui.Current_Screen(), "game");
    // Input stays off between the end of the run and the game-over screen, so a late tap from play
    // cannot press a button there.
    EXPECT_FALSE(input_on(g));
    const float waited = run_until_screen(g, "over", 5);
    // Measured from the moment the run ended, not from when the polling began; the seconds from
    // the poll are only printed if the check fails.
    EXPECT_NEAR(g.app->time().game - ended, 2.0, 1.5 * g.kDt) << waited;
    EXPECT_TRUE(on(ui.canvas_Over));
    EXPECT_TRUE(input_on(g));

    g.run_for(0.7f);
    EXPECT_NEAR(label_alpha(ui.btn_Replay), 1, kTol);
    for (const auto* b : {&ui.btn_Sound2, &ui.btn_Vibro2, &ui.btn_Rate, &ui.btn_PROMO2})
        EXPECT_NEAR(content_x(*b), UI_Controller::kShownX, kPosTol) << (*b)->object().name();
    EXPECT_NEAR(in_game_alpha(g), 1, kTol);
    EXPECT_FALSE(on(ui.canvas_Main));
    // The game-over screen shows the run's score.
    const auto* score = ui.object().find_descendant("txt_scoreOver")->get_component<engine::Text>();
    // The run's score is whatever the untouched ball earned, so the text is compared with the
    // controller's own number and not with a fixed one.
    EXPECT_EQ(score->text, std::to_string(endless(g).score));
}

TEST(UiFlow, ReplayReturnsToTheMenuAndPreparesTheNextRunWhichOnlyPlayStarts) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    play_to_game_over(g);
    run_until_screen(g, "over", 5);
    // Lets the game-over screen finish coming in, so that its replay button can take the press.
    g.run_for(0.7f);

    ASSERT_TRUE(click(g, "btn_Replay"));
    EXPECT_EQ(ui.Current_Screen(), "menu");
    EXPECT_TRUE(input_on(g));
    g.run_for(0.2f);
    EXPECT_FALSE(on(ui.canvas_Over)) << "the replay label's 0.1 s fade switches the screen off";
    EXPECT_NEAR(label_alpha(ui.btn_Replay), 0, kTol);
    // 0.2 + 0.6 = 0.8 s since the press, just past the 0.78 s at which the last side switch of the
    // menu comes to rest.
    g.run_for(0.6f);
    expect_menu_shown(ui);
    // The game-over screen's own buttons must be back at their hidden places, or the next game
    // over would have nothing to slide in. btn_PROMO2 has a hidden x of its own; btn_Rate shares
    // that of the side switches.
    EXPECT_NEAR(content_x(ui.btn_PROMO2), UI_Controller::kPromo2HiddenX, kPosTol);
    EXPECT_NEAR(content_x(ui.btn_Rate), UI_Controller::kSideHiddenX, kPosTol);

    // Prepared, not started: one ball waits, still, and stays so.
    rimshot::Game_Controller& gc = endless(g);
    EXPECT_FALSE(gc.Is_Ready());
    ASSERT_TRUE(gc.ball);
    // Copied by value, so it still holds the starting height after the ball's object has been
    // given three seconds in which to move.
    const engine::Vec3 wait = gc.ball->object().position();
    g.run_for(3);
    EXPECT_FALSE(gc.Is_Ready());
    ASSERT_TRUE(gc.ball);
    EXPECT_NEAR(gc.ball->object().position().y, wait.y, kTol);
    EXPECT_EQ(ui.Current_Screen(), "menu");

    ASSERT_TRUE(click(g, "btn_Play"));
    EXPECT_TRUE(gc.Is_Ready());
}

// ---------------------------------------------------------------------------------------------
// The command table

// The game has no promotion service: its two buttons are never shown (no finger can press
// them), and their commands, sent all the same, only click.
TEST(UiCommands, PromotionButtonsAreNotShownAndTheirCommandsOnlyClick) {
    struct Case {
        const char* button;
        const char* command;
        bool at_over;
    };
    for (const Case c : {Case{"btn_PROMO", "promoIcon", false}, Case{"btn_PROMO2", "promoScreen", true}}) {
        SCOPED_TRACE(c.button);
        Game g;
        at_menu(g);
        if (c.at_over) {
            play_to_game_over(g);
            run_until_screen(g, "over", 5);
            g.run_for(0.7f);
        }
        UI_Controller& ui = flow();
        // The screen, both canvases, the number of stored keys and the look are noted before the
        // command is sent, so that any effect beyond the click shows up as a difference
        // afterwards.
        const std::string screen = ui.Current_Screen();
        const bool main_on = on(ui.canvas_Main), over_on = on(ui.canvas_Over);
        const auto stored = g.store.keys().size();
        auto heard = listen(g);
        const rimshot::Theme look = rimshot::Theme_Controller::instance->theme;
        int restyled = 0;
        rimshot::Theme_Controller::instance->OnThemeChange.add([&restyled](rimshot::Theme) { ++restyled; });
        // The refusal itself is the expected result. Its text is checked as well, because a
        // renamed or removed button would also fail to be clicked, but with the message "no
        // button".
        const testing::AssertionResult pressed = click(g, c.button);
        EXPECT_FALSE(pressed);
        EXPECT_NE(std::string(pressed.message()).find("not active"), std::string::npos) << pressed.message();
        g.run_for(0.6f);
        EXPECT_EQ(clicks(*heard), 0) << "a press where the button would be reaches nothing";
        // Sent straight to the flow, past the inactive button, to show what the command does on
        // its own.
        ui.Btn_Click(c.command);
        g.run_for(0.6f);
        EXPECT_EQ(clicks(*heard), 1);
        // clicks() counts only the click sound; the size of the whole list shows that nothing else
        // was played either.
        EXPECT_EQ(heard->size(), 1u);
        EXPECT_EQ(rimshot::Theme_Controller::instance->theme, look);
        EXPECT_EQ(restyled, 0);
        EXPECT_EQ(ui.Current_Screen(), screen);
        EXPECT_EQ(on(ui.canvas_Main), main_on);
        EXPECT_EQ(on(ui.canvas_Over), over_on);
        EXPECT_EQ(g.store.keys().size(), stored);
    }
}

TEST(UiCommands, AnUnknownOrMiscasedCommandOnlyClicks) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    auto heard = listen(g);
    const float master = audio(g).master_volume();
    // An empty name, an unknown one, two with the wrong case and one with a trailing space:
    // commands are matched exactly, with no trimming or folding of case. Each of the five still
    // clicks once, which gives the count of 5 below.
    for (const char* name : {"", "nope", "Play", "AUDIO", "play "}) {
        ui.Btn_Click(name);
        g.frames(1);
    }
    g.run_for(0.6f);
    EXPECT_EQ(clicks(*heard), 5);
    EXPECT_EQ(ui.Current_Screen(), "menu");
    expect_menu_shown(ui);
    EXPECT_FALSE(rimshot::_Game_Controller_::instance->Is_Ready());
    EXPECT_EQ(audio(g).master_volume(), master);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kMuteAudio), 0);
}

TEST(UiCommands, MenuButtonsSendTheirCommandsAndClickAfterEach) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    // What the player sees and hears, in order: the look changing and the clicks.
    std::vector<std::string> order;
    rimshot::Theme_Controller::instance->OnThemeChange.add(
        [&order](rimshot::Theme t) { order.push_back(t == rimshot::Theme::Light ? "light" : "dark"); });
    audio(g).on_started.add([&order](const engine::AudioSource& s) {
        // The volume is cut to a whole number, so a click reads "click 1" only at full volume; at
        // 0.9 it would read "click 0".
        order.push_back((s.clip() ? s.clip()->name() : "") + " " + std::to_string(int(s.volume())));
    });

    ASSERT_TRUE(click(g, "btn_Theme"));
    // "skins" leaves the menu for the skins screen; "close_skins" brings it back.
    ASSERT_TRUE(click(g, "btn_Skins"));
    EXPECT_EQ(ui.Current_Screen(), "skins");
    // Sent as a command, not through a button. The wait after it lets the menu come back in before
    // btn_Levels is pressed.
    ui.Btn_Click("close_skins");
    g.run_for(0.6f);
    EXPECT_EQ(ui.Current_Screen(), "menu");
    // Too few skins for the levels screen: the menu stays, under the levels info popup.
    ASSERT_TRUE(click(g, "btn_Levels"));
    ASSERT_TRUE(click(g, "PopUp_LevelsInfo.btn_OK"));
    // Gives the popup time to leave before a button of the menu beneath it is pressed.
    g.run_for(0.3f);
    // Privacy opens the game's own notice over the menu (the rewards tests look inside it).
    ASSERT_TRUE(click(g, "btn_Privacy"));
    // States what the expected list depends on: with enough skins the levels screen would open
    // instead of the popup, and the sequence would be a different one.
    ASSERT_LT(rimshot::Challange_System::instance->Get_UnlockSkinCount(), rimshot::Levels_Screen::kLevelsSkins);
    // The info popup's OK clicks as it hides.
    const std::vector<std::string> expected{"light", "click 1", "click 1", "click 1", "click 1", "click 1", "click 1"};
    EXPECT_EQ(order, expected);
    EXPECT_EQ(rimshot::Theme_Controller::instance->theme, rimshot::Theme::Light);
    g.run_for(0.6f);
    EXPECT_EQ(ui.Current_Screen(), "menu");
    expect_menu_shown(ui);
}

// ---------------------------------------------------------------------------------------------
// Sound and vibration

TEST(UiSwitches, SoundOffIsSilentSoundOnIsHeardAndBothIconPairsAgree) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    auto heard = listen(g);
    // The menu's icon and the game-over screen's must agree at each step, whichever of the two
    // switches was pressed.
    auto icons_are = [&ui](const engine::Sprite& sp) {
        return ui.img_audio->sprite.texture == sp.texture && ui.img_audio2->sprite.texture == sp.texture;
    };
    ASSERT_TRUE(icons_are(ui.sp_audio_normal));
    ASSERT_EQ(audio(g).master_volume(), 1.f);

    ASSERT_TRUE(click(g, "btn_Sound"));
    EXPECT_TRUE(icons_are(ui.sp_audio_mute));
    EXPECT_EQ(audio(g).master_volume(), 0.f);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kMuteAudio), 1);
    ASSERT_EQ(heard->size(), 1u);
    EXPECT_EQ((*heard)[0].clip, "click");
    // The mute takes effect before the click is played. If the click came first, this level would
    // be 1, and the level after switching back on would be 0.
    EXPECT_EQ((*heard)[0].level, 0.f) << "switching the sound off is silent";
    EXPECT_GE(audio(g).busy(), 1) << "a muted click still takes a source";

    ASSERT_TRUE(click(g, "btn_Sound"));
    EXPECT_TRUE(icons_are(ui.sp_audio_normal));
    EXPECT_EQ(audio(g).master_volume(), 1.f);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kMuteAudio), 0);
    ASSERT_EQ(heard->size(), 2u);
    EXPECT_EQ((*heard)[1].level, 1.f) << "switching it on is heard";

    // The game-over screen's switch drives the same pair.
    play_to_game_over(g);
    run_until_screen(g, "over", 5);
    g.run_for(0.7f);
    ASSERT_TRUE(click(g, "btn_Sound2"));
    EXPECT_TRUE(icons_are(ui.sp_audio_mute));
    EXPECT_EQ(audio(g).master_volume(), 0.f);
    ASSERT_TRUE(click(g, "btn_Sound2"));
    EXPECT_TRUE(icons_are(ui.sp_audio_normal));
    EXPECT_EQ(audio(g).master_volume(), 1.f);
}

TEST(UiSwitches, TheVibrationSwitchKeepsBothIconsAndTheStoreInStepAndLeavesTheVolume) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    auto icons_are = [&ui](const engine::Sprite& sp) {
        return ui.img_vibro->sprite.texture == sp.texture && ui.img_vibro2->sprite.texture == sp.texture;
    };
    auto heard = listen(g);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(click(g, "btn_Vibro"));
        // The switch starts on, so presses 0 and 2 turn vibration off and press 1 turns it on
        // again.
        const bool off = i % 2 == 0;
        EXPECT_TRUE(icons_are(off ? ui.sp_vibro_mute : ui.sp_vibro_normal)) << i;
        EXPECT_EQ(g.store.get_int(rimshot::keys::kMuteVibration), off ? 1 : 0) << i;
        EXPECT_EQ(audio(g).master_volume(), 1.f);
    }
    EXPECT_EQ(clicks(*heard), 3);
    // Switching vibration must not touch the sound, so the clicks are heard at full level in both
    // states.
    for (const Heard& h : *heard) EXPECT_EQ(h.level, 1.f);
}

TEST(UiFlow, DuringARunNoUiElementReactsToPresses) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    // Taken while the menu is still at rest on screen, to have the exact spot the player would
    // have pressed.
    const Vec2 sound_px = ui_system(g).screen_center(*ui.btn_Sound);
    ASSERT_TRUE(click(g, "btn_Play"));
    g.run_for(1);
    // Attached only after Play's own click and after the menu is gone, so the expected count is 0
    // and not 1.
    auto heard = listen(g);
    // During play, where the menu's sound switch and the game-over replay button sit: nothing clicks.
    g.tap(sound_px);
    g.tap(ui_system(g).screen_center(*ui.btn_Replay));
    EXPECT_EQ(clicks(*heard), 0);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kMuteAudio), 0);
    EXPECT_EQ(ui.Current_Screen(), "game");
}

// A menu shown again before its hide has finished stays shown: the hide's completion no
// longer switches it off.
TEST(UiFlow, AShowBeforeThePendingHideCompletesKeepsTheScreenOn) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    ui.Hide_Main();
    // The hide lasts 0.5 s, so it is cut off here with 0.3 s still to go. A completion left
    // pending would switch the canvas off 0.3 s after the show began, which the full second below
    // would reveal.
    g.run_for(0.2f);
    ui.Show_Main();
    g.run_for(1);
    expect_menu_shown(ui);
}

TEST(UiFlow, ALaterLoadOfTheMainSceneKeepsTheFirstScreenFlow) {
    Game g;
    at_menu(g);
    // The addresses are kept so that the check after the load proves it is the same flow with the
    // same canvas, not an equal new one.
    UI_Controller* first = &flow();
    const engine::Canvas* menu = first->canvas_Main.get();
    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(2);
    EXPECT_EQ(UI_Controller::instance.get(), first);
    EXPECT_EQ(first->canvas_Main.get(), menu);
    // The loaded scene brings a flow of its own, which has to give way to the first. Objects
    // already on their way out are not counted, because they may still be listed for a while.
    int flows = 0;
    for (engine::Object* o : g.app->objects())
        if (!o->is_destroying() && o->get_component<UI_Controller>()) ++flows;
    EXPECT_EQ(flows, 1);
    // Back in the main scene: the flow heads for the levels, which wait for more skins here,
    // so the menu stays under the levels info popup.
    ASSERT_LT(rimshot::Challange_System::instance->Get_UnlockSkinCount(), rimshot::Levels_Screen::kLevelsSkins);
    EXPECT_EQ(first->Current_Screen(), "menu");
    expect_menu_shown(*first);
    ASSERT_TRUE(rimshot::Levels_Screen::instance->pp_levelInfo);
    EXPECT_TRUE(rimshot::Levels_Screen::instance->pp_levelInfo->Is_Shown());
    EXPECT_TRUE(on(first->canvas_PopUps));
    // The new endless controller has this load's overlay.
    EXPECT_TRUE(endless(g).cgroup_inGame);
}

// The game-over screen stays the first load's; every later load's endless controller reports
// its runs' scores to it.
TEST(UiFlow, ALaterLoadsRunsShowTheirScoreOnTheFirstGameOverScreen) {
    Game g;
    at_menu(g);
    UI_Controller* first = &flow();
    // Found once, before any further load: this one text must go on receiving the scores of
    // controllers that did not exist yet.
    engine::Text* score = need(need(first->object().find_descendant("txt_scoreOver"))->get_component<engine::Text>());
    // Two loads, because the second one replaces a controller that was itself a later load's and
    // not the first.
    for (int load = 1; load <= 2; ++load) {
        SCOPED_TRACE(load);
        g.app->load_scene(rimshot::scenes::kMainScene);
        g.frames(2);
        ASSERT_EQ(UI_Controller::instance.get(), first);
        // 41 for the first load and 42 for the second: the values differ, so text left over from
        // the previous round cannot pass.
        const int32_t run = 40 + load;
        // The score is announced directly, which tests the link from controller to screen without
        // playing a run.
        endless(g).OnScoreChange.announce(run);
        EXPECT_EQ(score->text, std::to_string(run));
    }
}

// ---------------------------------------------------------------------------------------------
// Show/hide effects

namespace {

// A canvas with two plain elements, made in the running main scene.
struct Stage {
    // The objects belong to the app's scene, not to this struct, so the pointers are good only as
    // long as the Game they were made in. Effects are added to a; b is the other element, which an
    // effect can be pointed at.
    engine::Object* canvas = nullptr;
    engine::Object* a = nullptr;
    engine::Object* b = nullptr;
};

// The starting values in the effect tables rest on this function: 100 by 100 in size, and both the
// image and the text at alpha 0. Changing one of these means changing the matching start value
// there.
engine::Object* element(engine::App& app, const char* name, engine::Object* parent) {
    engine::Object* o = app.create_object(name, parent);
    auto* rt = o->add_component<engine::RectTransform>();
    rt->set_size_delta({100, 100});
    auto* img = o->add_component<engine::Image>();
    img->color.a = 0;
    // The text sits on a child named "text", which is the name txt() looks for.
    auto* t = app.create_object("text", o)->add_component<engine::Text>();
    t->color.a = 0;
    return o;
}

Stage stage(Game& g) {
    Stage s;
    g.app->build([&] {
        s.canvas = g.app->create_object("effects_canvas");
        s.canvas->add_component<engine::Canvas>();
        s.a = element(*g.app, "a", s.canvas);
        s.b = element(*g.app, "b", s.canvas);
    });
    return s;
}

engine::RectTransform* rt(engine::Object* o) { return need(o->get_component<engine::RectTransform>()); }
engine::Text* txt(engine::Object* o) { return need(need(o->find_child("text"))->get_component<engine::Text>()); }

// One effect kind: how to make it (linear, 1 s each way) and the one number it animates.
struct EffectCase {
    const char* name;
    // Adds the effect to the stage and sets its fields. It has to run inside App::build, so it is
    // called through make_in_build().
    std::function<rimshot::UI_Effect_Base*(Stage&)> make;
    std::function<float(Stage&, engine::Object*)> value;
    // The animated number before any effect, at the end of the show and at the end of the hide.
    float start, show_end, hide_end;
};

std::vector<EffectCase> effect_cases() {
    using engine::Ease;
    return {
        {"fade",
         [](Stage& s) {
             auto* e = s.a->add_component<rimshot::UI_Fade_Effect>();
             e->end_alpha_show = 1, e->end_alpha_hide = 0;
             e->tween_time_show = e->tween_time_hide = 1;
             e->tween_ease_show = e->tween_ease_hide = Ease::Linear;
             return e;
         },
         [](Stage&, engine::Object* o) { return need(o->get_component<engine::Image>())->color.a; }, 0, 1, 0},
        {"move",
         [](Stage& s) {
             auto* e = s.a->add_component<rimshot::UI_Move_Effect>();
             e->end_pos_show = {100, 0}, e->end_pos_hide = {-100, 0};
             e->tween_time_show = e->tween_time_hide = 1;
             e->tween_ease_show = e->tween_ease_hide = Ease::Linear;
             return e;
         },
         [](Stage&, engine::Object* o) { return rt(o)->anchored_position().x; }, 0, 100, -100},
        {"scale",
         [](Stage& s) {
             auto* e = s.a->add_component<rimshot::UI_Scale_Effect>();
             e->end_scale_show = 2, e->end_scale_hide = 0;
             e->tween_time_show = e->tween_time_hide = 1;
             e->tween_ease_show = e->tween_ease_hide = Ease::Linear;
             return e;
         },
         [](Stage&, engine::Object* o) { return o->local_scale().x; }, 1, 2, 0},
        {"size",
         [](Stage& s) {
             auto* e = s.a->add_component<rimshot::UI_Size_Effect>();
             // The height is 100 at both ends, the element's own, so that only the width that
             // value reads changes.
             e->end_width_show = 200, e->end_height_show = 100, e->end_width_hide = 0, e->end_height_hide = 100;
             e->tween_time_show = e->tween_time_hide = 1;
             e->tween_ease_show = e->tween_ease_hide = Ease::Linear;
             return e;
         },
         [](Stage&, engine::Object* o) { return rt(o)->size().x; }, 100, 200, 0},
        {"spoil size",
         [](Stage& s) {
             auto* e = s.a->add_component<rimshot::UI_Spoil_Effect>();
             // This effect drives a rect and a text together. Each has an entry of its own with
             // the same settings, one reading the width and the other the text's alpha, since an
             // entry can follow only one number.
             e->rect = rt(s.a), e->text = txt(s.a);
             e->end_rect_show = {200, 100}, e->end_rect_hide = {0, 100};
             e->end_text_show = 1, e->end_text_hide = 0;
             e->tween_time_show = e->tween_time_hide = 1;
             e->tween_ease_show = e->tween_ease_hide = Ease::Linear;
             return e;
         },
         [](Stage&, engine::Object* o) { return rt(o)->size().x; }, 100, 200, 0},
        {"spoil text",
         [](Stage& s) {
             auto* e = s.a->add_component<rimshot::UI_Spoil_Effect>();
             e->rect = rt(s.a), e->text = txt(s.a);
             e->end_rect_show = {200, 100}, e->end_rect_hide = {0, 100};
             e->end_text_show = 1, e->end_text_hide = 0;
             e->tween_time_show = e->tween_time_hide = 1;
             e->tween_ease_show = e->tween_ease_hide = Ease::Linear;
             return e;
         },
         [](Stage&, engine::Object* o) { return txt(o)->color.a; }, 0, 1, 0},
    };
}

// An effect's start work runs when the build ends, so the fields that make() sets after adding the
// component are already in place by then. Without the surrounding build, the effect could start
// with its defaults.
rimshot::UI_Effect_Base* make_in_build(Game& g, Stage& s, const EffectCase& c) {
    rimshot::UI_Effect_Base* e = nullptr;
    g.app->build([&] { e = c.make(s); });
    return e;
}

}  // namespace

TEST(UiEffects, AHideDuringAShowContinuesFromWhereTheShowStopped) {
    for (const EffectCase& c : effect_cases()) {
        SCOPED_TRACE(c.name);
        Game g;
        boot(g);
        Stage s = stage(g);
        rimshot::UI_Effect_Base* e = make_in_build(g, s, c);
        ASSERT_NEAR(c.value(s, s.a), c.start, kTol);
        e->Show();
        g.run_for(0.5f);
        // Read from the element and not calculated, because the hide is expected to go on from
        // this very value, including any small error of the half-way point.
        const float mid = c.value(s, s.a);
        EXPECT_NEAR(mid, (c.start + c.show_end) / 2, 0.02f * std::fabs(c.show_end - c.start) + kTol);
        e->Hide();
        g.frames(1);
        // A linear hide of 1 s covers one sixtieth of its distance in each frame. For "move" it
        // stops at about 50 and heads for -100, so the step is 150 / 60 = 2.5 and the next value
        // is 47.5. A hide that jumped to the show's end first would give about 96.7.
        const float step = std::fabs(c.hide_end - mid) / 60.f;
        EXPECT_NEAR(c.value(s, s.a), mid + (c.hide_end > mid ? step : -step), step * 0.1f + kTol)
            << "one frame of the hide, from where the show stopped";
        // One frame of the hide has already run, so this completes exactly half a second of it.
        // For "move" the expected value is (50 - 100) / 2 = -25.
        g.run_for(0.5f - g.kDt);
        EXPECT_NEAR(c.value(s, s.a), (mid + c.hide_end) / 2, 0.02f * std::fabs(c.hide_end - mid) + kTol);
        g.run_for(0.6f);
        EXPECT_NEAR(c.value(s, s.a), c.hide_end, kTol);
    }
}

TEST(UiEffects, AShakeHiddenDuringItsShowShakesAroundThePlaceTheShowStartedFrom) {
    Game g;
    boot(g);
    Stage s = stage(g);
    rimshot::UI_Shake_Effect* e = nullptr;
    g.app->build([&] {
        e = s.a->add_component<rimshot::UI_Shake_Effect>();
        e->strenght_show = 30, e->duration_show = 1;
        e->strenght_hide = 10, e->duration_hide = 0.5f;
    });
    const Vec2 home = rt(s.a)->anchored_position();
    e->Show();
    g.run_for(0.3f);
    const Vec2 stopped = rt(s.a)->anchored_position();
    // Makes sure the show has really displaced the element; otherwise a hide that settled at the
    // wrong place could not be told from a right one.
    ASSERT_GT((stopped - home).length(), 0.01f) << "the show shake has moved it";
    // A shake settling where the last one was cut off would leave the element off its place.
    e->Hide();
    g.run_for(0.2f);
    // The hide's strength is 10, so the element may be at most 10 units from home. Shaking around
    // the place where the show stopped would add that offset to the distance.
    EXPECT_LE((rt(s.a)->anchored_position() - home).length(), 10 + kTol);
    // 0.2 + 0.4 = 0.6 s is past the hide's 0.5 s, so the element must be exactly back where the
    // show began.
    g.run_for(0.4f);
    EXPECT_NEAR(rt(s.a)->anchored_position().x, home.x, kTol);
    EXPECT_NEAR(rt(s.a)->anchored_position().y, home.y, kTol);
}

TEST(UiEffects, TheMaskEffectAnimatesOnlyItsFlaggedAxesAndStartsAtOnce) {
    struct Case {
        bool width, height;
        Vec2 shown;
    };
    // Each case gives the two flags and the size expected after the show. An axis without its flag
    // keeps the element's own 300 or 200; a flagged one goes to 50 or 40.
    for (const Case c : {Case{false, true, {300, 40}}, Case{true, false, {50, 200}}, Case{true, true, {50, 40}}}) {
        SCOPED_TRACE(std::to_string(c.width) + std::to_string(c.height));
        Game g;
        boot(g);
        Stage s = stage(g);
        rimshot::UI_RMask_Effect* e = nullptr;
        g.app->build([&] {
            rt(s.a)->set_size_delta({300, 200});
            s.a->add_component<engine::Mask>();
            e = s.a->add_component<rimshot::UI_RMask_Effect>();
            e->width = c.width, e->height = c.height;
            e->end_width_show = 50, e->end_height_show = 40;
            e->end_width_hide = 120, e->end_height_hide = 160;
            e->tween_time_show = e->tween_time_hide = 1;
            e->tween_ease_show = e->tween_ease_hide = engine::Ease::Linear;
            e->delay_show = e->delay_hide = 5;  // not used by the mask
        });
        EXPECT_NEAR(e->w, 300, kTol);
        EXPECT_NEAR(e->h, 200, kTol);
        e->Show();
        // With a delay of 5 s in force nothing would have moved after one frame, so a flagged axis
        // that is already smaller shows that the effect began at once.
        g.frames(1);
        const Vec2 first = rt(s.a)->size();
        if (c.width) EXPECT_LT(first.x, 300);
        else EXPECT_NEAR(first.x, 300, kTol);
        if (c.height) EXPECT_LT(first.y, 200);
        else EXPECT_NEAR(first.y, 200, kTol);
        g.run_for(1.05f);
        EXPECT_NEAR(rt(s.a)->size().x, c.shown.x, kTol);
        EXPECT_NEAR(rt(s.a)->size().y, c.shown.y, kTol);
        e->Hide();
        g.run_for(1.05f);
        // Flagged axes end at the hide's 120 and 160, the others still at the size they were given
        // before the effect was added.
        EXPECT_NEAR(rt(s.a)->size().x, c.width ? 120 : 300, kTol);
        EXPECT_NEAR(rt(s.a)->size().y, c.height ? 160 : 200, kTol);
    }
}

TEST(UiEffects, TheMaskEffectLetsAnEarlierAnimationRunOn) {
    Game g;
    boot(g);
    Stage s = stage(g);
    rimshot::UI_RMask_Effect* e = nullptr;
    g.app->build([&] {
        s.a->add_component<engine::Mask>();
        e = s.a->add_component<rimshot::UI_RMask_Effect>();
        e->end_width_show = 200, e->end_height_show = 200, e->tween_time_show = 1;
        e->end_width_hide = 0, e->end_height_hide = 0, e->tween_time_hide = 0.5f;
    });
    // The main scene may have tweens of its own, so the count is taken relative to this moment.
    // Only four frames follow, far short of the 0.5 s at which the flow starts the menu's
    // animations and would disturb the number.
    const size_t before = g.app->tweens().count();
    e->Show();
    g.frames(3);
    e->Hide();
    g.frames(1);
    // One tween for the show and one for the hide. If the hide stopped the show first, as the
    // other effects do, the count would be one lower.
    EXPECT_EQ(g.app->tweens().count(), before + 2) << "the show runs on beside the hide";
}

TEST(UiEffects, TheScaleEffectResetsToItsHiddenScaleAtStartOnlyWhenAsked) {
    for (const bool reset : {true, false}) {
        SCOPED_TRACE(reset);
        Game g;
        boot(g);
        Stage s = stage(g);
        g.app->build([&] {
            // 0.8 differs from both end scales, so the result shows plainly whether the reset took
            // place.
            s.a->set_local_scale({0.8f, 0.8f, 0.8f});
            auto* e = s.a->add_component<rimshot::UI_Scale_Effect>();
            e->reset_at_start = reset;
            e->end_scale_hide = 0.25f;
            e->end_scale_show = 1;
        });
        const float expected = reset ? 0.25f : 0.8f;
        // Read straight after the build with no frame run in between: the reset must already have
        // happened when the effect starts, before the element could be seen at its old scale.
        const engine::Vec3 sc = s.a->local_scale();
        EXPECT_NEAR(sc.x, expected, kTol);
        EXPECT_NEAR(sc.y, expected, kTol);
        EXPECT_NEAR(sc.z, expected, kTol);
    }
}

TEST(UiEffects, AnEffectOnItsOwnTargetIgnoresTheTargetField) {
    using engine::Ease;
    struct Case {
        const char* name;
        std::function<rimshot::UI_Effect_Base*(Stage&, bool)> make;
        std::function<float(engine::Object*)> value;
        float start;
    };
    // The target is set to b in both variants, so with this_target on, the test shows that the
    // field is ignored and not merely empty. It is a generic lambda so that it accepts each of the
    // five effect types.
    auto set_target = [](auto* e, Stage& s, bool own) {
        e->this_target = own;
        e->target = rt(s.b);
    };
    const std::vector<Case> cases{
        {"fade",
         [&](Stage& s, bool own) {
             auto* e = s.a->add_component<rimshot::UI_Fade_Effect>();
             set_target(e, s, own);
             e->tween_time_show = 0.2f;
             return e;
         },
         [](engine::Object* o) { return need(o->get_component<engine::Image>())->color.a; }, 0},
        {"move",
         [&](Stage& s, bool own) {
             auto* e = s.a->add_component<rimshot::UI_Move_Effect>();
             set_target(e, s, own);
             e->end_pos_show = {50, 0};
             e->tween_time_show = 0.2f;
             return e;
         },
         [](engine::Object* o) { return rt(o)->anchored_position().x; }, 0},
        {"scale",
         [&](Stage& s, bool own) {
             auto* e = s.a->add_component<rimshot::UI_Scale_Effect>();
             set_target(e, s, own);
             e->end_scale_show = 3;
             e->tween_time_show = 0.2f;
             return e;
         },
         [](engine::Object* o) { return o->local_scale().x; }, 1},
        {"size",
         [&](Stage& s, bool own) {
             auto* e = s.a->add_component<rimshot::UI_Size_Effect>();
             set_target(e, s, own);
             e->end_width_show = 40;
             e->tween_time_show = 0.2f;
             return e;
         },
         [](engine::Object* o) { return rt(o)->size().x; }, 100},
        {"shake",
         [&](Stage& s, bool own) {
             auto* e = s.a->add_component<rimshot::UI_Shake_Effect>();
             set_target(e, s, own);
             e->strenght_show = 40;
             e->duration_show = 2;
             // A shake may go in any direction, so its value is the distance from the origin and
             // not one coordinate. The strength of 40 over 2 s keeps it in full motion at the
             // moment of the check.
             return e;
         },
         [](engine::Object* o) { return rt(o)->anchored_position().length(); }, 0},
    };
    for (const Case& c : cases) {
        for (const bool own : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (own ? " own" : " target"));
            Game g;
            boot(g);
            Stage s = stage(g);
            rimshot::UI_Effect_Base* e = nullptr;
            g.app->build([&] { e = c.make(s, own); });
            e->Show();
            g.run_for(0.1f);
            // The effect always sits on a. With this_target off it has to move b and leave its own
            // element alone, so the two roles swap.
            engine::Object* moved = own ? s.a : s.b;
            engine::Object* still = own ? s.b : s.a;
            EXPECT_GT(std::fabs(c.value(moved) - c.start), 1e-3f);
            EXPECT_NEAR(c.value(still), c.start, kTol);
        }
    }
}

TEST(UiEffects, AShowWaitsForItsDelay) {
    Game g;
    boot(g);
    Stage s = stage(g);
    rimshot::UI_Fade_Effect* e = nullptr;
    g.app->build([&] {
        e = s.a->add_component<rimshot::UI_Fade_Effect>();
        e->delay_show = 0.3f;
        e->tween_time_show = 0.2f;
    });
    e->Show();
    // Still inside the 0.3 s delay. The second wait brings the total to 0.6 s, past the end at 0.3
    // + 0.2 = 0.5 s. The end alpha is left at its default here, and the last check expects that to
    // be 1.
    g.run_for(0.25f);
    EXPECT_NEAR(s.a->get_component<engine::Image>()->color.a, 0, kTol);
    g.run_for(0.35f);
    EXPECT_NEAR(s.a->get_component<engine::Image>()->color.a, 1, kTol);
}

// ---------------------------------------------------------------------------------------------
// Layout

TEST(UiLayout, TallScreensMatchTheWidthAndLiftTheHeader) {
    struct Case {
        int w, h;
        bool tall;
    };
    // Height over width is 1.78, 2.0 and 2.22 in turn; the first counts as normal and the other
    // two as tall. The third has a smaller width, so the choice cannot rest on a width of 1080
    // alone.
    for (const Case c : {Case{1080, 1920, false}, Case{1080, 2160, true}, Case{720, 1600, true}}) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        Game g;
        g.launch(c.w, c.h);
        g.frames(1);
        const rimshot::sSettings& s = *rimshot::sSettings::instance;
        ASSERT_TRUE(s.rectHeader);
        EXPECT_EQ(s.rectHeader->object().name(), "rectHeader");
        const Vec2 header = s.rectHeader->anchored_position();
        if (c.tall) {
            EXPECT_NEAR(header.x, rimshot::sSettings::kTallHeaderX, kTol);
            EXPECT_NEAR(header.y, rimshot::sSettings::kTallHeaderY, kTol);
        } else {
            EXPECT_NEAR(header.y, 478, kTol);
        }
        // Every canvas of the interface is laid out by the settings.
        std::vector<std::string> scaled;
        for (const auto& sc : s.scalerUI) {
            ASSERT_TRUE(sc);
            scaled.push_back(sc->object().name());
            // A match of 0 scales the canvas by the screen's width and 1 by its height, so a tall
            // screen keeps the full width of the layout.
            EXPECT_EQ(sc->match, c.tall ? 0.f : 1.f) << sc->object().name();
        }
        const std::vector<std::string> expected{"Canvas_InGame", "canvas_Main",    "canvas_Over",   "canvas_Levels",
                                                "canvas_Skins",  "canvas_Records", "Canvas_PopUPs", "Canvas_Banner"};
        // Compares the order as well as the names, so a canvas that is added, dropped or moved in
        // the settings' list fails here.
        EXPECT_EQ(scaled, expected);
    }
}

TEST(UiLayout, EveryFieldOfTheFlowIsAnObjectOfThatName) {
    Game g;
    boot(g);
    UI_Controller& ui = flow();
    // Base-class pointers let canvases, buttons, images and groups share one table, each beside
    // the object name expected for it.
    const std::pair<const char*, const engine::Component*> named[] = {
        {"canvas_Main", ui.canvas_Main.get()}, {"cg_header", ui.cg_header.get()},
        {"rect_Bottom", ui.rect_Bottom.get()}, {"cg_Bottom", ui.cg_Bottom.get()},
        {"btn_Sound", ui.btn_Sound.get()},     {"btn_Vibro", ui.btn_Vibro.get()},
        {"btn_Motion", ui.btn_Motion.get()},   {"img_motion", ui.img_motion.get()},
        {"btn_Levels", ui.btn_Levels.get()},   {"btn_Skins", ui.btn_Skins.get()},
        {"btn_Theme", ui.btn_Theme.get()},     {"btn_Play", ui.btn_Play.get()},
        {"btn_Leader", ui.btn_Leader.get()},   {"btn_PROMO", ui.btn_PROMO.get()},
        {"btn_Privacy", ui.btn_Privacy.get()}, {"img_audio", ui.img_audio.get()},
        {"img_vibro", ui.img_vibro.get()},     {"canvas_Over", ui.canvas_Over.get()},
        {"btn_Replay", ui.btn_Replay.get()},   {"btn_Sound2", ui.btn_Sound2.get()},
        {"btn_Vibro2", ui.btn_Vibro2.get()},   {"btn_Rate", ui.btn_Rate.get()},
        {"btn_PROMO2", ui.btn_PROMO2.get()},   {"img_audio2", ui.img_audio2.get()},
        {"img_vibro2", ui.img_vibro2.get()},   {"sRend_Splash", ui.sRend_Splash.get()},
    };
    for (const auto& [name, c] : named) {
        // Fatal, because the next line would otherwise go through a null pointer.
        ASSERT_NE(c, nullptr) << name;
        EXPECT_EQ(c->object().name(), name);
    }
    // The popup layer keeps the name popups look for.
    ASSERT_TRUE(ui.canvas_PopUps);
    // Kept out of the table because the object's spelling differs from the field's:
    // "Canvas_PopUPs" against canvas_PopUps.
    EXPECT_EQ(ui.canvas_PopUps->object().name(), "Canvas_PopUPs");
    EXPECT_NE(ui.canvas_PopUps->object().find_child("content"), nullptr);
    EXPECT_EQ(ui.canvas_PopUps->object().parent(), &ui.object());
    // The labels the flow fades are the buttons' first children.
    EXPECT_NE(rimshot::label_of(ui.btn_Play.get()), nullptr);
    EXPECT_NE(rimshot::label_of(ui.btn_Replay.get()), nullptr);
}

// Half way through, each animation of the menu sits where its duration, delay and curve put it.
TEST(UiFlow, TheMenusAnimationsFollowTheirCurvesDelaysAndDurations) {
    Game g;
    at_menu(g);
    UI_Controller& ui = flow();
    // The two easing curves written out independently of the engine. At half time they give 0.875
    // and 0.96875, which is far enough apart to tell which one an animation uses.
    auto out_cubic = [](float t) { return 1 - std::pow(1 - t, 3.f); };
    auto out_quint = [](float t) { return 1 - std::pow(1 - t, 5.f); };
    ui.Hide_Main();
    g.run_for(0.25f);
    // 0.25 s is half of the 0.5 s hide, so the header is at 1 - 0.875 = 0.125 and btn_Privacy, on
    // the quint curve, at 320 * 0.96875 = 310. The promotion button takes only 0.35 s and is
    // nearly out, at about -399.
    EXPECT_NEAR(ui.cg_header->alpha, 1 - out_cubic(0.5f), 2e-3f);
    EXPECT_NEAR(content_x(ui.btn_Privacy), 320 * out_quint(0.5f), 0.2f) << "no stagger on the way out";
    EXPECT_NEAR(content_x(ui.btn_PROMO), -400 * out_quint(0.25f / 0.35f), 0.2f);
    EXPECT_NEAR(ui.rect_Bottom->anchored_position().y, -675 - 125 * out_quint(0.5f), 0.2f);
    EXPECT_NEAR(label_alpha(ui.btn_Play), 1 - out_quint(0.5f), 2e-3f);
    g.run_for(0.3f);
    EXPECT_FALSE(on(ui.canvas_Main));

    ui.Show_Main();
    g.run_for(0.25f);
    EXPECT_TRUE(on(ui.canvas_Main));
    EXPECT_NEAR(ui.cg_header->alpha, out_cubic(0.5f), 2e-3f);
    // Each switch starts 0.07 s after the one before, so the time it has been moving shrinks from
    // 0.25 to 0.18, 0.11 and 0.04 s of its 0.5 s. The vibration switch, for example, stands at 320
    // * 0.64^5, about 34, and the theme switch still at about 211.
    EXPECT_NEAR(content_x(ui.btn_Sound), 320 * (1 - out_quint(0.25f / 0.5f)), 0.2f);
    EXPECT_NEAR(content_x(ui.btn_Vibro), 320 * (1 - out_quint(0.18f / 0.5f)), 0.2f);
    EXPECT_NEAR(content_x(ui.btn_Motion), 320 * (1 - out_quint(0.11f / 0.5f)), 0.2f);
    EXPECT_NEAR(content_x(ui.btn_Theme), 320 * (1 - out_quint(0.04f / 0.5f)), 0.2f);
    EXPECT_NEAR(content_x(ui.btn_Privacy), 320, 0.2f) << "the fifth waits 0.28 s";
    EXPECT_NEAR(content_x(ui.btn_PROMO), -400 * (1 - out_quint(0.25f / 0.4f)), 0.2f);
    // The bar waits 0.2 s, so only 0.05 s of its 0.5 s have run. The curve gives 1 - 0.9^5, about
    // 0.41, which puts the bar at -800 + 51 = -749 and its alpha at 0.41.
    EXPECT_NEAR(ui.rect_Bottom->anchored_position().y, -800 + 125 * out_quint(0.05f / 0.5f), 0.2f);
    EXPECT_NEAR(ui.cg_Bottom->alpha, out_quint(0.05f / 0.5f), 2e-3f);
}
