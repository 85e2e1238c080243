#include "features/progression/skin_rewards.h"

#include <array>

#include "engine/core/object.h"
#include "features/progression/Reward_Skin.h"
#include "game/playfield/skin_looks.h"

namespace rimshot::scenes {

namespace {

// Videos per slot, in slot order (slot 1 is the starting skin). A skin is earnable by video
// where its challenge takes many runs or luck: the top score and run counts, long streaks,
// the exact final scores and the big lifetime totals. Quick goals (a first score, the first
// runs, tomorrow's visit, the light look) are left to play.
constexpr std::array<int, kSkinCount> kVideos{{
    0,                  // the starting skin
    0, 0,  3, 5,        // points 70, 150, 300, 600
    0, 0,  0, 3, 6, 8,  // plays 10, 30, 50, 100, 300, 700
    0, 0,  3, 6,        // throws 30, 150, 300, 1111
    3, 5,               // perfect streaks 7, 15
    0, 0,  4, 4,        // days in a row 1, 3, 7; days played 7
    0, 4,  6,           // levels 5, 15, 21
    6, 8,  8,           // wall hits, ball hits, line crossings
    3, 5,  7,           // final scores 66, 111, 222
    0, 10,              // balls unlocked 10, 25
    0,                  // a game in the light look
}};

}  // namespace

int skin_reward_videos(int n) { return n >= 1 && n <= kSkinCount ? kVideos[size_t(n - 1)] : 0; }

std::string skin_reward_key(int n) { return "rewards.skin" + std::to_string(n); }

void add_skin_reward(engine::Object& slot, int n) {
    auto* r = slot.add_component<Reward_Skin>();
    r->ID = skin_reward_key(n);
    r->max = skin_reward_videos(n);
    r->active = r->max > 0;
}

}  // namespace rimshot::scenes
