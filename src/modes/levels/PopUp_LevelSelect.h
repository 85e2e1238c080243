#pragma once
// The popup that opens a level from the levels screen: the level's number and description,
// Play (loads the level's scene) and Cancel (back to the levels screen as it was).
#include <vector>

#include "engine/core/handle.h"
#include "game/ui/PopUp_Base.h"

namespace engine {
class Text;
}  // namespace engine

namespace rimshot {

class Level_UI;

class PopUp_LevelSelect : public PopUp_Base {
public:
    engine::Ref<engine::Button> btn_Cancel;
    engine::Ref<engine::Button> btn_Play;
    engine::Ref<engine::Text> txt_header;
    engine::Ref<engine::Text> txt_info;
    /// The button that opened the popup.
    engine::Ref<Level_UI> level_ui_temp;

    /// Wires Cancel (hide) and Play (hide, close the levels screen, load the level).
    void on_start() override;

    /// Shows the popup for that level: "LEVEL " and its number, and its description.
    void Show(Level_UI* level_ui);

protected:
    std::vector<engine::Button*> Buttons() const override;
    bool On_PopUpLayer() const override { return true; }

private:
    void Play();
    bool wired_ = false;
};

}  // namespace rimshot
