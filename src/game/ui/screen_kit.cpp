/*
 * Builds the parts that the full screens share: a canvas, a header, a progress block, a close
 * button and the dots that mark new items. The builders place objects in reference units and
 * return the component or object the caller will move, fill or switch later; between calls nothing
 * is kept here but pictures in the art cache. Parts begin hidden in different ways: the canvas is
 * disabled, the header and the close button stand at the hidden offsets of screen_slide, the
 * progress group has alpha 0 and the markers are inactive. The caller therefore has to bring each
 * one in by its own means.
 */
#include "game/ui/screen_kit.h"

#include "engine/gfx/procedural.h"
#include "game/art/field_art.h"
#include "game/scene_context.h"
#include "game/art/palette.h"
#include "game/art/scene_kit.h"
#include "game/art/ui_art.h"
#include "game/ui/Screen_Slide.h"

namespace rimshot::scenes::screen_kit {

namespace {

using L = Screen_Layout;

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

// One picture serves both the track and the fill. Its key needs no size because kBarSize is a
// constant; the corner radius is 22 / 2 = 11.
const engine::Sprite& bar_picture(engine::App& app) {
    return art::cache(app).get("screens.bar", 1.f, int(L::kBarSize.x), int(L::kBarSize.y), [] {
        return engine::procedural::rounded_rect(int(L::kBarSize.x), int(L::kBarSize.y), L::kBarSize.y / 2);
    });
}

// A label in the night colour, recoloured for each look.
engine::Text* label(engine::App& app, engine::Object* parent, const char* name, engine::Vec2 pos, engine::Vec2 size,
                    const std::string& text, float font, engine::Color dark, engine::Color light) {
    // The same build as themed_label, with bold text and the default alignment fixed.
    engine::Object* o = app.create_object(name, parent);
    kit::ui_rect(o, {0.5f, 0.5f}, pos, size);
    auto* t = kit::add_label(o, text, font, true, dark);
    kit::themed(o, dark, light);
    return t;
}

}  // namespace

const engine::Sprite& card_picture(engine::App& app, const std::string& key_prefix, engine::Vec2 size, float corner) {
    // The corner radius is not part of the key: two cards of equal size but different corners need
    // different prefixes, or the second gets the first one's picture. A prefix of "card." and a
    // size of 300 by 200 give "card.300x200".
    const std::string key = key_prefix + std::to_string(int(size.x)) + "x" + std::to_string(int(size.y));
    return art::cache(app).get(key, 1.f, int(size.x), int(size.y), [size, corner] {
        return engine::procedural::rounded_rect(int(size.x), int(size.y), corner);
    });
}

engine::Text* themed_label(engine::App& app, engine::Object* parent, const char* name, engine::Vec2 pos,
                           engine::Vec2 size, const std::string& text, float font, bool bold, engine::Color dark,
                           engine::Color light, engine::HAlign h) {
    engine::Object* o = app.create_object(name, parent);
    kit::ui_rect(o, {0.5f, 0.5f}, pos, size);
    auto* t = kit::add_label(o, text, font, bold, dark, h);
    kit::themed(o, dark, light);
    return t;
}

engine::Canvas* canvas(MainScene& s, engine::Object& root, const char* name) {
    engine::Object* o = s.app.create_object(name, &root);
    auto* c = o->add_component<engine::Canvas>();
    c->sort_order = L::kOrder;
    auto* sc = o->add_component<engine::CanvasScaler>();
    sc->reference_resolution = L::kReference;
    sc->match = 1;
    // The component is disabled, not the object, so what is built beneath stays active and opening
    // the screen means enabling the canvas.
    c->set_enabled(false);
    return c;
}

engine::Object* top_frame(engine::App& app, engine::Object* canvas) {
    engine::Object* o = app.create_object("top", canvas);
    // The anchor is the middle of the top edge and the centre lies 1920 / 2 = 960 below it, so the
    // frame's top edge meets the canvas's.
    kit::ui_rect(o, {0.5f, 1}, {0, -L::kReference.y / 2}, L::kReference);
    return o;
}

engine::RectTransform* header(MainScene& s, engine::Object* canvas, const char* name, const char* title_name,
                              const std::string& title, const char* sub_name, const std::string& subtitle) {
    engine::App& app = s.app;
    // Each header gets a frame of its own, so the returned rectangle moves in that frame's
    // coordinates and not in the canvas's.
    engine::Object* o = app.create_object(name, top_frame(app, canvas));
    auto* rt = kit::ui_rect(o, {0.5f, 0.5f}, {0, screen_slide::kHeaderHiddenY}, L::kHeaderSize);
    // Both texts stay within the header's 100 units either side of its centre: the title box spans
    // -35.2 to 71.2, the subtitle box -77 to -27.
    label(app, o, title_name, {0, L::kTitleY}, {L::kHeaderSize.x, L::kTitleSize * 1.4f}, title, L::kTitleSize,
          night().text, day().text);
    label(app, o, sub_name, {0, L::kSubtitleY}, {L::kHeaderSize.x, 50}, subtitle, L::kSubtitleSize, night().text_dim,
          day().text_dim);
    return rt;
}

Progress progress(MainScene& s, engine::Object* canvas, const char* name, const char* count_name,
                  const std::string& count, const char* fill_name) {
    engine::App& app = s.app;
    Progress p;
    engine::Object* o = app.create_object(name, canvas);
    kit::ui_rect(o, {0.5f, 0.5f}, {0, L::kProgressY}, L::kProgressSize);
    p.group = o->add_component<engine::CanvasGroup>();
    p.group->alpha = 0;
    // This does not depend on alpha, so the block lets presses through when it is shown as well as
    // while it is clear.
    p.group->blocks_raycasts = false;

    p.count =
        label(app, o, count_name, {0, L::kCountY}, {L::kBarSize.x, 60}, count, L::kCountSize, night().text, day().text);

    // The bar takes -41 to -19 of a block that spans -60 to 60, under the count's centre at 24.
    // The track comes first so that the fill lies over it.
    engine::Object* back = app.create_object("bar_back", o);
    kit::ui_rect(back, {0.5f, 0.5f}, {0, L::kBarY}, L::kBarSize);
    kit::add_image(back, bar_picture(app), night().button_edge);
    kit::themed(back, night().button_edge, day().button_edge);
    engine::Object* fill = app.create_object(fill_name, o);
    kit::ui_rect(fill, {0.5f, 0.5f}, {0, L::kBarY}, L::kBarSize);
    p.fill = kit::add_image(fill, bar_picture(app), night().accent2);
    p.fill->type = engine::ImageType::filled;
    p.fill->fill_method = engine::FillMethod::horizontal;
    p.fill->set_fill_amount(0);
    kit::themed(fill, night().accent2, day().accent2);
    return p;
}

engine::Button* close_button(MainScene& s, engine::Object* canvas, const char* name) {
    engine::App& app = s.app;
    // Its parent is the canvas itself, not a top frame, so its positions count from the middle of
    // the screen.
    engine::Button* b = kit::add_button(app, canvas, name, {0.5f, 0.5f}, {0, screen_slide::kCloseHiddenY},
                                        L::kCloseSize, ui_art::pill_sprite(app), night().accent);
    kit::themed(&b->object(), night().accent, day().accent);
    // The empty position is the pill's centre, and the label is as large as the pill.
    label(app, &b->object(), "label", {}, L::kCloseSize, "OK", L::kCloseTextSize, night().accent_text,
          day().accent_text);
    return b;
}

namespace {

// The markers on the menu's round buttons.
constexpr float kMenuNotify = 34;
// Used for x and y alike, which puts the dot up and to the right, about 70.7 units from the
// content's centre.
constexpr float kMenuNotifyAt = 50;

const engine::Sprite& dot_picture(engine::App& app) {
    // Painted once at 64 texels and scaled by the rectangle, so markers of different sizes share
    // it.
    return art::cache(app).get("levels.dot", 1.f, 64, 64, [] { return engine::procedural::circle(64); });
}

}  // namespace

engine::Object* marker(engine::App& app, engine::Object* parent, engine::Vec2 pos, float size) {
    engine::Object* o = app.create_object("notify", parent);
    kit::ui_rect(o, {0.5f, 0.5f}, pos, {size, size});
    kit::add_image(o, dot_picture(app), night().accent);
    kit::themed(o, night().accent, day().accent);
    // The caller switches the marker on when there is something new to show.
    o->set_active(false);
    return o;
}

engine::Object* menu_marker(engine::App& app, engine::Object* round_content) {
    return marker(app, round_content, {kMenuNotifyAt, kMenuNotifyAt}, kMenuNotify);
}

}  // namespace rimshot::scenes::screen_kit
