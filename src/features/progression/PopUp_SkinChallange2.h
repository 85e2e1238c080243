#pragma once
// The small popup that presents a newly earned skin: its icon and the task that earned it.
// Made from a template for each skin shown and destroyed once closed.
#include <vector>

#include "engine/core/handle.h"
#include "game/ui/PopUp_Base.h"

namespace engine {
class Image;
class Text;
}  // namespace engine

namespace rimshot {

class Challange;
class Skin_UI;

class PopUp_SkinChallange2 : public PopUp_Base {
public:
    /// A backdrop image, not driven by code.
    engine::Ref<engine::Image> img_fade;
    engine::Ref<engine::Button> btn_OK;
    engine::Ref<engine::Text> txt_info;
    engine::Ref<engine::Image> img_skin;

    /// Wires OK (first frame).
    void on_start() override;

    /// Fades in with the skin button's icon and its challenge's task.
    void Show(Skin_UI* skin_ui, Challange* challange);

protected:
    std::vector<engine::Button*> Buttons() const override;

private:
    void Hide();
    bool wired_ = false;
};

}  // namespace rimshot
