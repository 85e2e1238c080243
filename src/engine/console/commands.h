#pragma once
// Named commands that any part of the game registers and that the developer console (and the
// scenario driver's live vocabulary) runs by name: `name`, a one-line help and a handler that
// takes the words of the line. A handler writes what it has to say to the call's stream, one
// line per line, and returns an error line or "" when all went well.
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// One command line being run.
struct CommandCall {
    std::string name;                ///< the first word
    std::vector<std::string> words;  ///< the blank-separated words after the name
    std::string rest;                ///< the text after the name, outer blanks trimmed (values with blanks)
    std::ostream& out;               ///< where the command's output goes
};

class CommandRegistry {
public:
    /// Returns an error line, or "" when the command did what it was asked.
    using Handler = std::function<std::string(const CommandCall&)>;
    struct Command {
        std::string name;
        std::string help;  ///< one line: usage and what it does
        Handler run;
    };

    /// Registers a command (a later one of the same name replaces it). A name is one word of
    /// printable characters; anything else is refused (false), as is an empty handler.
    bool add(std::string name, std::string help, Handler run);
    /// Removes a command; false when there is none of that name.
    bool remove(std::string_view name);
    const Command* find(std::string_view name) const;
    /// Every command, sorted by name.
    const std::vector<Command>& commands() const { return commands_; }
    /// The names that start with `prefix`, sorted.
    std::vector<std::string> complete(std::string_view prefix) const;

    /// Runs one line: "" when it went well, otherwise the error line (an unknown command, or
    /// the handler's own; a handler that throws is reported, never passed on). A blank line
    /// does nothing.
    std::string run(std::string_view line, std::ostream& out) const;

    /// Splits a line into blank-separated words.
    static std::vector<std::string> split(std::string_view text);

private:
    std::vector<Command> commands_;
};

}  // namespace engine
