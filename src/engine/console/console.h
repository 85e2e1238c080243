#pragma once
// The developer console: an overlay over the top of the screen with the log (the engine's and
// the game's debug lines, the commands typed and what they answered; newest at the bottom,
// scrollable with the wheel or by dragging, long lines wrapped) and a command line with a
// caret, a history (up and down, kept in a file across launches, bounded) and Tab completion
// of command names. The commands are a CommandRegistry that any part of the game adds to;
// `help` and `clear` are the console's own.
//
// Backquote (or F1) opens and closes it in a window; Escape closes it. While it is open, the
// keyboard is the console's, and a press that lands on it is the console's until it is lifted:
// neither the play field nor the interface behind it sees it.
//
// A line entered with Enter is run between frames, by the runner calling run_submitted()
// (a command may run frames itself, which it cannot do inside one). Output and errors are log
// lines, so they also reach stderr with --verbose; a failing command prints its error and the
// game goes on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "engine/console/commands.h"
#include "engine/core/math.h"

union SDL_Event;

namespace engine {

/// The keys the console reacts to beyond typing.
enum class ConsoleKey : uint8_t { Enter, Tab, Up, Down, Escape };
/// "enter", "tab", "up", "down", "escape" as a key; false for anything else.
bool parse_console_key(std::string_view word, ConsoleKey& out);

class Console final : public Module {
public:
    /// The history keeps this many lines (the oldest go first).
    static constexpr size_t kHistoryLines = 100;
    /// A longer line entered is kept in the history cut to this (a history file holding a
    /// longer one is read as damaged).
    static constexpr size_t kMaxLineBytes = 4096;
    /// The share of the screen's height the console covers, from the top: a little over half,
    /// so the log has room and the lower part of the play field stays in sight.
    static constexpr float kHeightShare = 0.55f;

    explicit Console(App& app);
    ~Console() override;
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // ---- showing --------------------------------------------------------------------------
    bool is_open() const { return open_; }
    void open();
    void close();
    void toggle() { open_ ? close() : open(); }
    /// Hears every open (true) and close (false), whoever asked for it (the console's key,
    /// Escape, a script): which presses reach the game depends on it (a session recording).
    /// An empty function stops listening.
    void set_open_listener(std::function<void(bool open)> l) { open_listener_ = std::move(l); }
    /// Where it is drawn, in logical screen pixels (while open; an empty rectangle when closed).
    Rect area() const;

    // ---- the commands ---------------------------------------------------------------------
    CommandRegistry& commands() { return commands_; }
    /// Runs the lines entered since the last call, in order, each echoed as "> LINE" and
    /// followed by its output or its "error: ..." line. Call between frames; a call made while
    /// lines run (a command that runs frames) leaves the new lines to the running call.
    void run_submitted();
    /// Whether lines wait for run_submitted().
    bool has_submitted() const { return !submitted_.empty(); }
    /// Writes one or more lines to the console (and the log).
    void print(std::string_view text);

    // ---- typing, as the keyboard would (the next frames take them) -------------------------
    /// Text typed on the command line (UTF-8). False when the console is closed.
    bool type(std::string_view text);
    /// A key pressed and released. False when the console is closed.
    bool press_key(ConsoleKey key);
    /// Whether typed text or keys are still waiting for frames.
    bool typing_pending() const;
    /// A window event (keys, text, wheel), taken while the console is open; false when it is not
    /// the console's.
    bool take_event(const SDL_Event& e);

    // ---- what it shows ------------------------------------------------------------------------
    /// The command line as it stands.
    const std::string& input() const { return input_; }
    /// The lines shown (oldest first): the log since the last `clear`, as far as it is kept.
    std::vector<std::string> shown_lines() const;
    /// The last `n` shown lines.
    std::vector<std::string> last_lines(size_t n) const;
    /// Whether the log, as last drawn, was scrolled to its end (its newest line in sight);
    /// true before it was ever drawn.
    bool newest_line_shown() const;

    // ---- history --------------------------------------------------------------------------
    /// Reads the history from this file and writes it back there after every entered line
    /// ("" keeps it in memory only). A missing file is an empty history; an unreadable or
    /// damaged one too, with one log line (the next entered line writes a fresh file).
    void set_history_file(std::string path);
    const std::vector<std::string>& history() const { return history_; }

    // ---- module ---------------------------------------------------------------------------
    void after_input() override;
    void shutdown() override;

private:
    struct Gui;
    void submit(std::string line);
    void add_history(const std::string& line);
    void save_history();
    bool covers(Vec2 px) const;
    void draw_layer(float scale, Vec2 offset);
    // Called from the text line's callbacks.
    friend struct ConsoleCallbacks;

    App& app_;
    CommandRegistry commands_;
    std::unique_ptr<Gui> gui_;  // the interface library's state, made when first opened
    bool open_ = false;
    std::function<void(bool)> open_listener_;
    std::string input_;
    std::vector<std::string> submitted_;
    bool running_submitted_ = false;
    std::vector<std::string> history_;
    int history_pos_ = -1;  // -1: the line being written; else an index into history_
    std::string draft_;     // the line being written, while the history is browsed
    std::string history_file_;
    bool history_save_failed_ = false;
    uint64_t shown_from_ = 0;  // log lines before this count were cleared away
};

}  // namespace engine
