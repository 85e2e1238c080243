#pragma once
// The popup a level ends with when its goal is reached: stars pop onto the card's top edge one
// after another over a spreading burst; OK leads back to the main scene, NEXT opens the level
// after this one (shown only when that level can be played: OK stands alone, centred, after the
// last level).
#include <string>
#include <vector>

#include "engine/core/handle.h"
#include "engine/ui/ui_button.h"
#include "game/ui/PopUp_Base.h"

namespace engine {
class Object;
}  // namespace engine

namespace rimshot {

class PopUp_LevelComplete : public PopUp_Base {
public:
    engine::Ref<engine::Button> btn_OK;
    engine::Ref<engine::Button> btn_Next;
    /// The stars along the card's top edge, in the order they pop in.
    std::vector<engine::Ref<engine::Object>> img_stars;
    /// The ring behind the middle star that spreads and fades as the stars land.
    engine::Ref<engine::Object> img_burst;

    /// The level after this one: its id and build index (0: this is the last level).
    std::string id_level_next;
    int next_build_index = 0;
    /// The x of OK beside NEXT, and alone.
    float ok_x_pair = 0, ok_x_alone = 0;

    /// How much the celebration moves: 1 the full pop, 0 the stars simply there (no pop, no
    /// burst); values between shrink the overshoot and the burst's spread.
    float celebration = 1;

    /// Build index of the main scene, where OK leads.
    static constexpr int kMainScene = 0;
    static constexpr float kStarFirstDelay = 0.15f;  ///< after the show starts
    static constexpr float kStarStep = 0.16f;        ///< between one star and the next
    static constexpr float kStarPopSeconds = 0.35f;
    static constexpr float kStarOvershoot = 2.2f;  ///< the out-back curve's overshoot at full strength
    static constexpr float kStarStartTurn = -40;   ///< degrees a star turns through as it lands
    static constexpr float kBurstSeconds = 0.7f;
    static constexpr float kBurstScale = 2.2f;

    /// Wires OK and NEXT: hide, then load the main scene or the next level.
    void on_start() override;
    /// Fades the popup in, NEXT there only when the next level can be played, and starts the
    /// celebration.
    void Show();
    /// Whether NEXT is offered: a next level exists, its scene is built and it is open.
    bool Next_Available() const;

protected:
    std::vector<engine::Button*> Buttons() const override;

private:
    void Celebrate();
};

}  // namespace rimshot
