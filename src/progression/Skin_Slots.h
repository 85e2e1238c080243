#pragma once
// The skin slots of the skins screen, as parallel arrays (slot i's challenge sits on slot i's
// button), and the wiring that lets challenges unlock skins in play: on its first frame every
// slot gets its icon, its challenge is registered with the statistics, and the slot's button
// unlocks its skin when that challenge is reached. The skins screen does the same wiring (with
// its banner, markers and stack of new skins) when it initialises; it then switches
// `wire_slots` off here, so that no slot is wired twice.
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace rimshot {

class Challange;
class Skin_UI;

class Skin_Slots : public engine::Component {
public:
    /// Slot i: the challenge that unlocks the skin of slot i.
    std::vector<engine::Ref<Challange>> arr_skin_challange;
    /// Slot i: the skin button.
    std::vector<engine::Ref<Skin_UI>> arr_skin_ui;
    /// Wire the slots on the first frame (off once the skins screen wires them itself).
    bool wire_slots = true;

    void on_start() override;

    /// Wires every slot in order: icon, challenge registration, unlock on the goal.
    void Wire_Slots();

private:
    bool wired_ = false;
};

}  // namespace rimshot
