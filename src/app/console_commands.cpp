/*
 * Holds the table of driver commands that also run when typed in the console, which the driver
 * joins to its own usage texts as it attaches, and turns the console's current contents into JSON.
 */
#include "app/console_commands.h"

#include "engine/console/console.h"

namespace rimshot {

std::span<const LiveCommand> live_driver_commands() {
    // Static, because the returned span only points at the array and callers read it after the
    // return.
    static const LiveCommand commands[] = {
        {"state", "the whole game state as one JSON line"},
        {"print", "one value of the state (print store, print screen)"},
        {"find", "an object's position and rectangle on the screen"},
        {"click", "taps the middle of the named button"},
        {"tap", "a press and a release at a screen pixel"},
        {"set", "writes a stored value"},
        {"unset", "removes a stored value"},
        {"clock", "moves the game's clock (runs with --clock)"},
        {"autoplay", "switches the built-in player"},
        {"screenshot", "saves what the window shows as a PNG"},
    };
    return commands;
}

nlohmann::json console_state(engine::App& app) {
    auto& c = app.module<engine::Console>();
    return {{"open", c.is_open()},
            {"input", c.input()},
            {"lines", c.last_lines(kConsoleStateLines)},
            {"newest_shown", c.newest_line_shown()}};
}

}  // namespace rimshot
