#pragma once
// How the full screens opened from the menu (the skins screen, the levels screen) come and go:
// the close button and the header slide, the list and the progress block fade, the canvas goes
// off once the header is out of view; and the play field that they hide.
#include "engine/core/handle.h"

namespace engine {
class App;
class Button;
class Canvas;
class CanvasGroup;
class RectTransform;
}  // namespace engine

namespace rimshot::screen_slide {

/// How long a screen takes to slide in or out.
constexpr float kScreenTime = 0.5f;
/// The close button's and the header's resting and hidden positions.
constexpr float kCloseShownY = -627;
constexpr float kCloseHiddenY = -1200;
constexpr float kHeaderShownY = 851;
constexpr float kHeaderHiddenY = 1200;
/// The progress block and the header follow the list this much later as a screen opens.
constexpr float kScreenPartsDelay = 0.1f;

/// The parts of a full screen that come and go.
struct Screen_Parts {
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::Button> close;
    engine::Ref<engine::CanvasGroup> scroller, progress;
    engine::Ref<engine::RectTransform> header;
};

/// Switches a canvas on or off (nothing when it is gone).
void Set_Canvas(const engine::Ref<engine::Canvas>& c, bool on);
/// Slides the screen in (`in`) or out; its list takes presses only while it is in.
void Slide_Screen(engine::App& app, const Screen_Parts& p, bool in);
/// Sets the play field's horizontal scale (0 hides it behind a full screen, 1 shows it).
void Set_Field_Scale(engine::App& app, float x);

}  // namespace rimshot::screen_slide
