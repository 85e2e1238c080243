#pragma once
// What a run plays alike in both modes, between the mode contract and the modes: the balls
// in play under the container (they pass through each other, are released with a kick and
// counted while in play) and the baskets that take turns on the two walls, each new one at a
// random height of the game area as the last one hides.
#include <string>
#include <vector>

#include "game/_Game_Controller_.h"
#include "engine/core/handle.h"

namespace rimshot {

struct Ball_Feel;
class RectGizmo;
class TapBall;

class Run_Core : public _Game_Controller_ {
public:
    // ---- set by scene building
    /// Where the baskets come: their heights are drawn between its bottom and its top.
    engine::Ref<RectGizmo> rect_GameArea;
    std::string pref_BasketLeft;
    std::string pref_BasketRight;

    // ---- run state
    /// The wall of the next basket: 1 the left one, otherwise the right one; flips each time.
    int direction_basket = -1;

    /// Distance of a basket's wall from the middle.
    static constexpr float kBasketX = 2.35f;

    /// The next basket, shown, on the wall opposite the last one; it asks for its successor
    /// when it hides while a run is in play.
    void Generate_Basket();
    /// Balls under the container that are in play (burning ones do not count).
    int Get_ActiveBallCount() const;

protected:
    Run_Core() = default;

    /// Every ball under the container ignores every other.
    void Ignore_BallsCollisions();
    /// The field goes calm once a run is over for good: every ball left under the container
    /// settles (out of every contact, slowing and fading to a stop) and every booster fades out.
    void Settle_Field();
    /// Puts a waiting ball into play with the feel's release kick.
    static void Release_Ball(TapBall& ball, const Ball_Feel& feel);
    /// Calls fn on every ball under the container that is not being destroyed.
    template <class F>
    void For_Each_Ball(F&& fn) const {
        std::vector<engine::Ref<TapBall>> balls;
        Collect_Balls(balls);
        for (auto& b : balls)
            if (TapBall* t = b.get()) fn(*t);
    }

private:
    // Handles first: what the caller does with a ball may change the container's children.
    void Collect_Balls(std::vector<engine::Ref<TapBall>>& out) const;
};

}  // namespace rimshot
