// The progression of the main scene: the statistics, the skin registry with every skin's
// ball template and icon, and the skin slots (one button per skin, each carrying the challenge
// that unlocks it). All of it lives on one object kept across scene loads, so the counters,
// the registry and the slots' wiring are made once per application.
//
// The slots are the skins screen's buttons. Until that screen is built they sit on a canvas
// that is switched off (nothing draws or takes presses), but their components run: every
// challenge follows its statistic and unlocks its skin in play.
#include <array>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/gfx/procedural.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "features/progression/Challange.h"
#include "features/progression/Challange_System.h"
#include "game/Skin_Controller.h"
#include "features/progression/Skin_UI.h"
#include "game/art/field_art.h"
#include "game/scene_context.h"
#include "features/progression/progression_scene.h"
#include "game/art/palette.h"
#include "game/art/scene_kit.h"
#include "game/playfield/skin_looks.h"
#include "features/progression/skin_rewards.h"

namespace rimshot::scenes {

namespace {

// One challenge of the table: what it follows, its goal and what the player reads.
struct ChallangeRow {
    const char* group;
    int32_t goal;
    Goal_Mode mode;
    const char* info;
};

constexpr Goal_Mode kMore = Goal_Mode::MoreEqual;
constexpr Goal_Mode kEqual = Goal_Mode::Equal;

// Slot 1 is the starting skin: its challenge has no goal (progress reads full), can never be
// reached (no unlock count is ever -1) and is stored as complete from the first run. So it
// never announces and never counts its skin a second time.
const ChallangeRow kStarterRow{groups::kUnlockSkins, -1, kEqual, "Your first ball: yours from the start"};

// Slots 2..33, in the order of the shipped challenge table.
const std::array<ChallangeRow, 32> kTable{{
    {groups::kPoints, 70, kMore, "Score 70 points in one game"},
    {groups::kPoints, 150, kMore, "Score 150 points in one game"},
    {groups::kPoints, 300, kMore, "Score 300 points in one game"},
    {groups::kPoints, 600, kMore, "Score 600 points in one game"},
    {groups::kPlays, 10, kMore, "Play 10 games"},
    {groups::kPlays, 30, kMore, "Play 30 games"},
    {groups::kPlays, 50, kMore, "Play 50 games"},
    {groups::kPlays, 100, kMore, "Play 100 games"},
    {groups::kPlays, 300, kMore, "Play 300 games"},
    {groups::kPlays, 700, kMore, "Play 700 games"},
    {groups::kThrows, 30, kMore, "Score 30 baskets"},
    {groups::kThrows, 150, kMore, "Score 150 baskets"},
    {groups::kThrows, 300, kMore, "Score 300 baskets"},
    {groups::kThrows, 1111, kMore, "Score 1111 baskets"},
    {groups::kPerfects, 7, kMore, "Score 7 perfect baskets in a row"},
    {groups::kPerfects, 15, kMore, "Score 15 perfect baskets in a row"},
    {groups::kDaysRaw, 1, kMore, "Come back to play the next day"},
    {groups::kDaysRaw, 3, kMore, "Come back to play 3 days in a row"},
    {groups::kDaysRaw, 7, kMore, "Come back to play 7 days in a row"},
    {groups::kDays, 7, kMore, "Come back to play on 7 different days"},
    {groups::kLevels, 5, kMore, "Pass 5 levels"},
    {groups::kLevels, 15, kMore, "Pass 15 levels"},
    {groups::kLevels, 21, kMore, "Pass 21 levels"},
    {groups::kHitWalls, 2222, kMore, "Bounce balls off the walls 2222 times"},
    {groups::kHitBalls, 11111, kMore, "Tap balls 11111 times"},
    {groups::kCrossLines, 3333, kMore, "Send balls up across the line 3333 times"},
    // The final score must be met exactly; these have no running count to show.
    {groups::kEndGames, 66, kEqual, "End a game with exactly 66 points"},
    {groups::kEndGames, 111, kEqual, "End a game with exactly 111 points"},
    {groups::kEndGames, 222, kEqual, "End a game with exactly 222 points"},
    {groups::kUnlockSkins, 10, kMore, "Unlock 10 balls"},
    {groups::kUnlockSkins, 25, kMore, "Unlock 25 balls"},
    {groups::kDayNight, 1, kMore, "Finish a game in the light look"},
}};

const ChallangeRow& row_of_slot(int n) { return n == 1 ? kStarterRow : kTable[size_t(n - 2)]; }

std::string local_id_of_slot(int n) {
    // The shipped challenges are named by their completion key, which is unique already.
    if (n == 1) return "challanges.skin1";
    const ChallangeRow& r = row_of_slot(n);
    return Challange::Completion_Key(r.group, r.goal);
}

// Which text key holds the current skin's id.
constexpr const char* kCurrentSkinKey = "skins.current";

// The slot buttons, laid out for the skins screen in its reference units (the screen places
// them in its list).
struct SlotLayout {
    static constexpr float kReferenceW = 1080, kReferenceH = 1920;
    static constexpr int kColumns = 3;
    static constexpr float kCell = 300;
    static constexpr float kButton = kSkinButtonSize;
    static constexpr float kRim = 6;
    static constexpr float kIcon = 166, kIconY = 22;
    static constexpr float kTop = 1560;  // centre of the first row, from the bottom
    static constexpr float kBarW = 170, kBarH = 12, kBarY = -104;
    static constexpr float kCountY = -80, kCountSize = 28;
    static constexpr float kNotify = 40, kNotifyInset = 26;
    static constexpr float kCorner = kSkinButtonCorner;
};

// Each colour for the night look and the day look.
struct Themed {
    engine::Color dark, light;
};
struct SlotColors {
    Themed back{palette::dark().button, palette::light().button};
    Themed rim{palette::dark().button_edge, palette::light().button_edge};
    // The icon's ghost behind its fill: a faint print of the ball, light on the night card and
    // dark on the day card.
    Themed icon_back{engine::Color::hex(0xffffff, 0.16f), palette::light().locked.with_alpha(0.6f)};
    Themed bar_back{palette::dark().locked.with_alpha(0.7f), palette::light().locked.with_alpha(0.8f)};
    Themed bar{palette::dark().accent, palette::light().accent};
    Themed count{palette::dark().text_dim, palette::light().text_dim};
    Themed notify{palette::dark().accent, palette::light().accent};
};

engine::RectTransform* add_rect(engine::Object& o, engine::Vec2 pos, engine::Vec2 size) {
    auto* rt = o.add_component<engine::RectTransform>();
    rt->set_anchored_position(pos);
    rt->set_size_delta(size);
    return rt;
}

engine::Image* add_image(engine::App& app, engine::Object& parent, const char* name, engine::Vec2 pos,
                         engine::Vec2 size, const engine::Sprite& sprite, Themed color) {
    engine::Object* o = app.create_object(name, &parent);
    add_rect(*o, pos, size);
    auto* img = kit::add_image(o, sprite, color.dark);
    kit::themed(o, color.dark, color.light);
    return img;
}

// One skin button with the challenge that unlocks its skin.
engine::Object* build_slot(MainScene& s, engine::Object& content, int n, engine::Vec2 pos) {
    engine::App& app = s.app;
    art::Art_Cache& art = art::cache(app);
    const SlotColors colors;
    const auto& back_sprite = art.get("skins.slot.back", 1.f, int(SlotLayout::kButton), int(SlotLayout::kButton), [] {
        return engine::procedural::rounded_rect(int(SlotLayout::kButton), int(SlotLayout::kButton),
                                                SlotLayout::kCorner);
    });
    const auto& rim_sprite = art.get("skins.slot.rim", 1.f, int(SlotLayout::kButton), int(SlotLayout::kButton), [] {
        return engine::procedural::rounded_rect_outline(int(SlotLayout::kButton), int(SlotLayout::kButton),
                                                        SlotLayout::kCorner, SlotLayout::kRim);
    });
    const auto& dot = art.get("skins.slot.dot", 1.f, 64, 64, [] { return engine::procedural::circle(64); });
    const auto& bar = art.get("skins.slot.bar", 1.f, int(SlotLayout::kBarW), int(SlotLayout::kBarH), [] {
        return engine::procedural::rounded_rect(int(SlotLayout::kBarW), int(SlotLayout::kBarH), SlotLayout::kBarH / 2);
    });

    const ChallangeRow& row = row_of_slot(n);
    const bool hide = row.group == std::string(groups::kEndGames) || n == 1;
    // A count is worth showing where there is much to count.
    const bool optional = !hide && row.goal > 1;

    engine::Object* slot = app.create_object("Skin_" + std::to_string(n), &content);
    add_rect(*slot, pos, {SlotLayout::kButton, SlotLayout::kButton});
    auto* back = kit::add_image(slot, back_sprite, colors.back.dark, true);
    kit::themed(slot, colors.back.dark, colors.back.light);
    slot->add_component<engine::Button>()->target_graphic = back;
    add_image(app, *slot, "rim", {0, 0}, {SlotLayout::kButton, SlotLayout::kButton}, rim_sprite, colors.rim);

    const engine::Sprite icon = skin_icon(app, n);
    const engine::Vec2 icon_size{SlotLayout::kIcon, SlotLayout::kIcon};
    engine::Image* icon_back =
        add_image(app, *slot, "icon_back", {0, SlotLayout::kIconY}, icon_size, icon, colors.icon_back);
    engine::Object* fill_obj = app.create_object("icon_fill", slot);
    add_rect(*fill_obj, {0, SlotLayout::kIconY}, icon_size);
    engine::Image* icon_fill = kit::add_image(fill_obj, icon, {1, 1, 1, 1});
    icon_fill->type = engine::ImageType::filled;
    icon_fill->fill_method = engine::FillMethod::vertical;

    engine::Object* selection = app.create_object("selection", slot);
    add_rect(*selection, {0, 0}, {SlotLayout::kButton, SlotLayout::kButton});

    const engine::Vec2 bar_size{SlotLayout::kBarW, SlotLayout::kBarH};
    engine::Image* bar_back = add_image(app, *slot, "bar_back", {0, SlotLayout::kBarY}, bar_size, bar, colors.bar_back);
    engine::Image* fill_2 = add_image(app, *slot, "fill_2", {0, SlotLayout::kBarY}, bar_size, bar, colors.bar);
    fill_2->type = engine::ImageType::filled;
    fill_2->fill_method = engine::FillMethod::horizontal;
    engine::Object* count_obj = app.create_object("progress_2", slot);
    add_rect(*count_obj, {0, SlotLayout::kCountY}, {SlotLayout::kButton, 36});
    auto* count = kit::add_label(count_obj, "", SlotLayout::kCountSize, true, colors.count.dark);
    kit::themed(count_obj, colors.count.dark, colors.count.light);
    if (!optional) {
        bar_back->object().set_active(false);
        fill_2->object().set_active(false);
        count_obj->set_active(false);
    }

    const float corner = SlotLayout::kButton / 2 - SlotLayout::kNotifyInset;
    engine::Image* notify = add_image(app, *slot, "notify", {corner, corner},
                                      {SlotLayout::kNotify, SlotLayout::kNotify}, dot, colors.notify);
    notify->object().set_active(false);

    auto* ch = slot->add_component<Challange>();
    ch->ID = row.group;
    ch->ID_Local = local_id_of_slot(n);
    ch->str_info = row.info;
    ch->value_goal = row.goal;
    ch->goal_mode = row.mode;
    ch->hide_progress = hide;

    auto* ui = slot->add_component<Skin_UI>();
    ui->ID_skin = skin_id(n);
    ui->img_iconFill = icon_fill;
    ui->img_iconBack = icon_back;
    ui->img_back = back;
    ui->selection_tr = selection;
    ui->go_notify = &notify->object();
    ui->optional = optional;
    ui->img_fill_2 = fill_2;
    ui->txt_progress_2 = count;
    add_skin_reward(*slot, n);
    return slot;
}

}  // namespace

void build_skin_slots(MainScene& s) {
    engine::App& app = s.app;
    register_skin_templates(app);

    // A later load of the main scene finds the progression already running: it stays in
    // charge, with its buttons in the first load's skins screen.
    if (Challange_System::instance && Skin_Controller::instance) return;

    engine::Object* root = app.create_object("_PROGRESSION_");
    auto* stats = root->add_component<Challange_System>();
    for (const ChallangeRow& r : kTable) stats->challange_keys.push_back(Challange::Completion_Key(r.group, r.goal));
    stats->owned_challange_keys.push_back(Challange::Completion_Key(kStarterRow.group, kStarterRow.goal));

    auto* reg = root->add_component<Skin_Controller>();
    reg->current_key = kCurrentSkinKey;
    for (int n = 1; n <= kSkinCount; ++n) {
        const SkinArt& a = skin_art(n);
        Skin_Controller::Skin skin;
        skin.ID = skin_id(n);
        skin.pref_Ball = skin_ball_template(n);
        skin.sp_skinUI = skin_icon(app, n);
        skin.color_Bloom = a.bloom;
        skin.color_Blur = a.blur;
        reg->skins.push_back(std::move(skin));
    }
    // The multipliers wear the chosen skin's icon: have it ready before the first one shows.
    const std::string chosen = app.store().get_text(kCurrentSkinKey);
    for (int n = 1; n <= kSkinCount; ++n)
        if (skin_id(n) == chosen || (chosen.empty() && n == 1)) prepare_skin_icon(app, n);

    // The slots' own canvas, off until the skins screen takes them over.
    engine::Object* slots = app.create_object("Skin_Slots", root);
    auto* canvas = slots->add_component<engine::Canvas>();
    auto* scaler = slots->add_component<engine::CanvasScaler>();
    scaler->reference_resolution = {SlotLayout::kReferenceW, SlotLayout::kReferenceH};
    canvas->set_enabled(false);
    engine::Object* content = app.create_object("content", slots);
    auto* content_rt = content->add_component<engine::RectTransform>();
    content_rt->set_anchors({0, 0}, {1, 1});
    content_rt->set_size_delta({0, 0});

    for (int n = 1; n <= kSkinCount; ++n) {
        const int i = n - 1, col = i % SlotLayout::kColumns, row = i / SlotLayout::kColumns;
        const engine::Vec2 pos{(float(col) - 1) * SlotLayout::kCell,
                               SlotLayout::kTop - SlotLayout::kReferenceH / 2 - float(row) * SlotLayout::kCell};
        // The screens take the buttons into the skins screen; the screen flow wires them once,
        // on its first frame.
        s.skin_slots.push_back(build_slot(s, *content, n, pos));
    }
}

void link_skin_slots(MainScene&) {
    // Everything the progression refers to is its own; the modes, the effects and the
    // multiplier read the registry through its instance, and the statistics hear the moments
    // of play on the Game_Events hub.
}

}  // namespace rimshot::scenes
