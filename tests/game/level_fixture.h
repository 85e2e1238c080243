#pragma once
// The level mode's harness: the real main scene with every level of a levels folder
// registered, level scenes loaded by their build index as the levels screen's play button
// loads them, the level controller of the loaded scene and its end popups.
#include <string>

#include "endless_fixture.h"
#include "modes/levels/Game_Controller_1.h"

namespace level_test {

/// The folder of the run fixtures: hit, left wall, no walls, one basket that never hides.
inline const std::string kRunLevels = std::string(RIMSHOT_LEVEL_FIXTURES) + "/run";
/// Build indices of the run fixtures.
enum Run_Level { kHit = 1, kLeftWall = 2, kNoWalls = 3, kBasket = 4 };

class Levels : public endless_test::Endless {
public:
    /// The game reads its levels from `dir` for this harness's life.
    explicit Levels(std::string dir = kRunLevels);
    ~Levels();
    Levels(const Levels&) = delete;
    Levels& operator=(const Levels&) = delete;

    /// Launches the main scene, every level registered, and runs until the menu is up.
    void open_levels(int w = 1080, int h = 1920);
    /// Loads the level scene at `index` and runs until its controller has had its first frame.
    void load(int index);
    /// The loaded level's controller (fails the test outside a level).
    rimshot::Game_Controller_1& level() const;
    bool in_level() const;
    /// The first touch: a tap in the middle of the screen.
    void touch();
    /// The popup of that class ("PopUp_LevelFail") is shown (or still fading in).
    bool popup(const char* cls) const;
    /// Runs frames until the popup shows (at most `seconds`).
    bool wait_popup(const char* cls, float seconds = 3);
    /// Presses the UI button on the object `name` once it can be pressed (at most `seconds`).
    bool press(const char* name, float seconds = 2);
    /// Runs frames until the level has ended (at most `seconds` of game time).
    bool wait_end(float seconds);
    /// The stored value of a level's key (0 locked, 1 open, 2 passed).
    int stored(const std::string& id) const;
    /// The level's balls under the container.
    std::vector<rimshot::TapBall*> level_balls() const { return balls(); }

private:
    std::string previous_dir_;
};

}  // namespace level_test
