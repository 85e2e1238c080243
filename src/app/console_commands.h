#pragma once
// The developer console on the runner's side: which of the driver's commands also run typed
// live in the console (with the same meaning as on a script line), the one-line help each
// shows in `help`, and the console's part of the driver state.
#include <span>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/app.h"

namespace rimshot {

/// A driver command that the console runs too, and its help line's text after the usage.
struct LiveCommand {
    const char* name;
    const char* about;
};
/// The driver's commands the console offers; the game's own commands are all offered as well.
/// The rest (frames, wait, expect, until, launch, quit...) only make sense in a script.
std::span<const LiveCommand> live_driver_commands();

/// How many of the console's last lines the state shows.
constexpr size_t kConsoleStateLines = 20;
/// {open, input, lines}: whether the console is open, its command line, its last lines shown.
nlohmann::json console_state(engine::App& app);

}  // namespace rimshot
