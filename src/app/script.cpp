/*
 * Reads commands from a stream and splits them into words. Raw bytes are gathered up to a newline,
 * then comment and outer blanks are cut; lines left empty are passed over but still counted. The
 * word splitter is a cursor over a view, so the text behind it must outlive it.
 */
#include "app/script.h"

namespace rimshot {

namespace {
bool blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}
}  // namespace

std::string strip_comment(std::string_view line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (quoted) {
            // Skips the escaped character, so \" does not close the quotes and a later # stays
            // text.
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
        } else if (c == '"') {
            quoted = true;
        } else if (c == '#' && (i == 0 || blank(line[i - 1]))) {
            return std::string(trim(line.substr(0, i)));
        }
    }
    return std::string(trim(line));
}

std::string short_quote(std::string_view text) {
    constexpr size_t kShown = 60;
    if (text.size() <= kShown) return std::string(text);
    // Backs up over UTF-8 continuation bytes: with a three-byte character at 59 to 61, n goes from
    // 60 to 59 and the whole character is left out.
    size_t n = kShown;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xc0) == 0x80) --n;
    return std::string(text.substr(0, n)) + "... (" + std::to_string(text.size()) + " bytes)";
}

namespace {

// One line without its newline; false at the end of the stream with nothing read. Stops at
// kMaxScriptLine + 1 bytes: the caller refuses the line then.
bool bounded_line(std::istream& in, std::string& raw) {
    raw.clear();
    std::streambuf* buf = in.rdbuf();
    if (!buf || !in.good()) return false;
    for (;;) {
        const int c = buf->sbumpc();
        if (c == std::char_traits<char>::eof()) {
            // Reading the buffer directly leaves the stream's state alone; without this bit the
            // next call would not stop at good().
            in.setstate(std::ios::eofbit);
            return !raw.empty();
        }
        if (c == '\n') return true;
        raw.push_back(char(c));
        if (raw.size() > kMaxScriptLine) return true;
    }
}

}  // namespace

bool next_script_line(std::istream& in, int& number, std::string& text, bool& too_long) {
    std::string raw;
    too_long = false;
    while (bounded_line(in, raw)) {
        ++number;
        // The rest of the line is still in the stream, so another call would take it for a new
        // line.
        if (raw.size() > kMaxScriptLine) {
            too_long = true;
            text.clear();
            return true;
        }
        // A UTF-8 byte order mark from an editor is not part of the first command.
        if (number == 1 && raw.rfind("\xEF\xBB\xBF", 0) == 0) raw.erase(0, 3);
        text = strip_comment(raw);
        if (!text.empty()) return true;
    }
    return false;
}

void Words::skip_blanks() {
    while (pos_ < text_.size() && blank(text_[pos_])) ++pos_;
}

std::string Words::next() {
    skip_blanks();
    size_t s = pos_;
    while (pos_ < text_.size() && !blank(text_[pos_])) ++pos_;
    return std::string(text_.substr(s, pos_ - s));
}

// Leaves the position unmoved; substr throws if set_position() put it past the end.
std::string Words::rest() const { return std::string(trim(text_.substr(pos_))); }

bool Words::at_end() const { return trim(text_.substr(pos_)).empty(); }

}  // namespace rimshot
