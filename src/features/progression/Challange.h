#pragma once
// One challenge: a goal on one statistic ("score 70 points in one run"). It sits on a skin
// button; it follows its statistic through the statistic's observer list, announces its local
// id once when the goal is reached (which unlocks the button's skin), keeps its completion in
// the settings store and reports its progress.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/signal.h"

namespace rimshot {

/// How a challenge compares the announced value with its goal.
enum class Goal_Mode : int32_t {
    Equal = 0,
    LessEqual = 1,
    MoreEqual = 2,
};

class Challange : public engine::Component {
public:
    /// Callback type of OnGoalReach: receives the challenge's local id.
    using DelGoalReach = std::function<void(const std::string&)>;

    /// Group id: the statistic followed (one of the thirteen group ids).
    std::string ID;
    /// Local id: names this challenge; unique among all challenges.
    std::string ID_Local;
    /// The task as the player reads it.
    std::string str_info;
    /// The goal; -1: no goal, progress always reads full.
    int32_t value_goal = 0;
    Goal_Mode goal_mode = Goal_Mode::MoreEqual;
    /// The challenge popup shows no progress bar or count.
    bool hide_progress = false;
    /// The goal has been reached (or the skin earned otherwise); loaded from the store.
    bool is_complete = false;
    /// Announced once, with ID_Local, when the goal is reached.
    engine::Signal<const std::string&> OnGoalReach;

    /// Loads the completion and subscribes Complete to OnGoalReach (first frame).
    void on_start() override;

    /// The goal test; subscribed to the statistic's observer list.
    void Update_Progress(int32_t value);
    /// Marks the challenge complete and stores it; the argument is not used.
    void Complete(const std::string& id);
    /// 1 without a goal or past it, else current ÷ goal (negative for the final-score group).
    float Get_Progress() const;
    int32_t Get_ValueCurrent() const;
    int32_t Get_ValueGoal() const { return value_goal; }
    const std::string& Get_Info() const { return str_info; }
    bool Is_ProgressHide() const { return hide_progress; }
    const std::string& Get_GroupID() const { return ID; }
    const std::string& Get_LocalID() const { return ID_Local; }

    /// The settings key of the completion: group id, "_", goal in decimal.
    std::string Completion_Key() const { return Completion_Key(ID, value_goal); }
    static std::string Completion_Key(const std::string& group, int32_t goal) {
        return group + "_" + std::to_string(goal);
    }

private:
    bool Is_Reached(int32_t value) const;
    // Complete's own subscription is made once, even if the first frame came twice.
    bool subscribed_ = false;
    // Set while OnGoalReach is being announced.
    bool reaching_ = false;
};

}  // namespace rimshot
