/*
 * Turns knock and basket events into device vibrations of fixed length, reading the stored mute
 * value before each one.
 */
#include "game/feedback/Vibro_Feedback.h"

#include "engine/core/app.h"
#include "engine/platform/platform.h"
#include "engine/store/store.h"
#include "game/Game_Events.h"
#include "game/sSettings.h"

namespace rimshot {

void Vibro_Feedback::on_create() {
    // A second component leaves before subscribing, so one knock gives one buzz, not two.
    if (instance) return;
    instance = this;
    Game_Events& events = app().module<Game_Events>();
    events.OnBallKnock.add(this, &Vibro_Feedback::On_Knock);
    events.OnBasket.add(this, &Vibro_Feedback::On_Basket);
}

bool Vibro_Feedback::Vibration_On() const {
    // Read at every moment: the switch takes effect on the next knock.
    engine::App& a = app();
    // Without a store this is false and nothing buzzes; a stored 0 or 2 counts as on.
    return a.has_store() && a.store().get_int(keys::kMuteVibration) != 1;
}

void Vibro_Feedback::On_Knock() { Buzz(kKnockMs); }

// Combo and clean don't alter the length: 45 ms when perfect, otherwise 30.
void Vibro_Feedback::On_Basket(bool perfect, int32_t, bool) { Buzz(perfect ? kPerfectBasketMs : kBasketMs); }

void Vibro_Feedback::Buzz(int ms) {
    if (Vibration_On()) app().module<engine::Platform>().vibrate(ms);
}

}  // namespace rimshot
