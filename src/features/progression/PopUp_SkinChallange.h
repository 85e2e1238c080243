#pragma once
// The popup a locked skin opens on the skins screen: the skin's icon, the task of the
// challenge that unlocks it with its progress, and the other way to earn it, a number of
// rewarded videos ("N  Left"), with a button that asks for the next one. One popup, reused.
#include <vector>

#include "engine/core/handle.h"
#include "game/ui/PopUp_Base.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

namespace rimshot {

class Challange;
class Reward_Skin;
class Skin_UI;

class PopUp_SkinChallange : public PopUp_Base {
public:
    /// Text after the number of videos still needed (two blanks before the word).
    static constexpr const char* kLeftSuffix = "  Left";

    /// A backdrop image, not driven by code.
    engine::Ref<engine::Image> img_fade;
    engine::Ref<engine::Button> btn_OK;
    /// The progress block: the bar and the count.
    engine::Ref<engine::Object> go_progress;
    engine::Ref<engine::Text> txt_info;
    engine::Ref<engine::Text> txt_progress;
    engine::Ref<engine::Image> img_skin;
    engine::Ref<engine::Image> img_fill;
    engine::Ref<engine::Button> btn_VIDEO;
    engine::Ref<engine::Text> txt_countReward;
    /// The video counter of the skin shown.
    engine::Ref<Reward_Skin> reward_skin;

    /// Wires OK (close, the popup layer too) and the video button.
    void on_start() override;

    /// Opens the popup for a locked skin: its icon, its challenge's task and progress, and,
    /// for a skin earnable by video, the videos still needed.
    void Show(Skin_UI* skin_ui, Challange* challange, Reward_Skin* _reward_skin);
    /// The videos still needed, "N  Left", when `reward` is the skin shown.
    void UpdateRewardUI(Reward_Skin* reward);
    /// The skin has just been earned by video: its challenge completes, its button shows a
    /// full icon, it is selected, and the popup closes leaving the popup layer on for the
    /// new-skin popup that follows.
    void CompleteRewardUI(Reward_Skin* reward);

protected:
    std::vector<engine::Button*> Buttons() const override;
    bool On_PopUpLayer() const override { return disable_canvas_; }

private:
    void Hide(bool disableCanvas);
    void ProcessReward();
    bool wired_ = false;
    bool disable_canvas_ = true;
};

}  // namespace rimshot
