// The rewards' share of the main scene: the rewards hub (kept for the whole application) and
// its three popups on the screen flow's popup layer, the offer to continue a run, the rating
// prompt and the game's own privacy notice, with their artwork in both looks.
//
// Reference layout: 1080 × 1920 units, y up, positions from the card's centre.
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/procedural.h"
#include "engine/ui/ui.h"
#include "game/Monetization_System.h"
#include "features/rewards/PopUp_Privacy.h"
#include "features/rewards/PopUp_Rate.h"
#include "features/rewards/PopUp_SecondChance.h"
#include "game/art/field_art.h"
#include "game/scene_context.h"
#include "features/rewards/rewards_scene.h"
#include "game/art/palette.h"
#include "game/ui/popup_kit.h"
#include "game/art/scene_kit.h"
#include "game/art/ui_art.h"
#include "game/Screen_Flow.h"

namespace rimshot::scenes {

namespace {

using engine::Color;
using engine::Vec2;
namespace pk = popup_kit;

struct RewardsLayout {
    // The offer to continue: the ring in the middle of the card, a video sign inside it.
    static constexpr float kOfferHeight = 940;
    static constexpr float kOfferTextY = 210;
    static constexpr float kRingY = -40;
    static constexpr float kRing = 300;
    static constexpr float kRingPx = 300;
    static constexpr float kRingThickPx = 30;
    static constexpr float kRingSign = 120;

    // The rating prompt: a row of stars across the card.
    static constexpr float kRateHeight = 760;
    static constexpr float kRateY = 40;  ///< clear of the replay pill under it
    static constexpr float kRateTextY = 130;
    static constexpr float kStarsY = -40;
    static constexpr float kStar = 116;
    static constexpr float kStarGap = 18;
    static constexpr int kStarPx = 174;

    // The privacy notice.
    static constexpr float kNoticeHeight = 1380;
    static constexpr float kNoticeTextY = 30;
    static constexpr float kNoticeTextHeight = 960;
    static constexpr float kNoticeTextSize = 31;
};
using L = RewardsLayout;

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

// An unlit star is drawn in this one tint in both looks: it reads on the night card and on
// the day card alike, and it stays apart from the lit star's gold.
constexpr Color kStarUnlit = Color::hex(0x8c86b4);
// The lit star's gold, painted into its picture (the prompt shows it untinted).
constexpr Color kStarGold = Color::hex(0xffb83f);
constexpr Color kStarGoldRim = Color::hex(0xe08a12);

// The points of a five-pointed star in a 100-unit box, its top point up.
std::vector<Vec2> star_points() {
    std::vector<Vec2> pts;
    for (int i = 0; i < 10; ++i) {
        const float r = i % 2 == 0 ? 44.f : 19.f;
        const float t = (-90.f + float(i) * 36.f) * engine::kDeg2Rad;
        pts.push_back({50 + r * std::cos(t), 53 + r * std::sin(t)});
    }
    return pts;
}

engine::Bitmap star_lit_picture() {
    ui_art::Ink fill(L::kStarPx, L::kStarPx), rim(L::kStarPx, L::kStarPx);
    const float s = float(L::kStarPx) / 100.f;
    fill.set_transform(s, {0, 0});
    fill.polygon(star_points());
    rim.set_transform(s, {0, 0});
    rim.polyline(star_points(), 5, true);
    engine::Bitmap img = fill.to_bitmap(kStarGold);
    rim.paint_over(img, kStarGoldRim);
    return img;
}

engine::Bitmap star_unlit_picture() {
    ui_art::Ink ink(L::kStarPx, L::kStarPx);
    ink.set_transform(float(L::kStarPx) / 100.f, {0, 0});
    ink.polyline(star_points(), 7, true);
    return ink.to_bitmap({1, 1, 1, 1});
}

const engine::Sprite& star_sprite(engine::App& app, bool lit) {
    return lit ? art::cache(app).get("rewards.star.lit", 1, L::kStarPx, L::kStarPx, star_lit_picture)
               : art::cache(app).get("rewards.star.unlit", 1, L::kStarPx, L::kStarPx, star_unlit_picture);
}

const engine::Sprite& countdown_ring_sprite(engine::App& app) {
    return art::cache(app).get("rewards.ring", 1, int(L::kRingPx), int(L::kRingPx),
                               [] { return engine::procedural::ring(int(L::kRingPx), L::kRingThickPx); });
}

engine::Image* image(engine::App& app, engine::Object* parent, const std::string& name, Vec2 pos, Vec2 size,
                     const engine::Sprite& sp, Color dark, Color light) {
    engine::Object* o = app.create_object(name, parent);
    kit::ui_rect(o, {0.5f, 0.5f}, pos, size);
    auto* img = kit::add_image(o, sp, dark);
    kit::themed(o, dark, light);
    return img;
}

PopUp_SecondChance* build_offer(engine::App& app, engine::Object* content) {
    pk::Frame f = pk::frame(app, content, "PopUp_SecondChance", L::kOfferHeight);
    auto* pp = f.root->add_component<PopUp_SecondChance>();
    pp->go_Popup = f.root;
    pp->cg_popup = f.group;
    pk::title(app, f, "txt_title", "SECOND CHANCE");
    pk::body(app, f, "txt_body", "Watch a short video and play on from where the ball lies.", L::kOfferTextY);

    // The ring: a quiet track, the countdown sweeping away over it, a video sign inside.
    const Vec2 ring{L::kRing, L::kRing};
    image(app, f.card, "img_track", {0, L::kRingY}, ring, countdown_ring_sprite(app),
          night().button_edge.with_alpha(0.5f), day().button_edge);
    engine::Image* timer =
        image(app, f.card, "imgTimer", {0, L::kRingY}, ring, countdown_ring_sprite(app), night().accent, day().accent);
    timer->type = engine::ImageType::filled;
    timer->fill_method = engine::FillMethod::radial360;
    image(app, f.card, "img_video", {8, L::kRingY}, {L::kRingSign, L::kRingSign},
          ui_art::glyph_sprite(app, ui_art::Glyph::Play), night().text, day().text);
    pp->imgTimer = timer;

    pp->btnSkip = pk::button(app, f, "btnSkip", "SKIP", pk::row_x(0, 2), false);
    pp->btnContinue = pk::button(app, f, "btnContinue", "PLAY ON", pk::row_x(1, 2), true);
    return pp;
}

PopUp_Rate* build_rate(engine::App& app, engine::Object* content) {
    pk::Frame f = pk::frame(app, content, "PopUp_Rate", L::kRateHeight, L::kRateY);
    auto* pp = f.root->add_component<PopUp_Rate>();
    pp->go_PopUP = f.root;
    pp->cgPopUP = f.group;
    pk::title(app, f, "txt_title", "ENJOYING IT?");
    pk::body(app, f, "txt_body", "Tap the stars to rate the game.", L::kRateTextY);

    pp->spriteActive = star_sprite(app, true);
    pp->spriteInactive = star_sprite(app, false);
    pp->colorInactive = kStarUnlit;
    constexpr int kStars = 5;
    const float step = L::kStar + L::kStarGap;
    for (int i = 0; i < kStars; ++i) {
        const float x = (float(i) - float(kStars - 1) / 2) * step;
        engine::Button* b = kit::add_button(app, f.card, "PopUp_Rate.Star_" + std::to_string(i + 1), {0.5f, 0.5f},
                                            {x, L::kStarsY}, {L::kStar, L::kStar}, pp->spriteInactive, kStarUnlit);
        auto* img = b->object().get_component<engine::Image>();
        if (img) img->preserve_aspect = true;
        pp->btnsStar.emplace_back(b);
        pp->imgsStar.emplace_back(img);
    }
    pp->btnClose = pk::button(app, f, "btnClose", "NOT NOW", pk::row_x(0, 2), false);
    pp->btnOk = pk::button(app, f, "btnOk", "OK", pk::row_x(1, 2), true);
    return pp;
}

// What the game keeps, where, and how to delete it, in plain words.
constexpr const char* kNotice =
    "Rimshot has no account and sends nothing anywhere unless you switch the world board on: then "
    "it sends, for each run, your score, the recording of your play from the game's start to that run, "
    "your name and a random player key to the board. "
    "It keeps a few settings on this device only:\n"
    "\u2022 your best score, how often you started and played, and when you last played\n"
    "\u2022 the sound, vibration and world board switches and the light or dark look\n"
    "\u2022 your progress: the tutorial, the counters behind the challenges, the skins and levels "
    "you have unlocked, the skin you use and which items you have seen\n"
    "\u2022 whether you have rated the game; the board's address, your name, key and runs to send\n\n"
    "They are kept in one file, settings.db, in the game's data folder (on Linux "
    "~/.local/share/Rimshot/Rimshot, on Windows %APPDATA%\\Rimshot\\Rimshot). Delete that file, "
    "or the folder, to erase them all: the game then starts afresh.";

PopUp_Privacy* build_notice(engine::App& app, engine::Object* content) {
    pk::Frame f = pk::frame(app, content, "PopUp_Privacy", L::kNoticeHeight);
    auto* pp = f.root->add_component<PopUp_Privacy>();
    pp->go_PopUP = f.root;
    pp->cg_popup = f.group;
    pk::title(app, f, "txt_title", "PRIVACY");
    engine::Text* t = pk::body(app, f, "txt_body", kNotice, L::kNoticeTextY, L::kNoticeTextSize, L::kNoticeTextHeight);
    t->h_align = engine::HAlign::left;
    t->v_align = engine::VAlign::top;
    pp->btnClose = pk::button(app, f, "btnClose", "GOT IT", pk::row_x(0, 1), true);
    return pp;
}

}  // namespace

void build_rewards(MainScene& s, engine::Object& content, Screen_Flow& ui) {
    engine::App& app = s.app;
    ui.pp_SecondChance = build_offer(app, &content);
    ui.pp_Rate = build_rate(app, &content);
    PopUp_Privacy* notice = build_notice(app, &content);

    // The hub is made after the endless controller, so its first frame (and its look at the
    // rating day) comes after the controller's day check.
    engine::Object* o = app.create_object("Monetization_System");
    auto* hub = o->add_component<Monetization_System>();
    // Without a maker's page, the privacy button opens the game's own notice.
    hub->OnPrivacyNotice.add(notice, &PopUp_Privacy::Show);
}

}  // namespace rimshot::scenes
