#pragma once
// Which skins can also be earned with rewarded videos, and how many each takes. The easy
// challenges' skins (and the starting skin) are earned only by play; the harder a challenge,
// the more videos its skin costs instead.
#include <string>

namespace engine {
class Object;
}

namespace rimshot::scenes {

/// Videos that earn skin n (1..33); 0: not earnable by video.
int skin_reward_videos(int n);
/// The settings key of skin n's video count: "rewards.skin<n>".
std::string skin_reward_key(int n);
/// Puts skin n's video counter on its button (every button has one; the ones that videos do
/// not earn are inactive).
void add_skin_reward(engine::Object& slot, int n);

}  // namespace rimshot::scenes
