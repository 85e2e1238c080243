#pragma once
// One button of the levels screen: it stands for one level, shows the level's number in the
// colour and on the background of its state (locked, open, passed) in the current look, and
// carries the level's new-item marker. Pressing it asks the screen flow to open the level; a
// level whose file could not be read has no record in the registry and shows as unavailable.
#include <string>

#include "game/Theme.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"
#include "modes/levels/Level_Controller.h"

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

namespace rimshot {

class Level_UI : public engine::Component {
public:
    /// What the button shows.
    enum class Look { locked, unlocked, passed, unavailable };

    /// The level's id in the registry.
    std::string ID_level;
    /// The level's description, read in the select popup.
    std::string info;
    /// The build index of the level's scene; also the number shown.
    int buildIndex = 0;
    engine::Ref<engine::Image> img_back;
    engine::Ref<engine::Text> txt_number;
    /// The new-item marker.
    engine::Ref<engine::Object> go_notify;
    engine::Color color_locked_dark, color_locked_light;
    engine::Color color_unlocked_dark, color_unlocked_light;
    engine::Color color_passed_dark, color_passed_light;
    engine::Sprite sp_locked_dark, sp_locked_light;
    engine::Sprite sp_unlocked_dark, sp_unlocked_light;
    engine::Sprite sp_passed_dark, sp_passed_light;
    /// False when the level's file is broken: the button keeps the locked look, shows
    /// `go_unavailable` and opens nothing.
    bool available = true;
    /// The mark of an unavailable level (hidden otherwise).
    engine::Ref<engine::Object> go_unavailable;

    /// Adds the click handler to the button on this object and follows the look (first frame).
    void on_start() override;
    void on_destroy() override;

    /// Recolours the button for the registry's record of its level (nullptr: no record, so
    /// unavailable); "passed" wins over "unlocked". Takes the current look.
    void Update_State(const Level_Controller::Level* level);
    void Set_NotifyIcon();
    void Remove_NotifyIcon();
    const std::string& Get_ID() const { return ID_level; }
    const std::string& Get_Info() const { return info; }
    int Get_BuildIndex() const { return buildIndex; }
    /// The look the last Update_State gave (locked before the first).
    Look Get_Look() const { return look_; }
    /// The level can be opened from this button: its file plays and the registry knows it.
    bool Is_Available() const { return available && look_ != Look::unavailable; }

private:
    void Click();
    void ThemeChange(Theme t);
    void Apply(Theme t);
    Look look_ = Look::locked;
    bool click_added_ = false;
    bool themed_ = false;
};

}  // namespace rimshot
