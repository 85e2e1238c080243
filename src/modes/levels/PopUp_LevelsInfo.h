#pragma once
// The popup the menu shows while the level mode is still closed: what opens it (unlocking
// balls), how many of the balls needed the player has unlocked, as a bar and a count, and how
// many are still to come.
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "game/Game_Events.h"
#include "game/ui/PopUp_Base.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace rimshot {

class PopUp_LevelsInfo : public PopUp_Base {
public:
    /// Unlocked skins that open the level mode (the bar is full there).
    static constexpr int kGoal = Game_Events::kLevelsOpenSkins;

    engine::Ref<engine::Button> btn_OK;
    /// What opens the levels ("UNLOCK 5 BALLS TO OPEN THE LEVELS").
    engine::Ref<engine::Text> txt_info;
    engine::Ref<engine::Text> txt_progress;
    /// How many balls are still to come, and where they come from.
    engine::Ref<engine::Text> txt_left;
    engine::Ref<engine::Image> img_fill;

    /// Wires OK (hide).
    void on_start() override;

    /// Shows the progress: the bar at current_progress / 5, the count "current_progress/5",
    /// and the balls still needed.
    void Show(int current_progress);
    /// What the popup says opens the levels.
    static std::string Info_Text();
    /// The line under the bar for `current_progress` balls unlocked.
    static std::string Left_Text(int current_progress);

protected:
    std::vector<engine::Button*> Buttons() const override;
    bool On_PopUpLayer() const override { return true; }

private:
    bool wired_ = false;
};

}  // namespace rimshot
