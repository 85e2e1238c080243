#include "features/tutorial/tutorial_scene.h"

// The tutorial of the main scene: the slow-motion zone and the tap tutorial.
//
// Layout (world units, y up; the field's numbers are in scenes/field_layout.h): the zone object stands on the ground line at y = 0, so its stages'
// boxes reach from below the floor up to just under the score line, and the heights a ball
// must fall from (6, 4.8, 4) are heights in the field. The tutorial area covers the field
// from the floor to the same height as the widest zone, so the hand appears when a ball falls
// into the slowed band. The instruction text lies on the floor block, under the play.
#include <string>

#include "game/playfield/Input_Controller.h"
#include "game/sSettings.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/core/physics.h"
#include "engine/gfx/sprite.h"
#include "engine/store/store.h"
#include "engine/gfx/text.h"
#include "game/art/field_art.h"
#include "game/field_layout.h"
#include "game/scene_context.h"
#include "game/art/palette.h"
#include "game/art/playfield_art.h"
#include "game/art/scene_kit.h"
#include "features/tutorial/tutorial_art.h"
#include "game/themes/Theme_Helper_SPRITE.h"
#include "game/playfield/Slow_Motion.h"
#include "features/tutorial/Hint_Controller.h"
#include "features/tutorial/Tutor_Controller.h"
#include "game/art/ui_art.h"

namespace rimshot::scenes {

namespace {

struct TutorLayout {
    static constexpr float kZoneY = 0.f;
    static constexpr float kAreaBottom = field::kFloorTop;
    static constexpr float kAreaTop = 6.0f;  // the widest zone's entry height
    static constexpr float kAreaWidth = field::kWidth;
    // The instruction's card hangs just under the top edge of a 9:16 view, clear of the play
    // (taller screens see a little more above it).
    static constexpr float kTextSize = 0.3f;
    static constexpr engine::Vec2 kTextCard{5.3f, 1.05f};
    static constexpr float kTextCardMargin = 0.2f;
    static constexpr float kTextY = field::kViewTop - kTextCardMargin - kTextCard.y / 2;
    // The first-time hints' card: one line, as wide as the instruction's.
    static constexpr engine::Vec2 kHintCard{5.3f, 0.62f};
    static constexpr float kHintSize = 0.27f;
    static constexpr float kHintLowY = 3.4f;
    static constexpr float kCardTextMargin = 0.3f;  // the text's gap to the card's sides
    // The zone's motes: rows and columns of small emitters across the lower field.
    static constexpr float kMoteRows[2] = {2.3f, 3.9f};
    static constexpr float kMoteColumns[4] = {-2.2f, -0.75f, 0.75f, 2.2f};
    // The slowed look: a shade over more than the tallest view, and a line across the field
    // at the zone's entry height.
    static constexpr float kVignetteW = 8.f, kVignetteH = 16.f;
    static constexpr float kEdgeThickness = 0.08f;
};

struct TutorOrder {
    static constexpr int kMotes = 2;  // over the floor and walls, under the balls' shadows
    static constexpr int kEdge = 2;
    static constexpr int kVignette = 30;  // over the balls, under the hand
    static constexpr int kTextCard = 33;  // over the slowed look, under the hand
    static constexpr int kText = 34;
    static constexpr int kHand = 36;  // over the balls
    static constexpr int kRipple = 37;
};

/// Physics layer of the zone and the tutorial area: they hear balls only.
constexpr const char* kTutorLayer = "Tutorial";

const char* const kInstruction = "TAP JUST BELOW THE BALL\nTO KEEP IT IN THE AIR";

// The zone's motes look the same in both looks after the material's half-grey tint (its
// neutral value), so their colours are kept twice as bright as they show.
constexpr engine::Color doubled(engine::Color c) { return {2 * c.r, 2 * c.g, 2 * c.b, c.a}; }

/// The look stored now, for what is drawn before the theme controller has loaded.
Theme stored_look(engine::App& app) {
    const int v = app.has_store() ? app.store().get_int(keys::kTheme) : 0;
    return v == static_cast<int>(Theme::Light) ? Theme::Light : Theme::Dark;
}

int tutor_layer(engine::App& app) {
    engine::PhysicsWorld& world = app.physics();
    const int layer = world.layer(kTutorLayer);
    const int player = world.layer(Input_Controller::kBallLayer);
    for (int other = 0; other < engine::PhysicsWorld::kMaxLayers; ++other)
        world.set_layers_collide(layer, other, other == player);
    return layer;
}

void configure_mote_emitter(engine::ParticleEmitter& e, const engine::Sprite& mote, const engine::MaterialRef& mat) {
    e.play_on_start = false;  // the zone starts them when it switches on
    e.looping = true;
    e.duration = 1;
    e.rate = 2.4f;
    e.max_particles = 32;
    kit::spray(e, {{2.5f, 4.5f}, {0.05f, 0.22f}, {0.12f, 0.3f}, 0.4f, -0.12f});  // they drift up slowly
    e.shape = engine::ParticleEmitter::Shape::Circle;
    e.radius = 0.6f;
    e.over_life_start = {1, 1, 1, 1};
    e.over_life_end = {1, 1, 1, 0};
    e.space = engine::ParticleEmitter::Space::World;
    e.sprite = mote;
    e.material = mat;
    e.sorting_order = TutorOrder::kMotes;
}

void build_zone(MainScene& s, int layer) {
    engine::App& app = s.app;
    art::Art_Cache& art = art::cache(app);

    engine::Object* zone = app.create_object("slow_motion");
    zone->set_layer(layer);
    zone->set_local_position({0, TutorLayout::kZoneY, 0});
    auto* box = zone->add_component<engine::BoxCollider>();
    box->set_trigger(true);
    const Slow_Motion::Tutor_Mode& first = Slow_Motion::kModes[0];
    box->set_offset(first.offset);
    box->set_size(first.size);
    box->set_enabled(false);

    auto* sm = zone->add_component<Slow_Motion>();
    sm->coll_zone = box;
    sm->_topY = first.topY;
    sm->mat_Psys = engine::make_material(Slow_Motion::kTintIdle, engine::Blend::Alpha);
    sm->psys_color_dark = doubled(palette::dark().zone_mote);
    sm->psys_color_light = doubled(palette::light().zone_mote);

    const engine::Sprite& mote =
        art.get("tutorial.zone.mote", float(art::MotePicture::kDiameter) / 0.2f, art::MotePicture::kDiameter,
                art::MotePicture::kDiameter, [] { return art::zone_mote(); });
    engine::Object* motes = app.create_object("psys", zone);
    auto* root = motes->add_component<engine::ParticleEmitter>();
    configure_mote_emitter(*root, mote, sm->mat_Psys);
    root->rate = 0;  // the root only leads its children
    int n = 0;
    for (float y : TutorLayout::kMoteRows)
        for (float x : TutorLayout::kMoteColumns) {
            engine::Object* o = app.create_object("motes_" + std::to_string(n++), motes);
            o->set_local_position({x, y - TutorLayout::kZoneY, 0});
            configure_mote_emitter(*o->add_component<engine::ParticleEmitter>(), mote, sm->mat_Psys);
        }
    sm->psys = root;

    // The slowed look, in world places (the zone object stands at the field's foot).
    // Padded out to the sides of the widest screen, as dark there as at its own sides.
    constexpr int kPad = int((field::kOuterReach - TutorLayout::kVignetteW / 2) * (64.f / TutorLayout::kVignetteW));
    const engine::Sprite& shade = art.get("tutorial.zone.vignette.wide", 64.f / TutorLayout::kVignetteW, 64 + 2 * kPad,
                                          128, [] { return art::slow_vignette(64, 128, kPad); });
    auto* vignette = kit::add_sprite(app, zone, "vignette", shade, field::kCentre, TutorOrder::kVignette);
    vignette->set_enabled(false);
    sm->sRend_Vignette = vignette;
    sm->vignette_color_dark = palette::dark().zone_shade;
    sm->vignette_color_light = palette::light().zone_shade;
    const engine::Sprite& bar =
        art.get("tutorial.zone.edge", 128.f, 512, 16, [] { return art::soft_bar(512, 16, 0.04f); });
    auto* edge = kit::add_sprite(app, zone, "edge", bar, {0, first.topY, 0}, TutorOrder::kEdge);
    kit::fit(*edge, {field::kWidth, TutorLayout::kEdgeThickness});
    edge->set_enabled(false);
    sm->sRend_Edge = edge;
    sm->edge_color_dark = palette::dark().zone_mote.with_alpha(0.7f);
    sm->edge_color_light = palette::light().zone_mote.with_alpha(0.85f);
    s.slow_motion = sm;
}

/// A card behind a text: the look's panel colour, opaque, with its rim, `size` world units.
engine::SpriteRenderer* add_card(engine::App& app, engine::Object* parent, engine::Vec2 size, int order, Theme look) {
    constexpr float kPpu = 128.f;
    const int w = int(size.x * kPpu), h = int(size.y * kPpu);
    const std::string key = "tutorial.card." + std::to_string(w) + "x" + std::to_string(h);
    const engine::Sprite& fill = art::cache(app).get(key, kPpu, w, h, [w, h] {
        ui_art::Ink ink(w, h);
        ink.rounded_rect(1, 1, float(w - 1), float(h - 1), float(h) * 0.3f);
        return ink.to_bitmap({1, 1, 1, 1});
    });
    const engine::Sprite& rim = art::cache(app).get(key + ".rim", kPpu, w, h, [w, h] {
        ui_art::Ink ink(w, h);
        ink.rounded_rect_outline(1, 1, float(w - 1), float(h - 1), float(h) * 0.3f, 5.f);
        return ink.to_bitmap({1, 1, 1, 1});
    });
    auto* card = kit::add_sprite(app, parent, "card", fill, {}, order);
    kit::theme_sprite(*card, palette::dark().panel, palette::light().panel, look);
    auto* edge = kit::add_sprite(app, &card->object(), "rim", rim, {}, order);
    kit::theme_sprite(*edge, palette::dark().panel_edge, palette::light().panel_edge, look);
    return card;
}

void build_tutor(MainScene& s, int layer) {
    engine::App& app = s.app;
    art::Art_Cache& art = art::cache(app);
    const Theme look = stored_look(app);

    engine::Object* tutor = app.create_object("_TUTORIAL_");
    tutor->set_layer(layer);
    const float area_h = TutorLayout::kAreaTop - TutorLayout::kAreaBottom;
    tutor->set_local_position({0, TutorLayout::kAreaBottom + area_h / 2, 0});
    auto* area = tutor->add_component<engine::BoxCollider>();
    area->set_trigger(true);
    area->set_size({TutorLayout::kAreaWidth, area_h});
    area->set_enabled(false);
    auto* tc = tutor->add_component<Tutor_Controller>();
    tc->coll_zone = area;

    // The visuals are placed in world coordinates, so their root sits at the origin.
    engine::Object* content = app.create_object("content", tutor);
    content->set_position({0, 0, 0});
    tc->content = content;

    const float hand_ppu = art::HandPicture::kPixelsPerUnit;
    // The hand shows on a first run only, and in one look at a time.
    const int hand_w = art::HandPicture::kWidth, hand_h = art::HandPicture::kHeight;
    const engine::Sprite& hand_dark = art.get_in_background("tutorial.hand.dark", hand_ppu, hand_w, hand_h, [] {
        return art::hand_pointer(art::hand_colors(Theme::Dark));
    });
    const engine::Sprite& hand_light = art.get_in_background("tutorial.hand.light", hand_ppu, hand_w, hand_h, [] {
        return art::hand_pointer(art::hand_colors(Theme::Light));
    });
    auto* hand_r =
        kit::add_sprite(app, content, "hand", look == Theme::Light ? hand_light : hand_dark, {}, TutorOrder::kHand);
    engine::Object* hand = &hand_r->object();
    auto* hand_look = hand->add_component<Theme_Helper_SPRITE>();
    hand_look->sp_Dark = hand_dark;
    hand_look->sp_Light = hand_light;
    tc->tr_hand = hand;
    // The hand keeps inside the walls at the height of its pulse.
    const float reach = float(hand_w) / hand_ppu / 2 * Tutor_Controller::kHandPulseScale;
    tc->hand_minX = -field::kWallInner + reach;
    tc->hand_maxX = field::kWallInner - reach;

    engine::Object* tip = app.create_object("hand_point", hand);
    const engine::Vec2 t = art::HandPicture::tip_local();
    tip->set_local_position({t.x, t.y, 0});
    tc->hand_point = tip;

    const engine::Sprite& ripple_sprite =
        art.get("tutorial.ripple", art::RipplePicture::kPixelsPerUnit, art::RipplePicture::kDiameter,
                art::RipplePicture::kDiameter, [] { return art::ripple_disc(); });
    tc->sRend_Circle = kit::add_sprite(app, content, "ripple", ripple_sprite, {}, TutorOrder::kRipple,
                                       {1, 1, 1, Tutor_Controller::kRippleAlpha});

    auto* words = kit::add_world_text(app, content, "tMesh", kInstruction, {0, TutorLayout::kTextY, 0},
                                      TutorLayout::kTextSize, TutorOrder::kText);
    kit::theme_text(*words, palette::dark().text, palette::light().text, look);
    words->max_width = TutorLayout::kTextCard.x - 2 * TutorLayout::kCardTextMargin;
    add_card(app, &words->object(), TutorLayout::kTextCard, TutorOrder::kTextCard, look);
    tc->tMesh = words;
    tc->text_card_height = TutorLayout::kTextCard.y;
}

void build_hints(MainScene& s) {
    engine::App& app = s.app;
    const Theme look = stored_look(app);
    engine::Object* root = app.create_object("_HINTS_");
    auto* hc = root->add_component<Hint_Controller>();
    engine::Object* card = app.create_object("hint_card", root);
    card->set_position({0, TutorLayout::kHintLowY, 0});
    hc->card = card;
    hc->card_size = TutorLayout::kHintCard;
    hc->low_y = TutorLayout::kHintLowY;
    hc->top_margin = TutorLayout::kTextCardMargin;
    hc->sRend_Card = add_card(app, card, TutorLayout::kHintCard, TutorOrder::kTextCard, look);
    auto* words = kit::add_world_text(app, card, "tMesh_Hint", "", {}, TutorLayout::kHintSize, TutorOrder::kText);
    kit::theme_text(*words, palette::dark().text, palette::light().text, look);
    words->max_width = TutorLayout::kHintCard.x - 2 * TutorLayout::kCardTextMargin;
    hc->tMesh_Hint = words;
}

}  // namespace

void build_hints_scene(MainScene& s) { build_hints(s); }

void build_tutorial_scene(MainScene& s) {
    const int layer = tutor_layer(s.app);
    build_zone(s, layer);
    build_tutor(s, layer);
}

// The zone and the tutorial need nothing from later parts: the endless controller reaches the
// zone through its `slow_motion` field (handed over above) and the tutorial through its instance.
void link_tutorial_scene(MainScene&) {}

}  // namespace rimshot::scenes
