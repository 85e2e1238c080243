#pragma once
// The popup a failed level ends with: Cancel leads back to the main scene, Replay plays the
// same level again from its start.
#include <vector>

#include "engine/ui/ui_button.h"
#include "game/ui/PopUp_Base.h"

namespace rimshot {

class PopUp_LevelFail : public PopUp_Base {
public:
    engine::Ref<engine::Button> btn_Cancel;
    engine::Ref<engine::Button> btn_Replay;

    /// Build index of the main scene, where Cancel leads.
    static constexpr int kMainScene = 0;

    /// Wires Cancel (hide, load the main scene) and Replay (hide, load this scene afresh).
    void on_start() override;
    /// Fades the popup in with both buttons usable.
    void Show() { Show_Base(); }

protected:
    std::vector<engine::Button*> Buttons() const override { return {btn_Cancel.get(), btn_Replay.get()}; }
};

}  // namespace rimshot
