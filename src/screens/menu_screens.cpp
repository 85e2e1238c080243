// The screens of the main scene: the splash, the menu, the game-over screen and the
// popup layer under the screen flow's object (kept across scene loads), and the in-game
// overlay with the best score (one per load of the main scene, for the endless controller).
//
// Reference layout: 1080 × 1920 units, y up, positions from each element's anchor. The menu's
// name stands on the screen's middle, over the best score and the play button, clear of the
// column of round switches on the right edge; the switches and the promotion icon in the
// top-left corner stay inside the walls; the play button lies under the waiting ball, and the
// bottom bar (skins, levels, ranking) just above the floor line. The game-over screen puts the run's score where the header was and the replay
// button where the play button was. Every element is built in its hidden state (switches
// slid out to the side, labels and groups clear), so the start-up hide moves nothing in view.
#include <string>

#include "game/sSettings.h"

#include "engine/core/check.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "game/field_layout.h"
#include "game/scene_context.h"
#include "screens/screens_scene.h"
#include "game/art/palette.h"
#include "game/art/scene_kit.h"
#include "game/art/ui_art.h"
#include "game/themes/Theme_Helper.h"
#include "screens/UI_Controller.h"
#include "game/ui/screen_kit.h"
#include "game/ui/UI_Linked_Graphics.h"
#include "game/ui/UI_Shake_Effect.h"

namespace rimshot::scenes {

namespace {

using engine::Color;
using engine::Vec2;
using ui_art::Glyph;

struct UiLayout {
    static constexpr Vec2 kReference{1080, 1920};
    // Screens up to 9:16 keep the whole height; taller ones match the width (the core switches
    // them), so nothing anchored to the top or bottom edge leaves the screen.
    static constexpr float kMatch = 1;

    static constexpr int kInGameOrder = 5;
    static constexpr int kMainOrder = 10;
    static constexpr int kOverOrder = 20;
    static constexpr int kPopUpOrder = 100;
    static constexpr int kSplashOrder = 1000;

    // Round buttons: a disc with a thin rim and a centred icon.
    static constexpr float kRound = 136;
    static constexpr float kIcon = 68;
    // The column of switches on the right edge and the promotion corner on the left, both
    // inside the walls (whose inner faces lie about 104 units in from the screen's sides).
    static constexpr float kEdgeX = 186;
    static constexpr float kTopY = 150;
    static constexpr float kRowStep = 168;

    // The header (moved by the core on tall screens to (-84, 598)). Its wordmark and tagline
    // stand on the middle of the screen, over BEST and PLAY, whatever the header's own x.
    static constexpr Vec2 kHeaderPos{-84, 478};
    static constexpr Vec2 kHeaderSize{820, 260};
    static constexpr float kHeaderContentX = -kHeaderPos.x;
    // Small enough to keep clear of the switch column beside it.
    static constexpr float kMarkHeight = 100;
    static constexpr float kMarkY = 34;
    static constexpr float kTaglineY = -78;
    static constexpr float kTaglineSize = 32;

    // The play and replay pills.
    static constexpr Vec2 kPillPos{0, -430};
    static constexpr Vec2 kPillSize{500, 144};
    static constexpr float kPillIcon = 60;
    static constexpr float kPillLabelSize = 60;
    // Icon and label centres, so each pair sits centred with a 40-unit gap.
    static constexpr float kPlayIconX = -100, kPlayLabelX = 45;
    static constexpr float kReplayIconX = -150, kReplayLabelX = 46;

    // The bottom bar, just above the floor line: its captions stay over the floor's edge.
    static constexpr Vec2 kBottomSize{900, 240};
    static constexpr float kBottomStep = 280;
    static constexpr float kBottomButtonY = 72;
    static constexpr float kBottomLabelY = -30;
    static constexpr float kBottomLabelSize = 28;

    // The best score, at the top between the corners.
    static constexpr Vec2 kBestSize{320, 150};
    static constexpr float kBestTopY = 80;
    static constexpr float kBestCaptionY = -30;
    static constexpr float kBestCaptionSize = 30;
    static constexpr float kCrown = 40;
    static constexpr float kBestNumberY = -95;
    static constexpr float kBestNumberSize = 76;

    // The game-over screen's score.
    // A card below the field's own faint score (which shows from about y = 250 up to 650).
    static constexpr float kScoreCardY = 40;
    static constexpr Vec2 kScoreCardSize{420, 300};
    static constexpr float kScoreCaptionY = 92;
    static constexpr float kScoreCaptionSize = 36;
    static constexpr float kScoreY = -28;
    static constexpr Vec2 kRibbonSize{260, 64};
    static constexpr float kRibbonTextSize = 34;
    static constexpr float kRibbonRise = 12;  // above the card's top edge, clear of its caption
    static constexpr float kScoreSize = 150;

    // The game-over promotion card, in the top-left corner.
    static constexpr Vec2 kCardSize{280, 112};
    static constexpr float kCardX = 120;
    static constexpr float kCardIcon = 52;
    static constexpr float kCardTextSize = 30;

    // The splash covers the tallest view (the core's tall camera) with a margin.
    static constexpr float kSplashHeight = 2 * sSettings::kTallCameraSize + 0.4f;

    // The small shake a switch's icon gives when it is pressed.
    static constexpr float kShakeStrength = 9;
    static constexpr float kShakeTime = 0.35f;
};

// Texts on the accent pills keep one colour in both looks: the flow fades their alpha, and a
// restyle must not undo a fade.
constexpr Color kPillText = Color::hex(0x221a3a);

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

using kit::stretch;
using kit::themed;

engine::RectTransform* rect(engine::Object* o, Vec2 anchor, Vec2 pos, Vec2 size) {
    return kit::ui_rect(o, anchor, pos, size);
}

// An image and a label in the night colour, recoloured for each look.
engine::Image* image(engine::Object* o, const engine::Sprite& sp, Color dark, Color light, bool hits = false) {
    auto* img = kit::add_image(o, sp, dark, hits);
    themed(o, dark, light);
    return img;
}

template <class T = engine::Text>
T* text(engine::Object* o, const std::string& s, float size, bool bold, Color dark, Color light,
        engine::HAlign h = engine::HAlign::center) {
    auto* t = kit::add_label<T>(o, s, size, bold, dark, h);
    themed(o, dark, light);
    return t;
}

engine::Canvas* canvas(engine::App& app, const char* name, engine::Object* parent, int order) {
    engine::Object* o = app.create_object(name, parent);
    auto* c = o->add_component<engine::Canvas>();
    c->sort_order = order;
    auto* sc = o->add_component<engine::CanvasScaler>();
    sc->reference_resolution = UiLayout::kReference;
    sc->match = UiLayout::kMatch;
    return c;
}

struct RoundButton {
    engine::Button* button = nullptr;
    engine::Image* icon = nullptr;
};

// A round button whose visible content (its first child) starts slid out by `hidden_x`.
RoundButton round_button(engine::App& app, engine::Object* parent, const std::string& name, Vec2 anchor, Vec2 pos,
                         const engine::Sprite& glyph, float hidden_x, const std::string& icon_name) {
    engine::Object* o = app.create_object(name, parent);
    rect(o, anchor, pos, {UiLayout::kRound, UiLayout::kRound});
    auto* b = o->add_component<engine::Button>();

    engine::Object* content = app.create_object("content", o);
    rect(content, {0.5f, 0.5f}, {hidden_x, 0}, {UiLayout::kRound, UiLayout::kRound});
    auto* disc = image(content, ui_art::disc_sprite(app), night().button, day().button, true);
    b->target_graphic = disc;

    engine::Object* rim = app.create_object("rim", content);
    stretch(rim);
    image(rim, ui_art::ring_sprite(app), night().button_edge, day().button_edge);

    engine::Object* icon = app.create_object(icon_name, content);
    rect(icon, {0.5f, 0.5f}, {}, {UiLayout::kIcon, UiLayout::kIcon});
    auto* ic = image(icon, glyph, night().icon, day().icon);
    return {b, ic};
}

// A pill whose pill and icon fade with its label (the first child), which starts clear.
engine::Button* pill_button(engine::App& app, engine::Object* parent, const std::string& name,
                            const std::string& label_name, const std::string& caption, Glyph glyph, float icon_x,
                            float label_x) {
    engine::Button* b = kit::add_button<Linked_Image>(app, parent, name, {0.5f, 0.5f}, UiLayout::kPillPos,
                                                      UiLayout::kPillSize, ui_art::pill_sprite(app), night().accent);
    engine::Object* o = &b->object();
    auto* pill = o->get_component<Linked_Image>();
    themed(o, night().accent, day().accent);

    engine::Object* label = app.create_object(label_name, o);
    rect(label, {0.5f, 0.5f}, {label_x, 0}, UiLayout::kPillSize);
    auto* t = kit::add_label(label, caption, UiLayout::kPillLabelSize, true, kPillText.with_alpha(0));
    pill->alpha_source = t;

    engine::Object* icon = app.create_object("icon", o);
    rect(icon, {0.5f, 0.5f}, {icon_x, 0}, {UiLayout::kPillIcon, UiLayout::kPillIcon});
    auto* ic = kit::add_image<Linked_Image>(icon, ui_art::glyph_sprite(app, glyph), kPillText);
    ic->alpha_source = t;
    return b;
}

// A small label under a bottom-bar button.
void caption(engine::App& app, engine::Object* parent, Vec2 pos, const std::string& s) {
    engine::Object* o = app.create_object("caption", parent);
    rect(o, {0.5f, 0.5f}, pos, {260, 44});
    text(o, s, UiLayout::kBottomLabelSize, true, night().text_quiet, day().text_quiet);
}

void shake_on_click(engine::App& app, engine::Button* b, engine::Image* icon) {
    if (!b || !icon) return;
    (void)app;
    auto* fx = icon->object().add_component<UI_Shake_Effect>();
    fx->this_target = true;
    fx->strenght_show = UiLayout::kShakeStrength;
    fx->duration_show = UiLayout::kShakeTime;
    fx->tween_ease_show = engine::Ease::OutQuad;
    engine::Ref<UI_Shake_Effect> ref(fx);
    b->on_click.add(
        [ref] {
            if (UI_Shake_Effect* e = ref.get()) e->Show();
        },
        fx);
}

float edge_row(int row) { return -(UiLayout::kTopY + UiLayout::kRowStep * float(row)); }

// A switch in the column down the right edge, `row` from the top, slid out of view at first.
RoundButton edge_switch(engine::App& app, engine::Object* canvas, const std::string& name, int row, Glyph glyph,
                        const std::string& icon_name) {
    return round_button(app, canvas, name, {1, 1}, {-UiLayout::kEdgeX, edge_row(row)}, ui_art::glyph_sprite(app, glyph),
                        UI_Controller::kSideHiddenX, icon_name);
}

// ---------------------------------------------------------------- the screens

void build_menu(MainScene& s, engine::Object& root, UI_Controller& ui) {
    engine::App& app = s.app;
    engine::Canvas* c = canvas(app, "canvas_Main", &root, UiLayout::kMainOrder);
    // Off until the late start shows it: hidden, its buttons take no presses either.
    c->set_enabled(false);
    engine::Object* co = &c->object();
    ui.canvas_Main = c;
    s.scaled.menu = co->get_component<engine::CanvasScaler>();

    // The header: the wordmark and a line under it.
    engine::Object* header = app.create_object("rectHeader", co);
    s.menu_header = rect(header, {0.5f, 0.5f}, UiLayout::kHeaderPos, UiLayout::kHeaderSize);
    engine::Object* cg = app.create_object("cg_header", header);
    stretch(cg);
    auto* header_group = cg->add_component<engine::CanvasGroup>();
    header_group->alpha = 0;
    header_group->blocks_raycasts = false;
    ui.cg_header = header_group;

    engine::Object* mark = app.create_object("img_wordmark", cg);
    const float mark_w = UiLayout::kMarkHeight * ui_art::wordmark_aspect();
    rect(mark, {0.5f, 0.5f}, {UiLayout::kHeaderContentX, UiLayout::kMarkY}, {mark_w, UiLayout::kMarkHeight});
    kit::add_image(mark, ui_art::wordmark_sprite(app, Theme::Dark), {1, 1, 1, 1});
    auto* mark_theme = mark->add_component<Theme_Helper>();
    mark_theme->change_Sprite = true;
    mark_theme->sp_Dark = ui_art::wordmark_sprite(app, Theme::Dark);
    mark_theme->sp_Light = ui_art::wordmark_sprite(app, Theme::Light);

    engine::Object* tagline = app.create_object("txt_tagline", cg);
    rect(tagline, {0.5f, 0.5f}, {UiLayout::kHeaderContentX, UiLayout::kTaglineY}, {UiLayout::kHeaderSize.x, 50});
    text(tagline, "KNOCK IT UP  \u00b7  SINK IT", UiLayout::kTaglineSize, true, night().text_dim, day().text_dim);

    // The switches down the right edge.
    RoundButton sound = edge_switch(app, co, "btn_Sound", 0, Glyph::SoundOn, "img_audio");
    RoundButton vibro = edge_switch(app, co, "btn_Vibro", 1, Glyph::VibroOn, "img_vibro");
    RoundButton motion = edge_switch(app, co, "btn_Motion", 2, Glyph::MotionOn, "img_motion");
    RoundButton theme = edge_switch(app, co, "btn_Theme", 3, Glyph::Moon, "img_theme");
    RoundButton privacy = edge_switch(app, co, "btn_Privacy", 4, Glyph::Privacy, "img_privacy");
    RoundButton world = edge_switch(app, co, "btn_Board", 5, Glyph::GlobeOff, "img_board");
    // Its caption stands left of the disc and slides with it: what the switch does, in a line.
    engine::Object* world_caption =
        app.create_object("txt_board", content_of(world.button) ? &content_of(world.button)->object() : co);
    rect(world_caption, {0.5f, 0.5f}, {-UiLayout::kRound / 2 - 12 - 210, 0}, {420, 80});
    ui.txt_board = text(world_caption, "WORLD BOARD OFF\nNOTHING IS SENT", 24, true, night().text, day().text,
                        engine::HAlign::right);
    // The look's button shows the look in force: the moon at night, the sun by day.
    if (auto* h = theme.icon->object().get_component<Theme_Helper>()) {
        h->change_Sprite = true;
        h->sp_Dark = ui_art::glyph_sprite(app, Glyph::Moon);
        h->sp_Light = ui_art::glyph_sprite(app, Glyph::Sun);
    }
    RoundButton promo =
        round_button(app, co, "btn_PROMO", {0, 1}, {UiLayout::kEdgeX, edge_row(0)},
                     ui_art::glyph_sprite(app, Glyph::Promo), UI_Controller::kPromoHiddenX, "img_promo");
    // The game has no promotion service: the icon is built (it keeps its place and its slides)
    // but never shown, so it takes no press.
    promo.button->object().set_active(false);
    shake_on_click(app, sound.button, sound.icon);
    shake_on_click(app, vibro.button, vibro.icon);
    shake_on_click(app, motion.button, motion.icon);
    shake_on_click(app, theme.button, theme.icon);
    shake_on_click(app, world.button, world.icon);

    engine::Button* play =
        pill_button(app, co, "btn_Play", "txt_Play", "PLAY", Glyph::Play, UiLayout::kPlayIconX, UiLayout::kPlayLabelX);

    // The bottom bar.
    engine::Object* bottom = app.create_object("rect_Bottom", co);
    auto* bottom_rt = rect(bottom, {0.5f, 0.5f}, {0, UI_Controller::kBottomHiddenY}, UiLayout::kBottomSize);
    engine::Object* bottom_cg = app.create_object("cg_Bottom", bottom);
    stretch(bottom_cg);
    auto* bottom_group = bottom_cg->add_component<engine::CanvasGroup>();
    bottom_group->alpha = 0;
    const float step = UiLayout::kBottomStep, by = UiLayout::kBottomButtonY, ly = UiLayout::kBottomLabelY;
    RoundButton skins = round_button(app, bottom_cg, "btn_Skins", {0.5f, 0.5f}, {-step, by},
                                     ui_art::glyph_sprite(app, Glyph::Skins), 0, "img_skins");
    RoundButton levels = round_button(app, bottom_cg, "btn_Levels", {0.5f, 0.5f}, {0, by},
                                      ui_art::glyph_sprite(app, Glyph::Levels), 0, "img_levels");
    RoundButton leader = round_button(app, bottom_cg, "btn_Leader", {0.5f, 0.5f}, {step, by},
                                      ui_art::glyph_sprite(app, Glyph::Leader), 0, "img_leader");
    // The new-item markers ride on the buttons' content, so they slide and fade with it.
    s.menu_marker_skins = screen_kit::menu_marker(app, &content_of(skins.button)->object());
    s.menu_marker_levels = screen_kit::menu_marker(app, &content_of(levels.button)->object());
    caption(app, bottom_cg, {-step, ly}, "SKINS");
    caption(app, bottom_cg, {0, ly}, "LEVELS");
    caption(app, bottom_cg, {step, ly}, "RANKING");
    ui.rect_Bottom = bottom_rt;
    ui.cg_Bottom = bottom_group;

    ui.btn_Sound = sound.button;
    ui.btn_Vibro = vibro.button;
    ui.btn_Motion = motion.button;
    ui.btn_Theme = theme.button;
    ui.btn_Privacy = privacy.button;
    ui.btn_Board = world.button;
    ui.img_board = world.icon;
    ui.sp_board_on = ui_art::glyph_sprite(app, Glyph::Globe);
    ui.sp_board_off = ui_art::glyph_sprite(app, Glyph::GlobeOff);
    ui.btn_PROMO = promo.button;
    ui.btn_Play = play;
    ui.btn_Skins = skins.button;
    ui.btn_Levels = levels.button;
    ui.btn_Leader = leader.button;
    ui.img_audio = sound.icon;
    ui.img_vibro = vibro.icon;
    ui.sp_audio_normal = ui_art::glyph_sprite(app, Glyph::SoundOn);
    ui.sp_audio_mute = ui_art::glyph_sprite(app, Glyph::SoundOff);
    ui.sp_vibro_normal = ui_art::glyph_sprite(app, Glyph::VibroOn);
    ui.sp_vibro_mute = ui_art::glyph_sprite(app, Glyph::VibroOff);
    ui.img_motion = motion.icon;
    ui.sp_motion_normal = ui_art::glyph_sprite(app, Glyph::MotionOn);
    ui.sp_motion_reduced = ui_art::glyph_sprite(app, Glyph::MotionOff);
}

// The mark of a new best on the score card: a ribbon across its top edge with a burst behind
// it. Hidden until a game over stores a new best; the endless controller shows it.
void build_new_best_mark(MainScene& s, engine::Object& card, engine::Graphic* fade_with) {
    engine::App& app = s.app;
    engine::Object* mark = app.create_object("img_newBest", &card);
    rect(mark, {0.5f, 1}, {0, UiLayout::kRibbonRise}, UiLayout::kRibbonSize);
    engine::Object* burst = app.create_object("burst", mark);
    rect(burst, {0.5f, 0.5f}, {}, {UiLayout::kRibbonSize.x, UiLayout::kRibbonSize.x});
    image(burst, ui_art::ring_sprite(app), night().accent, day().accent);
    engine::Object* pill = app.create_object("ribbon", mark);
    stretch(pill);
    kit::add_image<Linked_Image>(pill, ui_art::pill_sprite(app), night().accent)->alpha_source = fade_with;
    themed(pill, night().accent, day().accent);
    engine::Object* words = app.create_object("txt_newBest", mark);
    stretch(words);
    text<Linked_Text>(words, "NEW BEST", UiLayout::kRibbonTextSize, true, night().accent_text, day().accent_text)
        ->alpha_source = fade_with;
    mark->set_active(false);
    s.new_best_mark = mark;
}

void build_over(MainScene& s, engine::Object& root, UI_Controller& ui) {
    engine::App& app = s.app;
    engine::Canvas* c = canvas(app, "canvas_Over", &root, UiLayout::kOverOrder);
    c->set_enabled(false);
    engine::Object* co = &c->object();
    ui.canvas_Over = c;
    s.scaled.over = co->get_component<engine::CanvasScaler>();

    engine::Button* replay = pill_button(app, co, "btn_Replay", "txt_Replay", "REPLAY", Glyph::Replay,
                                         UiLayout::kReplayIconX, UiLayout::kReplayLabelX);
    auto* replay_label = label_of(replay);

    // The run's score on a card, faded with the replay label.
    engine::Object* card_obj = app.create_object("score_card", co);
    rect(card_obj, {0.5f, 0.5f}, {0, UiLayout::kScoreCardY}, UiLayout::kScoreCardSize);
    auto* card_img = kit::add_image<Linked_Image>(card_obj, ui_art::card_sprite(app), night().panel);
    card_img->alpha_source = replay_label;
    themed(card_obj, night().panel, day().panel);
    engine::Object* score_rim = app.create_object("rim", card_obj);
    stretch(score_rim);
    auto* rim_img = kit::add_image<Linked_Image>(score_rim, ui_art::card_outline_sprite(app), night().panel_edge);
    rim_img->alpha_source = replay_label;
    themed(score_rim, night().panel_edge, day().panel_edge);
    engine::Object* cap = app.create_object("txt_scoreCaption", card_obj);
    rect(cap, {0.5f, 0.5f}, {0, UiLayout::kScoreCaptionY}, {400, 60});
    text<Linked_Text>(cap, "SCORE", UiLayout::kScoreCaptionSize, true, night().text_dim, day().text_dim)->alpha_source =
        replay_label;
    engine::Object* score = app.create_object("txt_scoreOver", card_obj);
    rect(score, {0.5f, 0.5f}, {0, UiLayout::kScoreY}, {400, 190});
    auto* score_text = text<Linked_Text>(score, "0", UiLayout::kScoreSize, true, night().text, day().text);
    score_text->alpha_source = replay_label;
    s.over_score = score_text;
    build_new_best_mark(s, *card_obj, replay_label);

    RoundButton sound = edge_switch(app, co, "btn_Sound2", 0, Glyph::SoundOn, "img_audio2");
    RoundButton vibro = edge_switch(app, co, "btn_Vibro2", 1, Glyph::VibroOn, "img_vibro2");
    RoundButton rate = edge_switch(app, co, "btn_Rate", 2, Glyph::Rate, "img_rate");
    shake_on_click(app, sound.button, sound.icon);
    shake_on_click(app, vibro.button, vibro.icon);

    // The promotion card: a pill with a gift and two words, sliding in from the left.
    engine::Object* promo = app.create_object("btn_PROMO2", co);
    const float card_x = UiLayout::kCardX + UiLayout::kCardSize.x / 2;
    rect(promo, {0, 1}, {card_x, edge_row(0)}, UiLayout::kCardSize);
    auto* promo_button = promo->add_component<engine::Button>();
    engine::Object* card = app.create_object("content", promo);
    rect(card, {0.5f, 0.5f}, {UI_Controller::kPromo2HiddenX, 0}, UiLayout::kCardSize);
    promo_button->target_graphic = image(card, ui_art::pill_sprite(app), night().button, day().button, true);
    engine::Object* card_rim = app.create_object("rim", card);
    stretch(card_rim);
    image(card_rim, ui_art::pill_outline_sprite(app), night().button_edge, day().button_edge);
    engine::Object* gift = app.create_object("icon", card);
    rect(gift, {0, 0.5f}, {56, 0}, {UiLayout::kCardIcon, UiLayout::kCardIcon});
    image(gift, ui_art::glyph_sprite(app, Glyph::Promo), night().accent, day().accent);
    engine::Object* words = app.create_object("caption", card);
    rect(words, {0, 0.5f}, {178, 0}, {170, 90});
    text(words, "MORE\nGAMES", UiLayout::kCardTextSize, true, night().text, day().text);
    // Not shown either, as the menu's promotion icon.
    promo->set_active(false);

    ui.btn_Replay = replay;
    ui.btn_Sound2 = sound.button;
    ui.btn_Vibro2 = vibro.button;
    ui.btn_Rate = rate.button;
    ui.btn_PROMO2 = promo_button;
    ui.img_audio2 = sound.icon;
    ui.img_vibro2 = vibro.icon;
}

void build_popup_layer(MainScene& s, engine::Object& root, UI_Controller& ui) {
    // Popups find their layer by these two names.
    engine::Canvas* c = canvas(s.app, "Canvas_PopUPs", &root, UiLayout::kPopUpOrder);
    c->set_enabled(false);
    engine::Object* content = s.app.create_object("content", &c->object());
    stretch(content);
    ui.canvas_PopUps = c;
    s.scaled.popups = c->object().get_component<engine::CanvasScaler>();
    s.popup_layer = content;
}

void build_splash(MainScene& s, engine::Object& root, UI_Controller& ui) {
    engine::App& app = s.app;
    // Shown in the look the player left the game in (the look itself loads half a second later).
    const Theme look =
        app.has_store() && app.store().get_int(keys::kTheme) == int(Theme::Light) ? Theme::Light : Theme::Dark;
    const palette::Look& l = palette::of(look);
    // The screen flow's root stands at the origin: the splash covers the field's centre.
    auto* r = kit::add_sprite(app, &root, "sRend_Splash", ui_art::splash_sprite(app, look, UiLayout::kSplashHeight),
                              field::kCentre, UiLayout::kSplashOrder);
    // Its gradient is opaque: a launch's first frame shows the splash alone, and the menu under
    // it is drawn from the next frame on, while the splash still holds.
    r->opaque = true;
    engine::Object* o = &r->object();
    ui.sRend_Splash = r;

    // The name, as wide as three quarters of a 9:16 screen of the splash's height, and a short
    // line under it in the ball's colour. They fade and go with the splash.
    const float h = UiLayout::kSplashHeight, w = h * 0.75f;
    const float mark_w = h * 9.f / 16.f * 0.74f, mark_h = mark_w / ui_art::wordmark_aspect();
    const float mark_y = (0.5f - ui_art::kSplashMarkCentre) * h;
    const engine::Sprite& mark_sprite = ui_art::wordmark_sprite(app, look);
    const float mark_scale = mark_w / mark_sprite.world_size().x;
    auto* mark = kit::add_sprite(app, o, "mark", mark_sprite, {0, mark_y, 0}, UiLayout::kSplashOrder + 1);
    mark->object().set_local_scale({mark_scale, mark_scale, 1});

    const float line_thick = mark_h * 0.07f;
    const engine::Sprite& line_sprite = ui_art::splash_line_sprite(app, w * 0.12f + line_thick, line_thick);
    kit::add_sprite(app, o, "line", line_sprite, {0, mark_y - mark_h * 0.95f, 0}, UiLayout::kSplashOrder + 1,
                    l.splash_title.with_alpha(0.8f));
}

// The overlay the endless controller shows outside play: the best score. A level's in-game
// canvas holds its goal counter and its two end popups instead.
void build_in_game(MainScene& s) {
    engine::App& app = s.app;
    engine::Canvas* c = canvas(app, "Canvas_InGame", nullptr, UiLayout::kInGameOrder);
    s.scaled.in_game = c->object().get_component<engine::CanvasScaler>();
    if (s.level) {
        RIMSHOT_ASSERT(s.add_in_game, "a level scene adds its share to the in-game canvas");
        if (s.add_in_game) s.add_in_game(s, c->object());
        return;
    }
    engine::Object* group_obj = app.create_object("cgroup_inGame", &c->object());
    stretch(group_obj);
    auto* group = group_obj->add_component<engine::CanvasGroup>();
    group->alpha = 0;
    group->blocks_raycasts = false;
    s.in_game_group = group;

    engine::Object* best = app.create_object("best", group_obj);
    rect(best, {0.5f, 1}, {0, -UiLayout::kBestTopY - UiLayout::kBestSize.y / 2}, UiLayout::kBestSize);
    engine::Object* top = app.create_object("best_top", best);
    rect(top, {0.5f, 1}, {0, UiLayout::kBestCaptionY}, {UiLayout::kBestSize.x, 48});
    engine::Object* crown = app.create_object("img_crown", top);
    rect(crown, {0.5f, 0.5f}, {-62, 3}, {UiLayout::kCrown, UiLayout::kCrown});
    image(crown, ui_art::glyph_sprite(app, Glyph::Crown), night().accent, day().accent);
    engine::Object* cap = app.create_object("txt_bestCaption", top);
    rect(cap, {0.5f, 0.5f}, {22, 0}, {110, 48});
    text(cap, "BEST", UiLayout::kBestCaptionSize, true, night().accent_ink, day().accent_ink, engine::HAlign::left)
        ->h_align = engine::HAlign::left;
    engine::Object* number = app.create_object("txt_scoreBest", best);
    rect(number, {0.5f, 1}, {0, UiLayout::kBestNumberY}, {UiLayout::kBestSize.x, 90});
    s.best_score = text(number, "0", UiLayout::kBestNumberSize, true, night().text, day().text);
}

// The game-over score of the screens in charge, kept from the build that made them: a later
// load's endless controller reports its runs' scores there.
engine::Ref<engine::Text>& screens_over_score() {
    static engine::Ref<engine::Text> score;
    return score;
}

}  // namespace

void build_screen_flow(MainScene& s) {
    if (s.screen_flow) return;
    engine::Object* root = s.app.create_object("_UI_");
    root->add_component<UI_Controller>();
    s.screen_flow = root;
}

bool build_menu_screens(MainScene& s) {
    const bool duplicate = static_cast<bool>(UI_Controller::instance);
    build_screen_flow(s);
    engine::Object* root = s.screen_flow;
    auto* ui = root->get_component<UI_Controller>();
    build_in_game(s);
    // A later load's screen flow removes itself at once: the first one keeps every screen.
    if (duplicate) {
        s.over_score = screens_over_score().get();
        return false;
    }
    build_splash(s, *root, *ui);
    build_menu(s, *root, *ui);
    build_over(s, *root, *ui);
    build_popup_layer(s, *root, *ui);
    screens_over_score() = s.over_score;
    return true;
}

void link_menu_screens(MainScene& s) {
    // The settings lay the canvases out for tall screens on their first frame and after every
    // load; the live settings object takes this load's scalers beside the ones it has.
    sSettings* settings = sSettings::instance.get();
    if (!settings) settings = s.settings;
    RIMSHOT_ASSERT(settings, "the field's settings must have been built");
    if (!settings) return;
    auto& scalers = settings->scalerUI;
    std::erase_if(scalers, [](const engine::Ref<engine::CanvasScaler>& sc) { return !sc; });
    const MainScene::Scaled_Canvases& c = s.scaled;
    for (engine::CanvasScaler* sc : {c.in_game, c.menu, c.over, c.levels, c.skins, c.records, c.popups, c.banner})
        if (sc) scalers.emplace_back(sc);
    if (s.menu_header) settings->rectHeader = s.menu_header;
}

}  // namespace rimshot::scenes
