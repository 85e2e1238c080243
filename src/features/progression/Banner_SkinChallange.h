#pragma once
// The card that slides down over the play field when a skin challenge is reached: the skin's
// icon, shown for two seconds, then slid away again.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class Image;
class RectTransform;
}  // namespace engine

namespace rimshot {

class Banner_SkinChallange : public engine::Component {
public:
    /// Devices whose screens take the banner a little higher.
    static constexpr const char* kTallModels[] = {"iPhone10,3", "iPhone10,6"};
    static constexpr float kShownY = 1192;
    static constexpr float kShownY_Tall = 1300;
    static constexpr float kHiddenY = 1900;
    static constexpr float kMoveTime = 0.4f;  ///< out-quint, both ways
    static constexpr float kShowTime = 2.f;   ///< from a show to its hide (game time)

    /// The banner (a UI rectangle; its vertical position is what slides).
    engine::Ref<engine::RectTransform> go_PopUP;
    engine::Ref<engine::Image> img_skin;

    /// Slides the banner in with the icon of the skin whose challenge has local id `id_chall`,
    /// and slides it away two seconds later (each showing schedules its own hide).
    void Show(const std::string& id_chall);
    /// Where the banner stops on this device.
    float Shown_Y() const;

    void on_create() override;
    void on_destroy() override;

private:
    void Hide();
};

}  // namespace rimshot
