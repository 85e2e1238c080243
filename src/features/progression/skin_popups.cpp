// The skins' share of the screen flow: the skins screen's component on the screen flow's
// object (the flow's skins_screen), the skin slots handed to it as its three parallel arrays,
// the challenge popup of a locked skin and the new-skin popup's template (on the popup layer),
// the banner that slides over the play field when a challenge is reached, with their artwork
// in both looks, and the new-item markers. All of it lives under the screen flow's object.
//
// Reference layout: 1080 × 1920 units, y up, positions from the card's centre.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/object.h"

#include "engine/core/check.h"
#include "engine/gfx/procedural.h"
#include "engine/ui/ui.h"
#include "features/progression/Banner_SkinChallange.h"
#include "features/progression/Challange.h"
#include "features/progression/Notify_UI.h"
#include "features/progression/PopUp_SkinChallange.h"
#include "features/progression/PopUp_SkinChallange2.h"
#include "features/progression/Reward_Skin.h"
#include "features/progression/Skin_UI.h"
#include "features/progression/Skins_Screen.h"
#include "game/art/field_art.h"
#include "game/scene_context.h"
#include "features/progression/progression_scene.h"
#include "game/art/palette.h"
#include "game/ui/popup_kit.h"
#include "game/art/scene_kit.h"
#include "game/art/ui_art.h"

namespace rimshot::scenes {

namespace {

using engine::Color;
using engine::Vec2;
namespace pk = popup_kit;

struct SkinPopupLayout {
    // The challenge popup: the icon, the task, the progress block, the video offer, OK.
    static constexpr float kChallangeHeight = 1180;
    static constexpr float kIconY = 300;
    static constexpr float kIcon = 220;
    static constexpr float kInfoY = 125;
    static constexpr float kBarY = 20;
    static constexpr float kCountY = -32;
    static constexpr float kCountSize = 40;
    static constexpr float kVideoY = -190;
    static constexpr Vec2 kVideoSize{420, 124};
    static constexpr float kVideoGlyph = 54;
    static constexpr float kVideoGlyphX = -120;
    static constexpr float kLeftY = -290;
    static constexpr float kLeftSize = 38;

    // The new-skin popup.
    static constexpr float kNewHeight = 860;
    static constexpr float kNewIconY = 120;
    static constexpr float kNewIcon = 260;
    static constexpr float kNewInfoY = -100;

    // The banner: a slim card that slides down from above the screen to just under its top
    // edge, above the faint score and the plus-scores of the highest baskets, so both still
    // read while it shows. Its slid positions are measured from the bottom of a frame hung
    // from the screen's top, in a 1920-unit-high frame of reference (so it keeps its distance
    // from the top on taller screens); the frame's height puts the plain stop kBannerTop under
    // the edge, and the taller models' stop, higher by the difference, still shows whole.
    static constexpr int kOrder = 6;  ///< just over the in-game overlay
    static constexpr Vec2 kReference{1080, 1920};
    static constexpr Vec2 kBannerSize{880, 112};
    static constexpr float kBannerTop = 110;
    static constexpr float kBannerFrameHeight = Banner_SkinChallange::kShownY + kBannerTop + kBannerSize.y;
    static_assert(kBannerFrameHeight - Banner_SkinChallange::kShownY_Tall - kBannerSize.y >= 0,
                  "the taller models' stop shows the whole banner");
    static_assert(kBannerFrameHeight - Banner_SkinChallange::kHiddenY <= 0, "the hidden banner is out of view");
    static constexpr float kBannerIcon = 84;
    static constexpr float kBannerIconX = -kBannerSize.x / 2 + 32 + kBannerIcon / 2;
    static constexpr float kBannerTextX = 50;
    static constexpr float kBannerTextSize = 46;
    static constexpr float kBannerRadius = 40;
};
using L = SkinPopupLayout;

// The new-skin popup's template, named after its class like every popup.
constexpr const char* kNewSkinPopUp = "PopUp_SkinChallange2";

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

engine::Image* icon(engine::App& app, engine::Object* parent, const char* name, float y, float size) {
    engine::Object* o = app.create_object(name, parent);
    kit::ui_rect(o, {0.5f, 0.5f}, {0, y}, {size, size});
    auto* img = kit::add_image(o, engine::Sprite{}, {1, 1, 1, 1});
    img->preserve_aspect = true;
    return img;
}

// The challenge popup on the popup layer.
PopUp_SkinChallange* build_challange_popup(engine::App& app, engine::Object* content) {
    pk::Frame f = pk::frame(app, content, "PopUp_SkinChallange", L::kChallangeHeight);
    auto* pp = f.root->add_component<PopUp_SkinChallange>();
    pp->go_PopUP = f.root;
    pp->cg_popup = f.group;
    pp->img_fade = f.root->find_child("scrim")->get_component<engine::Image>();
    pk::title(app, f, "txt_title", "LOCKED BALL");
    pp->img_skin = icon(app, f.card, "img_skin", L::kIconY, L::kIcon);
    pp->txt_info = pk::body(app, f, "txt_info", "", L::kInfoY);

    // The bar and the count go together: a challenge that shows no progress hides both.
    engine::Object* progress = app.create_object("go_progress", f.card);
    kit::stretch(progress);
    pk::Frame block = f;
    block.card = progress;
    pp->go_progress = progress;
    pp->img_fill = pk::bar(app, block, "img_fill", L::kBarY);
    pp->txt_progress = pk::body(app, block, "txt_progress", "", L::kCountY, L::kCountSize, 60, true);

    engine::Button* video = pk::button_at(app, f, "btn_VIDEO", "WATCH", {0, L::kVideoY}, false, L::kVideoSize);
    if (engine::Object* label = video->object().find_child("label"))
        if (auto* rt = label->get_component<engine::RectTransform>()) rt->set_offsets({50, 0}, {0, 0});
    engine::Object* glyph = app.create_object("img_video", &video->object());
    kit::ui_rect(glyph, {0.5f, 0.5f}, {L::kVideoGlyphX, 0}, {L::kVideoGlyph, L::kVideoGlyph});
    kit::add_image(glyph, ui_art::glyph_sprite(app, ui_art::Glyph::Play), night().accent);
    kit::themed(glyph, night().accent, day().accent);
    pp->btn_VIDEO = video;
    pp->txt_countReward = pk::body(app, f, "txt_countReward", "", L::kLeftY, L::kLeftSize, 60, true);
    pp->btn_OK = pk::button(app, f, "btn_OK", "OK", pk::row_x(0, 1), true);
    return pp;
}

// The new-skin popup, built into each copy's root.
void build_new_skin_popup(engine::App& app, engine::Object& root) {
    pk::Frame f = pk::frame_on(app, root, kNewSkinPopUp, L::kNewHeight);
    auto* pp = root.add_component<PopUp_SkinChallange2>();
    pp->go_PopUP = &root;
    pp->cg_popup = f.group;
    pp->img_fade = root.find_child("scrim")->get_component<engine::Image>();
    pk::title(app, f, "txt_title", "NEW BALL!");
    pp->img_skin = icon(app, f.card, "img_skin", L::kNewIconY, L::kNewIcon);
    pp->txt_info = pk::body(app, f, "txt_info", "", L::kNewInfoY);
    pp->btn_OK = pk::button(app, f, "btn_OK", "OK", pk::row_x(0, 1), true);
}

Banner_SkinChallange* build_banner(engine::App& app, engine::Object& root) {
    engine::Object* o = app.create_object("Canvas_Banner", &root);
    auto* c = o->add_component<engine::Canvas>();
    c->sort_order = L::kOrder;
    auto* sc = o->add_component<engine::CanvasScaler>();
    sc->reference_resolution = L::kReference;
    sc->match = 1;
    auto* banner = o->add_component<Banner_SkinChallange>();

    engine::Object* frame = app.create_object("frame", o);
    kit::ui_rect(frame, {0.5f, 1}, {0, 0}, {L::kReference.x, L::kBannerFrameHeight}, {0.5f, 1});

    engine::Object* card = app.create_object("go_PopUP", frame);
    auto* rt = kit::ui_rect(card, {0.5f, 0}, {0, Banner_SkinChallange::kHiddenY}, L::kBannerSize, {0.5f, 0});
    const int w = int(L::kBannerSize.x), h = int(L::kBannerSize.y);
    const engine::Sprite& back = art::cache(app).get(
        "skins.banner", 1, w, h, [w, h] { return engine::procedural::rounded_rect(w, h, L::kBannerRadius); });
    const engine::Sprite& rim = art::cache(app).get("skins.banner.rim", 1, w, h, [w, h] {
        return engine::procedural::rounded_rect_outline(w, h, L::kBannerRadius, 5);
    });
    kit::add_image(card, back, night().panel);
    kit::themed(card, night().panel, day().panel);
    engine::Object* edge = app.create_object("rim", card);
    kit::stretch(edge);
    kit::add_image(edge, rim, night().accent2);
    kit::themed(edge, night().accent2, day().accent2);

    engine::Object* img = app.create_object("img_skin", card);
    kit::ui_rect(img, {0.5f, 0.5f}, {L::kBannerIconX, 0}, {L::kBannerIcon, L::kBannerIcon});
    banner->img_skin = kit::add_image(img, engine::Sprite{}, {1, 1, 1, 1});
    banner->img_skin->preserve_aspect = true;
    engine::Object* text = app.create_object("txt_banner", card);
    kit::ui_rect(text, {0.5f, 0.5f}, {L::kBannerTextX, 0}, {L::kBannerSize.x - 2 * L::kBannerIcon, L::kBannerSize.y});
    kit::add_label(text, "New ball unlocked!", L::kBannerTextSize, true, night().text);
    kit::themed(text, night().text, day().text);
    card->set_active(false);
    banner->go_PopUP = rt;
    return banner;
}

}  // namespace

void build_skin_popups(MainScene& s, engine::Object& root, Screen_Flow& flow) {
    engine::App& app = s.app;
    auto* screen = root.add_component<Skins_Screen>();
    flow.skins_screen = screen;
    Skins_Screen& ui = *screen;
    // The slots: slot n is the button of skin n, with its challenge and video counter on it.
    RIMSHOT_ASSERT(!s.skin_slots.empty(), "the screens are built with the progression's skin buttons");
    for (engine::Object* slot : s.skin_slots) {
        ui.arr_skin_challange.emplace_back(slot->get_component<Challange>());
        ui.arr_skin_ui.emplace_back(slot->get_component<Skin_UI>());
        ui.arr_skin_reward.emplace_back(slot->get_component<Reward_Skin>());
    }

    RIMSHOT_ASSERT(s.popup_layer, "the popup layer is built before the skins' popups");
    if (s.popup_layer) ui.pp_skinChallange = build_challange_popup(app, s.popup_layer);
    app.register_template(kNewSkinPopUp, build_new_skin_popup);
    ui.pref_PopUpSkinChallange = kNewSkinPopUp;

    ui.banner_skinChallange = build_banner(app, root);
    s.scaled.banner = ui.banner_skinChallange->object().get_component<engine::CanvasScaler>();
}

void build_notify(MainScene& s, engine::Object& root, std::vector<Marked_Item> levels) {
    engine::Object* holder = s.app.create_object("Notify_UI", &root);
    auto* notify = holder->add_component<Notify_UI>();
    RIMSHOT_ASSERT(s.menu_marker_skins && s.menu_marker_levels,
                   "the menu's new-item markers are built before the markers' holder");
    notify->go_notify_skins = s.menu_marker_skins;
    notify->go_notify_levels = s.menu_marker_levels;
    notify->arr_level_ui = std::move(levels);
    // Every skin button carries its new-item marker.
    notify->Take_SkinSlots(s.skin_slots);
}

}  // namespace rimshot::scenes
