#pragma once
// The window's rewarded-video break: when the game asks for a video, a full-screen overlay
// shows a few seconds of "video" with a countdown and a close button. Running out answers the
// request as finished, closing early as skipped; with videos switched off the service fails
// requests itself and the overlay never shows.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class App;
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

namespace rimshot {

class VideoBreak : public engine::Component {
public:
    /// Length of one break in real seconds (the game's time scale does not stretch it).
    float duration = 5;

    // Wiring, set by build_video_break.
    engine::Ref<engine::Object> panel;  ///< the overlay, active while a break shows
    engine::Ref<engine::Text> countdown;
    engine::Ref<engine::Image> progress;  ///< filled left to right as the break runs

    /// Whether a break is on screen.
    bool showing() const { return showing_; }
    /// Real seconds left in the break on screen (0 when none).
    float remaining() const;
    /// The close button: ends the break early, as skipped.
    void Close_Click();

    void on_start() override;
    void update() override;

private:
    void show();
    void hide();
    bool showing_ = false;
    double started_at_ = 0;
};

/// Builds the break's overlay on its own canvas above every other one, kept across scene
/// loads, and returns its controller. Needs an open renderer; call once per application.
VideoBreak* build_video_break(engine::App& app);

}  // namespace rimshot
