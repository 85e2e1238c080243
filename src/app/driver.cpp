/*
 * Runs a text script against a game session, line by line: the first word of a line picks an entry
 * of a command table, whose handler reads the remaining words and answers with a Result. Commands
 * that need the game launch it first, and those that let time pass go through frame(), which
 * steps, draws, runs entered console lines and closes the game once it asks to quit. So the
 * session can end inside a command, and code has to check running() after a frame before it
 * touches the app again. The same table serves the console through run_live(). A signal only sets
 * a flag, which the loops watch.
 */
#include "app/driver.h"
#include "app/games.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <csignal>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "app/console_commands.h"
#include "app/json_path.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/session.h"
#include "app/startup_trace.h"
#include "app/state.h"
#include "engine/gfx/camera.h"
#include "engine/platform/clock.h"
#include "engine/console/console.h"
#include "engine/gfx/gfx.h"
#include "engine/platform/platform.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "game/feedback/Text_Outline.h"
#include "engine/core/tween.h"
#include "engine/store/store.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_graphic.h"
#include "engine/ui/ui_scroll.h"

namespace rimshot {

using nlohmann::json;
using engine::Vec2;
using engine::Vec3;

namespace {

// Also small enough that a frame count checked against it fits the int that run_frames() takes.
constexpr long long kMaxFrames = 100'000'000;  // about 19 days of game: a typo, not a test
// The same limit in seconds at 60 frames a second, about 1,666,667, so the frame count worked out
// from an accepted wait fits an int as well.
constexpr double kMaxWaitSeconds = double(kMaxFrames) / 60.0;

// The signal that asked the script to stop, 0 while none has.
volatile std::sig_atomic_t stop_signal = 0;

// The one shape in which rectangles are printed, shared by `find` and `drawn`.
json rect_json(engine::Rect r) { return {{"x", r.x}, {"y", r.y}, {"w", r.w}, {"h", r.h}}; }

// A text value for `set`: a JSON string when it starts with a quote (so it may hold anything),
// otherwise the rest of the line as written.
bool text_value(const std::string& rest, std::string& out) {
    // A bare 42 gives the text 42. A rest that opens with a quote must be one whole JSON string:
    // "a b" gives a b, while "a" b is refused, since the parse covers all of it. The parse is told
    // not to throw; what it cannot read comes back as a value that is no string.
    if (!rest.empty() && rest.front() == '"') {
        json j = json::parse(rest, nullptr, false);
        if (!j.is_string()) return false;
        out = j.get<std::string>();
        return true;
    }
    out = rest;
    return true;
}

}  // namespace

// out_ is a stream of its own over the caller's buffer, so run_live() can point it at the console
// for a while without disturbing the caller's stream. The session and both buffers have to outlive
// the driver.
ScenarioDriver::ScenarioDriver(Session& session, std::ostream& out, std::ostream& err)
    : session_(session), out_(out.rdbuf()), err_(err) {
    add_commands();
}

// Fills the table from the driver's own commands and the current game's. It runs again after
// `use`, so it reads the hooks afresh and expects an emptied table: a leftover game command would
// otherwise count as taken and stay.
void ScenarioDriver::add_commands() {
    // Wraps a member function so that driver and game commands are called alike. The wrapper holds
    // `this`, so the driver must stay at one address while the table lives.
    auto add = [&](std::string name, std::string usage, bool needs_game, Result (ScenarioDriver::*fn)(Words&)) {
        commands_[name] = Command{std::move(usage), needs_game, [this, fn](Words& w) { return (this->*fn)(w); }};
    };
    // The flag tells run_line() to launch the game before the handler. It is false for the
    // lifetime commands, because `launch` would otherwise find the game already running and fail,
    // and for `clock`, `set`, `unset` and `use`, which can prepare things before a launch.
    add("launch", "launch", false, &ScenarioDriver::cmd_launch);
    add("quit", "quit", false, &ScenarioDriver::cmd_quit);
    add("restart", "restart", false, &ScenarioDriver::cmd_restart);
    add("frames", "frames N", true, &ScenarioDriver::cmd_frames);
    add("wait", "wait SECONDS", true, &ScenarioDriver::cmd_wait);
    add("press", "press X Y", true, &ScenarioDriver::cmd_press);
    add("move", "move X Y", true, &ScenarioDriver::cmd_move);
    add("release", "release [X Y]", true, &ScenarioDriver::cmd_release);
    add("tap", "tap X Y", true, &ScenarioDriver::cmd_tap);
    add("drag", "drag X1 Y1 X2 Y2 [SECONDS]", true, &ScenarioDriver::cmd_drag);
    add("wheel", "wheel NOTCHES", true, &ScenarioDriver::cmd_wheel);
    add("tapw", "tapw X Y", true, &ScenarioDriver::cmd_tapw);
    add("click", "click NAME", true, &ScenarioDriver::cmd_click);
    add("find", "find NAME", true, &ScenarioDriver::cmd_find);
    add("clock", "clock set YYYY-MM-DDTHH:MM:SS | clock add DURATION", false, &ScenarioDriver::cmd_clock);
    add("video", "video finished|skipped|failed", true, &ScenarioDriver::cmd_video);
    add("set", "set KEY int|float|text VALUE", false, &ScenarioDriver::cmd_set);
    add("unset", "unset KEY", false, &ScenarioDriver::cmd_unset);
    add("state", "state", true, &ScenarioDriver::cmd_state);
    add("print", "print PATH", true, &ScenarioDriver::cmd_print);
    add("expect", "expect PATH OP VALUE", true, &ScenarioDriver::cmd_expect);
    add("until", "until SECONDS PATH OP VALUE", true, &ScenarioDriver::cmd_until);
    add("screenshot", "screenshot FILE", true, &ScenarioDriver::cmd_screenshot);
    add("draw", "draw", true, &ScenarioDriver::cmd_draw);
    add("drawn", "drawn [NAME...]", true, &ScenarioDriver::cmd_drawn);
    add("backdrop", "backdrop FILE [--at-rest] [NAME...]", true, &ScenarioDriver::cmd_backdrop);
    add("margins", "margins FRACTION", true, &ScenarioDriver::cmd_margins);
    add("filled", "filled", true, &ScenarioDriver::cmd_filled);
    add("autoplay", "autoplay on|off [SKILL]", true, &ScenarioDriver::cmd_autoplay);
    add("use", "use demo|game", false, &ScenarioDriver::cmd_use);
    add("console", "console open|close | console type TEXT | console key enter|tab|up|down|escape", true,
        &ScenarioDriver::cmd_console);

    // The game's commands come after the driver's; a game may not take a driver command's name.
    for (const auto& [name, gc] : session_.hooks().commands) {
        // The copy lets the handler keep working on its own, without pointing into the hooks it
        // came from. It gets its arguments twice, split into words and as the raw rest of the
        // line, and an empty string back from it means success.
        if (commands_.count(name)) continue;
        GameCommand game_cmd = gc;
        commands_[name] = Command{gc.usage.empty() ? name : gc.usage, true, [this, game_cmd](Words& w) {
                                      std::string rest = w.rest();
                                      std::vector<std::string> args;
                                      for (std::string a = w.next(); !a.empty(); a = w.next()) args.push_back(a);
                                      std::string e = game_cmd.run ? game_cmd.run(*this, args, rest)
                                                                   : std::string("this command does nothing");
                                      return e.empty() ? Result::ok() : Result::error(e);
                                  }};
    }
}

// Does nothing but store a number in a volatile sig_atomic_t, which is what a signal handler may
// do. The closing itself happens later, in stopped(), on the script's own thread of work.
void ScenarioDriver::request_stop(int signal) { stop_signal = signal; }

// Ends a run that a signal broke off. Unlike a failed line, which kills the game, this closes it
// in the ordinary way. The flag is copied first so that the message and the exit code speak of the
// same signal.
int ScenarioDriver::stopped(int line) {
    const int sig = stop_signal;
    out_.flush();
    if (session_.running()) session_.close();
    const char* name = sig == SIGTERM ? "SIGTERM" : sig == SIGINT ? "SIGINT" : "a signal";
    err_ << "rimshot: stopped by " << name << " at script line " << line << "; the game was closed cleanly"
         << std::endl;
    // The shell's convention for a process ended by a signal: SIGINT (2) gives 130, SIGTERM (15)
    // gives 143.
    return 128 + sig;
}

// Runs the script until its end, the first failing line or a signal, and returns the process's
// exit code. A negative extra_frames asks for no frames after the script; zero or more makes sure
// the game is running, so even 0 launches it.
int ScenarioDriver::run(std::istream& script, int extra_frames) {
    int number = 0;
    std::string text;
    bool too_long = false;
    while (!stop_signal && next_script_line(script, number, text, too_long)) {
        Result r = too_long ? Result::error("a line longer than " + std::to_string(kMaxScriptLine) +
                                            " bytes (1 MiB): refused as it is read")
                            : run_line(text);
        // Tested before the result, because a command cut short by the signal may report a failure
        // of its own (`until` gives up at once), and the run should be reported as stopped, not as
        // failed.
        if (stop_signal) break;
        if (r.code != 0) {
            err_ << "script:" << number << ": " << r.message << std::endl;
            out_.flush();
            // A failed run stops as a crash would: what the game has written is on disk, and
            // nothing more is written on the way out.
            if (session_.running()) session_.kill();
            return r.code;
        }
        // A store error does not fail the line; it is told once per driver, so that a broken store
        // does not repeat itself after each following line.
        if (session_.running() && !session_.store().ok() && !store_error_shown_) {
            err_ << "rimshot: " << session_.store().error() << std::endl;
            store_error_shown_ = true;
        }
    }
    if (stop_signal) return stopped(number);
    // A read error ends the loop just as the end of the script does, so the two have to be told
    // apart here, or half a script would pass as a whole one. The line named is the one after the
    // last that was read.
    if (script.bad()) {
        err_ << "script:" << number + 1 << ": cannot read the script" << std::endl;
        if (session_.running()) session_.kill();
        return kExitUsage;
    }
    if (extra_frames >= 0) {
        if (Result r = ensure_running(); r.code != 0) {
            err_ << "rimshot: " << r.message << std::endl;
            return kExitCannotStart;
        }
        run_frames(extra_frames);
        if (stop_signal) return stopped(number);
    }
    out_.flush();
    if (session_.running()) session_.close();
    return kExitOk;
}

// Looks the command up, launches the game if it needs one, and runs it. current_ points at the
// table entry meanwhile, which is where the handlers find their usage text for messages.
ScenarioDriver::Result ScenarioDriver::run_line(const std::string& text) {
    Words w(text);
    std::string name = w.next();
    auto it = commands_.find(name);
    if (it == commands_.end()) return Result::error("unknown command '" + short_quote(name) + "'");
    current_ = &it->second;
    // A script may therefore start with `tap` or `print` and never say `launch`; after a `quit`
    // the next such command launches again.
    if (it->second.needs_game) {
        if (Result r = ensure_running(); r.code != 0) return r;
    }
    // Asked for only after the launch above. A command that replays as itself is bracketed by
    // begin and end, so the observer knows which input and frames belong to the line; for others
    // the pointer stays null and nothing is told.
    SessionObserver* recording = replays_as_command(name) ? session_.observer() : nullptr;
    if (recording) recording->command_begins(text);
    Result r = it->second.run(w);
    if (recording) recording->command_ends();
    current_ = nullptr;
    // `use` cannot rebuild the table itself: its own handler lives in the table, and current_ and
    // `it` point into it. By now the handler has returned, and neither is used again.
    if (commands_stale_) {
        commands_stale_ = false;
        commands_.clear();
        add_commands();
    }
    return r;
}

// Tells in advance whether a line would launch the game, without running it. An unknown command
// gives false.
bool ScenarioDriver::needs_game(const std::string& line) const {
    Words w(line);
    auto it = commands_.find(w.next());
    return it != commands_.end() && it->second.needs_game;
}

// Runs a single line for a caller that reads its lines elsewhere. Unlike run(), it leaves the game
// running when the line fails and only hands back the code and message.
int ScenarioDriver::run_one(const std::string& line, std::string& message) {
    Result r = run_line(line);
    message = r.message;
    return r.code;
}

// Does nothing when the game runs already. After a fresh launch the finger counts as up, and the
// commands are registered again, because the console belongs to the app that was just started.
ScenarioDriver::Result ScenarioDriver::ensure_running() {
    if (session_.running()) return Result::ok();
    std::string err;
    if (!session_.launch(err)) return {session_.failure_code(), "cannot launch the game: " + err};
    pointer_down_ = false;
    attach_console();
    return Result::ok();
}

engine::App& ScenarioDriver::app() { return session_.app(); }

// The one place where the driver lets game time pass, one fixed step at a time. Input has to be
// fed before the call for this step to see it, and the session may be closed when it returns.
void ScenarioDriver::frame() {
    // Every frame is drawn and shown as a window would (unless --no-draw), so what only drawing
    // touches is exercised by every script.
    const bool draw = !session_.options().no_draw;
    session_.step(kFrameSeconds, draw);
    if (draw) {
        session_.app().module<engine::Renderer>().present();
        session_.shown();
    }
    // Lines entered in the console run between frames, as a script's do.
    if (auto* console = session_.app().find_module<engine::Console>()) console->run_submitted();
    // The game asked to end (a quit button): that is a clean end; a later command launches again.
    // Not under a console command still running: it ends once that is done.
    if (session_.app().quit_requested() && live_depth_ == 0) {
        // With the console, a command can itself run frames; closing then would take the app away
        // under it. live_depth_ is above 0 in that case, and the close falls to a later frame() at
        // depth 0.
        session_.close();
        pointer_down_ = false;
    }
}

// Stops early on a signal, a closed session or a wish to quit. The last needs its own test: under
// a console command frame() leaves the game open, and without it the loop would keep stepping a
// game that has asked to end.
void ScenarioDriver::run_frames(int n) {
    for (int i = 0; i < n && session_.running() && !session_.app().quit_requested() && !stop_signal; ++i) frame();
}

// Takes two frames, one with the finger down and one with it up, so the game sees the press and
// the release in separate steps. If the first frame ends the game, release() finds it closed and
// does nothing.
void ScenarioDriver::tap(Vec2 px) {
    press(px);
    release();
}

// Remembers the point, because release() lifts the finger wherever pointer_ stands.
ScenarioDriver::Result ScenarioDriver::press(Vec2 px) {
    if (!session_.running()) return Result::error("the game is not running");
    pointer_ = px;
    pointer_down_ = true;
    session_.app().input().feed_press(px);
    frame();
    return Result::ok();
}

// Lifts the finger at the last point pressed or moved to. The flag is cleared before the frame, in
// keeping with what the game is about to be told.
ScenarioDriver::Result ScenarioDriver::release() {
    if (!session_.running()) return Result::error("the game is not running");
    pointer_down_ = false;
    session_.app().input().feed_release(pointer_);
    frame();
    return Result::ok();
}

// Reads one number. On failure `bad` tells the caller which message to give: empty means the word
// was missing, otherwise it holds the word that did not parse.
bool ScenarioDriver::number_arg(Words& w, double& v, std::string& bad) {
    bad = w.next();
    return !bad.empty() && parse_number(bad, v);
}

namespace {

// A coordinate for a message: short, whatever its size.
std::string coordinate_text(double v) {
    // Nine digits with sign, point and exponent, such as -1.23456789e-308, come to 16 characters,
    // so 32 leaves ample room.
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return buf;
}

// A screen point a recording can hold: finite, at most kMaxScreenCoordinate from the origin
// on each axis. "" when it is one.
std::string point_problem(double x, double y) {
    // Finiteness is tested first, since a comparison with NaN is false and would let it through.
    // The message names both coordinates even when just one is out of range.
    for (double v : {x, y})
        if (!std::isfinite(v) || std::fabs(v) > double(kMaxScreenCoordinate))
            return "screen point out of range: " + coordinate_text(x) + " " + coordinate_text(y) + " (each -" +
                   coordinate_text(kMaxScreenCoordinate) + ".." + coordinate_text(kMaxScreenCoordinate) + ")";
    return "";
}

}  // namespace

// Refuses surplus words. The handlers call it before they act, so `tap 10 20 30` is refused
// without tapping at 10 20.
ScenarioDriver::Result ScenarioDriver::expect_end(Words& w, const Command& c) {
    if (!w.at_end()) return Result::error("unexpected '" + short_quote(w.rest()) + "' (usage: " + c.usage + ")");
    return Result::ok();
}

// ---------------------------------------------------------------- lifetime

ScenarioDriver::Result ScenarioDriver::cmd_launch(Words& w) {
    // An error when the game is up, where ensure_running() would quietly succeed: a script that
    // says `launch` twice has lost track of its own state.
    if (Result r = expect_end(w, *current_); r.code) return r;
    if (session_.running()) return Result::error("the game is already running (use restart)");
    return ensure_running();
}

// Ends the game with kill(), as a failed run does, and not with the close() of a script that
// reaches its end. Clearing the flag means a `release` in the next game needs a press of its own.
ScenarioDriver::Result ScenarioDriver::cmd_quit(Words& w) {
    if (Result r = expect_end(w, *current_); r.code) return r;
    if (!session_.running()) return Result::error("the game is not running");
    session_.kill();
    pointer_down_ = false;
    return Result::ok();
}

// Works with the game closed too, and is then just a launch. A running one is killed, so the new
// one starts from what was already on disk.
ScenarioDriver::Result ScenarioDriver::cmd_restart(Words& w) {
    if (Result r = expect_end(w, *current_); r.code) return r;
    if (session_.running()) session_.kill();
    pointer_down_ = false;
    return ensure_running();
}

// ---------------------------------------------------------------- time

ScenarioDriver::Result ScenarioDriver::cmd_frames(Words& w) {
    std::string a = w.next();
    long long n = 0;
    if (a.empty()) return Result::error("missing frame count (usage: frames N)");
    // The range is checked while the value is still a long long; only then is the cast to int
    // below sure to keep it.
    if (!parse_int(a, n) || n < 0 || n > kMaxFrames)
        return Result::error("bad frame count '" + short_quote(a) + "' (a whole number 0.." +
                             std::to_string(kMaxFrames) + ")");
    if (Result r = expect_end(w, *current_); r.code) return r;
    run_frames(int(n));
    return Result::ok();
}

ScenarioDriver::Result ScenarioDriver::cmd_wait(Words& w) {
    double s = 0;
    std::string a;
    if (!number_arg(w, s, a))
        return Result::error(a.empty() ? "missing seconds (usage: wait SECONDS)"
                                       : "bad number of seconds '" + short_quote(a) + "'");
    // Bounds the product with 60 before it becomes an int. `wait 0` is allowed and runs no frames,
    // and `wait 0.01` runs one, since a part of a frame counts as a whole.
    if (s < 0 || s > kMaxWaitSeconds) return Result::error("seconds out of range: '" + short_quote(a) + "'");
    if (Result r = expect_end(w, *current_); r.code) return r;
    // ceil(S * 60), without turning 1.1 s (66.00000000000001 frames) into 67.
    run_frames(int(std::ceil(s * 60.0 - 1e-9)));
    return Result::ok();
}

// ---------------------------------------------------------------- the finger

ScenarioDriver::Result ScenarioDriver::cmd_press(Words& w) {
    // The numbers are read and checked as doubles and become floats only at the call, so a value
    // too large for a float is refused before it is narrowed.
    double x = 0, y = 0;
    std::string a;
    if (!number_arg(w, x, a) || !number_arg(w, y, a))
        return Result::error(a.empty() ? "missing coordinate (usage: press X Y)"
                                       : "bad coordinate '" + short_quote(a) + "'");
    if (std::string p = point_problem(x, y); !p.empty()) return Result::error(p);
    if (Result r = expect_end(w, *current_); r.code) return r;
    return press({float(x), float(y)});
}

ScenarioDriver::Result ScenarioDriver::cmd_move(Words& w) {
    double x = 0, y = 0;
    std::string a;
    if (!number_arg(w, x, a) || !number_arg(w, y, a))
        return Result::error(a.empty() ? "missing coordinate (usage: move X Y)"
                                       : "bad coordinate '" + short_quote(a) + "'");
    if (std::string p = point_problem(x, y); !p.empty()) return Result::error(p);
    if (Result r = expect_end(w, *current_); r.code) return r;
    // The finger need not be down: a move without a press is passed on as it is. The point is
    // kept, so a later `release` without coordinates happens here.
    pointer_ = {float(x), float(y)};
    session_.app().input().feed_move(pointer_);
    frame();
    return Result::ok();
}

ScenarioDriver::Result ScenarioDriver::cmd_release(Words& w) {
    // Either no coordinates or both: `release 10` is a missing coordinate, not a release at the
    // old point. Given a point, the finger is lifted there without a move being fed on the way.
    if (!w.at_end()) {
        double x = 0, y = 0;
        std::string a;
        if (!number_arg(w, x, a) || !number_arg(w, y, a))
            return Result::error(a.empty() ? "missing coordinate (usage: release [X Y])"
                                           : "bad coordinate '" + short_quote(a) + "'");
        if (std::string p = point_problem(x, y); !p.empty()) return Result::error(p);
        if (Result r = expect_end(w, *current_); r.code) return r;
        pointer_ = {float(x), float(y)};
    }
    // A release with no press before it in this game is a mistake in the script, and is refused
    // before any frame runs.
    if (!pointer_down_) return Result::error("release without a press");
    return release();
}

ScenarioDriver::Result ScenarioDriver::cmd_tap(Words& w) {
    double x = 0, y = 0;
    std::string a;
    if (!number_arg(w, x, a) || !number_arg(w, y, a))
        return Result::error(a.empty() ? "missing coordinate (usage: tap X Y)"
                                       : "bad coordinate '" + short_quote(a) + "'");
    if (std::string p = point_problem(x, y); !p.empty()) return Result::error(p);
    if (Result r = expect_end(w, *current_); r.code) return r;
    tap({float(x), float(y)});
    return Result::ok();
}

ScenarioDriver::Result ScenarioDriver::cmd_drag(Words& w) {
    // Four numbers, checked below in pairs: c[0], c[1] is the start and c[2], c[3] the end. Both
    // are checked before the press, so a bad end point does not leave the finger down.
    double c[4] = {};
    std::string a;
    for (double& v : c)
        if (!number_arg(w, v, a))
            return Result::error(a.empty() ? "missing coordinate (usage: drag X1 Y1 X2 Y2 [SECONDS])"
                                           : "bad coordinate '" + short_quote(a) + "'");
    for (int i = 0; i < 4; i += 2)
        if (std::string p = point_problem(c[i], c[i + 1]); !p.empty()) return Result::error(p);
    // The default gives 0.25 * 60 = 15 steps. With one frame for the press and one for the
    // release, a plain drag takes 17 frames. With 0 seconds max() still leaves one step, a single
    // jump to the end point.
    double seconds = 0.25;
    if (!w.at_end()) {
        if (!number_arg(w, seconds, a)) return Result::error("bad number of seconds '" + short_quote(a) + "'");
        if (seconds < 0 || seconds > 60) return Result::error("seconds out of range: '" + short_quote(a) + "' (0..60)");
    }
    if (Result r = expect_end(w, *current_); r.code) return r;
    const Vec2 from{float(c[0]), float(c[1])}, to{float(c[2]), float(c[3])};
    if (Result r = press(from); r.code) return r;
    // One step a frame, evenly along the line; the last lands on the end point.
    const int steps = std::max(1, int(std::ceil(seconds * 60.0 - 1e-9)));
    // From x = 0 to x = 30 in 15 steps the finger stands at 2, 4 and so on up to 30. Each point is
    // worked out from the start and not from the one before, so rounding does not add up.
    for (int i = 1; i <= steps && session_.running() && !stop_signal; ++i) {
        const float t = float(i) / float(steps);
        pointer_ = from + (to - from) * t;
        session_.app().input().feed_move(pointer_);
        frame();
    }
    // The game may have quit during the drag. That is no failure of the command, and there is
    // nothing left to lift the finger from. After a signal the game still runs and the finger is
    // lifted where it got to.
    if (!session_.running()) return Result::ok();
    return release();
}

ScenarioDriver::Result ScenarioDriver::cmd_wheel(Words& w) {
    double n = 0;
    std::string a;
    if (!number_arg(w, n, a))
        return Result::error(a.empty() ? "missing notches (usage: wheel NOTCHES)"
                                       : "bad number of notches '" + short_quote(a) + "'");
    // Keeps the number finite and modest before it is narrowed to a float. Both directions are
    // allowed, and the whole turn is fed within a single frame.
    if (!std::isfinite(n) || std::abs(n) > 1000)
        return Result::error("notches out of range: '" + short_quote(a) + "' (-1000..1000)");
    if (Result r = expect_end(w, *current_); r.code) return r;
    session_.app().input().feed_wheel(float(n));
    frame();
    return Result::ok();
}

// Taps a point of the world, taken at z = 0, by way of the main camera.
ScenarioDriver::Result ScenarioDriver::cmd_tapw(Words& w) {
    double x = 0, y = 0;
    std::string a;
    if (!number_arg(w, x, a) || !number_arg(w, y, a))
        return Result::error(a.empty() ? "missing coordinate (usage: tapw X Y)"
                                       : "bad coordinate '" + short_quote(a) + "'");
    if (Result r = expect_end(w, *current_); r.code) return r;
    engine::Camera* cam = engine::Camera::main(session_.app());
    if (!cam) return Result::error("tapw: the scene has no active camera");
    Vec3 s = cam->world_to_screen({float(x), float(y), 0});
    // The range is checked on the projected point and not on the arguments: what matters is where
    // the tap lands on the screen, and a modest world coordinate can project far outside it.
    if (std::string p = point_problem(s.x, s.y); !p.empty()) return Result::error("tapw: " + p);
    tap({s.x, s.y});
    return Result::ok();
}

ScenarioDriver::Result ScenarioDriver::cmd_click(Words& w) {
    // Finds the button by its object's name, scrolls it into view if need be, and taps its centre
    // once nothing lies over it. The name is the whole rest of the line, so it may hold spaces.
    std::string name = w.rest();
    if (name.empty()) return Result::error("missing button name (usage: click NAME)");
    auto* ui = session_.app().find_module<engine::UiSystem>();
    engine::Button* target = nullptr;
    // Holds the reason for a refusal. Each unusable button of the name overwrites it, so with
    // several of them the message speaks of the last one looked at.
    std::string why = "there is no button named '" + short_quote(name) + "'";
    engine::ScrollRect* hidden_in = nullptr;  // a list the button lies scrolled out of
    engine::Button* hidden = nullptr;
    // The list a button lies in when its centre is outside the list's window.
    auto scrolled_out = [&](const engine::Button& b) -> engine::ScrollRect* {
        // Null when the button is in no list, when the list has no rectangle to judge by, or when
        // the button's centre lies inside the list's window. A button that is only half showing
        // thus counts as reachable if its centre is.
        engine::ScrollRect* list = ui->scroll_for(b.object());
        if (!list) return nullptr;
        const auto* rt = list->object().get_component<engine::RectTransform>();
        return rt && !rt->screen_rect().contains(ui->screen_center(b)) ? list : nullptr;
    };
    auto pick = [&] {
        // Gathers the buttons that could be tapped now and returns one, or null with `why` and
        // perhaps hidden_in set. It runs again after a scroll, so it clears hidden_in first. The
        // tests go from inactive to scrolled out, so the message names the most basic obstacle.
        std::vector<engine::Button*> usable;
        hidden_in = nullptr;
        for (engine::Button* b : ui->buttons()) {
            if (b->object().name() != name) continue;
            if (!ui->is_active(*b)) why = "button '" + short_quote(name) + "' is not active";
            else if (!ui->is_visible(*b))
                why = "button '" + short_quote(name) + "' is not visible" +
                      (ui->is_interactable(*b) ? "" : " and not interactable");
            else if (!ui->is_interactable(*b)) why = "button '" + short_quote(name) + "' is not interactable";
            else if (engine::ScrollRect* list = scrolled_out(*b)) {
                why = "button '" + short_quote(name) + "' is scrolled out of its list";
                // With several buttons scrolled out of view, the first one found is the one that
                // gets scrolled to.
                if (!hidden_in) {
                    hidden_in = list;
                    hidden = b;
                }
            } else usable.push_back(b);
        }
        // Several shown buttons of one name: the one a finger would hit.
        if (usable.size() > 1) return ui->topmost(usable);
        return usable.empty() ? nullptr : usable.front();
    };
    if (ui) target = pick();
    // A usable button of the same name wins over a hidden one, so no scrolling happens when there
    // is something to tap already.
    if (!target && hidden_in) {
        // Scrolled out of its list: turn the wheel over the list until it shows, as a player
        // would, so that a recording of the session holds the scroll as input too.
        const float before = hidden_in->offset();
        // reveal() serves only to measure: it moves the list, the new offset is read, and the old
        // one is put back. The list then gets there by wheel input alone.
        hidden_in->reveal(*hidden->object().get_component<engine::RectTransform>(), 24);
        const float wanted = hidden_in->offset();
        hidden_in->set_offset(before);
        // No turn is fed when the list would not move, or when a step of 0 would make the division
        // below meaningless. With an offset of 0, a wanted offset of 120 and a step of 40, the
        // wheel turns (0 - 120) / 40 = -3 notches.
        if (wanted != before && hidden_in->wheel_step > 0) {
            if (auto* rt = hidden_in->object().get_component<engine::RectTransform>()) {
                const engine::Rect r = rt->screen_rect();
                pointer_ = {r.x + r.w / 2, r.y + r.h / 2};
                session_.app().input().feed_move(pointer_);
            }
            session_.app().input().feed_wheel((before - wanted) / hidden_in->wheel_step);
            frame();
            // Looks again from scratch, because the frame may have changed which buttons exist,
            // and the earlier pointers say nothing about them now. If the game ended in that
            // frame, target stays null and the command fails below.
            if (session_.running()) target = pick();
        }
    }
    if (!target) return Result::error("click: " + why);
    // A finger at the button's centre would land on what lies on top of it: the developer
    // console, or another element of the interface drawn over it.
    const engine::Vec2 centre = ui->screen_center(*target);
    // The console is asked separately, by its own area, before the interface's elements are.
    if (const auto* console = session_.app().find_module<engine::Console>();
        console && console->is_open() && console->area().contains(centre))
        return Result::error("click: button '" + short_quote(name) + "' is covered by the developer console");
    // The topmost element at the centre may be the button's own picture or label, so it is the
    // button found there that is compared, not the element. The message names the covering button
    // if there is one, else the element itself. With no element found at that point the tap goes
    // ahead.
    if (const engine::Graphic* top = ui->raycast(centre)) {
        const engine::Button* hit = ui->button_at(centre);
        if (hit != target)
            return Result::error("click: button '" + short_quote(name) + "' is covered by '" +
                                 (hit ? hit->object().name() : top->object().name()) + "'");
    }
    tap(centre);
    return Result::ok();
}

// ---------------------------------------------------------------- looking

ScenarioDriver::Result ScenarioDriver::cmd_find(Words& w) {
    // Prints one JSON line with the object's place in the world and its rectangle on the screen.
    // The rectangle comes from the object's RectTransform if it has one, else from the main
    // camera's view of its sprites.
    std::string name = w.rest();
    if (name.empty()) return Result::error("missing object name (usage: find NAME)");
    engine::App& a = session_.app();
    engine::Object* o = a.find(name);
    if (!o) {
        // An object that does not exist is an answer, not an error: the command succeeds and the
        // script goes on.
        out_ << "null" << std::endl;
        return Result::ok();
    }
    Vec3 p = o->position();
    json j = {{"name", o->name()}, {"position", {{"x", p.x}, {"y", p.y}, {"z", p.z}}}};
    engine::Rect screen{};
    bool have_rect = false;
    if (auto* rt = o->get_component<engine::RectTransform>()) {
        screen = rt->screen_rect();
        have_rect = true;
        j["ui"] = true;
    } else if (engine::Camera* cam = engine::Camera::main(a)) {
        j["ui"] = false;
        // What the object and its children draw, as one rectangle on the screen.
        std::vector<engine::SpriteRenderer*> sprites;
        o->get_components_in_children(sprites, false);
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        for (engine::SpriteRenderer* sr : sprites) {
            // Disabled renderers and those without a valid sprite show nothing, so they must not
            // widen the rectangle.
            if (!sr->enabled() || !sr->sprite.valid()) continue;
            engine::Rect b = sr->world_bounds();
            // World y grows upwards and screen y downwards, so the top left corner is taken from
            // b.y + b.h and the bottom right one from b.y. A box at 0, 0 of 2 by 1 units is
            // projected through the world points (0, 1) and (2, 0).
            Vec3 tl = cam->world_to_screen({b.x, b.y + b.h, p.z});
            Vec3 br = cam->world_to_screen({b.x + b.w, b.y, p.z});
            // The first sprite sets the rectangle and later ones widen it. Starting from the zeros
            // above would stretch it to the screen's origin.
            if (!any) {
                x0 = tl.x;
                y0 = tl.y;
                x1 = br.x;
                y1 = br.y;
                any = true;
            } else {
                x0 = std::min(x0, tl.x);
                y0 = std::min(y0, tl.y);
                x1 = std::max(x1, br.x);
                y1 = std::max(y1, br.y);
            }
        }
        // An object that draws nothing still has a place: a rectangle of no size at its projected
        // position, which can still be tapped.
        if (any) {
            screen = {x0, y0, x1 - x0, y1 - y0};
        } else {
            Vec3 s = cam->world_to_screen(p);
            screen = {s.x, s.y, 0, 0};
        }
        have_rect = true;
    }
    // Null when the object has no RectTransform and the scene no active camera; the "ui" key is
    // left out then as well.
    j["screen"] = have_rect ? rect_json(screen) : json(nullptr);
    out_ << json_text(j) << std::endl;
    return Result::ok();
}

ScenarioDriver::Result ScenarioDriver::cmd_state(Words& w) {
    if (Result r = expect_end(w, *current_); r.code) return r;
    out_ << json_text(build_state(session_)) << std::endl;
    return Result::ok();
}

// Reads the path straight from the line's text, since parse_path() decides itself where it ends.
// The position it stopped at is given back to the word reader, so that expect_end() judges only
// what follows.
ScenarioDriver::Result ScenarioDriver::cmd_print(Words& w) {
    w.skip_blanks();
    size_t pos = w.position();
    std::vector<PathStep> path;
    std::string err;
    if (!parse_path(w.text(), pos, path, err)) return Result::error("print: " + err);
    w.set_position(pos);
    if (Result r = expect_end(w, *current_); r.code) return r;
    out_ << json_text(lookup(build_state(session_), path)) << std::endl;
    return Result::ok();
}

// Reads PATH OP VALUE for both `expect` and `until`; cmd is the name that goes in front of the
// messages. It only reads the condition, and holds() tests it against the game.
ScenarioDriver::Result ScenarioDriver::parse_condition(Words& w, const char* cmd, Condition& c) {
    const std::string usage = std::string(" (usage: ") + current_->usage + ")";
    w.skip_blanks();
    size_t pos = w.position();
    std::string err;
    if (!parse_path(w.text(), pos, c.path, err)) return Result::error(std::string(cmd) + ": " + err);
    // The path as written, cut out between the old position and the one parse_path() reached, for
    // use in messages. It has to be taken before the position is moved on.
    c.path_text = std::string(w.text().substr(w.position(), pos - w.position()));
    w.set_position(pos);
    std::string op_word = w.next();
    if (op_word.empty()) return Result::error(std::string(cmd) + ": missing operator" + usage);
    if (!parse_op(op_word, c.op))
        return Result::error(std::string(cmd) + ": unknown operator '" + short_quote(op_word) +
                             "' (use == != < <= > >=)");
    // The value is the whole rest of the line, so a quoted text may hold spaces: `== "main menu"`.
    // A bare menu is refused here as no JSON, before anything is compared.
    c.value_text = w.rest();
    if (c.value_text.empty()) return Result::error(std::string(cmd) + ": missing value" + usage);
    c.expected = json::parse(c.value_text, nullptr, false);
    if (c.expected.is_discarded())
        return Result::error(std::string(cmd) + ": '" + short_quote(c.value_text) +
                             "' is not a JSON value (texts need quotes: \"menu\")");
    return Result::ok();
}

// Builds the state anew for each test, so it speaks of the present moment. If `actual` is given,
// it receives the value found, after the comparison has used it.
bool ScenarioDriver::holds(const Condition& c, json* actual) {
    json a = lookup(build_state(session_), c.path);
    const bool ok = compare(a, c.op, c.expected);
    if (actual) *actual = std::move(a);
    return ok;
}

// Tests once, without running a frame. A failed expectation carries kExitExpectFailed, which run()
// passes on as its exit code, and the message shows the value found beside the one wanted.
ScenarioDriver::Result ScenarioDriver::cmd_expect(Words& w) {
    Condition c;
    if (Result r = parse_condition(w, "expect", c); r.code) return r;
    json actual;
    if (holds(c, &actual)) return Result::ok();
    return {kExitExpectFailed, "expect " + c.path_text + " " + op_text(c.op) + " " + c.value_text +
                                   " failed: expected " + op_text(c.op) + " " + json_text(c.expected) + ", actual " +
                                   json_text(actual)};
}

// Runs frames until the condition holds or the time is used up, testing between them. It stops at
// the first frame that satisfies it, so the game is not carried past the moment the script waits
// for.
ScenarioDriver::Result ScenarioDriver::cmd_until(Words& w) {
    double s = 0;
    std::string a;
    if (!number_arg(w, s, a))
        return Result::error(a.empty() ? "missing seconds (usage: " + current_->usage + ")"
                                       : "bad number of seconds '" + short_quote(a) + "'");
    if (s < 0 || s > kMaxWaitSeconds) return Result::error("seconds out of range: '" + short_quote(a) + "'");
    Condition c;
    if (Result r = parse_condition(w, "until", c); r.code) return r;
    const long long limit = static_cast<long long>(std::ceil(s * 60.0 - 1e-9));
    json actual;
    // The test comes before the frame, so a condition that holds already costs no time, and the
    // last frame's outcome is tested too. `until 1` runs at most 60 frames and tests up to 61
    // times; `until 0` tests once and runs none.
    for (long long i = 0;; ++i) {
        if (holds(c, &actual)) return Result::ok();
        if (i >= limit || !session_.running() || stop_signal) break;
        frame();
    }
    return {kExitExpectFailed, "until " + a + " " + c.path_text + " " + op_text(c.op) + " " + c.value_text +
                                   " failed: expected " + op_text(c.op) + " " + json_text(c.expected) + " within " + a +
                                   " s, actual " + json_text(actual)};
}

ScenarioDriver::Result ScenarioDriver::cmd_screenshot(Words& w) {
    // The whole rest of the line, so the file name may hold spaces.
    std::string file = w.rest();
    if (file.empty()) return Result::error("missing file name (usage: screenshot FILE)");
    engine::App& a = session_.app();
    // Draw now so the picture is of this moment, not of an earlier screenshot's frame.
    a.draw_now();
    if (!a.module<engine::Renderer>().screenshot(file)) return Result::error("cannot write the screenshot " + file);
    return Result::ok();
}

namespace {

// An object's name with its parent's and grandparent's before it ("popup/panel/title"), so
// that a text named like many others can be told apart.
std::string object_path(const engine::Object& o) {
    std::string path = o.name();
    const engine::Object* p = o.parent();
    for (int i = 0; i < 2 && p; ++i, p = p->parent()) path = p->name() + "/" + path;
    return path;
}

// Every drawable on an active object of one of these names, and on its children.
std::vector<const engine::Drawable*> drawables_named(engine::App& a, const std::vector<std::string>& names) {
    // An object whose parent also bears one of the names is found twice, so its drawables may be
    // listed twice. Objects being destroyed and inactive ones are passed over.
    std::vector<const engine::Drawable*> out;
    for (engine::Object* o : a.objects()) {
        if (o->is_destroying() || !o->active_in_hierarchy()) continue;
        if (std::find(names.begin(), names.end(), o->name()) == names.end()) continue;
        std::vector<engine::Drawable*> ds;
        o->get_components_in_children(ds, false);
        out.insert(out.end(), ds.begin(), ds.end());
    }
    return out;
}

// Whether a tween runs on the object, on one of its components, or on what holds it.
bool tweened(const engine::TweenManager& tweens, const engine::Object& o) {
    // Tweens are looked up by the key of what they run on, which may be an object or one of its
    // components, so both are asked at each level up to the root. A panel that slides thus marks
    // the words inside it.
    for (const engine::Object* p = &o; p; p = p->parent()) {
        if (tweens.is_tweening(engine::key_of(p))) return true;
        for (const auto& c : p->components())
            if (tweens.is_tweening(engine::key_of(c.get()))) return true;
    }
    return false;
}

// The screen rectangle a world picture covers now.
engine::Rect screen_bounds(const engine::Camera& cam, const engine::SpriteRenderer& sr) {
    // The corners are ordered after the projection, so width and height are not negative even if
    // the view turns them round: projected x values of 300 and 200 give x = 200 and w = 100.
    const engine::Rect b = sr.world_bounds();
    const Vec3 tl = cam.world_to_screen({b.x, b.y + b.h, 0});
    const Vec3 br = cam.world_to_screen({b.x + b.w, b.y, 0});
    return {std::min(tl.x, br.x), std::min(tl.y, br.y), std::fabs(br.x - tl.x), std::fabs(br.y - tl.y)};
}

// The edges count as inside, all four of them. screen_covers() needs that: a picture of exactly
// the screen's size has to contain the screen's far corner.
bool contains(const engine::Rect& r, float x, float y) {
    return x >= r.x && y >= r.y && x <= r.x + r.w && y <= r.y + r.h;
}

// Whether the sprite leaves any mark when drawn: alive, active and enabled, with a valid picture
// and some opacity.
bool draws(const engine::SpriteRenderer& sr) {
    return !sr.is_destroying() && sr.is_active_and_enabled() && sr.sprite.valid() && sr.color.a > 0;
}

// The world's covers: full-screen pictures at half their strength or more (the launch splash
// while it hands over to the menu). What is drawn before one shows at most at half, as a picture
// faded to half does; the game-over dimming, a veil of at most 0.4, covers nothing.
std::vector<const engine::SpriteRenderer*> screen_covers(engine::App& a, const engine::Camera& cam) {
    std::vector<const engine::SpriteRenderer*> out;
    // The origin is 0, 0, so screen.w and screen.h below are also the coordinates of the bottom
    // right corner. Two opposite corners are enough, because both rectangles have upright sides.
    const engine::Rect screen{0, 0, float(a.screen_width()), float(a.screen_height())};
    for (engine::Object* o : a.objects()) {
        if (o->is_destroying() || !o->active_in_hierarchy()) continue;
        for (const auto& c : o->components()) {
            const auto* sr = dynamic_cast<const engine::SpriteRenderer*>(c.get());
            if (!sr || !draws(*sr) || sr->color.a < 0.5f) continue;
            const engine::Rect b = screen_bounds(cam, *sr);
            if (contains(b, screen.x, screen.y) && contains(b, screen.w, screen.h)) out.push_back(sr);
        }
    }
    return out;
}

// Whether `d` is drawn before `cover` (world drawables go by sorting order, then creation).
bool drawn_before(const engine::Drawable& d, const engine::Drawable& cover) {
    // With different orders the lower goes first; with equal ones the older does. Nothing is drawn
    // before itself.
    return d.sorting_order != cover.sorting_order ? d.sorting_order < cover.sorting_order
                                                  : d.creation_seq() < cover.creation_seq();
}

// The colour a text was given, before any tint or group: its own fade.
engine::Color* own_color(engine::Object& o) {
    // Points into the component, so cmd_backdrop() can change the colour through it and put it
    // back. Null when the object bears no text.
    if (auto* t = o.get_component<engine::WorldText>()) return &t->color;
    if (auto* t = o.get_component<engine::Text>()) return &t->color;
    return nullptr;
}

// A word's own backing, the card, pill or ribbon it stands on: the pictures of its holder drawn
// under it. The holder is its parent when the parent holds no other word (a button, a card);
// else, or with no parent, the word holds its own (a ribbon under it). In the world, every sprite of the
// holder and below it that is drawn before the word and spans the word's centre; in the
// interface, the images on the holder itself and on the word's own object (a pill's label).
struct Backing {
    // The components belong to their objects and are only pointed at. backing_of() fills the
    // sprites for a word in the world and the images for one in the interface, never both.
    std::vector<engine::SpriteRenderer*> sprites;
    std::vector<engine::Graphic*> images;
};

// `screen` is the rectangle the word itself takes up on the screen; it is used for a word in the
// world only, and so is the camera.
Backing backing_of(engine::Object& word, const engine::Camera* cam, const engine::Rect& screen) {
    Backing b;
    engine::Object* holder = word.parent() ? word.parent() : &word;
    std::vector<engine::WorldText*> world_words;
    std::vector<engine::Text*> ui_words;
    holder->get_components_in_children(world_words, false);
    holder->get_components_in_children(ui_words, false);
    // The count includes the word itself, as it lies under its holder, so more than one means the
    // holder has another word. Its pictures then cannot be said to belong to this word alone.
    if (world_words.size() + ui_words.size() > 1) holder = &word;
    if (const auto* wt = word.get_component<engine::WorldText>()) {
        if (!cam) return b;
        const float cx = screen.x + screen.w / 2, cy = screen.y + screen.h / 2;
        std::vector<engine::SpriteRenderer*> all;
        holder->get_components_in_children(all, false);
        for (engine::SpriteRenderer* sr : all)
            if (draws(*sr) && drawn_before(*sr, *wt) && contains(screen_bounds(*cam, *sr), cx, cy))
                b.sprites.push_back(sr);
        return b;
    }
    // When the holder is the word itself, the same object is visited twice, hence the search
    // before adding. Texts are graphics too and are left out: a word is not its own backing.
    for (engine::Object* o : {holder, &word})
        for (const auto& c : o->components())
            if (auto* g = dynamic_cast<engine::Graphic*>(c.get());
                g && g->enabled() && !dynamic_cast<engine::Text*>(g) &&
                std::find(b.images.begin(), b.images.end(), g) == b.images.end())
                b.images.push_back(g);
    return b;
}

// Whether a word below its full ink is fading together with its backing: a picture of it
// drawn at the very same share (a hint card and its words faded by hand, frame by frame).
bool fades_with_backing(engine::Object& word, const engine::Camera* cam, const engine::Rect& screen) {
    // A word at full ink is not fading, and one at 0 is not seen; neither can be matched with a
    // backing.
    const engine::Color* own = own_color(word);
    if (!own || own->a >= 1 || own->a <= 0) return false;
    const Backing b = backing_of(word, cam, screen);
    // The shares have to agree to within a hundredth: a word at 0.50 matches a card at 0.505 but
    // not one at 0.60. A picture at full strength does not match, so a word at 0.995 on a solid
    // card is not taken as fading.
    auto same = [&](float a) { return a < 1 && std::fabs(a - own->a) < 0.01f; };
    return std::any_of(b.sprites.begin(), b.sprites.end(), [&](auto* s) { return same(s->color.a); }) ||
           std::any_of(b.images.begin(), b.images.end(), [&](auto* g) { return same(g->color.a); });
}

}  // namespace

// Draws the moment with a probe that notes the texts as they are drawn, then prints them with
// marks that say why one may look faint. Objects named on the line are listed beside them with the
// rectangle their sprites cover. No game time passes.
ScenarioDriver::Result ScenarioDriver::cmd_drawn(Words& w) {
    std::vector<std::string> names;
    for (std::string n = w.next(); !n.empty(); n = w.next()) names.push_back(n);
    engine::App& a = session_.app();
    auto& r = a.module<engine::Renderer>();
    engine::DrawProbe probe;
    // The probe lives on this function's stack, so the renderer has to let go of it as soon as the
    // drawing is done.
    r.set_probe(&probe);
    a.draw_now();
    r.set_probe(nullptr);
    // What the game draws quiet on purpose is marked, so that legibility tools can leave it out:
    // a disabled or locked control, and everything under an open popup's dimming.
    std::vector<const engine::Object*> popups;
    // An open popup is known by its dimming: an active object named "scrim" whose image is enabled
    // and not clear. Its parent is kept as the popup's root, since the popup's own contents are
    // found below that.
    for (engine::Object* o : a.objects()) {
        if (o->is_destroying() || !o->active_in_hierarchy() || o->name() != "scrim" || !o->parent()) continue;
        const engine::Image* img = o->get_component<engine::Image>();
        if (img && img->enabled() && img->color.a > 0) popups.push_back(o->parent());
    }
    // Walks up from the object; the root counts as inside itself.
    auto inside = [](const engine::Object* o, const engine::Object* root) {
        for (; o; o = o->parent())
            if (o == root) return true;
        return false;
    };
    // False with no popup open. With several open at once, being inside one of them is enough not
    // to count as under.
    auto under_popup = [&](const engine::Object& o) {
        return !popups.empty() &&
               std::none_of(popups.begin(), popups.end(), [&](const engine::Object* p) { return inside(&o, p); });
    };
    const engine::UiSystem* ui = a.find_module<engine::UiSystem>();
    // A muted graphic counts as disabled by itself. Otherwise the nearest button above the object,
    // or on it, decides, and the search ends there whatever the answer. A button whose component
    // is switched off does not mark its label.
    auto disabled = [&](const engine::Object& o) {
        if (const engine::Graphic* g = o.get_component<engine::Graphic>(); g && g->muted) return true;
        for (const engine::Object* p = &o; p; p = p->parent())
            if (const engine::Button* b = p->get_component<engine::Button>())
                return ui && b->enabled() && !ui->is_interactable(*b);
        return false;
    };
    // A text or picture caught while a tween runs on it or on what holds it (a fade, a slide, a
    // group's alpha) is marked, so that legibility tools can judge its ink rather than the moment.
    auto moving = [&](const engine::Object& o) { return tweened(a.tweens(), o); };
    engine::Camera* cam = engine::Camera::main(a);
    // What a full-screen picture is drawn over (the splash as it hands over) is covered: the
    // cover is what the player sees then, as a popup's dimming is.
    const std::vector<const engine::SpriteRenderer*> covers =
        cam ? screen_covers(a, *cam) : std::vector<const engine::SpriteRenderer*>{};
    // One and the same cover has to come after all the given drawables; two that each hide a part
    // do not count. A cover is not covered by itself, and an empty list gives false.
    auto covered = [&](const std::vector<const engine::Drawable*>& own) {
        return !own.empty() && std::any_of(covers.begin(), covers.end(), [&](const engine::SpriteRenderer* c) {
            return std::all_of(own.begin(), own.end(),
                               [&](const engine::Drawable* d) { return d != c && drawn_before(*d, *c); });
        });
    };
    json texts = json::array();
    for (const engine::DrawnText& t : probe.texts) {
        const engine::Color c = t.color;
        // The component lookups used below take a non-const object; nothing on it is changed here.
        engine::Object& o = const_cast<engine::Object&>(*t.object);
        // Filled for words in the world only. For an interface text it stays empty, so "covered"
        // is false there: the covers are judged by the drawing order of the world.
        std::vector<const engine::Drawable*> own;
        if (t.world)
            if (const auto* wt = o.get_component<engine::WorldText>()) own.push_back(wt);
        texts.push_back({{"name", object_path(*t.object)},
                         {"disabled", disabled(*t.object)},
                         {"under_popup", under_popup(*t.object)},
                         {"covered", covered(own)},
                         {"fading", moving(*t.object) || fades_with_backing(o, cam, t.screen)},
                         {"text", t.text},
                         {"screen", rect_json(t.screen)},
                         {"color", {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}}},
                         {"size_px", t.size_px},
                         {"bold", t.bold},
                         {"world", t.world}});
    }
    // Lists just what the line asked for, so `drawn` with no names gives an empty array. Several
    // objects of one name get an entry each, told apart by the path in "name", and one that shows
    // no sprite is left out.
    json objects = json::array();
    for (engine::Object* o : a.objects()) {
        if (!cam || o->is_destroying() || !o->active_in_hierarchy()) continue;
        if (std::find(names.begin(), names.end(), o->name()) == names.end()) continue;
        std::vector<engine::SpriteRenderer*> sprites;
        o->get_components_in_children(sprites, false);
        bool any = false;
        float x0 = 0, y0 = 0, x1 = 0, y1 = 0, alpha = 0;
        std::vector<const engine::Drawable*> own;
        for (engine::SpriteRenderer* sr : sprites) {
            if (!sr->enabled() || !sr->sprite.valid() || sr->color.a <= 0) continue;
            alpha = std::max(alpha, sr->color.a);
            own.push_back(sr);
            const engine::Rect b = sr->world_bounds();
            const Vec3 tl = cam->world_to_screen({b.x, b.y + b.h, 0});
            const Vec3 br = cam->world_to_screen({b.x + b.w, b.y, 0});
            // `any` is still false for the first sprite, which therefore sets the corners where
            // the others only widen them.
            x0 = any ? std::min(x0, tl.x) : tl.x;
            y0 = any ? std::min(y0, tl.y) : tl.y;
            x1 = any ? std::max(x1, br.x) : br.x;
            y1 = any ? std::max(y1, br.y) : br.y;
            any = true;
        }
        // `alpha`: the most opaque of its pictures, so that one faded on purpose can be told.
        if (any)
            objects.push_back({{"name", object_path(*o)},
                               {"screen", rect_json({x0, y0, x1 - x0, y1 - y0})},
                               {"alpha", alpha},
                               {"under_popup", under_popup(*o)},
                               {"covered", covered(own)},
                               {"fading", moving(*o)}});
    }
    out_ << json_text(json{{"texts", texts}, {"objects", objects}}) << std::endl;
    return Result::ok();
}

// Saves the picture without its texts, and without the drawables of the named objects, so that
// what lies behind the words can be judged. Here the file name is a single word, because names
// follow it.
ScenarioDriver::Result ScenarioDriver::cmd_backdrop(Words& w) {
    std::string file = w.next();
    // `backdrop --at-rest` alone would otherwise write a file of that name.
    if (file.empty() || file == "--at-rest")
        return Result::error("missing file name (usage: backdrop FILE [--at-rest] [NAME...])");
    std::vector<std::string> names;
    bool at_rest = false;
    for (std::string n = w.next(); !n.empty(); n = w.next()) {
        if (n == "--at-rest") at_rest = true;
        else names.push_back(n);
    }
    engine::App& a = session_.app();
    auto& r = a.module<engine::Renderer>();
    // At rest: each word caught fading with its own backing (a tween on it, or a backing faded
    // by hand at its very share) has that backing drawn as it stands at the word's full ink,
    // every picture of it brought up by the word's share (never past full). The word and its
    // pill, card or ribbon fade as one, so this is the backing the player reads the word on
    // once it has come in, or while it stood before leaving. Nothing else changes, and every
    // value is put back before the command ends.
    std::vector<std::pair<float*, float>> kept;
    if (at_rest) {
        // A first drawing only to learn which words are on the screen and where, as the backings
        // are sought from those places. It has to come before any opacity is changed.
        engine::DrawProbe seen;
        seen.hide_texts = true;
        r.set_probe(&seen);
        a.draw_now();
        r.set_probe(nullptr);
        const engine::Camera* cam = engine::Camera::main(a);
        // Only ever raises, and notes the old value each time, so a colour touched by two words is
        // noted twice.
        auto raise = [&](float& alpha, float to) {
            if (to <= alpha) return;
            kept.emplace_back(&alpha, alpha);
            alpha = to;
        };
        for (const engine::DrawnText& t : seen.texts) {
            engine::Object& o = const_cast<engine::Object&>(*t.object);
            engine::Color* own = own_color(o);
            // The word's opacity is a divisor below, so a nearly invisible word is left alone: a
            // tiny share would throw its backing up to full strength on next to no evidence.
            if (!own || own->a >= 1 || own->a < 0.02f) continue;
            if (!tweened(a.tweens(), o) && !fades_with_backing(o, cam, t.screen)) continue;
            // Copied, because the last raise in this loop changes the very value it was read from.
            const float share = own->a;
            const Backing b = backing_of(o, cam, t.screen);
            // A word at 0.5 on a card at 0.45 has the card drawn at 0.45 / 0.5 = 0.9. A card at
            // 0.8 would come to 1.6 and stops at 1.
            for (engine::SpriteRenderer* sr : b.sprites) raise(sr->color.a, std::min(1.f, sr->color.a / share));
            for (engine::Graphic* g : b.images) raise(g->color.a, std::min(1.f, g->color.a / share));
            // Pictures drawn at the word's own alpha (a pill's) follow it up; the word is not drawn.
            raise(own->a, 1.f);
        }
    }
    // The second drawing, the one that is saved: the texts are hidden by the flag, the named
    // drawables and the rims by the list.
    engine::DrawProbe probe;
    probe.hide_texts = true;
    probe.hidden = drawables_named(a, names);
    // A text's rim is the text's own: it goes with it.
    for (engine::Object* o : a.objects())
        for (const auto& c : o->components())
            if (const auto* rim = dynamic_cast<const Text_Outline*>(c.get())) probe.hidden.push_back(rim);
    r.set_probe(&probe);
    a.draw_now();
    r.set_probe(nullptr);
    // The outcome is kept and reported only at the end, so that a file that cannot be written does
    // not leave the raised opacities in the game.
    const bool written = r.screenshot(file);
    // Backwards, so that the oldest note of a value is written last. A card raised from 0.4 to 0.8
    // and then to 1 has the notes 0.4 and 0.8; it goes back to 0.8 and then to 0.4.
    for (auto it = kept.rbegin(); it != kept.rend(); ++it) *it->first = it->second;
    // The next picture is the whole moment again.
    a.draw_now();
    if (!written) return Result::error("cannot write the screenshot " + file);
    return Result::ok();
}

// Chooses which game the next launch starts. The hooks are changed only while no game runs, as a
// running one was started with the old ones.
ScenarioDriver::Result ScenarioDriver::cmd_use(Words& w) {
    std::string which = w.next();
    const Game_Entry* game = find_game(which);
    if (!game)
        return Result::error(which.empty() ? "missing name (usage: use " + game_names() + ")"
                                           : "use: unknown game '" + short_quote(which) + "' (" + game_names() + ")");
    if (Result r = expect_end(w, *current_); r.code) return r;
    if (session_.running()) return Result::error("use: the game is running (say it before launch, or quit first)");
    session_.set_hooks(game->hooks());
    // The table holds this very command: it is rebuilt once the line is done.
    commands_stale_ = true;
    return Result::ok();
}

// Draws and presents the current moment without a step, and does so under --no-draw as well, where
// frame() skips both.
ScenarioDriver::Result ScenarioDriver::cmd_draw(Words& w) {
    if (Result r = expect_end(w, *current_); r.code) return r;
    session_.app().draw_now();
    StartupTrace::mark("drawn");
    // Presenting makes the GL work happen now, as a window's frame would.
    session_.app().module<engine::Renderer>().present();
    session_.shown();
    return Result::ok();
}

// Fails if a shown button or text reaches outside the safe area less a margin on each side.
ScenarioDriver::Result ScenarioDriver::cmd_margins(Words& w) {
    double f = 0;
    std::string a;
    if (!number_arg(w, f, a))
        return Result::error(a.empty() ? "missing fraction (usage: " + current_->usage + ")"
                                       : "bad fraction '" + a + "'");
    if (f < 0 || f > 0.25) return Result::error("fraction out of range 0..0.25: '" + a + "'");
    if (Result r = expect_end(w, *current_); r.code) return r;
    engine::App& app = session_.app();
    // The texts' places are where the last drawing put them: draw the moment as it is now.
    app.draw_now();
    app.module<engine::Renderer>().present();
    // One margin in pixels for all four sides, taken from the shorter side: on 1080 by 1920 pixels
    // a fraction of 0.05 gives 54. At the largest fraction allowed, 0.25, the two margins take up
    // half of that side.
    const float m = float(f) * float(std::min(app.screen_width(), app.screen_height()));
    const engine::Rect safe = app.safe_rect();
    const engine::Rect keep{safe.x + m, safe.y + m, safe.w - 2 * m, safe.h - 2 * m};
    auto n = [](float v) { return std::to_string(int(std::lround(v))); };
    std::string out;
    int outside = 0;
    // Goes through all the elements before it answers, so that one run names everything that is
    // out of place.
    for (const engine::UiSystem::Shown& e : app.module<engine::UiSystem>().shown_elements()) {
        const engine::Rect& r = e.rect;
        // Half a pixel of slack for the texts' whole-pixel snapping.
        if (r.x >= keep.x - 0.5f && r.y >= keep.y - 0.5f && r.x + r.w <= keep.x + keep.w + 0.5f &&
            r.y + r.h <= keep.y + keep.h + 0.5f)
            continue;
        out += std::string(out.empty() ? "" : "; ") + (e.button ? "button" : "text") + " '" + e.object->name() +
               "' at " + n(r.x) + "," + n(r.y) + " " + n(r.w) + "x" + n(r.h);
        ++outside;
    }
    if (outside > 0)
        return {kExitExpectFailed, std::to_string(outside) +
                                       " element(s) not inside the screen's safe area less its margin (" + n(keep.x) +
                                       "," + n(keep.y) + " " + n(keep.w) + "x" + n(keep.h) + "): " + out};
    return Result::ok();
}

// Fails if the camera's background can be seen along the border of the picture. Only the outermost
// rows and columns are examined, so a gap further in goes unnoticed.
ScenarioDriver::Result ScenarioDriver::cmd_filled(Words& w) {
    if (Result r = expect_end(w, *current_); r.code) return r;
    engine::App& app = session_.app();
    engine::Camera* cam = engine::Camera::main(app);
    if (!cam) return Result::error("filled: the scene has no active camera");
    auto& gfx = app.module<engine::Renderer>();
    // The moment drawn over two bare colours: a pixel that differs shows the camera's bare
    // background, which nothing the scene draws covers.
    const engine::Color own = cam->background;
    std::vector<uint32_t> px[2];
    int pw = 0, ph = 0;
    // The two colours differ in red, green and blue alike, so a pixel of bare background cannot
    // come out the same in both drawings. No step runs between them, so the scene itself stands
    // still.
    const engine::Color probes[2] = {{1, 0, 1, 1}, {0, 1, 0, 1}};
    for (int i = 0; i < 2; ++i) {
        cam->background = probes[i];
        app.draw_now();
        if (!gfx.read_pixels(px[i], pw, ph)) {
            // The camera's own colour has to be put back on this way out too, or the game would go
            // on with a test colour behind it.
            cam->background = own;
            return Result::error("filled: the picture cannot be read");
        }
    }
    // The last drawing still shows a test colour, so the moment is drawn once more with the right
    // one before it is presented.
    cam->background = own;
    app.draw_now();
    gfx.present();
    // Both pictures are indexed below with one width and height, so they must be non-empty and of
    // equal size.
    if (pw <= 0 || ph <= 0 || px[0].size() != px[1].size()) return Result::error("filled: the picture cannot be read");
    auto bare = [&](int x, int y) {
        // The pixels lie row after row: with a width of 100, the pixel at x = 5, y = 2 is number
        // 205. The sizes are widened before the product, so that it is not worked out as an int.
        return px[0][size_t(y) * size_t(pw) + size_t(x)] != px[1][size_t(y) * size_t(pw) + size_t(x)];
    };
    struct Edge {
        const char* name;
        int count = 0;
    } edges[4] = {{"top"}, {"bottom"}, {"left"}, {"right"}};
    // Adds 1 for a bare pixel and 0 otherwise. Corners belong to a row and a column and count in
    // both: a wholly bare picture of 100 by 50 gives 100, 100, 50 and 50.
    for (int x = 0; x < pw; ++x) {
        edges[0].count += bare(x, 0);
        edges[1].count += bare(x, ph - 1);
    }
    for (int y = 0; y < ph; ++y) {
        edges[2].count += bare(0, y);
        edges[3].count += bare(pw - 1, y);
    }
    std::string out;
    for (const Edge& e : edges)
        if (e.count > 0) out += std::string(out.empty() ? "" : ", ") + e.name + " " + std::to_string(e.count);
    if (out.empty()) return Result::ok();
    return {kExitExpectFailed,
            "the camera's bare background shows at the picture's edges (pixels per edge: " + out + ")"};
}

// ---------------------------------------------------------------- the world outside

ScenarioDriver::Result ScenarioDriver::cmd_clock(Words& w) {
    // Moves the session's own clock, not the computer's. It does not need the game, so a script
    // can set the date before the launch.
    std::string what = w.next();
    std::string arg = w.next();
    if (what != "set" && what != "add")
        return Result::error(what.empty()
                                 ? "missing clock action (usage: " + current_->usage + ")"
                                 : "unknown clock action '" + short_quote(what) + "' (usage: " + current_->usage + ")");
    if (arg.empty()) return Result::error("clock " + what + ": missing value");
    if (Result r = expect_end(w, *current_); r.code) return r;
    // There is a clock to move only when the session was given a manual one; otherwise the line is
    // refused.
    engine::ManualClock* clock = session_.manual_clock();
    if (!clock) return Result::error("the clock runs on real time here");
    if (what == "set") {
        auto t = engine::parse_iso_date_time(arg);
        if (!t)
            return Result::error("clock set: '" + short_quote(arg) + "' is not a date and time YYYY-MM-DDTHH:MM:SS");
        clock->set(*t);
    } else {
        // Adds to the present reading, and a negative duration such as -1h takes it back.
        auto d = engine::parse_duration(arg);
        if (!d)
            return Result::error("clock add: '" + short_quote(arg) +
                                 "' is not a duration such as 90s, 15m, 23h, 2d, -1h or 1h30m");
        clock->add(*d);
    }
    return Result::ok();
}

// Gives the answer to a rewarded video in place of a player. It goes to the request that has
// waited longest, so several are answered in the order they were made.
ScenarioDriver::Result ScenarioDriver::cmd_video(Words& w) {
    std::string word = w.next();
    engine::VideoResult result;
    if (!engine::parse_video_result(word, result))
        return Result::error(word.empty()
                                 ? "missing answer (usage: video finished|skipped|failed)"
                                 : "unknown video answer '" + short_quote(word) + "' (finished, skipped or failed)");
    if (Result r = expect_end(w, *current_); r.code) return r;
    engine::VideoService& videos = session_.app().module<engine::Platform>().video();
    // Tested before an answer is tried: with videos switched off no request is left waiting, and
    // the plain message below would hide the reason.
    if (const auto* in_game = dynamic_cast<const engine::InGameVideoService*>(&videos); in_game && in_game->disabled())
        return Result::error("video: videos are switched off (--no-videos): every request fails by itself");
    if (!videos.answer_oldest(result)) return Result::error("video " + word + ": no rewarded-video request is waiting");
    return Result::ok();
}

// Writes into the store whether or not the game runs, so a script can lay out saved values before
// the launch. The value is the rest of the line, so a text may hold spaces.
ScenarioDriver::Result ScenarioDriver::cmd_set(Words& w) {
    std::string key = w.next();
    std::string type = w.next();
    std::string rest = w.rest();
    if (key.empty() || type.empty() || rest.empty())
        return Result::error("missing argument (usage: set KEY int|float|text VALUE)");
    std::string err;
    if (!session_.ensure_store(err)) return Result::error("set: " + err);
    session_.commit_startup();
    // A running game has its store in the app, and the write has to go there for the game to see
    // it; without a game the session's own is used. ensure_store() comes first, so that there is
    // one.
    engine::Store& store = session_.running() ? session_.app().store() : session_.store();
    bool written = false;
    if (type == "int") {
        long long v = 0;
        // Checked as a long long, so 2147483648 is refused and does not wrap round in the cast.
        if (!parse_int(rest, v) || v < INT_MIN || v > INT_MAX)
            return Result::error("set: '" + short_quote(rest) + "' is not an int");
        written = store.set_int(key, int(v));
    } else if (type == "float") {
        double v = 0;
        // The limit is the largest finite float; a greater value could not be held by the cast
        // below.
        if (!parse_number(rest, v) || std::fabs(v) > 3.4028234663852886e38)
            return Result::error("set: '" + short_quote(rest) + "' is not a float");
        written = store.set_float(key, float(v));
    } else if (type == "text") {
        std::string v;
        if (!text_value(rest, v)) return Result::error("set: bad quoted text " + rest);
        written = store.set_text(key, v);
    } else {
        return Result::error("set: unknown type '" + short_quote(type) + "' (int, float or text)");
    }
    if (!written) return Result::error("set: the store could not write " + key + ": " + store.error());
    return Result::ok();
}

// Works without a running game, as `set` does. The outcome of remove() is read from the store's
// own state, so a failure noted there fails the line.
ScenarioDriver::Result ScenarioDriver::cmd_unset(Words& w) {
    std::string key = w.next();
    if (key.empty()) return Result::error("missing key (usage: unset KEY)");
    if (Result r = expect_end(w, *current_); r.code) return r;
    std::string err;
    if (!session_.ensure_store(err)) return Result::error("unset: " + err);
    session_.commit_startup();
    engine::Store& store = session_.running() ? session_.app().store() : session_.store();
    store.remove(key);
    if (!store.ok()) return Result::error("unset: " + store.error());
    return Result::ok();
}

// Skill is a share from 0 to 1, and 0.9 when not given. A game whose hooks offer no player is
// refused here, for `off` as well as for `on`.
ScenarioDriver::Result ScenarioDriver::cmd_autoplay(Words& w) {
    std::string word = w.next();
    if (word != "on" && word != "off")
        return Result::error(word.empty() ? "missing on|off (usage: autoplay on|off [SKILL])"
                                          : "autoplay: '" + short_quote(word) + "' is neither on nor off");
    double skill = 0.9;
    if (!w.at_end()) {
        std::string a;
        if (!number_arg(w, skill, a) || skill < 0 || skill > 1)
            return Result::error("autoplay: bad skill '" + short_quote(a) + "' (a number 0..1)");
    }
    if (Result r = expect_end(w, *current_); r.code) return r;
    if (!session_.hooks().autoplay) return Result::error("autoplay: this game has no built-in player");
    session_.set_autoplay(word == "on", float(skill));
    return Result::ok();
}

// ---------------------------------------------------------------- the developer console

void ScenarioDriver::attach_console() {
    // Offers the table's commands in the console of the app just launched. ensure_running() calls
    // it after each launch.
    if (!session_.running()) return;
    auto& console = session_.app().module<engine::Console>();
    engine::CommandRegistry& reg = console.commands();
    // One handler serves all the names, as the call itself carries the name that was typed. It
    // holds `this`, so the driver must outlive its use by the console.
    auto live = [this](const engine::CommandCall& call) { return run_live(call); };
    // The help line is the table's usage with the text from the list after it. A listed name that
    // the table lacks is passed over, so the two need not change together.
    for (const LiveCommand& c : live_driver_commands()) {
        auto it = commands_.find(c.name);
        if (it != commands_.end()) reg.add(c.name, it->second.usage + ": " + c.about, live);
    }
    for (const auto& [name, gc] : session_.hooks().commands)
        if (commands_.count(name)) reg.add(name, commands_.at(name).usage, live);
    console.set_history_file(session_.console_history_path());
}

// Runs a line typed in the console through the same handlers as a script line, with its output
// sent to the console. A failure comes back as text for the console to show, and does not end the
// session as it would in a script.
std::string ScenarioDriver::run_live(const engine::CommandCall& call) {
    auto it = commands_.find(call.name);
    if (it == commands_.end()) return "unknown command '" + short_quote(call.name) + "'";
    if (!session_.running()) return "the game is not running";
    const std::string line = call.rest.empty() ? call.name : call.name + " " + call.rest;
    // Built again as a full line, so that the handler meets the words just as in a script; the
    // name is then skipped, as run_line() does.
    Words w(line);
    w.next();
    // A line that acts on the game is recorded as the script line that does the same, here
    // between frames where it runs, so the replay runs it again whatever typed it.
    SessionObserver* recording = replays_as_command(call.name) ? session_.observer() : nullptr;
    if (recording) recording->command_begins(line);
    // While it runs, the command's output goes to the console and a quit waits for its end.
    struct Scope {
        // Undoes the redirection on the way out, even if the handler throws. It restores what was
        // there before and not a fixed state, because calls can nest: a command that runs frames
        // may, through frame(), run another line entered meanwhile.
        ScenarioDriver& d;
        const Command* current;
        std::streambuf* out;
        SessionObserver* recording;
        ~Scope() {
            if (recording) recording->command_ends();
            d.out_.rdbuf(out);
            d.current_ = current;
            --d.live_depth_;
        }
    } scope{*this, current_, out_.rdbuf(call.out.rdbuf()), recording};
    // A depth and not a flag, for the same reason: when an inner command ends, the outer one must
    // still hold off the closing of the game.
    ++live_depth_;
    current_ = &it->second;
    Result r = it->second.run(w);
    return r.code == 0 ? std::string() : r.message;
}

// Works the console as a player at the keyboard would. The console is fetched once, so after a
// frame the reference may be used only while the session still runs.
ScenarioDriver::Result ScenarioDriver::cmd_console(Words& w) {
    const std::string what = w.next();
    auto& console = session_.app().module<engine::Console>();
    // Keys and text reach the command line over the next frames; a few are plenty.
    constexpr int kMaxTypingFrames = 30;
    auto type_through = [&]() -> Result {
        frame();
        // The first frame always runs, and up to 29 more follow while keys are waiting, 30 in all.
        // running() is tested first in each condition, because the console goes away with the
        // game.
        for (int i = 1; i < kMaxTypingFrames && session_.running() && console.typing_pending(); ++i) frame();
        if (session_.running() && console.typing_pending())
            return Result::error("console: the command line did not take the keys");
        // One frame more shows what they did (a completion's list, a line's answer).
        if (session_.running()) frame();
        return Result::ok();
    };
    if (what == "open" || what == "close") {
        if (Result r = expect_end(w, *current_); r.code) return r;
        what == "open" ? console.open() : console.close();
        frame();
        return Result::ok();
    }
    if (what == "type") {
        std::string text;
        if (w.at_end()) return Result::error("console type: missing text (usage: " + current_->usage + ")");
        // Quotes work as in `set`: a text that starts with one is read as a JSON string, and
        // anything else is typed as written.
        if (!text_value(w.rest(), text)) return Result::error("console type: bad quoted text " + w.rest());
        if (!console.type(text)) return Result::error("console type: the console is closed (console open first)");
        return type_through();
    }
    if (what == "key") {
        const std::string name = w.next();
        engine::ConsoleKey key{};
        if (!engine::parse_console_key(name, key))
            return Result::error(name.empty() ? "console key: missing key (enter, tab, up, down or escape)"
                                              : "console key: unknown key '" + short_quote(name) +
                                                    "' (enter, tab, up, down or escape)");
        if (Result r = expect_end(w, *current_); r.code) return r;
        if (!console.press_key(key)) return Result::error("console key: the console is closed (console open first)");
        return type_through();
    }
    return Result::error(what.empty()
                             ? "missing action (usage: " + current_->usage + ")"
                             : "console: unknown action '" + short_quote(what) + "' (usage: " + current_->usage + ")");
}

}  // namespace rimshot
