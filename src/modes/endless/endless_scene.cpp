#include "modes/endless/endless_scene.h"

// The endless mode of the main scene: the endless controller, the score line with its marks,
// the faint score number, the spawn areas, and the templates of the left and right baskets,
// the ball-multiplier token and the ice block. The side walls of the field get their wall
// component here.
//
// Layout (world units; the field's numbers are in scenes/field_layout.h). A basket's root stands at x = ±2.35 on the
// rim line; its hoop opens towards the middle of the field, its backboard and the strut to
// the wall close the gap behind it, so a ball can neither pass nor wedge there.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>

#include "game/RectGizmo.h"
#include "game/sSettings.h"
#include "modes/endless/Game_Controller.h"
#include "game/playfield/Score_Trigger.h"
#include "game/feedback/Text_Outline.h"
#include "engine/core/check.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/procedural.h"
#include "engine/core/physics.h"
#include "engine/core/rigidbody.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_graphic.h"
#include "game/playfield/Ball_Multiplier.h"
#include "game/playfield/Basket.h"
#include "game/playfield/Basket_Wall.h"
#include "game/playfield/Collider_Assistant.h"
#include "game/playfield/Ice.h"
#include "game/playfield/Wall.h"
#include "game/Skin_Controller.h"
#include "game/art/field_art.h"
#include "game/field_layout.h"
#include "game/scene_context.h"
#include "game/art/palette.h"
#include "game/art/playfield_art.h"
#include "game/art/scene_kit.h"
#include "game/playfield/skin_looks.h"
#include "game/themes/Theme_Controller.h"
#include "game/playfield/Slow_Motion.h"

namespace rimshot::scenes {

namespace {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

/// Template names of the play field's spawned objects.
constexpr const char* kBasketLeftTemplate = "Basket_Left";
constexpr const char* kBasketRightTemplate = "Basket_Right";
constexpr const char* kMultiplierTemplate = "Ball_Multiplier";
constexpr const char* kIceTemplate = "Ice";

struct Field {
    static constexpr float kLineTriggerHeight = 0.2f;
    static constexpr float kLineThickness = 0.06f;
    static constexpr float kWrongLineThickness = 0.1f;
    static constexpr float kWrongZoneAboveHeight = 1.6f;
    // The tap area's label hangs under the line, clear of the slowed look's edge line at
    // its highest (the zone's first stage, just under the score line).
    static constexpr float kTapLabelClearance = 0.3f;
    static constexpr float kTapLabelY = Slow_Motion::kModes[0].topY - field::kScoreLineY - kTapLabelClearance;
    // ...and towards the left wall: the first ball of a run falls down the middle and waits in
    // the slowed band right there, with the hand beside it on its right.
    static constexpr float kTapLabelX = -1.85f;
    static constexpr float kTapWrongY = 0.45f;  // above the line
    static constexpr float kLabelSize = 0.26f;
    // The faint score stands in the low field, between the floor and the score line: out of
    // the baskets' band, where it would sit behind a basket, and clear of the callouts and
    // the "NEW BEST" above.
    static constexpr Vec3 kScoreTextPos{0, 3.75f, 0};
    static constexpr float kScoreTextSize = 1.4f;
    static constexpr float kScoreTextMargin = 0.45f;  // clear of each wall
    // The flash of a new best on its ribbon: over the baskets' band first, else just over
    // the score line, else the middle of the band (where it waits out of sight while a
    // basket is there).
    static constexpr Vec3 kNewBestPos{0, 11.85f, 0};
    static constexpr Vec2 kNewBestSpots[] = {{0, 11.85f}, {0, 6.95f}, {0, 9.f}};
    static constexpr float kNewBestSize = 0.58f;
    static constexpr float kNewBestOutline = 0.025f;
    static constexpr Vec2 kRibbonSize{3.9f, 0.8f};
    static constexpr float kGlowSize = 2.2f;  // across at scale 1; it spreads to about 3×
    static constexpr float kRaysSize = 2.6f;
};

// The right basket's geometry, relative to its root on the rim line; the left one mirrors it.
struct Hoop {
    static constexpr float kRimFront = -1.25f;  // the rim end towards the middle (coll_a)
    static constexpr float kRimBack = 0.f;      // the rim end at the backboard (coll_b)
    static constexpr float kRimRadius = 0.07f;
    static constexpr float kCentre = (kRimFront + kRimBack) / 2;
    static constexpr float kWidth = kRimBack - kRimFront;
    static constexpr Vec2 kZoneSize{1.0f, 0.5f};
    static constexpr float kZoneY = -0.25f;
    static constexpr Vec2 kBoardPos{0.10f, 0.45f};
    static constexpr Vec2 kBoardSize{0.10f, 1.30f};
    static constexpr float kWallX = 0.60f;  // the field's wall, seen from the root
    static constexpr float kStrutRise = 0.35f;
    static constexpr float kStrutThickness = 0.08f;
    static constexpr float kNetDepth = 0.85f;
    static constexpr float kNetBottom = 0.58f;  // of the top width
    static constexpr float kGlowUpHeight = 1.8f;
};

struct Order {
    static constexpr int kScoreText = -60;
    // The new best's burst spreads behind the play; its ribbon and words over it.
    static constexpr int kNewBestGlow = -56;
    static constexpr int kNewBestRays = -55;
    static constexpr int kNewBestRibbon = 45;
    static constexpr int kNewBestOutline = 46;
    static constexpr int kNewBest = 47;
    static constexpr int kZone = -4;
    static constexpr int kBasketBack = -3;
    static constexpr int kLine = 2;
    static constexpr int kLabel = 3;
    static constexpr int kIce = 8;
    static constexpr int kToken = 12;
    static constexpr int kNet = 40;
    static constexpr int kRim = 41;
    static constexpr int kBurst = 45;
};

constexpr float kArtPpu = 128.f;  // texels per world unit of the field's pieces
constexpr Color kWarning = Color::hex(0xff4060);
/// How far under the view's top edge a ball brought in by a multiplier tops out.
constexpr float kNewBallHeadroom = 0.4f;

using kit::add_sprite;
using kit::fit;
using kit::theme_sprite;
using kit::theme_text;

// ---------------------------------------------------------------- pictures

const engine::Sprite& bar_sprite(engine::App& app) {
    return art::cache(app).get("playfield.bar", kArtPpu, 512, 16, [] { return art::soft_bar(512, 16, 0.04f); });
}

const engine::Sprite& fade_down_sprite(engine::App& app) {
    return art::cache(app).get("playfield.fade.down", kArtPpu, 32, 128,
                               [] { return art::fade_panel(32, 128, 1.f, 0.f, 0.f); });
}

const engine::Sprite& fade_up_sprite(engine::App& app) {
    return art::cache(app).get("playfield.fade.up", kArtPpu, 32, 128,
                               [] { return art::fade_panel(32, 128, 0.f, 1.f, 0.f); });
}

// ---------------------------------------------------------------- the score line

engine::Object* build_score_line(MainScene& s, Theme look) {
    engine::App& app = s.app;
    const palette::Look& dark = palette::dark();
    const palette::Look& light = palette::light();
    engine::Object* root = app.create_object("score_line");
    root->set_position({0, field::kScoreLineY, 0});
    auto* trigger = root->add_component<engine::BoxCollider>();
    trigger->set_size({field::kWidth, Field::kLineTriggerHeight});
    trigger->set_trigger(true);

    const float width = field::kWidth;
    auto* zone = add_sprite(app, root, "zone_grad", fade_down_sprite(app), {0, -field::kPlayBandHeight / 2, 0},
                            Order::kZone, kWarning.with_alpha(0));
    fit(*zone, {width, field::kPlayBandHeight});
    auto* zone_wrong = add_sprite(app, root, "zone_grad_wrong", fade_up_sprite(app),
                                  {0, Field::kWrongZoneAboveHeight / 2, 0}, Order::kZone, kWarning.with_alpha(0));
    fit(*zone_wrong, {width, Field::kWrongZoneAboveHeight});
    auto* wrong_line = add_sprite(app, root, "line_wrong", bar_sprite(app), {}, Order::kLine, kWarning.with_alpha(0));
    fit(*wrong_line, {width, Field::kWrongLineThickness});
    auto* line = add_sprite(app, root, "line", bar_sprite(app), {}, Order::kLine + 1, Color{1, 1, 1, 0});
    fit(*line, {width, Field::kLineThickness});

    auto* label = kit::add_world_text(app, root, "tap_area", "TAP AREA", {Field::kTapLabelX, Field::kTapLabelY, 0},
                                      Field::kLabelSize, Order::kLabel, Color{1, 1, 1, 0});
    theme_text(*label, dark.tap_area, light.tap_area, look);
    auto* wrong = kit::add_world_text(app, root, "tap_wrong", "TAP BELOW THE LINE", {0, Field::kTapWrongY, 0},
                                      Field::kLabelSize, Order::kLabel, palette::of(look).tap_wrong.with_alpha(0));
    theme_text(*wrong, dark.tap_wrong, light.tap_wrong, look);

    auto* st = root->add_component<Score_Trigger>();
    st->sRend_Line = line;
    st->tMesh_TapArea = label;
    st->tMesh_TapWrong = wrong;
    st->sRend_LineWrong = wrong_line;
    st->sRend_zoneGrad = zone;
    st->sRend_zoneGrad_wrong = zone_wrong;
    s.score_line = st;
    return root;
}

// ---------------------------------------------------------------- baskets

void build_basket(engine::App& app, engine::Object& root, bool left) {
    engine::PhysicsWorld& world = app.physics();
    const int layer = world.layer("Basket");
    const float m = left ? -1.f : 1.f;  // mirrors x for the left basket
    const Theme look = Theme_Controller::Current_Look();
    const palette::Look& dark = palette::dark();
    const palette::Look& light = palette::light();
    art::Art_Cache& cache = art::cache(app);

    // The first child holds everything visible; Show and Hide scale it.
    engine::Object* visual = app.create_object("visual", &root);

    const float net_top = Hoop::kWidth + 2 * Hoop::kRimRadius;
    const int board_w = int(Hoop::kBoardSize.x * 1.5f * kArtPpu), board_h = int(1.5f * kArtPpu);
    const auto& board_sp = cache.get("basket.board", kArtPpu, board_w, board_h,
                                     [board_w, board_h] { return art::backboard(board_w, board_h, 0.2f * kArtPpu); });
    auto* board = add_sprite(app, visual, "board", board_sp, {m * Hoop::kBoardPos.x, Hoop::kBoardPos.y - 0.05f, 0},
                             Order::kBasketBack);
    theme_sprite(*board, dark.basket_board, light.basket_board, look);

    // The strut from the top of the board up to the wall.
    const float strut_dx = Hoop::kWallX - (Hoop::kBoardPos.x + Hoop::kBoardSize.x / 2);
    const float strut_len = std::hypot(strut_dx, Hoop::kStrutRise);
    const float strut_angle = std::atan2(Hoop::kStrutRise, strut_dx) * engine::kRad2Deg;
    const Vec3 strut_pos{m * (Hoop::kBoardPos.x + Hoop::kBoardSize.x / 2 + strut_dx / 2),
                         Hoop::kBoardPos.y + Hoop::kBoardSize.y / 2 + Hoop::kStrutRise / 2, 0};
    auto* strut = add_sprite(app, visual, "strut", bar_sprite(app), strut_pos, Order::kBasketBack);
    fit(*strut, {strut_len + 0.08f, 0.09f});
    strut->object().set_local_rotation(m * strut_angle);
    theme_sprite(*strut, dark.wall_edge, light.wall_edge, look);

    const auto& glow_sp =
        cache.get("basket.glow", kArtPpu, 64, 64, [] { return art::fade_panel(64, 64, 0.55f, 0.f, 0.3f); });
    auto* grad_down =
        add_sprite(app, visual, "grad_down", glow_sp, {m * Hoop::kCentre, -Hoop::kNetDepth / 2, 0}, Order::kBasketBack);
    fit(*grad_down, {Hoop::kWidth, Hoop::kNetDepth});
    theme_sprite(*grad_down, dark.basket_rim.with_alpha(0.8f), light.basket_rim.with_alpha(0.6f), look);

    const auto& beam_sp = cache.get("basket.beam", kArtPpu, 64, 128,
                                    [] { return art::fade_panel(64, 128, 0.f, 1.f, 0.35f); }, {0.5f, 0.f});
    auto* grad_up = add_sprite(app, visual, "grad_up", beam_sp, {m * Hoop::kCentre, 0.02f, 0}, Order::kBasketBack,
                               dark.basket_rim.with_alpha(0));
    fit(*grad_up, {Hoop::kWidth * 0.95f, Hoop::kGlowUpHeight});

    const int net_w = int(net_top * kArtPpu), net_h = int(Hoop::kNetDepth * kArtPpu);
    const auto& net_sp = cache.get("basket.net", kArtPpu, net_w, net_h,
                                   [net_w, net_h] { return art::basket_net(net_w, net_h, Hoop::kNetBottom, 3.f); });
    auto* net =
        add_sprite(app, visual, "net", net_sp, {m * Hoop::kCentre, -Hoop::kNetDepth / 2 + 0.02f, 0}, Order::kNet);
    theme_sprite(*net, dark.basket_net, light.basket_net, look);

    const int rim_w = int((net_top + 0.06f) * kArtPpu), rim_h = int(0.13f * kArtPpu);
    const auto& rim_sp =
        cache.get("basket.rim", kArtPpu, rim_w, rim_h, [rim_w, rim_h] { return art::basket_rim(rim_w, rim_h); });
    auto* rim = add_sprite(app, visual, "rim", rim_sp, {m * Hoop::kCentre, 0, 0}, Order::kRim);
    theme_sprite(*rim, dark.basket_rim, light.basket_rim, look);

    // Solid parts, beside the visual so they keep their size while it grows and shrinks.
    auto solid = [&](const char* name, Vec3 pos) {
        engine::Object* o = app.create_object(name, &root);
        o->set_local_position(pos);
        o->set_tag("Basket");
        o->set_layer(layer);
        return o;
    };
    engine::Object* rim_a = solid("rim_a", {m * Hoop::kRimFront, 0, 0});
    auto* ca = rim_a->add_component<engine::CircleCollider>();
    ca->set_radius(Hoop::kRimRadius);
    engine::Object* rim_b = solid("rim_b", {m * Hoop::kRimBack, 0, 0});
    auto* cb = rim_b->add_component<engine::CircleCollider>();
    cb->set_radius(Hoop::kRimRadius);

    engine::Object* board_body = solid("board", {m * Hoop::kBoardPos.x, Hoop::kBoardPos.y, 0});
    board_body->add_component<engine::BoxCollider>()->set_size(Hoop::kBoardSize);
    board_body->add_component<Basket_Wall>()->side = left ? BasketSide::Left : BasketSide::Right;
    engine::Object* strut_body = solid("strut", strut_pos);
    strut_body->set_local_rotation(m * strut_angle);
    strut_body->add_component<engine::BoxCollider>()->set_size({strut_len + 0.06f, Hoop::kStrutThickness});

    engine::Object* zone = app.create_object("score_zone", &root);
    zone->set_local_position({m * Hoop::kCentre, Hoop::kZoneY, 0});
    auto* zc = zone->add_component<engine::BoxCollider>();
    zc->set_size(Hoop::kZoneSize);
    zc->set_trigger(true);
    auto* assist = zone->add_component<Collider_Assistant>();

    // The burst of a throw, beside the visual too, so shrinking does not squash it.
    auto* burst = kit::add_at<engine::ParticleEmitter>(app, &root, "pieces", {m * Hoop::kCentre, 0.05f, 0});
    burst->play_on_start = false;
    burst->looping = false;
    burst->duration = 0.8f;
    burst->bursts = {{0.f, 28}};
    kit::spray(*burst, {{0.5f, 1.0f}, {2.f, 5.5f}, {0.07f, 0.16f}, 0.3f, 9.f});
    burst->angle_min = 35, burst->angle_max = 145;
    burst->start_color = (look == Theme::Light ? light : dark).basket_rim;
    burst->over_life_start = Color{1, 1, 1, 1};
    burst->over_life_end = Color::hex(0xffe07a, 0);
    burst->sorting_order = Order::kBurst;

    auto* b = root.add_component<Basket>();
    b->coll_a = ca;
    b->coll_b = cb;
    b->coll_assist = assist;
    b->psys_pieces = burst;
    b->sRend_GradUP = grad_up;
    b->sRend_GradDown = grad_down;
    b->sRend_Net = net;
    b->sRend_Rim = rim;
}

// ---------------------------------------------------------------- boosters

void build_multiplier(engine::App& app, engine::Object& root) {
    const Theme look = Theme_Controller::Current_Look();
    auto* trigger = root.add_component<engine::CircleCollider>();
    trigger->set_radius(0.45f);
    trigger->set_trigger(true);

    const auto& ring_sp =
        art::cache(app).get("token.ring", kArtPpu, 128, 128, [] { return art::token_ring(128, 5.f, 12); });
    auto* ring = add_sprite(app, &root, "ring", ring_sp, {}, Order::kToken);
    fit(*ring, {1.05f, 1.05f});
    theme_sprite(*ring, palette::dark().accent2, palette::light().accent2, look);
    // A slow breathing pulse; it ends with the token.
    const Vec3 base = ring->object().local_scale();
    app.tweens()
        .scale(ring->object(), base * 1.12f, 0.7f)
        .ease(engine::Ease::InOutSine)
        .loops(-1, engine::LoopType::Yoyo);

    // The token shows the ball in play; it takes the current skin's icon again on its first frame.
    const Skin_Controller* skins = Skin_Controller::instance.get();
    auto* icon = add_sprite(app, &root, "visual", skins ? skins->currentSkin.sp_skinUI : engine::Sprite{}, {},
                            Order::kToken + 1);
    icon->object().set_local_scale(Vec3::one() * (0.66f / kSkinIconWorldSize));

    kit::add_world_text(app, &root, "plus", "+1", {0.42f, 0.42f, 0}, 0.3f, Order::kToken + 2, palette::of(look).accent);

    auto* m = root.add_component<Ball_Multiplier>();
    m->visual = icon;
    m->coll = trigger;
}

void build_ice(engine::App& app, engine::Object& root) {
    engine::PhysicsWorld& world = app.physics();
    root.set_tag("Ice");
    root.set_layer(world.layer("Water"));
    constexpr Vec2 kSize{1.5f, 0.34f};
    auto* coll = root.add_component<engine::BoxCollider>();
    coll->set_size(kSize);

    art::Art_Cache& cache = art::cache(app);
    const int w = int(kSize.x * kArtPpu), h = int(kSize.y * kArtPpu);
    const auto& sp_dark = cache.get("ice.dark", kArtPpu, w, h, [w, h] {
        return art::ice_slab(w, h, palette::dark().ice, palette::dark().ice_edge);
    });
    const auto& sp_light = cache.get("ice.light", kArtPpu, w, h, [w, h] {
        return art::ice_slab(w, h, palette::light().ice, palette::light().ice_edge);
    });
    auto* r = add_sprite(app, &root, "ice", sp_dark, {}, Order::kIce, Color{1, 1, 1, 0});
    auto* rb = r->object().add_component<engine::Rigidbody>();
    rb->set_body_type(engine::BodyType::Kinematic);
    engine::Object* pieces = app.create_object("pieces", &root);

    auto* ice = root.add_component<Ice>();
    ice->sRend_ice = r;
    ice->tr_container = pieces;
    ice->_coll2D = coll;
    ice->sp_dark = sp_dark;
    ice->sp_light = sp_light;
}

void register_templates(engine::App& app) {
    app.register_template(kBasketLeftTemplate,
                          [](engine::App& a, engine::Object& root) { build_basket(a, root, true); });
    app.register_template(kBasketRightTemplate,
                          [](engine::App& a, engine::Object& root) { build_basket(a, root, false); });
    app.register_template(kMultiplierTemplate, build_multiplier);
    app.register_template(kIceTemplate, build_ice);
}

// The new best's ribbon: a band with a notch cut into each end (white; tinted by the look).
engine::Bitmap ribbon_picture(int w, int h) {
    const float notch = float(h) * 0.32f;
    return engine::procedural::shape(w, h, Color{1, 1, 1, 1}, [w, h, notch](float x, float y) {
        const float fw = float(w), fh = float(h);
        const float body =
            engine::procedural::sdf::round_box({x, y}, {fw / 2, fh / 2}, {fw / 2 - 1, fh / 2 - 1}, fh * 0.12f);
        // The notches: a triangle into each end, as deep as `notch`.
        const float left = engine::procedural::sdf::polygon({x, y}, {{-1, -1}, {notch, fh / 2}, {-1, fh + 1}});
        const float right =
            engine::procedural::sdf::polygon({x, y}, {{fw + 1, -1}, {fw - notch, fh / 2}, {fw + 1, fh + 1}});
        return std::max(body, -std::min(left, right));
    });
}

// The burst's rays: twelve soft spokes fading out from the middle.
engine::Bitmap rays_picture(int d) {
    engine::Bitmap img(d, d);
    constexpr int kRays = 12;
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            const float dx = (float(x) + 0.5f) / float(d) * 2 - 1, dy = (float(y) + 0.5f) / float(d) * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const float spoke = std::pow(std::fabs(std::cos(std::atan2(dy, dx) * kRays / 2)), 6.f);
            const float fall = r < 0.15f ? r / 0.15f : engine::clamp01((1 - r) / 0.85f);
            const float a = engine::clamp01(spoke * fall * fall);
            img.pixels[size_t(y) * size_t(d) + size_t(x)] = engine::pack_rgba(255, 255, 255, uint8_t(a * 255 + 0.5f));
        }
    return img;
}

// "NEW BEST" on its ribbon over the baskets' band, clear until a run passes the best, with the
// burst behind the play that spreads from it.
engine::WorldText* build_new_best_flash(MainScene& s, Theme look) {
    engine::App& app = s.app;
    const palette::Look& dark = palette::dark();
    const palette::Look& light = palette::light();
    auto* t = kit::add_world_text(app, nullptr, "txt_newBestFlash", "NEW BEST", Field::kNewBestPos, Field::kNewBestSize,
                                  Order::kNewBest, palette::of(look).accent_text.with_alpha(0));
    theme_text(*t, dark.accent_text, light.accent_text, look);
    // A thin rim in the plus-scores' outline keeps the words crisp on the ribbon.
    auto* rim = t->object().add_component<Text_Outline>();
    rim->source = t;
    rim->color = palette::of(look).score_outline;
    rim->width = Field::kNewBestOutline;
    rim->sorting_order = Order::kNewBestOutline;
    art::Art_Cache& cache = art::cache(app);
    const int rw = int(Field::kRibbonSize.x * kArtPpu), rh = int(Field::kRibbonSize.y * kArtPpu);
    const auto& ribbon_sp = cache.get("newbest.ribbon", kArtPpu, rw, rh, [rw, rh] { return ribbon_picture(rw, rh); });
    s.new_best_ribbon = add_sprite(app, &t->object(), "ribbon", ribbon_sp, {}, Order::kNewBestRibbon,
                                   palette::of(look).accent.with_alpha(0));
    const auto& glow_sp = cache.get("newbest.glow", 256.f / Field::kGlowSize, 256, 256,
                                    [] { return engine::procedural::radial_glow(256, {}, 1.6f); });
    s.new_best_glow =
        add_sprite(app, &t->object(), "glow", glow_sp, {}, Order::kNewBestGlow, palette::of(look).accent.with_alpha(0));
    const auto& rays_sp =
        cache.get("newbest.rays", 256.f / Field::kRaysSize, 256, 256, [] { return rays_picture(256); });
    s.new_best_rays =
        add_sprite(app, &t->object(), "rays", rays_sp, {}, Order::kNewBestRays, palette::of(look).accent.with_alpha(0));
    s.new_best_spots.assign(std::begin(Field::kNewBestSpots), std::end(Field::kNewBestSpots));
    return t;
}

RectGizmo* add_area(MainScene& s, const char* name, Vec2 centre, Vec2 size) {
    engine::Object* o = s.app.create_object(name);
    o->set_position({centre.x, centre.y, 0});
    auto* g = o->add_component<RectGizmo>();
    g->width = size.x;
    g->height = size.y;
    return g;
}

}  // namespace

void build_endless_scene(MainScene& s) {
    engine::App& app = s.app;
    register_templates(app);
    const Theme look = Theme_Controller::Current_Look();

    engine::Object* line = build_score_line(s, look);

    // A level scene has the score line, the baskets' templates and their area; the faint score
    // and the boosters' area belong to the endless mode alone.
    engine::WorldText* score_text = nullptr;
    if (!s.level) {
        score_text = kit::add_world_text(app, nullptr, "tmesh_score", "0", Field::kScoreTextPos, Field::kScoreTextSize,
                                         Order::kScoreText, Color{1, 1, 1, 0}, false);
        theme_text(*score_text, palette::dark().score_faint, palette::light().score_faint, look);
        // Three digits and more shrink to stay between the walls.
        score_text->max_width = field::kWidth - 2 * Field::kScoreTextMargin;
        score_text->steady = true;  // changes only with the score: kept in the field's picture
        s.score_text = score_text;
    }
    if (!s.level) s.new_best_flash = build_new_best_flash(s, look);

    const float basket_h = field::kBasketHigh - field::kBasketLow;
    RectGizmo* game_area =
        add_area(s, "rect_GameArea", {0, field::kBasketLow + basket_h / 2}, {field::kWidth, basket_h});
    s.game_area = game_area;
    RectGizmo* boost_area = s.level ? nullptr : add_area(s, "rect_BoostArea", field::kBoostCentre, field::kBoostSize);

    engine::Object* o = app.create_object("Game_Controller");
    RIMSHOT_ASSERT(s.add_controller, "the scene's configuration names its controller");
    if (s.add_controller) s.add_controller(*o);
    s.controller = o->get_component<_Game_Controller_>();
    RIMSHOT_ASSERT(s.controller, "the scene's configuration adds a game-mode controller");
    auto* gc = dynamic_cast<Game_Controller*>(s.controller);
    if (!gc || s.level) return;
    gc->rect_GameArea = game_area;
    gc->rect_BoostArea = boost_area;
    gc->tmesh_score = score_text;
    gc->score_line = line->get_component<Score_Trigger>();
    gc->pref_BasketLeft = kBasketLeftTemplate;
    gc->pref_BasketRight = kBasketRightTemplate;
    gc->pref_Multiplier = kMultiplierTemplate;
    gc->color_Perfect = palette::kPerfectYellow;
    gc->color_ScoreDark = palette::dark().score_faint.with_alpha(palette::dark().score_faint_alpha);
    gc->color_ScoreLight = palette::light().score_faint.with_alpha(palette::light().score_faint_alpha);
    gc->pref_Ice = kIceTemplate;
    gc->peak_newBall = field::kViewTop - field::kBallRadius - kNewBallHeadroom;
    // A ball a multiplier brings before the first point plays like the waiting ball.
    gc->feel = Game_Controller::kFirstFeel;
}

void link_endless_scene(MainScene& s) {
    RIMSHOT_ASSERT(s.wall_left && s.wall_right, "the field's side walls must have been built");
    for (engine::Object* wall : {s.wall_left, s.wall_right})
        if (wall) wall->add_component<Wall>();

    // The rest is the endless controller's (a level scene plays with its own).
    auto* gc = dynamic_cast<Game_Controller*>(s.controller);
    if (!gc) return;
    RIMSHOT_ASSERT(s.container, "the field's container must have been built");
    RIMSHOT_ASSERT(s.in_game_group && s.best_score, "the endless mode's in-game overlay must have been built");
    RIMSHOT_ASSERT(s.slow_motion, "the main scene's slow-motion zone must have been built");
    gc->transContainer = s.container;
    gc->cgroup_inGame = s.in_game_group;
    gc->txt_scoreBest = s.best_score;
    gc->slow_motion = s.slow_motion;
    // The new-best mark comes with the screens: nullptr on a later load.
    gc->go_NewBest = s.new_best_mark;
}

}  // namespace rimshot::scenes
