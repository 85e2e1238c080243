#pragma once
// Reading scenario scripts: one command a line; blank lines and comments are skipped. A `#`
// starts a comment at the start of a line or after a blank, outside double quotes, so
// `expect x == "#1"` keeps its value.
#include <istream>
#include <string>
#include <string_view>

namespace rimshot {

/// The longest script line read: a longer one is refused as it is read.
inline constexpr size_t kMaxScriptLine = size_t(1) << 20;

/// Reads the next command line; false at the end of the stream. `number` counts every line
/// read (1-based), `text` is the command with its comment and surrounding blanks removed. A
/// line longer than kMaxScriptLine stops the reading there: true, with `too_long` set and
/// `text` empty (nothing more of it is read).
bool next_script_line(std::istream& in, int& number, std::string& text, bool& too_long);
/// What a message quotes of a word or line it rejects: the text itself when short, else its
/// first bytes (cut at a character's edge), "...", and its length.
std::string short_quote(std::string_view text);
/// The line without its comment and surrounding blanks.
std::string strip_comment(std::string_view line);

/// Splits a command line word by word; the rest of the line stays available for commands
/// whose last argument may hold blanks (texts, JSON values).
class Words {
public:
    explicit Words(std::string_view text) : text_(text) {}
    /// The next blank-separated word; empty at the end.
    std::string next();
    /// Everything after the current position, without surrounding blanks.
    std::string rest() const;
    bool at_end() const;
    size_t position() const { return pos_; }
    void set_position(size_t p) { pos_ = p; }
    std::string_view text() const { return text_; }
    void skip_blanks();

private:
    std::string_view text_;
    size_t pos_ = 0;
};

}  // namespace rimshot
