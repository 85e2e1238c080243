#pragma once
// One button of the skins screen: it stands for one skin, shows the progress of the challenge
// that unlocks it (its icon fills from the bottom), marks where the selection frame sits and
// the new-item marker, and unlocks its skin when the challenge on the same button is reached.
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"

namespace engine {
class Button;
class Image;
class Object;
class Text;
}  // namespace engine

namespace rimshot {

class Skin_UI : public engine::Component {
public:
    /// Id of the skin this button stands for.
    std::string ID_skin;
    /// The icon, filled from the bottom by the challenge's progress.
    engine::Ref<engine::Image> img_iconFill;
    /// The same icon behind the fill.
    engine::Ref<engine::Image> img_iconBack;
    /// The button's background (not driven by code).
    engine::Ref<engine::Image> img_back;
    /// Where the selection frame sits while this skin is current.
    engine::Ref<engine::Object> selection_tr;
    /// The new-item marker.
    engine::Ref<engine::Object> go_notify;
    /// The button also shows a second progress bar and a count.
    bool optional = false;
    engine::Ref<engine::Image> img_fill_2;
    engine::Ref<engine::Text> txt_progress_2;

    /// Adds the click handler to the button on this object (first frame).
    void on_start() override;

    /// Subscribed to the goal of the challenge on this button: unlocks the skin, then counts
    /// the unlock in the statistics (which announce and save). The argument is not used.
    void Unlock_Skin(const std::string& id_challange);
    /// Shows this sprite as the icon (fill and back).
    void Set_Data(const engine::Sprite& sp_fill);
    /// The icon's fill; with `optional`, also the second bar and the count "current/goal".
    void Update_FillProgress(float fill, int current, int goal);
    /// Where the selection point shows: a UI point's centre in screen pixels (z 0), else its
    /// world position.
    engine::Vec3 Get_SelectionPoint() const;
    const std::string& Get_ID() const { return ID_skin; }
    /// The icon's sprite (an empty sprite before Set_Data).
    engine::Sprite Get_Sprite() const;
    void Set_NotifyIcon();
    void Remove_NotifyIcon();

private:
    void On_Click();
    bool click_added_ = false;
};

}  // namespace rimshot
