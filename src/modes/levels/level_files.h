#pragma once
// The level mode's data: one JSON file per level in the levels folder, read in the order of
// their file names (the first file is level 1, built as scene 1, and so on). A file holds every
// value a level scene configures: the physics, where the balls start, the level's own baskets,
// its ids, its goal and which play events count or fail. A broken file never stops the game:
// each problem is one line naming the file, the field and what is wrong; the level stays in
// the list (its button shows it unavailable) and every other level plays.
//
// A file, with the defaults of every optional field:
//   {
//     "id_level": "level_01",            required; letters, digits, '_', '-', '.'
//     "id_level_next": "level_02",       "" (the default) for the last level
//     "info": "Tap the ball 10 times",   required; what the level select popup reads
//     "score_goal": 10,                  required; whole number 1..999
//     "calc": { "hit": true },           required; the six switches, each false by default:
//                                        hit, left_wall, right_wall, all_walls,
//                                        dont_hit_walls, throw
//     "generate_baskets": false,
//     "ball_inverseMode": false,
//     "physics": { "tap_zone_radius": 0.9, "gravity_world": -9.81, "ball_gravity": 2.5,
//                  "ball_maxVelocity": 17, "ball_forceY": 25000, "ball_forceDir": 2500,
//                  "ball_forceUP": 3000, "ball_shadow_y": 1.52 },
//     "bounce": null,                    or { "bounciness": 0..1, "friction": 0..1 }
//     "balls": [[0, 4]],                 required; 1..3 start points inside the field
//     "baskets": [ { "side": "left", "y": 8.5, "auto_hide": true } ]
//   }
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "modes/levels/level_feel.h"

namespace rimshot::scenes {

/// One of a level's own baskets: the wall it stands on, its height and whether it hides by
/// itself a while after showing (as the endless mode's baskets do).
struct Level_Basket {
    bool left = true;
    float y = 8.5f;
    bool auto_hide = true;
};

/// Everything one level file says, or what is wrong with it.
struct Level_Def {
    std::string file;  ///< the file's path as found
    /// Empty when the level plays; otherwise one line per problem ("FILE: FIELD: what").
    std::vector<std::string> problems;
    bool valid() const { return problems.empty(); }

    std::string id_level, id_level_next, info;
    int score_goal = 1;
    bool calc_Hit = false, calc_leftWall = false, calc_rightWall = false, calc_AllWalls = false,
         calc_DontHitWalls = false, calc_Throw = false;
    bool generate_baskets = false;

    /// "physics", "bounce" and "ball_inverseMode": what the level's controller plays with.
    Level_Feel feel;

    std::vector<engine::Vec2> balls;
    std::vector<Level_Basket> baskets;
};

/// The levels of one folder, in play order, and what is wrong with the folder itself.
struct Level_Catalog {
    std::string dir;
    std::vector<Level_Def> levels;
    /// Problems that belong to no single file (the folder missing, unreadable or empty).
    std::vector<std::string> problems;

    /// Every problem of the folder and its files, folder first, then file by file.
    std::vector<std::string> all_problems() const;
    /// The build index of the level at `i` in play order.
    static int build_index(size_t i) { return int(i) + 1; }
    /// The level shown as number `build_index`, or nullptr.
    const Level_Def* by_build_index(int build_index) const;
};

/// Reads one level file (problems are recorded, never thrown).
Level_Def read_level_file(const std::string& path);
/// Reads every "*.json" file of `dir` in file-name order and checks the levels against each
/// other (duplicate ids, next ids that name no level).
Level_Catalog read_level_catalog(const std::string& dir);

/// The folder the game reads its levels from: the one set last, else RIMSHOT_LEVELS in the
/// environment, else the shipped folder found beside the program (PREFIX/share/rimshot/levels
/// for PREFIX/bin/rimshot, or share/rimshot/levels in the folder of the program).
std::string level_dir();
/// Makes the game read its levels from `dir` from now on (the next catalog() reads it).
void set_level_dir(std::string dir);
/// The game's levels, read once from level_dir() (and again after set_level_dir).
const Level_Catalog& level_catalog();

/// Checks a folder of level files for a level designer: prints every problem, one a line, and
/// a summary; returns the process exit code (0 clean, 1 any problem).
int check_levels(const std::string& dir, std::ostream& out);

}  // namespace rimshot::scenes
