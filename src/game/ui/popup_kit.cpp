/*
 * Builds a popup's objects in code: frame_on lays a scrim and a card under a root, and title,
 * body, bar and the button makers then add children to that card. The Frame it returns is what
 * they share, so it has to be made first; the title and the bottom-row buttons read the card's
 * height back from its rectangle to find their places. Coloured parts are created in the night
 * colour and then handed to kit::themed with the day colour beside it. Card and bar pictures come
 * from the art cache under keys that carry their pixel size, so popups of equal size share them.
 */
#include "game/ui/popup_kit.h"

#include <string>

#include "engine/gfx/procedural.h"
#include "game/art/field_art.h"
#include "game/art/palette.h"
#include "game/art/scene_kit.h"
#include "game/art/ui_art.h"
#include "game/ui/PopUp_Base.h"

namespace rimshot::scenes::popup_kit {

namespace {

using engine::Color;
using engine::Vec2;
using L = Popup_Layout;

const palette::Look& night() { return palette::dark(); }
const palette::Look& day() { return palette::light(); }

// A card's picture is painted at its own size, so its corners stay round and its rim keeps
// one width however tall the popup is (a stretched picture would flatten both).
constexpr float kCardTexelsPerUnit = 0.75f;
// Scaled to texels in card_art: 64 × 0.75 = 48.
constexpr float kCardRadius = 64;  // units
// Already in texels, unlike the radius: 7 / 0.75 is about 9.3 units on the card.
constexpr float kCardRimTexels = 7;

// Holds references, not copies, so the cached sprites must outlive it; frame_on uses it at once
// and lets it go.
struct Card_Art {
    const engine::Sprite& fill;
    const engine::Sprite& rim;
};

Card_Art card_art(engine::App& app, float width, float height) {
    // Adding 0.5 before the cast rounds to the nearest texel: 820 units give 615, and a height of
    // 701 gives 525.75, so 526.
    const int w = int(width * kCardTexelsPerUnit + 0.5f), h = int(height * kCardTexelsPerUnit + 0.5f);
    const float r = kCardRadius * kCardTexelsPerUnit;
    // The size belongs in the key, or a popup of another height would be given the first one's
    // picture. A card of 820 by 600 units reads "615x450".
    const std::string size = std::to_string(w) + "x" + std::to_string(h);
    auto& cache = art::cache(app);
    return {cache.get("popup.card." + size, 1, w, h, [w, h, r] { return engine::procedural::rounded_rect(w, h, r); }),
            cache.get("popup.card.rim." + size, 1, w, h,
                      [w, h, r] { return engine::procedural::rounded_rect_outline(w, h, r, kCardRimTexels); })};
}

// The card's height, kept on the frame's card rect.
float card_height(const Frame& f) {
    // A missing card or one without a rectangle counts as height 0, so the callers' sums still
    // work.
    const auto* rt = f.card ? f.card->get_component<engine::RectTransform>() : nullptr;
    return rt ? rt->size_delta().y : 0;
}

}  // namespace

Frame frame(engine::App& app, engine::Object* parent, const std::string& class_name, float height, float card_y) {
    // The class name serves twice: as the new root's object name and, kept in the frame, as the
    // prefix of its buttons' names.
    return frame_on(app, *app.create_object(class_name, parent), class_name, height, card_y);
}

Frame frame_on(engine::App& app, engine::Object& root, const std::string& class_name, float height, float card_y) {
    Frame f;
    f.class_name = class_name;
    f.root = &root;
    // The scrim dims the whole screen, under the notch too.
    kit::stretch(f.root)->set_reaches_under_insets(true);
    f.group = f.root->add_component<engine::CanvasGroup>();
    f.group->alpha = 0;

    // The scrim covers the screen and swallows presses, so nothing behind the popup reacts.
    engine::Object* scrim = app.create_object("scrim", f.root);
    kit::stretch(scrim);
    kit::add_image(scrim, engine::Sprite{}, night().scrim, true);
    kit::themed(scrim, night().scrim, day().scrim);

    f.card = app.create_object(PopUp_Base::kCardName, f.root);
    kit::ui_rect(f.card, {0.5f, 0.5f}, {0, card_y}, {L::kCardWidth, height});
    const Card_Art look = card_art(app, L::kCardWidth, height);
    kit::add_image(f.card, look.fill, night().panel, true);
    kit::themed(f.card, night().panel, day().panel);
    engine::Object* rim = app.create_object("rim", f.card);
    kit::stretch(rim);
    kit::add_image(rim, look.rim, night().panel_edge);
    kit::themed(rim, night().panel_edge, day().panel_edge);

    // Hidden only once the tree is complete. Showing the popup takes both steps: activating the
    // root and raising the group's alpha from 0.
    f.root->set_active(false);
    return f;
}

engine::Text* title(engine::App& app, Frame& f, const std::string& name, const std::string& text) {
    engine::Object* o = app.create_object(name, f.card);
    // From the card's centre up to its top edge, then down by the margin and half the title: a
    // card 700 tall gives 350 - 70 - 32 = 248.
    const float y = card_height(f) / 2 - L::kMargin - L::kTitleSize / 2;
    // The box is 64 × 1.4 = 89.6 tall around that centre, so it reaches 12.8 units into the top
    // margin.
    kit::ui_rect(o, {0.5f, 0.5f}, {0, y}, {L::kCardWidth - 2 * L::kMargin, L::kTitleSize * 1.4f});
    auto* t = kit::add_label(o, text, L::kTitleSize, true, night().text);
    kit::themed(o, night().text, day().text);
    return t;
}

engine::Text* body(engine::App& app, Frame& f, const std::string& name, const std::string& text, float y, float size,
                   float height, bool dim) {
    engine::Object* o = app.create_object(name, f.card);
    kit::ui_rect(o, {0.5f, 0.5f}, {0, y}, {L::kCardWidth - 2 * L::kMargin, height});
    const Color dark = dim ? night().text_dim : night().text, light = dim ? day().text_dim : day().text;
    auto* t = kit::add_label(o, text, size, false, dark);
    t->wrap = true;
    kit::themed(o, dark, light);
    return t;
}

engine::Image* bar(engine::App& app, Frame& f, const std::string& name, float y, float width, float height) {
    // The picture has one texel per unit, with fractions cut off. A corner radius of half the
    // height makes the ends round: 24 high gives 12.
    const int w = int(width), h = int(height);
    const engine::Sprite& pill =
        art::cache(app).get("popup.bar." + std::to_string(w) + "x" + std::to_string(h), 1.f, w, h,
                            [w, h] { return engine::procedural::rounded_rect(w, h, float(h) / 2); });
    // The track is created before the fill so that it lies beneath it. Both use the same pill and
    // rectangle, so a full bar covers its track exactly.
    engine::Object* track = app.create_object(name + "_back", f.card);
    kit::ui_rect(track, {0.5f, 0.5f}, {0, y}, {width, height});
    kit::add_image(track, pill, night().button_edge);
    kit::themed(track, night().button_edge, day().button_edge);
    engine::Object* o = app.create_object(name, f.card);
    kit::ui_rect(o, {0.5f, 0.5f}, {0, y}, {width, height});
    auto* fill = kit::add_image(o, pill, night().accent2);
    fill->type = engine::ImageType::filled;
    fill->fill_method = engine::FillMethod::horizontal;
    fill->set_fill_amount(0);
    kit::themed(o, night().accent2, day().accent2);
    return fill;
}

float row_x(int i, int n) {
    const float step = L::kButtonSize.x + L::kButtonGap;
    // The division is done in float because an even count needs the half: two buttons with a step
    // of 340 stand at -170 and 170, while a single one stands at 0.
    return (float(i) - float(n - 1) / 2) * step;
}

engine::Button* button(engine::App& app, Frame& f, const std::string& field, const std::string& caption, float x,
                       bool primary) {
    // Measured up from the bottom edge to the button's centre: a card 700 tall gives -350 + 70 +
    // 62 = -218.
    return button_at(app, f, field, caption, {x, -card_height(f) / 2 + L::kMargin + L::kButtonSize.y / 2}, primary);
}

engine::Button* button_at(engine::App& app, Frame& f, const std::string& field, const std::string& caption,
                          engine::Vec2 pos, bool primary, engine::Vec2 size) {
    const float x = pos.x, y = pos.y;
    const Color dark = primary ? night().accent : night().button, light = primary ? day().accent : day().button;
    engine::Button* b = kit::add_button(app, f.card, f.class_name + "." + field, {0.5f, 0.5f}, {x, y}, size,
                                        ui_art::pill_sprite(app), dark);
    kit::themed(&b->object(), dark, light);
    // The quiet button is close to the card's own colour by day: a rim keeps its shape.
    if (!primary) {
        engine::Object* rim = app.create_object("rim", &b->object());
        kit::stretch(rim);
        kit::add_image(rim, ui_art::pill_outline_sprite(app), night().button_edge);
        kit::themed(rim, night().button_edge, day().button_edge);
    }
    engine::Object* label = app.create_object("label", &b->object());
    kit::stretch(label);
    // The caption follows the pill: accent_text goes on the accent colour, the ordinary text
    // colour on the quiet button.
    const Color text_dark = primary ? night().accent_text : night().text;
    const Color text_light = primary ? day().accent_text : day().text;
    kit::add_label(label, caption, L::kButtonTextSize, true, text_dark);
    kit::themed(label, text_dark, text_light);
    return b;
}

}  // namespace rimshot::scenes::popup_kit
