#pragma once
// The video counter of one skin: a locked skin can also be earned by watching a number of
// rewarded videos for it. The count is kept in the settings store under the counter's own key
// and grows by one for every video watched to the end for this skin; the last one needed
// unlocks the skin (without counting it as a challenge unlock).
#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/signal.h"

namespace rimshot {

class Reward_Skin : public engine::Component {
public:
    /// Called with the counter a video was counted for.
    using DelReward = void(Reward_Skin*);

    /// The settings integer key of the number of videos watched; unique per skin button.
    std::string ID;
    /// The skin can be earned by video; when false the challenge popup leaves its count alone.
    bool active = true;
    /// Videos needed.
    int32_t max = 0;
    /// Videos watched so far (loaded from ID on the first frame).
    int32_t count = 0;
    /// Announced when the last needed video has been counted.
    engine::Signal<Reward_Skin*> OnRewardComplete;
    /// Announced after each counted video that does not yet earn the skin.
    engine::Signal<Reward_Skin*> OnRewardUpdate;

    /// Writes 0 under ID when the store has no such key.
    void on_create() override;
    /// Loads the count and starts listening for finished skin videos.
    void on_start() override;
    void on_destroy() override;

    /// Asks the rewards hub for one video for this skin.
    void Process();
    /// Counts one watched video: stored at once; the last needed one unlocks the skin on the
    /// same button in the registry.
    void Complete();
    bool Is_Active() const { return active; }
    int32_t Get_LeftRewardCount() const { return max - count; }

private:
    void On_RewardFinish(Reward_Skin* reward);
    bool subscribed_ = false;
};

}  // namespace rimshot
