#pragma once
// The levels screen: one button per level file in play order, the progress block (the passed
// levels as a bar and a count) and the close button, opened from the menu's levels button over
// the hidden play field. Too few unlocked skins keep it closed and show the info popup instead;
// a level button opens the select popup, whose play button sends the player on to the level.
// Built once per application under the screen flow's object, so it survives the level scenes.
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/signal.h"
#include "game/Game_Events.h"
#include "game/Screen_Flow.h"

namespace engine {
class Button;
class Canvas;
class CanvasGroup;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace rimshot {

class Level_UI;
class PopUp_LevelSelect;
class PopUp_LevelsInfo;

class Levels_Screen : public Side_Screen {
public:
    /// The screen of this application (the first one made).
    static inline engine::Ref<Levels_Screen> instance;

    /// Unlocked skins needed for the levels screen.
    static constexpr int kLevelsSkins = Game_Events::kLevelsOpenSkins;

    engine::Ref<engine::Canvas> canvas_Levels;
    /// The level buttons, in level order.
    std::vector<engine::Ref<Level_UI>> arr_level_ui;
    /// The close button ("close_levels"); moved vertically itself.
    engine::Ref<engine::Button> btn_OK_2;
    engine::Ref<engine::RectTransform> rect_LevelHeader;
    /// The list of level buttons.
    engine::Ref<engine::CanvasGroup> cg_scroller_2;
    /// The progress block: the bar and the count of passed levels.
    engine::Ref<engine::CanvasGroup> cg_progress_2;
    engine::Ref<engine::Image> img_fill;
    engine::Ref<engine::Text> txt_counterLevel;
    /// On the screen flow's popup layer.
    engine::Ref<PopUp_LevelSelect> pp_levelSelect;
    /// Shown instead of the levels screen while too few skins are unlocked.
    engine::Ref<PopUp_LevelsInfo> pp_levelInfo;

    void on_create() override;
    /// Sends the close button's press to the screen flow's "close_levels".
    void on_start() override;

    /// Too few unlocked skins: the info popup shows how many there are, and the screen stays
    /// closed.
    bool Can_Open() override;
    void Show_Screen() override { Show_Levels(); }
    /// The same on the way back to the menu and on to a level.
    void Hide_Screen(bool to_menu) override;

    /// Opens the levels screen: the play field goes out of view, the buttons take their
    /// levels' state and the game hears that the levels were seen (the menu's
    /// levels marker goes).
    void Show_Levels();
    /// Closes it and brings the play field back; a player on the levels screen is on the way
    /// to a level from now on (the way back to the menu says "menu" after it).
    void Hide_Levels();
    /// Each level button takes its registry record; the bar and the count show the passed ones.
    void Update_LevelsUI();
    /// Opens the select popup for that button's level, unless it is locked or unavailable.
    void Select_Level(Level_UI* level_ui);
    /// Neither the screen nor its buttons can take a press: its canvas is off (its closing
    /// slide has ended) or it has none.
    bool Is_Gone() const;

private:
    bool wired_ = false;
};

}  // namespace rimshot
