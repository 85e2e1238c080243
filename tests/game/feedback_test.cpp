// Screen effects, sound and the two looks, through the real main scene and its frame loop:
// the sound pool's rules (first free source, drops, muted sounds still sounding), the look's
// load, switch and styling components, and every screen effect's timing on real time.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/playfield/Input_Controller.h"
#include "game/sSettings.h"
#include "core_fixture.h"
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/sprite.h"
#include "engine/store/store.h"
#include "engine/gfx/text.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphic.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/Effect_Manager.h"
#include "game/feedback/Text_Outline.h"
#include "game/Skin_Controller.h"
#include "game/art/field_art.h"
#include "game/scene_context.h"
#include "game/art/palette.h"
#include "game/feedback/sounds.h"
#include "game/themes/Theme_Controller.h"
#include "game/themes/Theme_Helper.h"
#include "game/themes/Theme_Helper_SPRITE.h"
#include "game/themes/Theme_Helper_TMESH.h"
#include "game/playfield/Slow_Motion.h"

using core_test::Game;
using engine::Color;
using engine::Vec3;
using rimshot::AudioManager;
using rimshot::Effect_Manager;
using rimshot::Theme;
using rimshot::Theme_Controller;

namespace {

// Colours, alphas and eased end values are compared within this margin, because they are results
// of float arithmetic. Values that are set directly, such as a ring's starting scale or a camera's
// untouched x, are compared exactly instead.
constexpr float kTol = 1e-3f;

engine::AudioSystem& audio(Game& g) { return g.app->module<engine::AudioSystem>(); }
// The argument is ignored here and in the two accessors below: the managers come from their static
// instance pointers, which are dereferenced unchecked, so a test has to boot its game before using
// them.
AudioManager& sound(Game&) { return *AudioManager::instance; }
Effect_Manager& fx(Game&) { return *Effect_Manager::instance; }
Theme_Controller& looks(Game&) { return *Theme_Controller::instance; }

// Null entries in the pool are skipped, so the result can be compared with the pool's size only
// when the pool has no gaps.
int busy_sources(const AudioManager& am) {
    int n = 0;
    for (const auto& s : am.a_sources) n += s && s->is_busy() ? 1 : 0;
    return n;
}

// What a started sound sounded like: its clip and its level through the master volume.
struct Heard {
    std::string clip;
    float level;
};

// The caller owns the returned vector. The handler stays registered and writes through a raw
// pointer, so no sound may start once the vector has been freed.
std::vector<Heard>* listen(Game& g) {
    auto* heard = new std::vector<Heard>();
    audio(g).on_started.add([heard, &g](const engine::AudioSource& s) {
        // The level is taken at the moment of the start: the source's own volume times the master
        // volume then in force. A source at 1 under a master of 0 is recorded as 0, and a later
        // change of the master does not alter the entry.
        heard->push_back({s.clip() ? s.clip()->name() : "", s.volume() * audio(g).master_volume()});
    });
    return heard;
}

// A launched game whose first frame has run.
void boot(Game& g) {
    g.launch();
    g.frames(1);
}

// Alpha counts as much as the other channels. Tests that care only for the hue of something fading
// pass it through with_alpha(1) first.
bool colors_near(Color a, Color b, float tol = kTol) {
    return std::fabs(a.r - b.r) < tol && std::fabs(a.g - b.g) < tol && std::fabs(a.b - b.b) < tol &&
           std::fabs(a.a - b.a) < tol;
}

// Clicks a button of the screen flow by its object name, as a finger would.
void click(Game& g, const char* name) {
    auto& ui = g.app->module<engine::UiSystem>();
    engine::Button* b = ui.find_button(name);
    // An ASSERT in a helper leaves only the helper. With a missing button the test is marked as
    // failed, yet it goes on after the call as if nothing had been clicked.
    ASSERT_NE(b, nullptr) << name;
    const engine::Vec2 c = ui.screen_center(*b);
    // Press and release each get a frame of their own, so the UI sees the pointer go down and come
    // up in separate updates. The two frames also mean that a click moves the game's clock on.
    g.press(c);
    g.frames(1);
    g.release(c);
    g.frames(1);
}

// Compares which texture, which part of it and at what scale, not the pixels. Two separately made
// pictures that look alike therefore count as different.
bool same_sprite(const engine::Sprite& a, const engine::Sprite& b) {
    return a.texture == b.texture && a.rect.x == b.rect.x && a.rect.y == b.rect.y && a.rect.w == b.rect.w &&
           a.rect.h == b.rect.h && a.pixels_per_unit == b.pixels_per_unit;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Sound

TEST(FeedbackSound, TheClipTableHoldsShortDistinctClipsAndSlotTwoIsEmpty) {
    Game g;
    boot(g);
    AudioManager& am = sound(g);
    ASSERT_EQ(am.clips.size(), size_t(rimshot::scenes::sounds::kSlotCount));
    EXPECT_EQ(am.Clip(2), nullptr);
    std::vector<std::string> names;
    // Asking through Clip() yields a clip even though nothing has played yet, whereas the raw
    // clips table can still hold null at that point. That is why the checks go through the
    // accessor.
    auto check = [&names](const std::shared_ptr<engine::AudioClip>& c) {
        ASSERT_NE(c, nullptr);
        EXPECT_GT(c->length(), 0.02) << c->name();
        EXPECT_LT(c->length(), 1.0) << c->name();
        EXPECT_GT(c->peak(), 0.5f) << c->name();
        EXPECT_LT(c->peak(), 0.98f) << c->name();
        // Every clip begins and ends at silence: no click at either end.
        EXPECT_LT(std::fabs(c->sample(0)), 0.02f) << c->name();
        EXPECT_LT(std::fabs(c->sample(c->frames() - 1)), 0.02f) << c->name();
        // Each clip is compared with the names gathered before it, so the six slots and the UI
        // click must bring seven different names.
        for (const auto& n : names) EXPECT_NE(n, c->name());
        names.push_back(c->name());
    };
    for (int slot : {0, 1, 3, 4, 5, 6}) check(am.Clip(slot));
    check(am.Clip_UI());
}

// The clips are made when they first play, not at start: a menu that sounds nothing has
// synthesized nothing, and a play makes its own clip (the same one every later play shares).
TEST(FeedbackSound, AClipIsMadeWhenItFirstPlaysAndAMenuThatPlaysNoneMakesNone) {
    namespace sounds = rimshot::scenes::sounds;
    // The clips are the process's: an earlier test in this process may have made them.
    if (sounds::clips_made() != 0) GTEST_SKIP() << "needs a process of its own (ctest runs each test so)";
    Game g;
    boot(g);
    // At 60 frames a second this is two seconds, well past the late start that loads the look and
    // shows the menu, so the menu's own start-up is covered too.
    g.frames(120);
    EXPECT_EQ(sounds::clips_made(), 0);
    AudioManager& am = sound(g);
    for (const auto& c : am.clips) EXPECT_EQ(c, nullptr);
    EXPECT_EQ(am.clip_ui, nullptr);

    const uint64_t started = audio(g).started();
    am._Play(sounds::kBounce, 0.5f);
    EXPECT_EQ(audio(g).started(), started + 1);
    ASSERT_FALSE(audio(g).played().empty());
    EXPECT_EQ(audio(g).played().back().clip, "bounce");
    EXPECT_EQ(sounds::clips_made(), 1);
    ASSERT_NE(am.clips[sounds::kBounce], nullptr);
    // The pointers are equal, not merely the contents: the manager's slot holds the same shared
    // clip that the sounds module hands out for the whole process.
    EXPECT_EQ(am.clips[sounds::kBounce], sounds::game_clip(sounds::kBounce));
    EXPECT_EQ(am.clips[sounds::kKnock], nullptr);

    // The field's quiet time plays nothing and so makes nothing.
    am.field_quiet = true;
    am._Play(sounds::kKnock, 0.5f);
    EXPECT_EQ(sounds::clips_made(), 1);
    EXPECT_EQ(am.clips[sounds::kKnock], nullptr);

    // field_quiet is still on here, and the click plays all the same: the quiet time holds back
    // the field's sounds but not those of the UI.
    am._Play_UI(1);
    EXPECT_EQ(audio(g).played().back().clip, "click");
    EXPECT_EQ(sounds::clips_made(), 2);
    // The empty slot and slots out of range make nothing and play nothing.
    const uint64_t before_empty = audio(g).started();
    for (int slot : {int(sounds::kUnused), -1, int(sounds::kSlotCount)}) am._Play(slot, 1);
    EXPECT_EQ(audio(g).started(), before_empty);
    EXPECT_EQ(sounds::clips_made(), 2);
}

TEST(FeedbackSound, NPlusOneSoundsInOneInstantWithNSourcesPlayN) {
    Game g;
    boot(g);
    AudioManager& am = sound(g);
    const int n = int(am.a_sources.size());
    ASSERT_GT(n, 1);
    const uint64_t started = audio(g).started(), dropped = audio(g).dropped();
    // The loop runs to n inclusive, which makes n + 1 calls without a frame between them. The
    // first n each take a source and the last finds none, hence n starts and exactly one drop.
    for (int i = 0; i <= n; ++i) am._Play(rimshot::scenes::sounds::kBounce, 0.5f);
    EXPECT_EQ(audio(g).started() - started, uint64_t(n));
    EXPECT_EQ(audio(g).dropped() - dropped, 1u);
    EXPECT_EQ(busy_sources(am), n);
    // A click while every source is busy with the game is not heard either.
    am._Play_UI(1);
    EXPECT_EQ(audio(g).started() - started, uint64_t(n));
    EXPECT_EQ(audio(g).dropped() - dropped, 2u);
    // Sources come free when their clip ends, and then take sounds again.
    g.run_for(float(am.clips[rimshot::scenes::sounds::kBounce]->length()) + 0.02f);
    EXPECT_EQ(busy_sources(am), 0);
    am._Play_UI(1);
    EXPECT_EQ(audio(g).started() - started, uint64_t(n) + 1);
}

TEST(FeedbackSound, ASoundTakesTheFirstFreeSourceAndNeverCutsAnotherOff) {
    Game g;
    boot(g);
    AudioManager& am = sound(g);
    // On an empty pool the first sound takes source 0 and the second source 1. The indices used
    // below rest on this order, and on the first clip outlasting the second.
    am._Play(rimshot::scenes::sounds::kPerfect, 0.5f);  // long
    am._Play(rimshot::scenes::sounds::kBounce, 0.7f);   // short
    ASSERT_TRUE(am.a_sources[0]->is_playing());
    ASSERT_TRUE(am.a_sources[1]->is_playing());
    EXPECT_FLOAT_EQ(am.a_sources[1]->volume(), 0.7f);
    g.run_for(0.15f);  // the bounce is over, the chime still rings
    EXPECT_TRUE(am.a_sources[0]->is_playing());
    EXPECT_FALSE(am.a_sources[1]->is_busy());
    // Source 0 is still ringing and source 1 has come free, so the knock must land on source 1. If
    // it took source 0 it would cut the chime, and the clip name checked next would no longer be
    // "perfect".
    am._Play(rimshot::scenes::sounds::kKnock, 1);
    EXPECT_EQ(am.a_sources[0]->clip()->name(), "perfect");
    EXPECT_EQ(am.a_sources[1]->clip()->name(), "knock");
}

TEST(FeedbackSound, MutedSoundsStillStartAndHoldTheirSources) {
    Game g;
    boot(g);
    std::unique_ptr<std::vector<Heard>> heard(listen(g));
    AudioManager& am = sound(g);
    // Muting is the master volume, which the screen flow sets from the sound switch.
    audio(g).set_master_volume(0);
    const int n = int(am.a_sources.size());
    for (int i = 0; i < n; ++i) am._Play(rimshot::scenes::sounds::kKnock, 1);
    EXPECT_EQ(busy_sources(am), n);
    ASSERT_EQ(heard->size(), size_t(n));
    for (const Heard& h : *heard) EXPECT_EQ(h.level, 0.f);
    const uint64_t dropped = audio(g).dropped();
    // Every source is held by a knock that nobody can hear, and the click is still dropped. Muting
    // changes the loudness and not the pool's bookkeeping, so a game behaves alike with the sound
    // on or off.
    am._Play_UI(1);
    EXPECT_EQ(audio(g).dropped(), dropped + 1);
}

TEST(FeedbackSound, SwitchingTheSoundOffIsSilentAndSwitchingItOnPlaysTheClick) {
    Game g;
    boot(g);
    g.run_for(1.2f);  // the late start has shown the menu
    std::unique_ptr<std::vector<Heard>> heard(listen(g));
    click(g, "btn_Sound");
    ASSERT_EQ(heard->size(), 1u);
    EXPECT_EQ((*heard)[0].clip, "click");
    // The click that switches the sound off is itself recorded at 0, so the master volume must
    // already be down when the click starts. The same order makes the click that switches it on
    // audible at full level further down.
    EXPECT_EQ((*heard)[0].level, 0.f);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kMuteAudio), 1);
    // Muted, the game's sounds still start, silently.
    sound(g)._Play(rimshot::scenes::sounds::kKnock, 1);
    ASSERT_EQ(heard->size(), 2u);
    EXPECT_EQ((*heard)[1].level, 0.f);
    click(g, "btn_Sound");
    ASSERT_EQ(heard->size(), 3u);
    EXPECT_EQ((*heard)[2].clip, "click");
    EXPECT_EQ((*heard)[2].level, 1.f);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kMuteAudio), 0);
}

TEST(FeedbackSound, UnknownAndEmptySlotsPlayNothing) {
    Game g;
    boot(g);
    AudioManager& am = sound(g);
    const uint64_t started = audio(g).started(), dropped = audio(g).dropped();
    // The values cover a negative index, the empty slot, the first index past the table and one
    // far beyond it. Such a call must not count as a drop either: a drop means a real sound that
    // found no source.
    for (int slot : {-1, 2, int(rimshot::scenes::sounds::kSlotCount), 99}) am._Play(slot, 1);
    EXPECT_EQ(audio(g).started(), started);
    EXPECT_EQ(audio(g).dropped(), dropped);
    EXPECT_EQ(busy_sources(am), 0);
}

TEST(FeedbackSound, MultipleAudioStaggersOverThePoolInOrder) {
    Game g;
    boot(g);
    std::unique_ptr<std::vector<Heard>> heard(listen(g));
    AudioManager& am = sound(g);
    // A source that is busy is taken all the same.
    am._Play(rimshot::scenes::sounds::kPerfect, 1);
    // Three knocks are asked for, spaced 0.1 s apart, with volumes between 0.4 and 0.6. Source 0
    // sounds at once, source 1 after 0.1 s and source 2 after 0.2 s. Unlike _Play, the burst does
    // not look for free sources: it starts at source 0 and replaces the chime there.
    am.Multiple_Audio(rimshot::scenes::sounds::kKnock, 3, 0.1f, 0.1f, 0.4f, 0.6f);
    EXPECT_TRUE(am.a_sources[0]->is_playing());
    EXPECT_EQ(am.a_sources[0]->clip()->name(), "knock");
    EXPECT_TRUE(am.a_sources[1]->is_waiting());
    EXPECT_TRUE(am.a_sources[2]->is_waiting());
    for (int k = 0; k < 3; ++k) {
        EXPECT_GE(am.a_sources[size_t(k)]->volume(), 0.4f);
        EXPECT_LE(am.a_sources[size_t(k)]->volume(), 0.6f);
    }
    g.run_for(0.1f);
    EXPECT_TRUE(am.a_sources[1]->is_playing());
    EXPECT_TRUE(am.a_sources[2]->is_waiting());
    g.run_for(0.1f);
    EXPECT_TRUE(am.a_sources[2]->is_playing());
    // A burst larger than the pool stops at the pool's end.
    am.Multiple_Audio(rimshot::scenes::sounds::kKnock, 100, 0, 0, 1, 1);
    EXPECT_EQ(busy_sources(am), int(am.a_sources.size()));
}

// ---------------------------------------------------------------------------------------------
// Looks

TEST(FeedbackTheme, NothingIsStyledBeforeTheLookLoadsAndAnEarlySwitchKeepsTheStoredLook) {
    Game g;
    boot(g);
    Theme_Controller& tc = looks(g);
    // Dark is stored as 1 and Light as -1, so a switch is a change of sign. 0 means that no look
    // has loaded yet, and a change of sign would leave it at 0.
    EXPECT_EQ(int(tc.Get_CurrentTheme()), 0);
    engine::Object* o = g.app->create_object("Themed");
    auto* r = o->add_component<engine::SpriteRenderer>();
    r->color = {0.5f, 0.5f, 0.5f, 1};
    auto* h = o->add_component<rimshot::Theme_Helper_SPRITE>();
    h->change_Sprite = false;
    h->change_Color = true;
    h->color_Dark = {1, 0, 0, 1};
    h->color_Light = {0, 0, 1, 1};
    g.frames(1);
    EXPECT_TRUE(colors_near(r->color, {0.5f, 0.5f, 0.5f, 1}));
    // A switch before the look has loaded has nothing to switch: −0 would be stored over the
    // player's look.
    g.store.set_int(rimshot::keys::kTheme, -1);
    tc.Switch_Theme();
    EXPECT_EQ(int(tc.theme), 0);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kTheme), -1);
    EXPECT_TRUE(colors_near(r->color, {0.5f, 0.5f, 0.5f, 1}));
}

TEST(FeedbackTheme, AFreshInstallIsDarkAfterTheLateStart) {
    Game g;
    boot(g);
    EXPECT_EQ(int(looks(g).theme), 0);
    // Together with the boot frame this is about 0.42 s, and the next wait brings it to about 0.62
    // s. The late start must fall between the two, so moving it outside that span breaks this
    // test.
    g.run_for(0.4f);
    EXPECT_EQ(int(looks(g).theme), 0);
    g.run_for(0.2f);
    EXPECT_EQ(looks(g).theme, Theme::Dark);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kTheme), 1);
}

TEST(FeedbackTheme, TheThemeButtonSwitchesTwiceBackAndStoresEachTime) {
    Game g;
    boot(g);
    g.run_for(1.2f);
    auto* backdrop = g.app->find("_FIELD_")->find_child("Backdrop")->get_component<engine::SpriteRenderer>();
    // A copy, not a reference: the renderer's sprite is replaced by the switch, and the night
    // picture is needed afterwards for comparison.
    const engine::Sprite night = backdrop->sprite;
    click(g, "btn_Theme");
    EXPECT_EQ(looks(g).theme, Theme::Light);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kTheme), -1);
    EXPECT_FALSE(same_sprite(backdrop->sprite, night));
    click(g, "btn_Theme");
    EXPECT_EQ(looks(g).theme, Theme::Dark);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kTheme), 1);
    EXPECT_TRUE(same_sprite(backdrop->sprite, night));
}

TEST(FeedbackTheme, SwitchingTwiceReturnsAndStoresEachTime) {
    Game g;
    boot(g);
    Theme_Controller& tc = looks(g);
    // Calling Init directly loads the look at once instead of waiting for the late start. With
    // nothing stored it comes up Dark.
    tc.Init();
    ASSERT_EQ(tc.theme, Theme::Dark);
    std::vector<int> heard;
    tc.OnThemeChange.add([&heard](Theme t) { heard.push_back(int(t)); });
    tc.Switch_Theme();
    EXPECT_EQ(tc.Get_CurrentTheme(), Theme::Light);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kTheme), -1);
    tc.Switch_Theme();
    EXPECT_EQ(tc.Get_CurrentTheme(), Theme::Dark);
    EXPECT_EQ(g.store.get_int(rimshot::keys::kTheme), 1);
    // The listener was added after Init, so it hears just the two switches: -1 for Light, then 1
    // for Dark.
    EXPECT_EQ(heard, (std::vector<int>{-1, 1}));
}

TEST(FeedbackTheme, AFadingWorldTextKeepsItsAlphaAcrossASwitch) {
    Game g;
    boot(g);
    looks(g).Init();
    engine::Object* o = g.app->create_object("FaintText");
    auto* text = o->add_component<engine::WorldText>();
    text->text = "42";
    // The alpha of 0.8 differs from the 1 in both look colours. After the first frame the text
    // must have the dark look's red, green and blue but still its own 0.8, which shows that the
    // styling leaves alpha alone.
    text->color = {0.3f, 0.3f, 0.3f, 0.8f};
    auto* h = o->add_component<rimshot::Theme_Helper_TMESH>();
    h->change_Color = true;
    h->color_Dark = {1, 1, 1, 1};
    h->color_Light = {0.1f, 0.2f, 0.3f, 1};
    g.frames(1);
    EXPECT_TRUE(colors_near(text->color, {1, 1, 1, 0.8f}));
    // Fade its alpha to 0 over a second, linearly; switch half-way.
    engine::Ref<engine::WorldText> ref(text);
    g.app->tweens()
        .to_float(
            ref.key(), [ref] { return ref->color.a; }, [ref](float a) { ref->color.a = a; }, 0.f, 1.f)
        .ease(engine::Ease::Linear)
        .unscaled();
    // Half of a linear one-second fade from 0.8 leaves 0.8 * 0.5 = 0.4, hence the window from 0.3
    // to 0.5 below.
    g.run_for(0.5f);
    const float a = text->color.a;
    ASSERT_GT(a, 0.3f);
    ASSERT_LT(a, 0.5f);
    looks(g).Switch_Theme();
    // The switch happens while the fade is running. It must bring the light colour but keep the
    // alpha just read, or a text that is fading out would flash up again.
    EXPECT_TRUE(colors_near(text->color, {0.1f, 0.2f, 0.3f, a}));
    g.run_for(0.6f);
    EXPECT_NEAR(text->color.a, 0.f, kTol);
    // The tween's setter writes alpha alone, so the light look's blue of 0.3 survives to the end
    // of the fade. A tween of the whole colour would have pulled the old look back in.
    EXPECT_NEAR(text->color.b, 0.3f, kTol);
}

TEST(FeedbackTheme, AStylingComponentCreatedLaterStylesItselfAtOnce) {
    Game g;
    boot(g);
    looks(g).Init();
    looks(g).Switch_Theme();
    ASSERT_EQ(looks(g).theme, Theme::Light);
    // What the tiny picture shows does not matter. It only has to be a sprite that same_sprite can
    // tell from the empty default.
    const engine::Sprite& day =
        rimshot::scenes::art::cache(*g.app).get("test.day", 100, 2, 2, [] { return engine::Bitmap(2, 2); });

    // A world sprite spawned now.
    engine::Object* spawned = g.app->create_object("Spawned");
    auto* r = spawned->add_component<engine::SpriteRenderer>();
    auto* hs = spawned->add_component<rimshot::Theme_Helper_SPRITE>();
    hs->sp_Light = day;
    hs->change_Color = true;
    // The alpha of 0.8 is meant to arrive on the renderer: the sprite styling takes the look's
    // alpha, whereas the world text styling keeps the text's own.
    hs->color_Light = {0.2f, 0.4f, 0.6f, 0.8f};

    // A UI element that shows up now, with a pair of objects.
    engine::Object* ui = g.app->create_object("ThemedImage");
    auto* img = ui->add_component<engine::Image>();
    engine::Object* night_only = g.app->create_object("NightOnly", ui);
    engine::Object* day_only = g.app->create_object("DayOnly", ui);
    // The pair starts out as the dark look would have it, so both objects must change over for the
    // checks below to pass.
    day_only->set_active(false);
    auto* hu = ui->add_component<rimshot::Theme_Helper>();
    hu->change_Color = true;
    hu->color_Light = {1, 0.5f, 0, 1};
    hu->sp_Light = day;
    hu->change_gObject = true;
    hu->go_Dark = night_only;
    hu->go_Light = day_only;

    // The fields above are filled in after add_component, and no switch happens in between. The
    // component therefore has to style itself on its first frame, when its settings are complete,
    // and not at the moment it is added.
    g.frames(1);
    EXPECT_TRUE(same_sprite(r->sprite, day));
    EXPECT_TRUE(colors_near(r->color, {0.2f, 0.4f, 0.6f, 0.8f}));
    EXPECT_TRUE(same_sprite(img->sprite, day));
    EXPECT_TRUE(colors_near(img->color, {1, 0.5f, 0, 1}));
    EXPECT_FALSE(night_only->active_self());
    EXPECT_TRUE(day_only->active_self());

    // Gone components are no longer restyled, and the others follow every switch.
    g.app->destroy(spawned);
    g.frames(1);
    looks(g).Switch_Theme();
    EXPECT_TRUE(night_only->active_self());
    EXPECT_FALSE(day_only->active_self());
    // No dark picture was given, and the image ends up with the empty sprite. An unset sprite is
    // applied like any other, so a component that should leave the picture alone needs
    // change_Sprite turned off.
    EXPECT_TRUE(same_sprite(img->sprite, engine::Sprite{}));
}

TEST(FeedbackTheme, AnObjectPairWithoutItsDarkObjectChangesNoVisibility) {
    Game g;
    boot(g);
    looks(g).Init();
    engine::Object* ui = g.app->create_object("Themed");
    ui->add_component<engine::Image>();
    engine::Object* day_only = g.app->create_object("DayOnly", ui);
    auto* h = ui->add_component<rimshot::Theme_Helper>();
    h->change_Sprite = false;
    h->change_gObject = true;
    h->go_Light = day_only;
    g.frames(1);
    // The look goes from Dark to Light and back to Dark. A complete pair would now hide the day
    // object. With go_Dark unset the pair is left alone as a whole, so the object stays visible.
    looks(g).Switch_Theme();
    looks(g).Switch_Theme();
    EXPECT_TRUE(day_only->active_self());
}

TEST(FeedbackTheme, TheFieldWearsEachCourtsOwnPictures) {
    Game g;
    boot(g);
    auto* backdrop = g.app->find("_FIELD_")->find_child("Backdrop")->get_component<engine::SpriteRenderer>();
    auto* floor = g.app->find("Ground")->find_child("floor")->get_component<engine::SpriteRenderer>();
    const engine::Sprite night_sky = backdrop->sprite, night_floor = floor->sprite;
    looks(g).Init();
    // The field is already dressed for the night before a look has loaded, so loading Dark changes
    // nothing that can be seen.
    EXPECT_TRUE(same_sprite(backdrop->sprite, night_sky));
    looks(g).Switch_Theme();
    EXPECT_FALSE(same_sprite(backdrop->sprite, night_sky));
    EXPECT_FALSE(same_sprite(floor->sprite, night_floor));
    // The day court's pictures cover the same world size as the night's.
    EXPECT_EQ(backdrop->sprite.world_size(), night_sky.world_size());
    looks(g).Switch_Theme();
    EXPECT_TRUE(same_sprite(backdrop->sprite, night_sky));
    EXPECT_TRUE(same_sprite(floor->sprite, night_floor));
}

// ---------------------------------------------------------------------------------------------
// Screen effects

TEST(FeedbackEffects, FiveScoresWithinASecondWithFourTextsShowFour) {
    Game g;
    boot(g);
    Effect_Manager& em = fx(g);
    ASSERT_EQ(em.arr_text.size(), 4u);
    const Color white{1, 1, 1, 1}, yellow = rimshot::scenes::palette::kPerfectYellow;
    for (int i = 0; i < 5; ++i) {
        // Scores come at 0, 0.2, 0.4, 0.6 and 0.8 s, and each text is taken for one second. The
        // fifth, the only "+3", finds all four texts busy and is dropped. The fourth is yellow so
        // that the last text can be recognised at the end.
        em.Do_ScoreEffect(i == 4 ? 3 : 2, {float(i) * 0.5f - 1, 4, 0}, i == 3 ? yellow : white);
        g.run_for(0.2f);
    }
    EXPECT_EQ(em.Busy_ScoreTexts(), 3);  // the first has just come free at 1 s
    int shown = 0;
    for (auto& t : em.arr_text) {
        EXPECT_EQ(t->text.rfind("+2", 0), 0u) << t->text;  // the "+3" never showed
        // A text that has finished keeps its "+2" but has faded to alpha 0. That is why all four
        // pass the text check while only three count as shown.
        shown += t->color.a > 0 ? 1 : 0;
    }
    EXPECT_EQ(shown, 3);
    EXPECT_TRUE(colors_near(em.arr_text[3]->color.with_alpha(1), yellow));
}

TEST(FeedbackEffects, APlusScoreRisesAndFadesForOneSecondWhereItWasScored) {
    Game g;
    boot(g);
    Effect_Manager& em = fx(g);
    em.Do_ScoreEffect(3, {1, 5, 0}, {1, 0.9f, 0, 1});
    engine::WorldText& t = *em.arr_text[0];
    EXPECT_EQ(t.text, "+3");
    EXPECT_EQ(t.object().position(), (Vec3{1, 5, 0}));
    EXPECT_EQ(em.Busy_ScoreTexts(), 1);
    g.run_for(0.5f);
    EXPECT_NEAR(t.color.a, 0.5f, 0.02f);        // linear fade
    // The rise is 0.2 units in all. At half time out-cubic has covered 1 - 0.5^3 = 0.875 of it,
    // which gives y = 5.175. A linear rise would be at 5.1 and fail here.
    EXPECT_GT(t.object().position().y, 5.15f);  // out-cubic rise, mostly done
    g.run_for(0.5f);
    EXPECT_NEAR(t.color.a, 0.f, kTol);
    EXPECT_NEAR(t.object().position().y, 5.2f, kTol);
    EXPECT_EQ(em.Busy_ScoreTexts(), 0);
}

TEST(FeedbackEffects, TheTapRingRestartsAtEveryPress) {
    Game g;
    boot(g);
    Effect_Manager& em = fx(g);
    engine::SpriteRenderer& ring = *em.sp_tap;
    em.Do_TapEffect({0.5f, 3, 0});
    g.run_for(0.2f);
    const float grown = ring.object().local_scale().x;
    EXPECT_GT(grown, 1.5f);
    EXPECT_LT(ring.color.a, em.tap_init_color.a * 0.6f);
    em.Do_TapEffect({-1, 4, 0});
    EXPECT_EQ(em.tr_effect->position(), (Vec3{-1, 4, 0}));
    // Checked before any frame runs: the press itself has to put the ring back to its starting
    // scale and colour, so that not even one frame shows the old size at the new place.
    EXPECT_EQ(ring.object().local_scale(), (Vec3{0.8f, 0.8f, 0.8f}));
    EXPECT_TRUE(colors_near(ring.color, em.tap_init_color));
    EXPECT_TRUE(em.psys_tap->is_emitting());
    g.frames(1);
    // Only the new ring grows: the last press's animation no longer pulls it along.
    EXPECT_LT(ring.object().local_scale().x, grown);
    g.run_for(0.5f);
    EXPECT_NEAR(ring.object().local_scale().x, 2.5f, kTol);
    EXPECT_NEAR(ring.color.a, 0.f, kTol);
}

TEST(FeedbackEffects, EffectsKeepTheirSpeedWhileGameTimeIsSlowed) {
    Game g;
    boot(g);
    Effect_Manager& em = fx(g);
    // At a fifth of the normal speed, half a real second is only 0.1 s of game time. The ring
    // could not be full-grown, nor the score text free after one real second, if either ran on
    // game time.
    g.app->set_time_scale(0.2f);
    em.Do_TapEffect({0, 3, 0});
    em.Do_ScoreEffect(2, {0, 4, 0}, {1, 1, 1, 1});
    g.run_for(0.5f);
    EXPECT_NEAR(em.sp_tap->object().local_scale().x, 2.5f, kTol);
    g.run_for(0.5f);
    EXPECT_EQ(em.Busy_ScoreTexts(), 0);
}

TEST(FeedbackEffects, ABallMultiplyingDuringTheZonesSlowdownAnimatesTimeFromItsValueAndBack) {
    Game g;
    boot(g);
    g.take_over();
    Effect_Manager& em = fx(g);
    // The slow-motion zone slows the game when a ball falls into it from above.
    auto* zone = g.app->find_any("slow_motion")->get_component<rimshot::Slow_Motion>();
    zone->Set_TutorMode1();
    zone->Activate();
    g.spawn_ball({0, 9, 0}, false, 1);
    // Waits up to 240 frames, about four real seconds, for the falling ball to set off the zone.
    // The assertion after it tells a ball that never got there from a fault in the effect.
    for (int i = 0; i < 240 && !zone->Is_Slowed(); ++i) g.frames(1);
    ASSERT_TRUE(zone->Is_Slowed());
    const float zone_scale = g.app->time_scale();
    ASSERT_LT(zone_scale, 0.2f);

    // The multiplication's slow motion: to 0.2 within 0.5 s, from the zone's value.
    const double t0 = g.app->time().real;
    em.Do_SlowMotion(0.2f, 1);
    // Tweens have to run on real time by default. On game time this one would slow its own
    // progress, and the way back to normal speed would drag.
    EXPECT_TRUE(g.app->tweens().default_unscaled());
    g.run_for(0.25f);
    const float mid = g.app->time_scale();
    EXPECT_GT(mid, zone_scale);
    EXPECT_LT(mid, 0.2f);
    // A value written meanwhile (here: the ball breaking the ice) lasts until the next frame.
    g.app->set_time_scale(1);
    // The running tween writes the time scale anew in each frame, so the 1 set from outside is
    // overwritten by this update.
    g.frames(1);
    EXPECT_LT(g.app->time_scale(), 0.2f);
    g.run_for(0.25f);
    EXPECT_NEAR(g.app->time_scale(), 0.2f, kTol);
    // Brings the time since the call to about 0.97 s. The target was reached at 0.5 s and must
    // hold until 1 s, when the way back begins.
    g.run_for(0.45f);
    EXPECT_NEAR(g.app->time_scale(), 0.2f, kTol);
    // From its value at 1 s back to 1, which it reaches 1.5 s after the multiplication.
    g.run_for(0.3f);
    const float back = g.app->time_scale();
    EXPECT_GT(back, 0.2f);
    EXPECT_LT(back, 1.f);
    while (g.app->time().real - t0 < 1.5 - 1e-6) g.frames(1);
    EXPECT_NEAR(g.app->time_scale(), 1.f, kTol);
    EXPECT_NEAR(g.app->time().real - t0, 1.5, 1.0 / 60);
}

TEST(FeedbackEffects, TheQuakeShakesTheCameraRigVerticallyAndSettles) {
    Game g;
    boot(g);
    Effect_Manager& em = fx(g);
    engine::Object& rig = *em.tr_camera;
    ASSERT_EQ(rig.name(), "_CAMERA_");
    const Vec3 rest = rig.local_position();
    em.Do_Quake(0.3f, 0.3f);
    float most = 0;
    // Fifteen frames are 0.25 s, which stays inside the 0.3 s quake. The largest swing is
    // collected because a single frame may catch the rig near its rest position.
    for (int i = 0; i < 15; ++i) {
        g.frames(1);
        EXPECT_EQ(rig.local_position().x, rest.x);
        most = std::max(most, std::fabs(rig.local_position().y - rest.y));
    }
    EXPECT_GT(most, 0.05f);
    EXPECT_LE(most, 0.3f + kTol);
    // A second quake while one runs settles the first: the rig never drifts.
    em.Do_Quake(0.3f, 0.3f);
    g.frames(3);
    em.Do_Quake(0.3f, 0.3f);
    g.run_for(0.35f);
    EXPECT_NEAR(rig.local_position().y, rest.y, kTol);
}

TEST(FeedbackEffects, TheThrowFlashBrightensAndSettlesHigherOnQuickThrows) {
    Game g;
    boot(g);
    Effect_Manager& em = fx(g);
    engine::SpriteRenderer& blur = *em.sRend_Blur;
    blur.color = {1, 0.5f, 0.2f, 0.16f};
    em.Do_Blur();
    g.frames(2);  // 0.033 s: the rise of 0.03 s is over, the settling not begun
    EXPECT_NEAR(blur.color.a, 0.16f + Effect_Manager::kFlashRise, kTol);
    g.run_for(0.1f);
    const float during = blur.color.a;
    EXPECT_GT(during, 0.16f + 0.01f);
    // A flash returns to the alpha it found when it began. This one begins at the first flash's
    // half-settled value, so it comes to rest there and not at 0.16. Quick throws build up in this
    // way, and kFlashMost limits the peak.
    em.Do_Blur();  // reads the alpha while the last flash is still settling
    g.frames(2);
    EXPECT_GT(blur.color.a, during);
    EXPECT_LE(blur.color.a, Effect_Manager::kFlashMost + kTol) << "quick throws never blind";
    g.run_for(Effect_Manager::kFlashDownSeconds + 0.1f);
    EXPECT_NEAR(blur.color.a, during, kTol);
    EXPECT_NEAR(blur.color.r, 1.f, kTol);
}

TEST(FeedbackEffects, TheMenuTintFollowsTheStoredLookEvenBeforeItLoads) {
    struct Case {
        int stored;
        bool init;
        bool dark;
    };
    // The second value says whether the look is loaded before the tint is asked for. Without
    // loading, the tint can only come from the stored value, and it must agree with what the
    // loaded look would give.
    for (const Case c : {Case{1, false, true}, {-1, false, false}, {1, true, true}, {-1, true, false}}) {
        Game g;
        g.store.set_int("Launch_Count", 3);  // not a first launch: the stored look stays
        g.store.set_int(rimshot::keys::kTheme, c.stored);
        boot(g);
        if (c.init) looks(g).Init();
        Effect_Manager& em = fx(g);
        em.Set_BlurMenu();
        // Long enough for the tint's fade to finish, yet still before the late start. In the cases
        // without Init the look is therefore not loaded behind the test's back.
        g.run_for(0.35f);
        const Color want = c.dark ? em.color_MenuDark : em.color_MenuLight;
        EXPECT_TRUE(colors_near(em.sRend_Blur->color, want)) << c.stored << " " << c.init;
    }
}

TEST(FeedbackEffects, ThePlayTintIsTheCurrentSkinsBlurColour) {
    Game g;
    boot(g);
    Effect_Manager& em = fx(g);
    em.Set_BlurGame();
    g.run_for(0.35f);
    EXPECT_TRUE(colors_near(em.sRend_Blur->color, rimshot::Skin_Controller::instance->currentSkin.color_Blur));
}

TEST(FeedbackEffects, AfterTheGameOverTheLightFollowsTheFirstBallUnderTheContainer) {
    Game g;
    boot(g);
    g.take_over();
    Effect_Manager& em = fx(g);
    // The order of spawning matters: the light takes the first ball under the container, and this
    // one is created first. Their positions differ, so the light's place tells which ball it
    // follows.
    rimshot::TapBall* first = g.spawn_ball({-1, 5, 0}, true);
    rimshot::TapBall* last = g.spawn_ball({1.5f, 2, 0}, true);
    g.frames(1);
    em.Start_Fade();
    EXPECT_TRUE(em.sRend_Light->enabled());
    EXPECT_TRUE(em.sRend_Fade->enabled());
    g.frames(2);
    EXPECT_EQ(em.tr_activeBall.get(), &first->object());
    EXPECT_EQ(em.sRend_Light->object().position(), first->object().position());
    first->object().set_position({-2, 3, 0});
    g.frames(1);
    EXPECT_EQ(em.sRend_Light->object().position(), (Vec3{-2, 3, 0}));
    g.run_for(2.f);
    EXPECT_NEAR(em.sRend_Light->color.a, 0.2f, kTol);
    EXPECT_NEAR(em.sRend_Fade->color.a, 0.4f, kTol);
    EXPECT_TRUE(colors_near(em.sRend_Fade->color.with_alpha(1), {0, 0, 0, 1}));
    // Once that ball is gone the light takes the next one.
    g.app->destroy(&first->object());
    g.frames(3);
    EXPECT_EQ(em.sRend_Light->object().position(), last->object().position());
    // The next run's preparation ends the dimming: the field brightens back, then it is off.
    em.Stop_Fade();
    // The flag drops at once, but both renderers stay enabled until the brightening is over.
    // Switching them off here would make the field jump from dimmed to bright.
    EXPECT_FALSE(em.update_lightFade);
    g.frames(1);
    // The dimming starts back from 0.4, so after one frame more than half of it must still be
    // there.
    EXPECT_GT(em.sRend_Fade->color.a, 0.2f) << "no jump to full brightness";
    g.run_for(Effect_Manager::kUndimSeconds + 0.05f);
    EXPECT_FALSE(em.sRend_Light->enabled());
    EXPECT_FALSE(em.sRend_Fade->enabled());
    EXPECT_FALSE(em.update_lightFade);
}

TEST(FeedbackEffects, ALaterLoadOfTheMainSceneKeepsTheFirstManagersAndFindsTheNewCamera) {
    Game g;
    boot(g);
    Effect_Manager* em = &fx(g);
    AudioManager* am = &sound(g);
    Theme_Controller* tc = &looks(g);
    tc->Init();
    tc->Switch_Theme();
    engine::Object* old_rig = em->tr_camera.get();
    ASSERT_NE(old_rig, nullptr);
    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(2);
    EXPECT_EQ(Effect_Manager::instance.get(), em);
    EXPECT_EQ(AudioManager::instance.get(), am);
    EXPECT_EQ(Theme_Controller::instance.get(), tc);
    // Managers of all three kinds are added up. A total of 3, with the three instance pointers
    // unchanged above, means that the copies brought by the new scene are gone.
    int managers = 0;
    for (engine::Object* o : g.app->objects())
        managers += (o->get_component<AudioManager>() ? 1 : 0) + (o->get_component<Effect_Manager>() ? 1 : 0) +
                    (o->get_component<Theme_Controller>() ? 1 : 0);
    EXPECT_EQ(managers, 3);
    engine::Object* rig = em->tr_camera.get();
    ASSERT_NE(rig, nullptr);
    EXPECT_EQ(rig, g.app->find("_CAMERA_"));
    // The new scene's field takes the current look on its first frame.
    auto* backdrop = g.app->find("_FIELD_")->find_child("Backdrop")->get_component<rimshot::Theme_Helper_SPRITE>();
    ASSERT_NE(backdrop, nullptr);
    // The look was switched to Light before the load and its controller lived on, so the new
    // backdrop must take the light picture without another switch.
    EXPECT_TRUE(same_sprite(backdrop->sRend->sprite, backdrop->sp_Light));
    // The quake moves the new rig.
    em->Do_Quake(0.3f, 0.3f);
    g.frames(3);
    EXPECT_NE(rig->local_position().y, 0.f);
}

// The effects live on across loads, but the "NEW BEST" flash is each load's own: the look's
// changes re-dress the rim of this load's flash.
TEST(FeedbackEffects, ALaterLoadOfTheMainSceneHandsTheEffectsItsOwnNewBestFlash) {
    Game g;
    boot(g);
    Effect_Manager& em = fx(g);
    const engine::WorldText* first = em.txt_newBest.get();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(&first->object(), g.app->find("txt_newBestFlash"));
    g.app->load_scene(rimshot::scenes::kMainScene);
    g.frames(2);
    const engine::WorldText* later = em.txt_newBest.get();
    ASSERT_NE(later, nullptr);
    EXPECT_NE(later, first);
    EXPECT_EQ(&later->object(), g.app->find("txt_newBestFlash"));
    const auto* rim = later->object().get_component<rimshot::Text_Outline>();
    ASSERT_NE(rim, nullptr);
    looks(g).Init();
    // Read after Init, so this is the rim in the dark look. The switch below must change it, and
    // must change it on the new scene's text rather than the one from the first load.
    const Color before = rim->color;
    looks(g).Switch_Theme();
    g.frames(1);
    EXPECT_FALSE(colors_near(rim->color, before));
    EXPECT_TRUE(colors_near(rim->color, rimshot::scenes::palette::of(looks(g).theme).score_outline));
}

TEST(FeedbackEffects, TheFirstMenuTintFollowsTheStoredLookBeforeTheLateStart) {
    for (const int stored : {1, -1}) {
        Game g;
        g.store.set_int("Launch_Count", 2);
        g.store.set_int(rimshot::keys::kTheme, stored);
        boot(g);
        // Set_BlurMenu is not called here: the start of the scene has to set the tint itself, from
        // the stored value, while the look is still unloaded.
        g.run_for(0.35f);
        ASSERT_EQ(int(looks(g).theme), 0) << "the look loads only at the late start";
        Effect_Manager& em = fx(g);
        EXPECT_TRUE(colors_near(em.sRend_Blur->color, stored == 1 ? em.color_MenuDark : em.color_MenuLight)) << stored;
    }
}

TEST(FeedbackEffects, ARunEndsWithTheFieldDimmedAndTheLightOnTheBallUntilReplay) {
    Game g;
    boot(g);
    g.run_for(1.2f);
    Effect_Manager& em = fx(g);
    click(g, "btn_Play");
    g.run_for(0.4f);
    // In play the tint is the skin's.
    EXPECT_TRUE(colors_near(em.sRend_Blur->color, rimshot::Skin_Controller::instance->currentSkin.color_Blur));
    // Nobody plays, so the run has to end by itself. The limit is 30 seconds of frames, which
    // keeps a run that never ends from hanging the test.
    for (int i = 0; i < 60 * 30 && !em.update_lightFade; ++i) g.frames(1);
    ASSERT_TRUE(em.update_lightFade) << "the run never ended";
    EXPECT_TRUE(em.sRend_Fade->enabled());
    g.frames(2);
    const engine::Object* ball = em.tr_activeBall.get();
    ASSERT_NE(ball, nullptr);
    EXPECT_EQ(ball->parent(), rimshot::find_container(*g.app));
    EXPECT_EQ(em.sRend_Light->object().position(), ball->position());
    // The dimming takes up to two seconds, so the wait goes slightly beyond that before its final
    // alpha is read.
    g.run_for(2.1f);
    EXPECT_NEAR(em.sRend_Fade->color.a, 0.4f, kTol);
    click(g, "btn_Replay");
    g.run_for(Effect_Manager::kUndimSeconds + 0.05f);
    EXPECT_FALSE(em.sRend_Fade->enabled());
    EXPECT_FALSE(em.sRend_Light->enabled());
    // Replay also takes the tint from the skin's colour back to the menu's. It is the dark one
    // because this game started with no stored look.
    EXPECT_TRUE(colors_near(em.sRend_Blur->color, em.color_MenuDark));
}

// ---------------------------------------------------------------------------------------------
// The play field's calls into the sound manager, the look and the press effect

TEST(FeedbackWiring, APressInTheTapAreaRestartsTheRingAtThePressPoint) {
    Game g;
    boot(g);
    g.take_over();
    rimshot::Input_Controller::instance->Set_Ready(true);
    Effect_Manager& em = fx(g);
    g.tap(g.to_screen({0.5f, 3, 10}));
    const Vec3 first = em.tr_effect->position();
    EXPECT_NEAR(first.x, 0.5f, 0.02f);
    EXPECT_NEAR(first.y, 3.f, 0.02f);
    g.run_for(0.2f);
    EXPECT_GT(em.sp_tap->object().local_scale().x, 1.5f);
    g.tap(g.to_screen({-1, 4, 10}));
    EXPECT_NEAR(em.tr_effect->position().x, -1.f, 0.02f);
    // A ring still driven by the first press would be larger than 1.5 by now. One that restarted
    // from 0.8 has grown for only a moment, so 1.2 separates the two.
    EXPECT_LT(em.sp_tap->object().local_scale().x, 1.2f);
    EXPECT_GT(em.sp_tap->color.a, em.tap_init_color.a * 0.8f);
}

TEST(FeedbackWiring, TheBallsSoundsPlayOnTheSoundManagersPool) {
    Game g;
    boot(g);
    g.take_over();
    std::unique_ptr<std::vector<Heard>> heard(listen(g));
    rimshot::TapBall* b = g.spawn_ball({0, 4, 0}, false, 0);
    g.frames(1);
    b->Hit({0, 3, 0});
    // No frame runs between the hit and this check, so the ball has to start its sound inside Hit
    // itself.
    ASSERT_EQ(heard->size(), 1u);
    EXPECT_EQ((*heard)[0].clip, "knock");
    EXPECT_EQ((*heard)[0].level, 1.f);
    EXPECT_TRUE(sound(g).a_sources[0]->is_playing());
}

TEST(FeedbackWiring, TheBallReadsTheLookOfTheThemeController) {
    Game g;
    boot(g);
    // Callers such as the ball must cope with 0, which is neither Dark nor Light, for as long as
    // no look has loaded.
    EXPECT_EQ(int(rimshot::Theme_Controller::Current_Look()), 0);  // not loaded yet
    looks(g).Init();
    EXPECT_EQ(rimshot::Theme_Controller::Current_Look(), Theme::Dark);
    looks(g).Switch_Theme();
    EXPECT_EQ(rimshot::Theme_Controller::Current_Look(), Theme::Light);
}
