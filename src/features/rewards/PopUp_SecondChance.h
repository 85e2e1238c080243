#pragma once
// The offer to continue an ended run: a pulsing continue button that asks for a rewarded
// video, a skip button, and a ring that runs out in three seconds. Skipping, or the ring
// running out, ends the run for good; a continue video that is not watched to the end does the
// same. Every way out stops the countdown first, so it never ends a run that has already been
// skipped or continued. The popup shows and hides at once, without a fade.
#include <vector>

#include "engine/core/handle.h"
#include "game/ui/PopUp_Base.h"

namespace engine {
class Image;
}

namespace rimshot {

class PopUp_SecondChance : public PopUp_Plain {
public:
    static constexpr float kCountdown = 3.f;
    static constexpr float kPulseScale = 1.1f;
    static constexpr float kPulseHalf = 0.5f;  ///< out, then as long back

    engine::Ref<engine::Button> btnContinue;
    engine::Ref<engine::Button> btnSkip;
    /// The countdown ring, filled; its fill runs from 1 to 0.
    engine::Ref<engine::Image> imgTimer;
    /// The popup itself (the base's root).
    engine::Ref<engine::Object>& go_Popup = go_PopUP;

    PopUp_SecondChance();
    void on_start() override;
    /// Opens the offer on the popup layer and starts the countdown.
    void Show() override;

protected:
    std::vector<engine::Button*> Buttons() const override { return {btnContinue.get(), btnSkip.get()}; }
    bool On_PopUpLayer() const override { return true; }

private:
    void Skip();
    void Continue();
    void Hide();
    void Stop_Countdown();
};

}  // namespace rimshot
