#pragma once
// The game's own privacy notice: what the game keeps on the device, where, and how to delete
// it. The privacy button opens it while no maker's page is set; its button closes it.
#include <vector>

#include "game/ui/PopUp_Base.h"

namespace rimshot {

class PopUp_Privacy : public PopUp_Plain {
public:
    engine::Ref<engine::Button> btnClose;

    void on_start() override;
    /// Opens the notice on the popup layer.
    void Show() override;
    void Hide();

protected:
    std::vector<engine::Button*> Buttons() const override { return {btnClose.get()}; }
    bool On_PopUpLayer() const override { return true; }
};

}  // namespace rimshot
