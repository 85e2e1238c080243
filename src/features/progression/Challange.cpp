#include "features/progression/Challange.h"

#include "engine/core/app.h"
#include "engine/store/store.h"
#include "features/progression/Challange_System.h"
#include "game/Game_Events.h"

namespace rimshot {

void Challange::on_start() {
    is_complete = app().store().get_int(Completion_Key()) == 1;
    if (subscribed_) return;
    subscribed_ = true;
    OnGoalReach.add(this, &Challange::Complete);
}

bool Challange::Is_Reached(int32_t value) const {
    switch (goal_mode) {
        case Goal_Mode::Equal: return value == value_goal;
        case Goal_Mode::LessEqual: return value <= value_goal;
        case Goal_Mode::MoreEqual: return value >= value_goal;
    }
    return false;
}

void Challange::Update_Progress(int32_t value) {
    if (is_complete || reaching_) return;
    if (!Is_Reached(value)) return;
    // Complete is among the subscribers, so this is the only announcement the goal ever makes.
    // The announcement can come back here before Complete has run (the skin unlock it causes
    // announces the unlock count, which an unlock-count challenge follows): that nested call
    // must not reach the goal a second time, whatever the order of the subscribers.
    reaching_ = true;
    OnGoalReach.announce(ID_Local);
    reaching_ = false;
}

void Challange::Complete(const std::string&) {
    is_complete = true;
    app().store().set_int(Completion_Key(), 1);
    app().module<Game_Events>().OnChallengeReached.announce();
}

int32_t Challange::Get_ValueCurrent() const {
    const Challange_System* stats = Challange_System::instance.get();
    return stats ? stats->Get_CurrentValue(ID) : -1;
}

float Challange::Get_Progress() const {
    const int32_t current = Get_ValueCurrent();
    if (value_goal == -1 || current > value_goal) return 1.f;
    // A goal of 0 is reached by any value that is not below it: it reads full rather than
    // dividing by zero.
    if (value_goal == 0) return current >= 0 ? 1.f : -1.f;
    return float(current) / float(value_goal);
}

}  // namespace rimshot
