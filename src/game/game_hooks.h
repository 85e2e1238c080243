#pragma once
// What the game hands the runner: how to build its scenes, the fields it adds to the driver's
// state, its own driver commands and its built-in player. The runner (src/app) knows the game
// only through this table, so the game grows its commands and state without touching the runner.
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/core/math.h"

namespace rimshot {

/// What a game command may do while a script runs. Only valid during the command's call.
class DriverContext {
public:
    virtual ~DriverContext() = default;
    /// The running application.
    virtual engine::App& app() = 0;
    /// Runs n whole frames of 1/60 s (the pointer and the clock behave as for `frames`).
    virtual void run_frames(int n) = 0;
    /// Presses at a screen pixel (origin top-left), runs a frame, releases, runs a frame.
    virtual void tap(engine::Vec2 screen_px) = 0;
    /// Where command output goes (one JSON value or text a line).
    virtual std::ostream& out() = 0;
};

/// One game command: `name ARGS...` on a script line. The handler gets the words after the
/// name and `rest`, the text after the name (for values that hold blanks); it returns an error
/// line (the driver reports it as `script:LINE: ...` and stops with exit code 2), or "" when
/// all went well. The driver launches the game first when it is not running.
struct GameCommand {
    std::string usage;  ///< e.g. "level N", shown in errors
    std::function<std::string(DriverContext& ctx, const std::vector<std::string>& args, const std::string& rest)> run;
};

struct GameHooks {
    /// Names the game in --version and the state ("demo" until the main scene exists).
    std::string name;
    /// Registers scenes and templates on a fresh application; called on every launch, after
    /// the engine modules are set up and before the first scene loads.
    std::function<void(engine::App&)> setup;
    /// Starts work the first scene will need (painting, synthesis) on the application's workers;
    /// called on every launch before the window and its renderer open, which take a while. Optional.
    std::function<void(engine::App&)> preload;
    /// The build index opened at launch.
    int first_scene = 0;
    /// Adds the game's fields to the driver state. The runner has already filled the engine
    /// fields; the game may replace `screen` (its screen name) and `popups` (visible popups,
    /// bottom first) and adds fields of its own. Fields are only ever added, never renamed.
    std::function<void(engine::App&, nlohmann::json& state)> add_state;
    /// The game's own commands, by name. They may not reuse the driver's command names.
    std::map<std::string, GameCommand> commands;
    /// Switches the built-in player on or off; skill is 0..1 (1: taps every ball in time).
    /// It belongs to the running application: a new launch starts with it off.
    std::function<void(engine::App&, bool on, float skill)> autoplay;
};

/// The hooks of the game that `rimshot` runs: the demo scene's until the main scene takes over.
GameHooks game_hooks();

}  // namespace rimshot
