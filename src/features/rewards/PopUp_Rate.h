#pragma once
// The rating prompt: five stars, OK and close. The stars chosen stay lit until another is
// tapped; OK with one to five stars stores that the game is rated (five also open the game's
// page), OK without a star stores nothing, and close neither stores nor clicks. Every showing
// begins a new rating day.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"
#include "game/ui/PopUp_Base.h"

namespace engine {
class Image;
}

namespace rimshot {

class PopUp_Rate : public PopUp_Plain {
public:
    static constexpr float kFadeTime = 0.3f;  ///< in and out, out-cubic

    /// The popup's alpha (the base's group).
    engine::Ref<engine::CanvasGroup>& cgPopUP = cg_popup;
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Button> btnOk;
    /// The star images and their buttons, in the same order; the number of stars is the
    /// number of buttons.
    std::vector<engine::Ref<engine::Image>> imgsStar;
    std::vector<engine::Ref<engine::Button>> btnsStar;
    engine::Color colorInactive{0.5f, 0.5f, 0.5f, 1};
    engine::Sprite spriteInactive, spriteActive;
    /// The stars chosen; 0 while none is.
    int rateLevel = 0;

    PopUp_Rate();
    void on_start() override;
    /// Opens the prompt on the popup layer with the stars last chosen.
    void Show() override;
    /// How many star images show the lit star.
    int Stars_Lit() const;

protected:
    std::vector<engine::Button*> Buttons() const override;
    bool On_PopUpLayer() const override { return true; }

private:
    void SetRateLevel(int _i);
    void Process();
    void Hide();
    void Light_Stars();
};

}  // namespace rimshot
