#pragma once
// The two looks of the game. The value is what the settings store keeps under "theme"; 0 means
// no look has been loaded (a store from before the looks existed), and switching negates it.

namespace rimshot {

enum class Theme : int {
    Dark = 1,
    Light = -1,
};

}  // namespace rimshot
