// The skins screen of the main scene: a header, a scrolling list of one button per skin, the
// progress block (the unlocked skins as a bar and a count) and the close button.
//
// It sits under the screen flow's object on a canvas of its own, over the menu, at the levels
// screen's order (the two are never open together), and shares that screen's header, progress
// block and close button (screen_kit.h) and its way with taller screens: the list's viewport
// stretches between the header and the progress block. The list itself is a grid of three
// columns that scrolls; the selection frame is in it and moves with it.
//
// The skin buttons are the progression's: they are built with their challenges before the
// screens (so every challenge follows its statistic from the first frame) and move into the
// list here (their art is skin_slots.cpp's). The screen's own component, Skins_Screen, sits on
// the screen flow's object (skin_popups.cpp adds it).
#include <string>

#include "engine/gfx/gfx.h"

#include "engine/core/check.h"
#include "engine/core/object.h"
#include "engine/gfx/procedural.h"
#include "engine/ui/ui.h"
#include "features/progression/Skin_UI.h"
#include "features/progression/Skins_Screen.h"
#include "game/art/field_art.h"
#include "game/scene_context.h"
#include "features/progression/progression_scene.h"
#include "game/art/palette.h"
#include "game/art/scene_kit.h"
#include "game/ui/screen_kit.h"
#include "game/playfield/skin_looks.h"

namespace rimshot::scenes {

namespace {

using engine::Color;
using engine::Vec2;

struct SkinsLayout {
    static constexpr Vec2 kReference = screen_kit::Screen_Layout::kReference;

    // The list's viewport: its top as far below the top edge as in the reference layout (under
    // the header), its bottom from the middle (over the progress block).
    static constexpr float kListTop = 728;
    static constexpr float kListBottom = -392;
    static constexpr float kListWidth = 960;
    static constexpr int kColumns = 3;
    static constexpr float kCell = 280;
    static constexpr float kPad = 20;  // above the first row and below the last
    static constexpr float kSelection = kSkinButtonSize + 22;
    static constexpr float kSelectionRim = 8;
};

using L = SkinsLayout;

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

int rows() { return (kSkinCount + L::kColumns - 1) / L::kColumns; }
float content_height() { return float(rows()) * L::kCell + 2 * L::kPad; }

// Where skin n's button sits in the content: from the content's top centre.
Vec2 slot_position(int n) {
    const int i = n - 1, col = i % L::kColumns, row = i / L::kColumns;
    return {(float(col) - float(L::kColumns - 1) / 2) * L::kCell, -(L::kPad + L::kCell / 2 + float(row) * L::kCell)};
}

// The frame around the current skin's button, white (tinted by its image).
const engine::Sprite& selection_picture(engine::App& app) {
    return art::cache(app).get("skins.selection", 1.f, int(L::kSelection), int(L::kSelection), [] {
        const int px = int(L::kSelection);
        return engine::procedural::rounded_rect_outline(
            px, px, kSkinButtonCorner + (L::kSelection - kSkinButtonSize) / 2, L::kSelectionRim, {1, 1, 1, 1});
    });
}

// ---------------------------------------------------------------- the icons

// Thirty-three icons that only this screen shows all of: painted by the workers once the menu
// is up (the start-up keeps the main thread and the workers busy enough), then uploaded a few a
// frame as they come in, so the screen's first opening finds them all ready to draw. Its work
// done, it goes; without a renderer to upload to there is nothing to wait for.
class Paint_Icons_At_Menu : public engine::Component {
public:
    static constexpr int kUploadsPerFrame = 2;

    void update() override {
        if (!asked_) {
            const Screen_Flow* flow = Screen_Flow::instance.get();
            if (!flow || flow->Current_Screen() != "menu") return;
            for (int n = 1; n <= kSkinCount; ++n) prepare_skin_icon(app(), n);
            asked_ = true;
            return;
        }
        if (const engine::Renderer* r = app().find_module<engine::Renderer>(); !r || !r->ready())
            next_ = kSkinCount + 1;
        // In skin order: the first rows are the first seen.
        for (int done = 0; done < kUploadsPerFrame && next_ <= kSkinCount && upload_skin_icon(app(), next_); ++done)
            ++next_;
        if (next_ > kSkinCount) app().destroy(this);
    }

private:
    bool asked_ = false;
    int next_ = 1;
};

// ---------------------------------------------------------------- the parts

void build_header(MainScene& s, engine::Object* canvas, Skins_Screen& ui) {
    ui.rect_SkinHeader = screen_kit::header(s, canvas, "rect_SkinHeader", "txt_skinsTitle", "BALLS",
                                            "txt_skinsSubtitle", "MEET A CHALLENGE TO EARN ITS BALL");
}

// Moves the progression's skin buttons into the list, in skin order.
void take_skin_buttons(MainScene& s, engine::Object* content) {
    RIMSHOT_ASSERT(s.skin_slots.size() == size_t(kSkinCount),
                   "the skins screen takes every skin button of the progression");
    for (int n = 1; n <= int(s.skin_slots.size()); ++n) {
        engine::Object* b = s.skin_slots[size_t(n - 1)];
        b->set_parent(content, false);
        if (auto* rt = b->get_component<engine::RectTransform>())
            rt->place({0.5f, 1}, {0.5f, 0.5f}, slot_position(n), {kSkinButtonSize, kSkinButtonSize});
    }
}

void build_list(MainScene& s, engine::Object* canvas, Skins_Screen& ui) {
    engine::App& app = s.app;
    // From kListBottom (from the middle) up to as far below the top edge as kListTop is in the
    // reference layout: stretched over the upper half, plus the part of the lower half the
    // reference layout gives it.
    engine::Object* scroller = app.create_object("cg_scroller", canvas);
    const float half = L::kReference.y / 2;
    auto* rt = kit::ui_rect(scroller, {0.5f, 0.5f}, {0, (L::kListTop + L::kListBottom) / 2 - half / 2},
                            {L::kListWidth, L::kListTop - L::kListBottom - half});
    rt->set_anchors({0.5f, 0.5f}, {0.5f, 1});
    auto* group = scroller->add_component<engine::CanvasGroup>();
    group->alpha = 0;
    ui.cg_scroller = group;

    engine::Object* view = app.create_object("Skin_Scroll", scroller);
    kit::stretch(view);
    view->add_component<engine::HitGraphic>();
    view->add_component<engine::Mask>();
    auto* scroll = view->add_component<engine::ScrollRect>();

    engine::Object* content = app.create_object("content", view);
    auto* content_rt = kit::ui_rect(content, {0.5f, 1}, {0, 0}, {L::kListWidth, content_height()}, {0.5f, 1});
    scroll->content = content_rt;
    take_skin_buttons(s, content);

    // The frame of the current skin, over the buttons; the screen flow puts it on its button.
    engine::Object* selection = app.create_object("img_selection", content);
    kit::ui_rect(selection, {0.5f, 1}, slot_position(1), {L::kSelection, L::kSelection});
    ui.img_selection = kit::add_image(selection, selection_picture(app), night().accent2);
    kit::themed(selection, night().accent2, day().accent2);
}

void build_bottom(MainScene& s, engine::Object* canvas, Skins_Screen& ui) {
    const screen_kit::Progress p = screen_kit::progress(s, canvas, "cg_progress", "txt_counterSkins",
                                                        "1/" + std::to_string(kSkinCount), "img_skinsFill");
    ui.cg_progress = p.group;
    ui.txt_counterSkins = p.count;
    ui.img_skinsFill = p.fill;
    ui.btn_OK = screen_kit::close_button(s, canvas, "btn_OK");
}

}  // namespace

void build_skins_screen(MainScene& s, engine::Object& root, Screen_Flow& flow) {
    // The screen's component came with its popups, before the levels screen.
    auto* screen = root.get_component<Skins_Screen>();
    if (!screen) {
        screen = root.add_component<Skins_Screen>();
        flow.skins_screen = screen;
    }
    // Off until the screen opens; the buttons' challenges run all the same.
    engine::Canvas* c = screen_kit::canvas(s, root, "canvas_Skins");
    engine::Object* o = &c->object();
    Skins_Screen& ui = *screen;
    ui.canvas_Skins = c;
    s.scaled.skins = o->get_component<engine::CanvasScaler>();

    build_header(s, o, ui);
    build_list(s, o, ui);
    build_bottom(s, o, ui);
    o->add_component<Paint_Icons_At_Menu>();
}

}  // namespace rimshot::scenes
