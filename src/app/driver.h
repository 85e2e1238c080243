#pragma once
// The scenario driver: runs a script of commands (one a line) against a headless session and
// reports through exit codes. The commands and the state are documented in README.md under
// "Scenario driver"; both are only ever added to.
#include <functional>
#include <istream>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/json_path.h"
#include "app/script.h"
#include "engine/console/commands.h"
#include "engine/core/math.h"
#include "game/game_hooks.h"

namespace rimshot {

class Session;

class ScenarioDriver final : public DriverContext {
public:
    /// `out` gets what state, print and find print; `err` the `script:LINE:` messages.
    ScenarioDriver(Session& session, std::ostream& out, std::ostream& err);

    /// Runs the script to its end (or its first error) and returns the exit code. A game still
    /// running at the end is closed cleanly (the store synced); with `extra_frames` >= 0 that
    /// many frames run first.
    int run(std::istream& script, int extra_frames = -1);
    /// Runs one script line now, as run() would (a replay's recorded commands); returns its
    /// exit code, 0 when it went well, with the message in `message` otherwise.
    int run_one(const std::string& line, std::string& message);
    /// Whether the line's command runs on the game (a script launches it first when it is not
    /// running); false for an unknown command.
    bool needs_game(const std::string& line) const;

    // What game commands may use.
    engine::App& app() override;
    void run_frames(int n) override;
    void tap(engine::Vec2 screen_px) override;
    std::ostream& out() override { return out_; }

    /// Gives the running game's developer console the commands that also run typed live (the
    /// driver's own, each with its script meaning, and all of the game's) and its history
    /// file beside the store. Every launch the driver makes does it; a windowed run calls it
    /// after its launch.
    void attach_console();

    /// Real seconds of one headless frame.
    static constexpr float kFrameSeconds = 1.f / 60.f;

    /// Asks a running script to stop (SIGTERM, SIGINT): frames stop after the current one, the
    /// game is closed cleanly (the store synced) and run() returns 128 + signal. It only sets
    /// a flag, so a signal handler may call it.
    static void request_stop(int signal);

private:
    /// A command's outcome: code 0 fine, 1 a failed expect, 2 a line that cannot be carried
    /// out, 3 a game that cannot be launched.
    struct Result {
        int code = 0;
        std::string message;
        static Result ok() { return {}; }
        static Result error(std::string m) { return {2, std::move(m)}; }
    };
    using Handler = std::function<Result(Words&)>;
    struct Command {
        std::string usage;
        bool needs_game = true;  ///< launches the game first when it is not running
        Handler run;
    };

    void add_commands();
    Result run_line(const std::string& text);
    Result ensure_running();
    Result press(engine::Vec2 px);
    Result release();
    void frame();
    bool number_arg(Words& w, double& v, std::string& bad);
    Result expect_end(Words& w, const Command& c);
    int stopped(int line);

    Result cmd_frames(Words& w);
    Result cmd_wait(Words& w);
    Result cmd_press(Words& w);
    Result cmd_move(Words& w);
    Result cmd_release(Words& w);
    Result cmd_tap(Words& w);
    Result cmd_drag(Words& w);
    Result cmd_wheel(Words& w);
    Result cmd_tapw(Words& w);
    Result cmd_click(Words& w);
    Result cmd_find(Words& w);
    Result cmd_clock(Words& w);
    Result cmd_video(Words& w);
    Result cmd_set(Words& w);
    Result cmd_unset(Words& w);
    Result cmd_state(Words& w);
    Result cmd_print(Words& w);
    Result cmd_expect(Words& w);
    Result cmd_margins(Words& w);
    Result cmd_filled(Words& w);
    Result cmd_until(Words& w);
    /// PATH OP VALUE, as expect and until take it.
    struct Condition {
        std::vector<PathStep> path;
        std::string path_text, value_text;
        CompareOp op{};
        nlohmann::json expected;
    };
    Result parse_condition(Words& w, const char* cmd, Condition& c);
    bool holds(const Condition& c, nlohmann::json* actual);
    Result cmd_screenshot(Words& w);
    Result cmd_drawn(Words& w);
    Result cmd_backdrop(Words& w);
    Result cmd_draw(Words& w);
    Result cmd_use(Words& w);
    Result cmd_autoplay(Words& w);
    Result cmd_launch(Words& w);
    Result cmd_quit(Words& w);
    Result cmd_restart(Words& w);
    Result cmd_console(Words& w);
    /// Runs a driver command typed into the console: its output to the call's stream.
    std::string run_live(const engine::CommandCall& call);

    Session& session_;
    std::ostream out_;  // on the caller's stream; a command typed into the console writes to it
    std::ostream& err_;
    std::map<std::string, Command> commands_;
    const Command* current_ = nullptr;
    engine::Vec2 pointer_{};  // where the scripted finger is (screen pixels)
    bool pointer_down_ = false;
    bool store_error_shown_ = false;
    bool commands_stale_ = false;  // the game changed: its commands are read again
    int live_depth_ = 0;           // console commands running (a quit waits until they are done)
};

}  // namespace rimshot
