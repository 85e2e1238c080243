#pragma once
// Scenario scripts run in-process: a fresh headless session of the main game (every frame drawn
// on a small screen of the reference shape) and a driver reading the script from a string.
#include <string>

namespace script_test {

struct ScriptRun {
    int code = 0;     ///< the driver's exit code
    std::string out;  ///< what state, print and find printed
    std::string err;  ///< the script:LINE: messages
};

/// Runs `script` against the main game with the settings store `store` (":memory:" or a file).
ScriptRun run_game_script(const std::string& script, const std::string& store = ":memory:");

}  // namespace script_test
