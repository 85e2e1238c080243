#pragma once
// The parts the full screens over the menu share (the levels screen, the skins screen): a
// header of a title and a subtitle hanging from the top edge, a progress block of a count over
// a bar, and the close pill above the floor line. Both screens lay out on a canvas of the
// reference size matched to the height; the header hangs from a frame of the reference
// screen's size pinned to the top edge, so on taller screens it stays at the top, while the
// progress block and the close button keep their places from the middle, as the floor does.
// The parts start where the screen flow hides them: the header above the top, the close button
// below the bottom, the progress block clear.
#include <string>

#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"

namespace rimshot::scenes {
struct MainScene;
}

namespace rimshot::scenes::screen_kit {

/// The shared layout, reference units (1080 × 1920, y up, from the middle).
struct Screen_Layout {
    static constexpr engine::Vec2 kReference{1080, 1920};
    /// Over the menu and the game-over screen, under the popups.
    static constexpr int kOrder = 30;

    static constexpr engine::Vec2 kHeaderSize{1080, 200};
    static constexpr float kTitleSize = 76;
    static constexpr float kTitleY = 18;
    static constexpr float kSubtitleSize = 30;
    static constexpr float kSubtitleY = -52;

    static constexpr float kProgressY = -468;
    static constexpr engine::Vec2 kProgressSize{560, 120};
    static constexpr float kCountY = 24;
    static constexpr float kCountSize = 40;
    static constexpr engine::Vec2 kBarSize{560, 22};
    static constexpr float kBarY = -30;

    static constexpr engine::Vec2 kCloseSize{300, 124};
    static constexpr float kCloseTextSize = 46;
};

/// A rounded card of `size` reference units with corners of `corner`, painted once and kept
/// in the art cache under `key_prefix` and its size.
const engine::Sprite& card_picture(engine::App& app, const std::string& key_prefix, engine::Vec2 size, float corner);

/// A label `name` under `parent` of `size` at `pos` from the middle, in the night colour `dark`
/// and recoloured `light` for the day; it takes no presses.
engine::Text* themed_label(engine::App& app, engine::Object* parent, const char* name, engine::Vec2 pos,
                           engine::Vec2 size, const std::string& text, float font, bool bold, engine::Color dark,
                           engine::Color light, engine::HAlign h = engine::HAlign::center);

/// A screen's canvas `name` under `root`, switched off until the screen opens.
engine::Canvas* canvas(MainScene& s, engine::Object& root, const char* name);

/// A frame of the reference screen's size pinned to the canvas's top edge: positions in it are
/// those of the reference layout.
engine::Object* top_frame(engine::App& app, engine::Object* canvas);

/// The header `name` (hidden above the top), its title `title_name` and subtitle `sub_name`.
engine::RectTransform* header(MainScene& s, engine::Object* canvas, const char* name, const char* title_name,
                              const std::string& title, const char* sub_name, const std::string& subtitle);

struct Progress {
    engine::CanvasGroup* group = nullptr;  ///< clear; presses go through it
    engine::Text* count = nullptr;
    engine::Image* fill = nullptr;  ///< filled from the left, empty at first
};
/// The progress block `name` with its count `count_name` (saying `count`) and bar fill `fill_name`.
Progress progress(MainScene& s, engine::Object* canvas, const char* name, const char* count_name,
                  const std::string& count, const char* fill_name);

/// The close pill `name` ("OK"), below the bottom.
engine::Button* close_button(MainScene& s, engine::Object* canvas, const char* name);

/// A new-item marker: a small accent dot named "notify", hidden, at `pos` from the centre of
/// `parent`, `size` pixels wide.
engine::Object* marker(engine::App& app, engine::Object* parent, engine::Vec2 pos, float size);
/// The marker at the top right of a round menu button's content.
engine::Object* menu_marker(engine::App& app, engine::Object* round_content);

}  // namespace rimshot::scenes::screen_kit
