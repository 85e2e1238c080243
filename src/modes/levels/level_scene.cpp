// A level scene: built from its level file by the main scene's builders where they apply (the
// field, the skin slots, the level registry, the score line with the baskets' templates, the
// effects and the screen flow's duplicate, which removes itself), with the level controller in
// place of the endless one. Its in-game canvas shows the goal counter near the top and holds
// the complete and fail popups.
#include <string>

#include "game/RectGizmo.h"
#include "game/playfield/Score_Trigger.h"
#include "engine/core/check.h"
#include "engine/core/log.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_canvas.h"
#include "game/Screen_Flow.h"
#include "modes/levels/Game_Controller_1.h"
#include "modes/levels/Level_Card_Fade.h"
#include "modes/levels/Levels_Screen.h"
#include "modes/levels/PopUp_LevelComplete.h"
#include "modes/levels/PopUp_LevelFail.h"
#include "game/playfield/Basket.h"
#include "modes/levels/level_files.h"
#include "game/field_layout.h"
#include "game/scene_context.h"
#include "modes/levels/levels_scene.h"
#include "game/art/palette.h"
#include "game/ui/popup_kit.h"
#include "game/art/scene_kit.h"
#include "game/art/ui_art.h"

namespace rimshot::scenes {

namespace {

using engine::Vec2;

// The counter's plate at the top of the screen (reference layout 1080 × 1920, y up).
struct Counter_Layout {
    static constexpr float kTopY = 150;
    static constexpr Vec2 kPlate{360, 190};
    static constexpr float kCaptionSize = 34;
    static constexpr float kCaptionY = 50;
    static constexpr float kCountSize = 92;
    static constexpr float kCountY = -22;
};

// The opening card, a little above the middle of the screen.
struct Intro_Layout {
    static constexpr float kY = 180;
    static constexpr Vec2 kCard{720, 300};
    static constexpr float kCardAlpha = 0.92f;
    static constexpr float kInfoY = 45;
    static constexpr Vec2 kInfo{640, 120};
    static constexpr float kInfoSize = 42;
    static constexpr float kHintY = -85;
    static constexpr float kHintSize = 44;
};

// The two end popups' cards.
struct End_Layout {
    static constexpr float kCardHeight = 600;
    static constexpr float kBodyY = 40;
};

// The complete card's stars, from the middle of its top edge.
struct Stars_Layout {
    static constexpr float kMiddle = 170;
    static constexpr float kSide = 120;
    static constexpr float kSideX = 160;
    static constexpr float kMiddleRise = 30;
    static constexpr float kSideRise = 0;
    static constexpr float kBurst = 220;
};

constexpr const char* kBasketLeft = "Basket_Left";
constexpr const char* kBasketRight = "Basket_Right";

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

engine::Text* label(engine::App& app, engine::Object* parent, const char* name, const std::string& s, Vec2 pos,
                    Vec2 size, float font, bool bold, engine::Color dark, engine::Color light) {
    engine::Object* o = app.create_object(name, parent);
    kit::ui_rect(o, {0.5f, 0.5f}, pos, size);
    auto* t = kit::add_label(o, s, font, bold, dark);
    kit::themed(o, dark, light);
    return t;
}

// The level controller the scene's configuration added.
Game_Controller_1* level_controller(const MainScene& s) {
    auto* gc = dynamic_cast<Game_Controller_1*>(s.controller);
    RIMSHOT_ASSERT(gc, "a level scene plays with the level controller");
    return gc;
}

engine::Text* build_counter(MainScene& s, engine::Object& canvas, const Level_Def& def, int number) {
    engine::App& app = s.app;
    using L = Counter_Layout;
    engine::Object* plate = app.create_object("goal_plate", &canvas);
    engine::RectTransform* plate_rect = kit::ui_rect(plate, {0.5f, 1}, {0, -L::kTopY - L::kPlate.y / 2}, L::kPlate);
    kit::add_image(plate, ui_art::card_sprite(app), night().panel);
    // A ball passing behind the card shows through it.
    auto* fade = plate->add_component<Level_Card_Fade>();
    fade->group = plate->add_component<engine::CanvasGroup>();
    fade->rect = plate_rect;
    fade->ball_radius = field::kBallRadius;
    kit::themed(plate, night().panel, day().panel);
    engine::Object* rim = app.create_object("rim", plate);
    kit::stretch(rim);
    kit::add_image(rim, ui_art::card_outline_sprite(app), night().panel_edge);
    kit::themed(rim, night().panel_edge, day().panel_edge);

    label(app, plate, "txt_levelNumber", "LEVEL " + std::to_string(number), {0, L::kCaptionY},
          {L::kPlate.x, L::kCaptionSize * 1.4f}, L::kCaptionSize, true, night().text_dim, day().text_dim);
    engine::Text* count = label(app, plate, "txt_goalCounter", "0/" + std::to_string(def.score_goal), {0, L::kCountY},
                                {L::kPlate.x, L::kCountSize * 1.3f}, L::kCountSize, true, night().text, day().text);
    return count;
}

// The card the level opens with: what to do, and that a touch starts it. It goes at the touch.
engine::Object* build_intro(MainScene& s, engine::Object& canvas, const Level_Def& def) {
    engine::App& app = s.app;
    using L = Intro_Layout;
    engine::Object* card = app.create_object("go_TapToStart", &canvas);
    kit::ui_rect(card, {0.5f, 0.5f}, {0, L::kY}, L::kCard);
    kit::add_image(card, ui_art::card_sprite(app), night().panel.with_alpha(L::kCardAlpha));
    kit::themed(card, night().panel.with_alpha(L::kCardAlpha), day().panel.with_alpha(L::kCardAlpha));
    engine::Object* rim = app.create_object("rim", card);
    kit::stretch(rim);
    kit::add_image(rim, ui_art::card_outline_sprite(app), night().panel_edge);
    kit::themed(rim, night().panel_edge, day().panel_edge);
    engine::Text* info = label(app, card, "txt_levelInfo", def.info, {0, L::kInfoY}, L::kInfo, L::kInfoSize, false,
                               night().text, day().text);
    info->wrap = true;
    label(app, card, "txt_touch", "TOUCH TO START", {0, L::kHintY}, {L::kInfo.x, L::kHintSize * 1.5f}, L::kHintSize,
          true, night().accent_ink, day().accent_ink);
    return card;
}

// The build index of the level `id` plays at, or 0 when no playable level has it.
int build_index_of(const std::string& id) {
    if (id.empty()) return 0;
    const Level_Catalog& cat = level_catalog();
    for (size_t i = 0; i < cat.levels.size(); ++i)
        if (cat.levels[i].id_level == id && cat.levels[i].valid()) return Level_Catalog::build_index(i);
    return 0;
}

// The celebration along the complete card's top edge: a burst behind three stars, the middle
// one bigger and raised.
void build_stars(engine::App& app, popup_kit::Frame& f, PopUp_LevelComplete& p) {
    using L = Stars_Layout;
    const float edge = End_Layout::kCardHeight / 2;
    engine::Object* burst = app.create_object("img_burst", f.card);
    kit::ui_rect(burst, {0.5f, 0.5f}, {0, edge + L::kMiddleRise}, {L::kBurst, L::kBurst});
    kit::add_image(burst, ui_art::ring_sprite(app), night().accent2);
    kit::themed(burst, night().accent2, day().accent2);
    burst->set_active(false);
    p.img_burst = burst;
    const Vec2 at[] = {{-L::kSideX, edge + L::kSideRise}, {0, edge + L::kMiddleRise}, {L::kSideX, edge + L::kSideRise}};
    const float size[] = {L::kSide, L::kMiddle, L::kSide};
    for (int i = 0; i < 3; ++i) {
        engine::Object* star = app.create_object("img_star_" + std::to_string(i + 1), f.card);
        kit::ui_rect(star, {0.5f, 0.5f}, at[i], {size[i], size[i]});
        kit::add_image(star, ui_art::glyph_sprite(app, ui_art::Glyph::Rate), night().accent);
        kit::themed(star, night().accent, day().accent);
        p.img_stars.emplace_back(star);
    }
}

PopUp_LevelComplete* build_complete(MainScene& s, engine::Object& canvas, const Level_Def& def) {
    engine::App& app = s.app;
    popup_kit::Frame f = popup_kit::frame(app, &canvas, "PopUp_LevelComplete", End_Layout::kCardHeight);
    popup_kit::title(app, f, "txt_title", "LEVEL COMPLETE");
    popup_kit::body(app, f, "txt_body", "Well played!", End_Layout::kBodyY + 40);
    popup_kit::body(app, f, "txt_goal", def.info, End_Layout::kBodyY - 50, popup_kit::Popup_Layout::kTextSize, 120,
                    true);
    auto* ok = popup_kit::button(app, f, "btn_OK", "OK", popup_kit::row_x(0, 1), false);
    auto* next = popup_kit::button(app, f, "btn_Next", "NEXT", popup_kit::row_x(1, 2), true);
    auto* p = f.root->add_component<PopUp_LevelComplete>();
    p->go_PopUP = f.root;
    p->cg_popup = f.group;
    p->btn_OK = ok;
    p->btn_Next = next;
    p->ok_x_pair = popup_kit::row_x(0, 2);
    p->ok_x_alone = popup_kit::row_x(0, 1);
    p->id_level_next = def.id_level_next;
    p->next_build_index = build_index_of(def.id_level_next);
    build_stars(app, f, *p);
    return p;
}

PopUp_LevelFail* build_fail(MainScene& s, engine::Object& canvas, const Level_Def& def) {
    engine::App& app = s.app;
    popup_kit::Frame f = popup_kit::frame(app, &canvas, "PopUp_LevelFail", End_Layout::kCardHeight);
    popup_kit::title(app, f, "txt_title", "LEVEL FAILED");
    popup_kit::body(app, f, "txt_body", "Not this time. Try again?", End_Layout::kBodyY + 40);
    popup_kit::body(app, f, "txt_goal", def.info, End_Layout::kBodyY - 50, popup_kit::Popup_Layout::kTextSize, 120,
                    true);
    auto* cancel = popup_kit::button(app, f, "btn_Cancel", "MENU", popup_kit::row_x(0, 2), false);
    auto* replay = popup_kit::button(app, f, "btn_Replay", "REPLAY", popup_kit::row_x(1, 2), true);
    auto* p = f.root->add_component<PopUp_LevelFail>();
    p->go_PopUP = f.root;
    p->cg_popup = f.group;
    p->btn_Cancel = cancel;
    p->btn_Replay = replay;
    return p;
}

}  // namespace

// The level's values, start points and own baskets on its controller.
void configure_level(MainScene& s, const Level_Def& def) {
    engine::App& app = s.app;
    Game_Controller_1* gc = level_controller(s);
    if (!gc) return;
    gc->feel = def.feel;
    RIMSHOT_ASSERT(s.game_area && s.score_line, "the level plays on the baskets' area and the score line");
    gc->rect_GameArea = s.game_area;
    gc->score_line = s.score_line;
    gc->id_level = def.id_level;
    gc->id_level_next = def.id_level_next;
    gc->score_goal = def.score_goal;
    gc->calc_Hit = def.calc_Hit;
    gc->calc_leftWall = def.calc_leftWall;
    gc->calc_rightWall = def.calc_rightWall;
    gc->calc_AllWalls = def.calc_AllWalls;
    gc->calc_DontHitWalls = def.calc_DontHitWalls;
    gc->calc_Throw = def.calc_Throw;
    gc->generate_baskets = def.generate_baskets;
    gc->pref_BasketLeft = kBasketLeft;
    gc->pref_BasketRight = kBasketRight;

    engine::Object* starts = app.create_object("ball_starts");
    for (size_t i = 0; i < def.balls.size(); ++i) {
        engine::Object* p = app.create_object("ball_start_" + std::to_string(i), starts);
        p->set_local_position({def.balls[i].x, def.balls[i].y, 0});
        gc->arr_trans_balls.emplace_back(p);
    }
    for (const Level_Basket& lb : def.baskets) {
        const float x = lb.left ? -Game_Controller_1::kBasketX : Game_Controller_1::kBasketX;
        engine::Object* o = app.instantiate(lb.left ? kBasketLeft : kBasketRight, nullptr, {x, lb.y, 0});
        Basket* b = o ? o->get_component<Basket>() : nullptr;
        if (!b) continue;
        b->auto_hide = lb.auto_hide;
        gc->arr_baskets.emplace_back(b);
    }
}

// The levels screen can take no press any more (or the application has none).
bool levels_gone() {
    const Levels_Screen* screen = Levels_Screen::instance.get();
    return !screen || screen->Is_Gone();
}

void build_level_in_game(MainScene& s, engine::Object& canvas) {
    if (!s.level) return;
    int number = 0;
    const Level_Catalog& cat = level_catalog();
    for (size_t i = 0; i < cat.levels.size(); ++i)
        if (&cat.levels[i] == s.level) number = Level_Catalog::build_index(i);
    // The level controller (made before the screens) takes them at once.
    Game_Controller_1* gc = level_controller(s);
    engine::Text* counter = build_counter(s, canvas, *s.level, number);
    engine::Object* intro = build_intro(s, canvas, *s.level);
    // Not on the screen flow's popup layer: the level scene's own canvas holds them.
    PopUp_LevelComplete* complete = build_complete(s, canvas, *s.level);
    PopUp_LevelFail* fail = build_fail(s, canvas, *s.level);
    if (!gc) return;
    gc->pp_Complete = complete;
    gc->pp_Fail = fail;
    gc->txt_goalCounter = counter;
    gc->go_TapToStart = intro;
}

void leave_menu(engine::App&) {
    Screen_Flow* flow = Screen_Flow::instance.get();
    if (!flow) return;
    if (!flow->Menu_Gone()) flow->Hide_Main();
    // As the select popup's play button does: the levels screen goes as the level opens.
    if (!levels_gone()) Levels_Screen::instance->Hide_Levels();
    // Whichever way the level was opened, the player is on the way to it now.
    flow->Leave_For_Level();
}

bool menu_gone(const engine::App&) {
    // Neither the menu nor the levels screen can take a press any more.
    const Screen_Flow* flow = Screen_Flow::instance.get();
    return !flow || (flow->Menu_Gone() && levels_gone());
}

bool open_level(engine::App& app, int build_index) {
    if (build_index < 1 || !app.has_scene(build_index)) return false;
    app.load_scene(build_index);
    return true;
}

}  // namespace rimshot::scenes
