#pragma once
// Starting a program from a test (the game binary or any other) and seeing how it ends: no shell
// between, so every word reaches it as it is; its standard output and error are gathered as it
// prints them; a time bound turns a hang into a failure instead of a stuck test.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testkit {

/// A program to start and what it starts with.
struct Command {
    std::vector<std::string> argv;       ///< argv[0] is the program's path (PATH is not searched)
    std::vector<std::string> env;        ///< NAME=VALUE, over this process's own environment
    std::vector<std::string> unset_env;  ///< names taken out of that environment
    /// Its standard input: this text, then the end; none (and no keep_input_open): /dev/null.
    std::optional<std::string> input;
    /// Its standard input stays open for Process::send until Process::close_input (after `input`).
    bool keep_input_open = false;
    /// From the start: a program still running then is killed and reads as a hang.
    std::chrono::milliseconds time_limit = std::chrono::minutes(5);
};

/// The command that starts `program` with `args`.
Command command(const std::string& program, const std::vector<std::string>& args = {});

/// How a program ended and what it printed.
struct Outcome {
    /// Its exit code, or 128 + the signal that ended it; -1 when it could not start or was
    /// killed at its time limit.
    int code = -1;
    int signal = 0;          ///< the signal that ended it (0: it exited, or never started)
    bool timed_out = false;  ///< killed at the time limit
    std::string out, err;    ///< all its standard output and error (err also says why it did not start)
    long peak_kb = 0;        ///< its peak resident memory in KiB, as the kernel counted it (0: unknown)
    /// `out` split into lines.
    std::vector<std::string> lines() const;
};

/// A started program. Its output is gathered from the start (it never waits on a full pipe);
/// one still running when this goes is killed and waited for.
class Process {
public:
    explicit Process(const Command& c);
    Process();  ///< none started
    ~Process();
    Process(Process&&) noexcept;
    Process& operator=(Process&&) noexcept;

    bool started() const;
    pid_t pid() const;

    /// Writes `text` to its standard input (Command::keep_input_open); false when it cannot.
    bool send(std::string_view text);
    /// Ends its standard input.
    void close_input();
    /// The next line of its standard output, without the newline; at the end of the output what
    /// is left ("" when nothing is). Waits at most until the time limit.
    std::string read_line();
    /// All it has printed on standard output so far.
    std::string out_so_far() const;

    /// Still running (one that ended is waited for here).
    bool running();
    void kill(int sig);
    /// Waits for the end (killing it at the time limit) and all its output.
    Outcome wait();

    struct State;

private:
    std::unique_ptr<State> s_;
};

/// Starts the program and waits for its end.
Outcome run(const Command& c);

}  // namespace testkit
