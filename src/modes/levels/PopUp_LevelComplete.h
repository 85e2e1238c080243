#pragma once
// The popup a level ends with when its goal is reached: OK leads back to the main scene.
#include <vector>

#include "engine/ui/ui_button.h"
#include "game/ui/PopUp_Base.h"

namespace rimshot {

class PopUp_LevelComplete : public PopUp_Base {
public:
    engine::Ref<engine::Button> btn_OK;

    /// Build index of the main scene, where OK leads.
    static constexpr int kMainScene = 0;

    /// Wires OK: hide, then load the main scene.
    void on_start() override;
    /// Fades the popup in with OK usable.
    void Show() { Show_Base(); }

protected:
    std::vector<engine::Button*> Buttons() const override { return {btn_OK.get()}; }
};

}  // namespace rimshot
