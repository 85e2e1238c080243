#pragma once
// The device's buzz at the moments of play a player feels in the hand: a knock, and a ball
// through a basket (a longer one in perfect mode). Only while the vibration switch is on; where
// the device cannot buzz the platform does nothing. One per application, kept across scenes
// with the other feedback.
#include <cstdint>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace rimshot {

class Vibro_Feedback : public engine::Component {
public:
    static inline engine::Ref<Vibro_Feedback> instance;

    static constexpr int kKnockMs = 12;
    static constexpr int kBasketMs = 30;
    static constexpr int kPerfectBasketMs = 45;

    void on_create() override;

    /// Whether the vibration switch is on: anything but a stored 1 under the mute key.
    bool Vibration_On() const;

private:
    void On_Knock();
    void On_Basket(bool perfect, int32_t combo, bool clean);
    void Buzz(int ms);
};

}  // namespace rimshot
