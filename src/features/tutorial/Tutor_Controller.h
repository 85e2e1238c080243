#pragma once
// The tap tutorial: until the player first scores 10 points in an endless run, a pulsing hand
// with a ripple at its fingertip appears under every ball that falls into the tutorial area,
// follows it down and vanishes as soon as the ball rises again. An instruction text goes with it
// on those first runs. The endless mode starts, stops and passes it.
#include <limits>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/Tutorial.h"

namespace engine {
class Collider;
class Object;
class SpriteRenderer;
class WorldText;
}  // namespace engine

namespace rimshot {

class Tutor_Controller : public Tutorial {
public:
    /// The first live tutorial; a later one leaves it in charge.
    static inline engine::Ref<Tutor_Controller> instance;

    /// Root of the hand, the ripple and the text; hidden on the first frame.
    engine::Ref<engine::Object> content;
    /// The hand pointer.
    engine::Ref<engine::Object> tr_hand;
    /// The ripple at the fingertip.
    engine::Ref<engine::SpriteRenderer> sRend_Circle;
    /// The fingertip on the hand, where the ripple sits.
    engine::Ref<engine::Object> hand_point;
    /// The instruction text, on its card just under the view's top edge (the card is a child
    /// of the text's object, so they show and hide together).
    engine::Ref<engine::WorldText> tMesh;
    /// The instruction card's height in world units (set by the scene).
    float text_card_height = 0;
    /// The tutorial area; on only while the tutorial runs.
    engine::Ref<engine::Collider> coll_zone;
    /// Last seen position of a ball in the area (one value, whichever ball reported last).
    engine::Vec3 oldPos{};

    /// The range the hand's centre keeps to (set by the scene), so that the hand, pulsing
    /// included, never reaches past a wall.
    float hand_minX = -std::numeric_limits<float>::infinity();
    float hand_maxX = std::numeric_limits<float>::infinity();

    // Where the hand waits: a little right of the ball and below it, pointing up at it. Where
    // that would take it past hand_maxX, it turns round and waits a little left of the ball.
    static constexpr float kHandOffsetX = 0.17f;
    static constexpr float kHandOffsetY = -1.5f;
    // The hand's pulse and the ripple's fade.
    static constexpr float kHandPulseScale = 1.3f;
    static constexpr float kHandPulseTime = 0.2f;
    static constexpr float kRippleAlpha = 0.2f;
    static constexpr float kRippleTime = 0.4f;

    void on_create() override;
    void on_start() override;
    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;

    /// Starts guiding: the area switches on and the hand waits for a falling ball; the
    /// instruction text goes with the hand only when asked.
    void Start_Tutor(bool withText) override;
    /// Hides everything, stops the pulse and the ripple, and switches the area off.
    void Stop_Tutor() override;
    /// The player has learnt the tap: stops for good and stores it.
    void Pass_Tutor() override;

    /// Whether the area is switched on.
    bool Is_Running() const;
    /// Whether the hand is on screen now.
    bool Is_HandVisible() const;
    /// Whether the instruction text is on screen now.
    bool Is_TextVisible() const;
    /// Whether the instruction goes with the hand on this run (it shows whenever the hand does).
    bool Is_TextOn() const;
    /// Whether the hand has turned round to point from the ball's left.
    bool Is_HandTurned() const { return hand_turned_; }

private:
    void Place_Hand(engine::Vec3 body);

    float tip_x_ = 0;  ///< the fingertip's x on the hand as drawn, unturned
    bool hand_turned_ = false;
};

}  // namespace rimshot
