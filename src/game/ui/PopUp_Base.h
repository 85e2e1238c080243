#pragma once
// What every popup of the game shares: a root object shown and hidden, a group alpha that
// fades it in and out, buttons that take presses only while the popup is usable, and an
// announcement once a hide has finished. Popups of the main scene sit on the screen flow's
// popup layer, which they switch on when they open and off once they have closed. While a
// popup is open the screens under it take no presses, and what its card would cut across
// (a button of the screen below, a popup under it on the layer) is out of sight.
#include <functional>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/easing.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace engine {
class Button;
class CanvasGroup;
class Object;
}  // namespace engine

namespace rimshot {

class PopUp_Base : public engine::Component {
public:
    /// Called once a popup has finished hiding.
    using DelPopupClose = void();

    static constexpr float kShowTime = 0.3f;  ///< fade in, out-cubic
    static constexpr float kHideTime = 0.2f;  ///< fade out, out-quint
    /// The child of a popup's root that is its card: the part that covers what lies under it.
    static constexpr const char* kCardName = "card";

    /// The popup's root: active while it is shown or hiding.
    engine::Ref<engine::Object> go_PopUP;
    /// Fades the whole popup; it rests at 0 while hidden.
    engine::Ref<engine::CanvasGroup> cg_popup;
    /// Announced after a hide has finished (the root is off by then).
    engine::Signal<> OnPopUpClose;

    /// Shown (or still fading in) and not hiding.
    bool Is_Shown() const { return state_ == State::shown; }
    /// Shown or hiding: the root is on.
    bool Is_Open() const { return state_ != State::hidden; }

protected:
    PopUp_Base() = default;

    /// One fade of the group: a time of 0 shows or hides at once, without a tween.
    struct Fade {
        float time;
        engine::Ease ease;
    };
    /// How this popup fades in and out, and whether its hide plays the interface click; the
    /// defaults are the pattern every popup shares, a popup with its own pattern sets them
    /// when it is made.
    Fade fade_in{kShowTime, engine::Ease::OutCubic};
    Fade fade_out{kHideTime, engine::Ease::OutQuint};
    bool hide_clicks = true;

    /// The popup's buttons, enabled by a show and disabled by a hide.
    virtual std::vector<engine::Button*> Buttons() const = 0;
    /// Whether the popup lives on the main scene's popup layer (switched off after it closes).
    virtual bool On_PopUpLayer() const { return false; }

    /// Activates the root, enables the buttons and fades the group to 1 from where it is.
    void Show_Base();
    /// Disables the buttons, fades the group to 0 and plays the interface click (unless
    /// hide_clicks is off); once the fade is done the root goes off, the popup layer too (for a
    /// popup on it), then OnPopUpClose. A popup that is not open does nothing.
    void Hide_Base();
    /// Runs `fn` when `b` is clicked, only while the popup is shown (a click that arrives in
    /// the frame the popup started hiding does nothing).
    void On_Click(const engine::Ref<engine::Button>& b, std::function<void()> fn);

private:
    enum class State { hidden, shown, hiding };
    void Set_Buttons(bool on);
    void Finish_Hide();
    void on_destroy() override;
    /// Covers the screens and popups under this one (once per opening).
    void Cover_Below();
    /// Gives back what Cover_Below took.
    void Uncover_Below();
    State state_ = State::hidden;
    struct Covered {
        engine::Ref<engine::Object> object;
        bool hidden;
    };
    std::vector<Covered> covered_;
    bool covering_ = false;
};

/// A popup that opens with no question asked: the rating prompt, the second-chance offer, the
/// privacy notice. The screen flow and the rewards hub open them knowing no more than this.
class PopUp_Plain : public PopUp_Base {
public:
    virtual void Show() = 0;
};

}  // namespace rimshot
