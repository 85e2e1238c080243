#include "game/feedback/effects_scene.h"

// The effects of the main scene: the look keeper, the sound manager with its pool of
// sources and its synthesized clips, and the screen effects with their sprites (the background
// tint, the game-over dimming and light, the tap ring and sparks, the plus-score texts). All of
// it sits on one object kept across scene loads; a later load of the main scene finds the
// first one in charge and builds nothing. The link step dresses the field (field_scene.cpp) in
// the current look (backdrop, floor and walls for both courts) and the faint score number.
//
// The first menu tint: the first run preparation asks for the menu tint before the screen flow
// has loaded the look. The tint then follows the stored look (see Effect_Manager), and the
// tint sprite starts clear, so the very first frame shows no tint of the wrong look.
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "game/sSettings.h"

#include "engine/core/check.h"
#include "engine/core/app.h"
#include "engine/audio/audio.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/procedural.h"
#include "engine/gfx/sprite.h"
#include "engine/store/store.h"
#include "engine/gfx/text.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/Callout.h"
#include "game/feedback/Vibro_Feedback.h"
#include "game/feedback/Effect_Manager.h"
#include "game/feedback/Text_Outline.h"
#include "game/art/field_art.h"
#include "game/field_layout.h"
#include "game/scene_context.h"
#include "game/art/palette.h"
#include "game/art/scene_kit.h"
#include "game/feedback/sounds.h"
#include "game/themes/Theme_Controller.h"
#include "game/themes/Theme_Helper_SPRITE.h"
#include "game/themes/Theme_Helper_TMESH.h"

namespace rimshot::scenes {

namespace {

using engine::Color;
using engine::Vec3;

struct FeedbackLayout {
    static constexpr int kSoundSources = 8;
    static constexpr int kScoreTexts = 4;
    // A cover larger than the tallest view (the camera sees 0..14.6), on the field's centre.
    static constexpr float kCoverW = 12.f, kCoverH = 24.f;  // the dimming's picture is 1:2
    // The tint is a soft glow over the field, strongest where the play happens.
    static constexpr float kTintW = 9.f, kTintH = 15.f;
    static constexpr float kTintY = 5.2f;
    static constexpr float kLightSize = 3.2f;       // across, world units
    static constexpr float kRingSize = 1.f;         // across at scale 1 (0.8 → 2.5 as it grows)
    static constexpr float kScoreTextSize = 0.55f;  // em height, world units
    static constexpr float kScoreTextLift = 0.75f;  // drawn above the scoring ball, clear of it
    static constexpr float kScoreTextLead = 0.06f;  // between texts of one moment, stacked
    static constexpr float kOutlineWidth = 0.035f;
};

// Draw order in the world: the tint just over the backdrop, the press effect over the balls,
// the plus-scores over that, and the game-over dimming over everything in the field.
struct FeedbackOrder {
    static constexpr int kTint = -90;
    static constexpr int kRing = 40;
    static constexpr int kSparks = 41;
    static constexpr int kScoreOutline = 49;
    static constexpr int kScoreText = 50;
    static constexpr int kFade = 60;
    static constexpr int kLight = 61;
};

// The game-over dimming's colours: black at night; by day a deep warm plum, so the pale court
// goes dusky and keeps its warmth instead of turning grey.
constexpr Color kNightDim = Color::hex(0x000000);
constexpr Color kDayDim = Color::hex(0x6e2040);

// The game-over dimming: full strength at the screen's edges, half in the middle, so the
// field darkens around the game-over screen without turning a pale court muddy.
// `pad` columns on each side carry the dimming on at its full strength, out past the sides
// of the widest view.
engine::Bitmap dim_picture(int w, int h, int pad) {
    engine::Bitmap img(w + 2 * pad, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w + 2 * pad; ++x) {
            const float dx = (float(x - pad) + 0.5f) / float(w) * 2 - 1;
            const float dy = ((float(y) + 0.5f) / float(h) * 2 - 1) * 0.9f;
            const float d = engine::clamp01(std::sqrt(dx * dx + dy * dy) / 1.2f);
            const float a = 0.5f + 0.5f * d * d * (3 - 2 * d);
            img.pixels[size_t(y) * size_t(w + 2 * pad) + size_t(x)] =
                engine::pack_rgba(255, 255, 255, uint8_t(a * 255 + 0.5f));
        }
    return img;
}

// The effects' root objects stand at the origin, so their children's places are world places.
using kit::add_sprite;

void build_audio(MainScene& s, engine::Object& root) {
    engine::Object* o = s.app.create_object("_AUDIO_", &root);
    auto* am = o->add_component<AudioManager>();
    // Each clip is made when it first plays (or beforehand on the workers, with a sound device).
    am->clips.assign(size_t(sounds::kSlotCount), nullptr);
    for (int i = 0; i < FeedbackLayout::kSoundSources; ++i)
        am->a_sources.emplace_back(o->add_component<engine::AudioSource>());
}

void build_effects(MainScene& s, engine::Object& root) {
    engine::App& app = s.app;
    art::Art_Cache& art = art::cache(app);
    const palette::Look& night = palette::dark();
    const palette::Look& day = palette::light();

    engine::Object* o = app.create_object("_EFFECTS_", &root);
    auto* em = o->add_component<Effect_Manager>();
    em->color_MenuDark = night.menu_tint;
    em->color_MenuLight = day.menu_tint;
    em->tap_init_color = night.tap_ring;
    em->color_FadeDark = kNightDim;
    em->color_FadeLight = kDayDim;
    s.effects = em;

    const Vec3 centre = field::kCentre;
    const auto& glow = art.get("fx.tint", 256.f / FeedbackLayout::kTintW, 256, 256,
                               [] { return engine::procedural::radial_glow(256, {}, 1.4f); });
    // Clear at first, in the hue of the look the first menu tint will take, so it fades in
    // without a cast of the other look's colour.
    const bool day_first = app.has_store() && app.store().get_int(keys::kTheme) == static_cast<int>(Theme::Light);
    const Color first_tint = (day_first ? day : night).menu_tint.with_alpha(0);
    auto* tint = add_sprite(app, o, "Blur", glow, {0, FeedbackLayout::kTintY, 0}, FeedbackOrder::kTint, first_tint);
    tint->object().set_local_scale({1, FeedbackLayout::kTintH / FeedbackLayout::kTintW, 1});
    tint->steady = true;  // still between fades: kept in the field's picture
    em->sRend_Blur = tint;

    // Padded out to the sides of the widest screen, as dark there as at its own sides.
    constexpr int kDimPad = int((field::kOuterReach - FeedbackLayout::kCoverW / 2) * (64.f / FeedbackLayout::kCoverW));
    const auto& dim = art.get("fx.dim.wide", 64.f / FeedbackLayout::kCoverW, 64 + 2 * kDimPad, 128,
                              [] { return dim_picture(64, 128, kDimPad); });
    auto* fade = add_sprite(app, o, "Fade", dim, centre, FeedbackOrder::kFade, {0, 0, 0, 0});
    fade->set_enabled(false);
    em->sRend_Fade = fade;

    const auto& light_pic = art.get("fx.light", 256.f / FeedbackLayout::kLightSize, 256, 256,
                                    [] { return engine::procedural::radial_glow(256, {}, 1.8f); });
    auto* light = add_sprite(app, o, "Light", light_pic, centre, FeedbackOrder::kLight, {1, 1, 1, 0});
    light->material = engine::make_material({1, 1, 1, 1}, engine::Blend::Add);
    light->set_enabled(false);
    em->sRend_Light = light;

    engine::Object* fx = app.create_object("TapEffect", o);
    em->tr_effect = fx;
    const auto& ring_pic = art.get("fx.ring", 256.f / FeedbackLayout::kRingSize, 256, 256,
                                   [] { return engine::procedural::ring(256, 14.f); });
    auto* ring = add_sprite(app, fx, "Ring", ring_pic, {}, FeedbackOrder::kRing, night.tap_ring.with_alpha(0));
    em->sp_tap = ring;
    auto* sparks = kit::add_at<engine::ParticleEmitter>(app, fx, "Sparks", {});
    sparks->play_on_start = false;
    sparks->duration = 0.5f;
    sparks->bursts = {{0.f, 10}};
    sparks->max_particles = 60;
    kit::spray(*sparks, {{0.3f, 0.5f}, {1.6f, 3.2f}, {0.07f, 0.14f}, 0.3f, 0.f});
    sparks->start_color = night.tap_spark;
    sparks->over_life_end = {1, 1, 1, 0};
    sparks->shape = engine::ParticleEmitter::Shape::Circle;
    sparks->radius = 0.15f;
    sparks->emit_from_edge = true;
    sparks->sorting_order = FeedbackOrder::kSparks;
    em->psys_tap = sparks;

    for (int i = 0; i < FeedbackLayout::kScoreTexts; ++i) {
        auto* text = kit::add_world_text(app, o, "ScoreText_" + std::to_string(i), "", centre,
                                         FeedbackLayout::kScoreTextSize, FeedbackOrder::kScoreText, {0, 0, 0, 0});
        auto* outline = text->object().add_component<Text_Outline>();
        outline->source = text;
        outline->color = night.score_outline;
        outline->width = FeedbackLayout::kOutlineWidth;
        outline->sorting_order = FeedbackOrder::kScoreOutline;
        text->offset = {0, FeedbackLayout::kScoreTextLift};
        em->arr_text.emplace_back(text);
    }
    em->stack_ScoreTexts = true;
    em->score_text_lead = FeedbackLayout::kScoreTextLead;
    em->color_DayScore = {{night.score_plus, day.score_plus}, {night.score_plus_perfect, day.score_plus_perfect}};
    em->clip_newBest = sounds::kNewBest;
}

// The callout of perfect baskets and combo steps: above the baskets' band (over the faint
// score's top), else just over the score line, else the top band's sides.
struct Callout_Layout {
    static constexpr float kSize = 0.62f;
    static constexpr float kOutline = 0.045f;
    static constexpr float kTopY = 11.55f;
    static constexpr float kLowY = 6.95f;
    static constexpr float kSideX = 1.6f;
};

void build_callout(MainScene& s, engine::Object& root) {
    using L = Callout_Layout;
    engine::App& app = s.app;
    const palette::Look& night = palette::dark();
    const palette::Look& day = palette::light();
    engine::Object* o = app.create_object("_CALLOUT_", &root);
    auto* c = o->add_component<Callout>();
    // Known at once: the field's link step hands it the play's rectangles.
    Callout::instance = engine::Ref<Callout>(c);
    auto* text = kit::add_world_text(app, o, "txt_callout", "", {0, L::kTopY, 0}, L::kSize, FeedbackOrder::kScoreText,
                                     {0, 0, 0, 0});
    auto* rim = text->object().add_component<Text_Outline>();
    rim->source = text;
    rim->color = night.score_outline;
    rim->width = L::kOutline;
    rim->sorting_order = FeedbackOrder::kScoreOutline;
    c->txt_callout = text;
    c->spots = {{0, L::kTopY}, {0, L::kLowY}, {-L::kSideX, L::kTopY}, {L::kSideX, L::kTopY}};
    c->color_PerfectDark = night.score_plus_perfect;
    c->color_PerfectLight = day.score_plus_perfect;
    c->color_ComboDark = night.accent;
    c->color_ComboLight = day.accent;
    c->color_RimDark = night.score_outline;
    c->color_RimLight = day.score_outline;
}

// A picture of the field, given its day-court twin.
void theme_picture(engine::SpriteRenderer& r, const engine::Sprite& day) {
    engine::Object& o = r.object();
    if (o.get_component<Theme_Helper_SPRITE>()) return;
    auto* h = o.add_component<Theme_Helper_SPRITE>();
    h->sp_Dark = r.sprite;
    h->sp_Light = day;
}

void theme_field(MainScene& s) {
    engine::App& app = s.app;
    art::Art_Cache& art = art::cache(app);
    const art::FieldColors day = art::field_colors(palette::light());
    // The same sizes as the night court's pictures, so the two swap without a jump.
    auto twin = [&](engine::SpriteRenderer* r, const std::string& key, auto painter) {
        RIMSHOT_ASSERT(r, "the field's pictures (backdrop, floor and both walls) must have been built");
        if (!r) return;
        const engine::Sprite& night = r->sprite;
        const int w = night.rect.w > 0 ? int(night.rect.w) : 64;
        const int h = night.rect.h > 0 ? int(night.rect.h) : 64;
        const auto& pic = art.get(
            key, night.pixels_per_unit, w, h, [=] { return painter(w, h); }, night.pivot);
        theme_picture(*r, pic);
    };
    twin(s.backdrop, "field.backdrop.day", [day](int w, int h) { return art::backdrop(w, h, day); });
    twin(s.floor, "field.floor.day", [day](int w, int h) { return art::floor_block(w, h, 3.f, day); });
    twin(s.wall_left_picture, "field.wall.left.day",
         [day](int w, int h) { return art::wall_strip(w, h, 2.f, true, day); });
    twin(s.wall_right_picture, "field.wall.right.day",
         [day](int w, int h) { return art::wall_strip(w, h, 2.f, false, day); });
    for (engine::SpriteRenderer* outside : {s.outside_left_picture, s.outside_right_picture})
        twin(outside, "field.wall.outside.day", [day](int w, int h) { return art::wall_outside(w, h, day); });
}

// The endless mode's faint score number (a level scene has none).
void theme_score_text(MainScene& s) {
    if (!s.score_text) return;
    engine::Object& o = s.score_text->object();
    if (o.get_component<Theme_Helper_TMESH>()) return;
    auto* h = o.add_component<Theme_Helper_TMESH>();
    h->change_Color = true;
    h->color_Dark = palette::dark().score_faint;
    h->color_Light = palette::light().score_faint;
}

// The press effect's and the plus-scores' rim colours belong to the look: they are re-dressed
// whenever the look changes, before the next press or score takes them.
void follow_look_with_press_effect(Theme_Controller& tc, Effect_Manager& em) {
    engine::Ref<Effect_Manager> ref(&em);
    tc.OnThemeChange.add(
        [ref](Theme t) {
            Effect_Manager* m = ref.get();
            if (!m || (t != Theme::Dark && t != Theme::Light)) return;
            const palette::Look& l = palette::of(t);
            m->tap_init_color = l.tap_ring;
            if (engine::ParticleEmitter* p = m->psys_tap.get()) p->start_color = l.tap_spark;
            std::vector<engine::Ref<engine::WorldText>> texts = m->arr_text;
            texts.push_back(m->txt_newBest);
            for (const auto& text : texts)
                if (const engine::WorldText* w = text.get())
                    if (auto* rim = w->object().get_component<Text_Outline>()) rim->color = l.score_outline;
        },
        &em);
}

}  // namespace

void build_effects_scene(MainScene& s) {
    // A later load of the main scene keeps the first look keeper, sounds and effects; its
    // link step dresses the running effects.
    if (Effect_Manager::instance || AudioManager::instance || Theme_Controller::instance) {
        s.effects = Effect_Manager::instance.get();
        return;
    }
    engine::App& app = s.app;
    engine::Object* root = app.create_object("_FEEDBACK_");
    app.keep_alive(root);

    engine::Object* theme = app.create_object("_THEME_", root);
    s.made_theme = theme->add_component<Theme_Controller>();

    build_audio(s, *root);
    build_effects(s, *root);
    app.create_object("_VIBRO_", root)->add_component<Vibro_Feedback>();
    build_callout(s, *root);
}

void link_effects_scene(MainScene& s) {
    // Every load of the main scene brings its own "NEW BEST" flash.
    Effect_Manager* em = Effect_Manager::instance.get();
    if (!em) em = s.effects;
    if (em) {
        em->txt_newBest = s.new_best_flash;
        em->sRend_NewBestRibbon = s.new_best_ribbon;
        em->sRend_NewBestGlow = s.new_best_glow;
        em->sRend_NewBestRays = s.new_best_rays;
        em->newBest_spots = s.new_best_spots;
        em->color_RibbonDark = palette::dark().accent;
        em->color_RibbonLight = palette::light().accent;
        // The callout keeps clear of the plus-scores and the "NEW BEST" as they keep clear of it.
        if (Callout* c = Callout::instance.get()) {
            engine::Ref<Effect_Manager> ref(em);
            c->text_rects = [ref] {
                const Effect_Manager* m = ref.get();
                return m ? m->Reserved_Rects() : std::vector<engine::Rect>{};
            };
        }
    }
    theme_field(s);
    theme_score_text(s);
    // Only the build that made the effects dresses them; a later load finds them dressed.
    if (s.made_theme) {
        RIMSHOT_ASSERT(s.effects, "the build that made the look keeper made the effects");
        if (s.effects) follow_look_with_press_effect(*s.made_theme, *s.effects);
    }
}

}  // namespace rimshot::scenes
