#pragma once
// The popup the menu shows while the level mode is still closed: how many of the skins needed
// to open it the player has unlocked, as a bar and a count.
#include <vector>

#include "engine/core/handle.h"
#include "game/ui/PopUp_Base.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace rimshot {

class PopUp_LevelsInfo : public PopUp_Base {
public:
    /// Unlocked skins that open the level mode (the bar is full there).
    static constexpr int kGoal = 5;

    engine::Ref<engine::Button> btn_OK;
    engine::Ref<engine::Text> txt_progress;
    engine::Ref<engine::Image> img_fill;

    /// Wires OK (hide).
    void on_start() override;

    /// Shows the progress: the bar at current_progress / 5, the count "current_progress/5".
    void Show(int current_progress);

protected:
    std::vector<engine::Button*> Buttons() const override;
    bool On_PopUpLayer() const override { return true; }

private:
    bool wired_ = false;
};

}  // namespace rimshot
