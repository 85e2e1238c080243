#pragma once
// The first run's tutorial as the modes see it: a hand that shows where to press under the
// falling balls until the player has learnt the tap. The tutorial feature implements it; the
// modes start, stop and pass it only through this.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace rimshot {

class Tutorial : public engine::Component {
public:
    /// The first live tutorial; a later one leaves it in charge.
    static inline engine::Ref<Tutorial> instance;

    /// Starts guiding: the hand waits for a falling ball; the instruction text goes with it
    /// only when asked.
    virtual void Start_Tutor(bool withText) = 0;
    /// Hides everything and stops guiding.
    virtual void Stop_Tutor() = 0;
    /// The player has learnt the tap: stops for good and stores it.
    virtual void Pass_Tutor() = 0;
};

}  // namespace rimshot
