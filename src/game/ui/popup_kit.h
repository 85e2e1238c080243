#pragma once
// The look every popup shares: a scrim over the whole screen that takes the presses meant for
// what lies behind, a card in the middle with a title, body texts and pill buttons. A popup's
// root carries its class name ("PopUp_LevelFail") and its buttons are named after the popup
// and the field ("PopUp_LevelFail.btn_Replay"), so scripts reach them by those names. The
// root starts inactive with its group clear, as a hidden popup rests.
#include <string>

#include "engine/core/app.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace rimshot::scenes::popup_kit {

/// Layout of a popup in the reference layout (1080 × 1920, y up, from the card's centre).
struct Popup_Layout {
    static constexpr float kCardWidth = 820;
    static constexpr float kTitleSize = 64;
    static constexpr float kTextSize = 40;
    static constexpr engine::Vec2 kButtonSize{300, 124};
    static constexpr float kButtonGap = 40;
    static constexpr float kButtonTextSize = 46;
    static constexpr float kMargin = 70;
};

struct Frame {
    engine::Object* root = nullptr;        ///< named after the popup class; inactive
    engine::CanvasGroup* group = nullptr;  ///< alpha 0
    engine::Object* card = nullptr;        ///< the panel; everything else goes on it
    std::string class_name;
};

/// The root, scrim, group and card of a popup under `parent` (a canvas, or the popup layer's
/// "content"), the card `card_height` units tall at `card_y` from the screen's middle.
Frame frame(engine::App& app, engine::Object* parent, const std::string& class_name, float card_height,
            float card_y = 0);
/// The same frame built on `root` (a template's root object, say) instead of a new object.
Frame frame_on(engine::App& app, engine::Object& root, const std::string& class_name, float card_height,
               float card_y = 0);
/// The title across the top of the card.
engine::Text* title(engine::App& app, Frame& f, const std::string& name, const std::string& text);
/// A text block on the card, `y` from the card's centre, wrapped in the card's width.
engine::Text* body(engine::App& app, Frame& f, const std::string& name, const std::string& text, float y,
                   float size = Popup_Layout::kTextSize, float height = 120, bool dim = false);
/// A progress bar across the card, `y` from its centre: a quiet track and, over it, the
/// returned image filled from the left (fill 0 at first).
engine::Image* bar(engine::App& app, Frame& f, const std::string& name, float y, float width = 520, float height = 24);
/// A pill button named "<class>.<field>" at `x` along the card's bottom row; `primary` takes
/// the accent colour, the other the quiet button colour.
engine::Button* button(engine::App& app, Frame& f, const std::string& field, const std::string& caption, float x,
                       bool primary);
/// The same pill anywhere on the card: its centre at `pos` from the card's centre, `size` big.
engine::Button* button_at(engine::App& app, Frame& f, const std::string& field, const std::string& caption,
                          engine::Vec2 pos, bool primary, engine::Vec2 size = Popup_Layout::kButtonSize);
/// The x of button `i` of `n` in the bottom row, centred on the card.
float row_x(int i, int n);

}  // namespace rimshot::scenes::popup_kit
