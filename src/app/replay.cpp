#include "app/replay.h"

#include <algorithm>
#include <initializer_list>
#include <cctype>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <filesystem>
#include <set>
#include <thread>

#include "app/driver.h"
#include "app/state.h"
#include "engine/console/console.h"
#include "engine/gfx/gfx.h"
#include "engine/core/number_text.h"
#include "engine/platform/platform.h"
#include "engine/platform/window_events.h"
#include "app/games.h"
#include "game/Game_Events.h"
#include "game/board_keys.h"
#include "game/game_hooks.h"
#include "modes/levels/level_files.h"
#include "screens/UI_Controller.h"

namespace rimshot {

using nlohmann::json;

namespace {

constexpr const char* kMagic = "rimshot-replay";
constexpr float kMaxStep = 1.f;  // seconds: a window clamps its steps far below this
constexpr float kMaxCoordinate = kMaxScreenCoordinate;
constexpr float kMaxNotches = 1e6f;  // a wheel's turn between two frames
constexpr size_t kMaxText = 4096;    // model, folder and command texts

// ---------------------------------------------------------------- texts and numbers

// A text in double quotes: printable ASCII as it is, `\` and `"` escaped, every other byte as
// \xHH, so any bytes survive and a line never breaks.
std::string quote(std::string_view s) {
    // The inverse of LineReader::text. A key made of a, a newline and b becomes "a\x0ab" within
    // one line, and the hex digits come from the high and then the low half of the byte.
    static const char* hex = "0123456789abcdef";
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '\\' || c == '"') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x20 && c < 0x7f) {
            out += char(c);
        } else {
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out + "\"";
}

// The shortest text that reads back as the same float.
std::string number(float v) { return engine::shortest_text(v); }

// Index 10 is the place right after YYYY-MM-DD, so whatever separates date and time there becomes
// the T that the clock line and the clock option use. A T also keeps the value one word, which a
// blank would split in two.
std::string iso(const engine::DateTime& t) {
    std::string s = engine::format_date_time(t);
    if (s.size() > 10) s[10] = 'T';
    return s;
}

// Shared by the recording's store lines and by end_digest, so a change here alters the file format
// and the digests together. The float goes through the same shortest form that read_float takes
// back, and the words stand in the order Parser::store_line expects: type, key, value.
std::string store_line(const engine::StoreEntry& e) {
    std::string v;
    switch (e.type) {
        case engine::StoreType::Int: v = std::to_string(e.int_value); break;
        case engine::StoreType::Float: v = number(float(e.float_value)); break;
        case engine::StoreType::Text: v = quote(e.text_value); break;
    }
    return std::string(engine::store_type_name(e.type)) + " " + quote(e.key) + " " + v;
}

// ---------------------------------------------------------------- reading one line

// The words of one line: separated by single blanks, a quoted text being one word.
class LineReader {
public:
    // Between calls i_ rests on the blank after the last word, or at the end. For "frame 0.016"
    // the first word leaves i_ at 5, and the second steps over that blank and leaves it at 11, the
    // end. The reader holds only a view, so the line's bytes must outlive it.
    explicit LineReader(std::string_view line) : s_(line) {}

    bool at_end() const { return i_ >= s_.size(); }

    // The next plain word; false at the end of the line.
    bool word(std::string_view& out) {
        if (!begin()) return false;
        size_t j = s_.find(' ', i_);
        if (j == std::string_view::npos) j = s_.size();
        out = s_.substr(i_, j - i_);
        i_ = j;
        // Two blanks in a row, or one at the start of the line, give an empty word and so false:
        // the blank found is the very character the word should start with.
        return !out.empty();
    }

    // The next quoted text, unescaped; false with `why` when it is not one.
    bool text(std::string& out, std::string& why) {
        // Needs the opening quote right after the single blank. On failure the position may
        // already have moved, which does no harm here because the callers give up on the whole
        // file.
        if (!begin() || s_[i_] != '"') {
            why = "a quoted text is missing";
            return false;
        }
        out.clear();
        for (size_t j = i_ + 1; j < s_.size(); ++j) {
            const char c = s_[j];
            if (c == '"') {
                i_ = j + 1;
                // Something must separate the closing quote from what follows, so "a"b is refused
                // instead of being read as two words.
                if (!at_end() && s_[i_] != ' ') {
                    why = "a quoted text runs into the next word";
                    return false;
                }
                return true;
            }
            if (c != '\\') {
                // The same range that quote() writes plainly. Refusing other raw bytes leaves such
                // a byte just one way to appear in a text.
                if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) {
                    why = "a quoted text holds a byte that must be written as \\xHH";
                    return false;
                }
                out += c;
                continue;
            }
            // A backslash as the last character has nothing to escape and leaves the loop for the
            // "not closed" answer.
            if (j + 1 >= s_.size()) break;
            const char e = s_[++j];
            if (e == '\\' || e == '"') {
                out += e;
            } else if (e == 'x' && j + 2 < s_.size() && std::isxdigit(static_cast<unsigned char>(s_[j + 1])) &&
                       std::isxdigit(static_cast<unsigned char>(s_[j + 2]))) {
                // Both digits were checked, so stoi cannot throw. With j on the x, adding 2 puts
                // it on the second digit and the loop's own step moves past it: \x41 gives the
                // single byte A.
                out += char(std::stoi(std::string(s_.substr(j + 1, 2)), nullptr, 16));
                j += 2;
            } else {
                why = "a quoted text has a bad escape (\\\\, \\\" or \\xHH)";
                return false;
            }
        }
        why = "a quoted text is not closed";
        return false;
    }

private:
    // Steps over the one blank between words; false at the end.
    bool begin() {
        // The first word has no blank before it, hence the test of i_. A blank with nothing behind
        // it also gives false, and at_end() then holds, so the reader itself has to ask for a word
        // to notice it.
        if (i_ > 0) {
            if (at_end() || s_[i_] != ' ') return false;
            ++i_;
        }
        return !at_end();
    }
    std::string_view s_;
    size_t i_ = 0;
};

// Writes out only on success. A leading plus is refused before the conversion, and infinities and
// NaN after it, so the range checks of the callers work on ordinary numbers.
bool read_float(std::string_view w, float& out) {
    if (w.empty() || w.front() == '+') return false;
    float v = 0;
    if (!engine::read_number(w, v) || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// Takes the word only if from_chars used it up and the value lies in lo..hi: "12x" stops before
// the x, an overflowing number sets r.ec, and both are refused. A leading plus is refused too,
// since from_chars does not accept one.
bool read_int(std::string_view w, long long lo, long long hi, long long& out) {
    long long v = 0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size() || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Kept apart from read_int because a seed may use the full unsigned 64-bit range. from_chars takes
// no minus sign for an unsigned type, so "-1" is refused and does not wrap round.
bool read_u64(std::string_view w, uint64_t& out) {
    uint64_t v = 0;
    auto r = std::from_chars(w.data(), w.data() + w.size(), v);
    if (w.empty() || r.ec != std::errc() || r.ptr != w.data() + w.size()) return false;
    out = v;
    return true;
}

// ---------------------------------------------------------------- the file's parts

// The header's lines, each needed once, in this order in what the game writes (any order reads).
const char* const kHeaderKinds[] = {"game",  "seed",     "clock",  "screen", "device",
                                    "model", "services", "videos", "levels"};

struct Parser {
    ReplayFile& f;
    std::string error;
    std::set<std::string, std::less<>> header_seen;
    std::set<std::string, std::less<>> store_keys;
    bool in_events = false;
    uint64_t frames = 0;

    // Returns false so that a check can report and leave in one statement. The text starts with
    // the line number, and run_replay puts the path in front of it.
    bool fail(int line, std::string why) {
        error = std::to_string(line) + ": " + std::move(why);
        return false;
    }

    bool header_line(int n, std::string_view kind, LineReader& r) {
        if (in_events || !f.store.empty())
            return fail(n, "the header line '" + std::string(kind) + "' comes after the store or the events");
        if (!header_seen.insert(std::string(kind)).second)
            return fail(n, "the header line '" + std::string(kind) + "' comes twice");
        ReplayHeader& h = f.header;
        std::string_view a, b;
        std::string why;
        long long w = 0, hh = 0;
        if (kind == "game") {
            if (!r.word(a) || (a != "game" && a != "demo")) return fail(n, "game: 'game' or 'demo' expected");
            h.demo = a == "demo";
        } else if (kind == "seed") {
            if (!r.word(a) || !read_u64(a, h.seed)) return fail(n, "seed: a whole number >= 0 expected");
        } else if (kind == "clock") {
            std::optional<engine::DateTime> t;
            if (r.word(a)) t = engine::parse_iso_date_time(a);
            if (!t) return fail(n, "clock: a date and time YYYY-MM-DDTHH:MM:SS expected");
            h.clock = *t;
        } else if (kind == "screen" || kind == "device") {
            const long long lo = kind == "screen" ? 1 : 0;
            if (!r.word(a) || !r.word(b) || !read_int(a, lo, 16384, w) || !read_int(b, lo, 16384, hh))
                return fail(n, std::string(kind) + ": a width and a height in pixels expected (" + std::to_string(lo) +
                                   "..16384)");
            if (kind == "screen") {
                h.screen_w = int(w);
                h.screen_h = int(hh);
            } else {
                h.device_w = int(w);
                h.device_h = int(hh);
            }
        } else if (kind == "model" || kind == "levels") {
            std::string& t = kind == "model" ? h.model : h.levels;
            if (!r.text(t, why)) return fail(n, std::string(kind) + ": " + why);
            if (t.size() > kMaxText)
                return fail(n, std::string(kind) + ": longer than " + std::to_string(kMaxText) + " bytes");
        } else if (kind == "services") {
            if (!r.word(a) || (a != "window" && a != "headless"))
                return fail(n, "services: 'window' or 'headless' expected");
            h.window = a == "window";
        } else if (kind == "splash") {
            float hold = 0;
            if (!r.word(a) || !read_float(a, hold) || !(hold >= 0 && hold <= UI_Controller::kLateStart))
                return fail(n, "splash: the splash's hold in seconds expected (0.." +
                                   number(UI_Controller::kLateStart) + ")");
            h.splash = hold;
        } else {  // videos
            if (!r.word(a) || (a != "on" && a != "off")) return fail(n, "videos: 'on' or 'off' expected");
            h.videos = a == "on";
        }
        return true;
    }

    // Reports the first missing line in the order of kHeaderKinds. It runs before a store line,
    // the first event or the end line is accepted, and once more for a recording that stops
    // without events.
    bool header_complete(int n) {
        for (const char* k : kHeaderKinds)
            if (!header_seen.count(k)) return fail(n, std::string("the header line '") + k + "' is missing");
        return true;
    }

    bool store_line(int n, LineReader& r) {
        if (in_events) return fail(n, "a store line after the events began");
        if (!header_complete(n)) return false;
        std::string_view type, value;
        std::string key, why;
        if (!r.word(type)) return fail(n, "store: a type (int, float or text) expected");
        if (!r.text(key, why)) return fail(n, "store: the key: " + why);
        // A second entry for a key would overwrite the first when run_replay fills the store, so
        // the file is refused instead of letting the later line win.
        if (!store_keys.insert(key).second) return fail(n, "store: the key " + quote(key) + " comes twice");
        if (type == "int") {
            long long v = 0;
            // The value is parsed as long long but must fit an int, which makes the cast below
            // lossless.
            if (!r.word(value) || !read_int(value, INT_MIN, INT_MAX, v)) return fail(n, "store: an int value expected");
            f.store.push_back(engine::StoreEntry::of_int(key, int(v)));
        } else if (type == "float") {
            float v = 0;
            if (!r.word(value) || !read_float(value, v)) return fail(n, "store: a float value expected");
            f.store.push_back(engine::StoreEntry::of_float(key, v));
        } else if (type == "text") {
            std::string v;
            if (!r.text(v, why)) return fail(n, "store: the value: " + why);
            f.store.push_back(engine::StoreEntry::of_text(key, std::move(v)));
        } else {
            return fail(n, "store: unknown type '" + std::string(type) + "' (int, float or text)");
        }
        return true;
    }

    // The first event closes the header and the store section. From then on in_events is set and
    // the header check is skipped, since it passed once and no header line can follow.
    bool event_line(int n, std::string_view kind, LineReader& r) {
        if (!in_events && !header_complete(n)) return false;
        in_events = true;
        ReplayEvent e;
        // Kept so that run_replay can name the line of an event that does not fit the state of the
        // game.
        e.line = n;
        std::string_view a, b;
        if (kind == "launch" || kind == "kill" || kind == "close") {
            e.kind = kind == "launch" ? ReplayEvent::Kind::Launch
                     : kind == "kill" ? ReplayEvent::Kind::Kill
                                      : ReplayEvent::Kind::Close;
        } else if (kind == "console") {
            if (!r.word(a) || (a != "open" && a != "close")) return fail(n, "console: 'open' or 'close' expected");
            e.kind = a == "open" ? ReplayEvent::Kind::ConsoleOpen : ReplayEvent::Kind::ConsoleClose;
        } else if (kind == "frame") {
            e.kind = ReplayEvent::Kind::Frame;
            // The step travels in e.x. A step of 0 passes, 1 is the largest allowed, and "frame
            // 1.5" is refused.
            if (!r.word(a) || !read_float(a, e.x) || e.x < 0 || e.x > kMaxStep)
                return fail(n, "frame: a step of 0.." + number(kMaxStep) + " seconds expected");
            // Counted to be held against the number in the end line, which shows whether frame
            // lines were lost or added.
            ++frames;
        } else if (kind == "wheel") {
            e.kind = ReplayEvent::Kind::Wheel;
            // The notches travel in e.y. The sign gives the direction, and a turn of 0 is refused
            // as an event that says nothing.
            if (!r.word(a) || !read_float(a, e.y) || e.y == 0 || std::fabs(e.y) > kMaxNotches)
                return fail(n, "wheel: the notches turned expected (a number other than 0, -" + number(kMaxNotches) +
                                   ".." + number(kMaxNotches) + ")");
        } else if (kind == "press" || kind == "move" || kind == "release") {
            e.kind = kind == "press"  ? ReplayEvent::Kind::Press
                     : kind == "move" ? ReplayEvent::Kind::Move
                                      : ReplayEvent::Kind::Release;
            // Negative coordinates are allowed, since a pointer may leave the screen; the limit
            // applies to the size of each value, whatever its sign.
            if (!r.word(a) || !r.word(b) || !read_float(a, e.x) || !read_float(b, e.y) ||
                std::fabs(e.x) > kMaxCoordinate || std::fabs(e.y) > kMaxCoordinate)
                return fail(n, std::string(kind) + ": a screen point X Y expected");
        } else {  // cmd
            e.kind = ReplayEvent::Kind::Command;
            std::string text, why;
            if (!r.text(text, why)) return fail(n, "cmd: " + why);
            // The control character test works on unsigned bytes, so bytes from 0x80 up pass and
            // UTF-8 text in a command survives.
            if (text.empty() || text.size() > kMaxText ||
                std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; }))
                return fail(n, "cmd: a one-line command of 1.." + std::to_string(kMaxText) + " bytes expected");
            // Only what a recording holds as a command runs again (a made-up file must not make
            // the replay write screenshots, say).
            const std::string name = text.substr(0, text.find(' '));
            if (!replays_as_command(name))
                return fail(n, "cmd: '" + name.substr(0, 40) + "' is not a command a recording keeps as itself");
            // The event stores an index and the text goes into f.texts, so the index must be taken
            // before the push: the first command gets 0 and ends up at texts[0].
            e.text = uint32_t(f.texts.size());
            f.texts.push_back(std::move(text));
        }
        f.events.push_back(e);
        return true;
    }
};

}  // namespace

bool replays_as_command(std::string_view name) {
    // These act through what is recorded anyway (launches, ends, frames, the pointer and the
    // wheel, the console opening and closing, the lines it runs) or only look; every other
    // command, the game's own among them, is kept as itself.
    static const std::set<std::string, std::less<>> through_the_session = {
        "launch",     "quit", "restart", "frames", "wait",  "until", "press",   "move",
        "release",    "tap",  "tapw",    "click",  "find",  "state", "print",   "expect",
        "screenshot", "draw", "console", "drag",   "wheel", "drawn", "backdrop"};
    return !through_the_session.count(name);
}

bool read_replay(std::istream& in, ReplayFile& out, std::string& error) {
    out = ReplayFile{};
    std::string data;
    char buf[1 << 16];
    // A line too long is refused as it is read, before the file's whole size is taken in.
    size_t line_start = 0;
    int newlines = 0;
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        const size_t from = data.size();
        data.append(buf, size_t(in.gcount()));
        for (size_t i = from; i < data.size(); ++i)
            if (data[i] == '\n') {
                line_start = i + 1;
                ++newlines;
            }
        if (data.size() - line_start > kMaxReplayLine) {
            error = std::to_string(newlines + 1) + ": longer than " + std::to_string(kMaxReplayLine) + " bytes";
            return false;
        }
        if (data.size() > kMaxReplayBytes) {
            error = "1: larger than " + std::to_string(kMaxReplayBytes >> 20) + " MiB: not a recording this game makes";
            return false;
        }
    }
    if (in.bad()) {
        error = "1: cannot read the file";
        return false;
    }
    Parser p{out, {}, {}, {}, false, 0};
    size_t pos = 0;
    int n = 0;
    bool ended = false;
    while (pos < data.size()) {
        size_t eol = data.find('\n', pos);
        if (eol == std::string::npos) eol = data.size();
        const bool unterminated = eol == data.size();
        std::string_view line(data.data() + pos, eol - pos);
        pos = eol + 1;
        ++n;
        if (line.size() > kMaxReplayLine) {
            error = std::to_string(n) + ": longer than " + std::to_string(kMaxReplayLine) + " bytes";
            return false;
        }
        if (n == 1) {
            LineReader r(line);
            std::string_view magic, v;
            long long version = 0;
            if (!r.word(magic) || magic != kMagic || !r.word(v) || !read_int(v, 1, LLONG_MAX, version) || !r.at_end()) {
                error = "1: not a recording (the first line must be '" + std::string(kMagic) + " " +
                        std::to_string(kReplayVersion) + "')";
                return false;
            }
            if (version > kReplayVersion) {
                error = "1: a recording of version " + std::to_string(version) + ", newer than this game reads (" +
                        std::to_string(kReplayVersion) + ")";
                return false;
            }
            if (version < kOldestReplayVersion) {
                error = "1: a recording of version " + std::to_string(version) +
                        ", made under older rules (its particles drew from the game's random numbers) that this "
                        "game no longer plays (it replays version " +
                        std::to_string(kOldestReplayVersion) + " and later)";
                return false;
            }
            continue;
        }
        if (ended) {
            error = std::to_string(n) + ": a line after the end line";
            return false;
        }
        LineReader r(line);
        std::string_view kind;
        if (!r.word(kind)) {
            error = std::to_string(n) + ": an empty line, or one that starts with a blank";
            return false;
        }
        // A session that crashed leaves whole lines: a last line without its newline was cut
        // by something else, and what it said cannot be trusted (a whole end line may lack one).
        if (unterminated && kind != "end") {
            error = std::to_string(n) + ": the recording is cut inside this line (no end line after it)";
            return false;
        }
        bool ok = true;
        if (kind == "splash" || std::find_if(std::begin(kHeaderKinds), std::end(kHeaderKinds),
                                             [&](const char* k) { return kind == k; }) != std::end(kHeaderKinds)) {
            ok = p.header_line(n, kind, r);
        } else if (kind == "store") {
            ok = p.store_line(n, r);
        } else if (kind == "launch" || kind == "kill" || kind == "close" || kind == "frame" || kind == "press" ||
                   kind == "move" || kind == "release" || kind == "wheel" || kind == "cmd" || kind == "console") {
            ok = p.event_line(n, kind, r);
        } else if (kind == "end") {
            std::string_view count;
            long long frames = -1;
            if (!p.in_events && !p.header_complete(n)) ok = false;
            else if (!r.word(count) || !read_int(count, 0, LLONG_MAX, frames))
                ok = p.fail(n, "end: the number of frames expected");
            else if (uint64_t(frames) != p.frames)
                ok = p.fail(n, "end: " + std::to_string(frames) + " frames said, " + std::to_string(p.frames) +
                                   " recorded (lines were lost or changed)");
            ended = true;
        } else {
            ok = p.fail(n, "unknown line kind " + quote(kind.substr(0, 40)));
        }
        if (ok && !r.at_end()) ok = p.fail(n, "unexpected text after the " + std::string(kind) + " line");
        if (!ok) {
            error = p.error;
            return false;
        }
    }
    if (n == 0) {
        error = "1: an empty file, not a recording";
        return false;
    }
    if (!ended) {
        if (data.back() != '\n') {
            error = std::to_string(n) + ": the recording is cut inside this line (no end line after it)";
            return false;
        }
        // The session ended without its end line (it crashed): what it did up to there plays.
        if (!p.in_events && !p.header_complete(n)) {
            error = p.error;
            return false;
        }
        out.stops_at = n;
    }
    return true;
}

// ---------------------------------------------------------------- the digest

bool board_key(std::string_view key) { return key.substr(0, 6) == "board."; }

json game_state(Session& session) {
    json s = build_state(session);
    s.erase("version");
    s.erase("renderer");
    s.erase("urls_opened");
    // The console shows the log, which says how the input came (a window, a script): a tool's
    // view, not the game's.
    s.erase("console");
    // Where the picture lies in the window is the machine's too (a browser's canvas in CSS
    // pixels, a window's size): the digest keeps what a headless window of the game's own
    // screen has, where every replay runs.
    if (s.contains("window") && s["window"].is_object()) {
        const engine::App& app = session.app();
        s["window"]["viewport"] = {
            {"x", 0.0f}, {"y", 0.0f}, {"w", float(app.screen_width())}, {"h", float(app.screen_height())}};
    }
    if (s.contains("audio") && s["audio"].is_object()) s["audio"] = {{"master", s["audio"].value("master", 0.0)}};
    // How the knocks, the nets, the rims and the callouts move is for the eye, as the sounds
    // are for the ear: the digest keeps what the play did.
    auto drop = [](json& list, std::initializer_list<const char*> keys) {
        if (!list.is_array()) return;
        for (json& item : list)
            if (item.is_object())
                for (const char* k : keys) item.erase(k);
    };
    if (s.contains("balls")) drop(s["balls"], {"squash", "flash"});
    if (s.contains("baskets")) drop(s["baskets"], {"swing", "shake"});
    if (s.contains("effects") && s["effects"].is_object()) s["effects"].erase("callout");
    // The floating texts' rectangles come from the font as the renderer measures it at the
    // screen's size: what is drawn, not what is played.
    if (s.contains("effects") && s["effects"].is_object()) s["effects"].erase("texts");
    // The world board's switch, address, name, key and queue are the player's link to a server,
    // not the play: a recording leaves them out, so neither its replay nor its digest has them.
    s.erase("board");
    s.erase("board_switch");
    if (s.contains("store") && s["store"].is_object())
        for (auto it = s["store"].begin(); it != s["store"].end();)
            it = board_key(it.key()) ? s["store"].erase(it) : std::next(it);
    return s;
}

std::string end_digest(const json& end_state, const engine::Store& store) {
    std::string text = std::string("rimshot-digest 1\nstate ") + end_state.dump() + "\n";
    for (const engine::StoreEntry& e : store.keys())
        if (!board_key(e.key)) text += "store " + store_line(e) + "\n";
    uint64_t h = 0xcbf29ce484222325ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ull;
    }
    static const char* hex = "0123456789abcdef";
    std::string out(16, '0');
    for (int i = 15; i >= 0; --i, h >>= 4) out[size_t(i)] = hex[h & 15];
    return out;
}

// Replaces the state of any earlier ending, so after several launches the last one counts. A clean
// close and a kill are kept alike.
void EndStateKeeper::ending(Session& session, bool clean) {
    (void)clean;
    end_state_ = game_state(session);
}

// ---------------------------------------------------------------- recording

SessionRecorder::SessionRecorder(std::string path, Session& session) : path_(std::move(path)) {
    const Options& o = session.options();
    header_.demo = o.demo;
    header_.seed = o.seed;
    header_.clock = session.clock().now();
    header_.window = !o.headless;
    header_.videos = !o.no_videos;
    header_.levels = scenes::level_dir();
    if (UI_Controller::Splash_Hold() != UI_Controller::kLateStart) header_.splash = UI_Controller::Splash_Hold();
    // Until a launch says better: what a launch of these options would have.
    header_.screen_w = header_.device_w = session.screen_w();
    header_.screen_h = header_.device_h = session.screen_h();
    header_.model = o.device_model;
}

std::unique_ptr<SessionRecorder> SessionRecorder::start(const std::string& path, Session& session, std::string& error,
                                                        bool keep_runs) {
    std::unique_ptr<SessionRecorder> r(new SessionRecorder(path, session));
    if (!path.empty()) {
        r->file_.open(path, std::ios::binary | std::ios::trunc);
        if (!r->file_) {
            error = "cannot write the recording " + path;
            return nullptr;
        }
    }
    for (engine::StoreEntry& e : session.store().keys())
        if (!board_key(e.key)) r->snapshot_.push_back(std::move(e));
    r->keep_runs_ = keep_runs;
    return r;
}

void SessionRecorder::emit(const std::string& text) {
    if (!path_.empty()) {
        file_.write(text.data(), std::streamsize(text.size()));
        file_.flush();
    }
    if (keeping_) {
        kept_ += text;
        // Past what the board takes no later run could be sent: keep nothing more (with room
        // for the two lines that end a run's recording).
        if (kept_.size() + kEndLinesRoom > kMaxKeptRun) {
            outgrown_ = true;
            stop_keeping();
        }
    }
}

void SessionRecorder::stop_keeping() {
    keeping_ = false;
    std::string().swap(kept_);  // its memory too
}

void SessionRecorder::hear_runs(Session& session) {
    if (!keep_runs_) return;
    Game_Events& events = session.app().module<Game_Events>();
    events.OnRunStart.add([this] { ++runs_started_; });
    events.OnRunRecord.add([this](int32_t score, int32_t, const std::string&) {
        if (runs_started_ > 0) ended_run_ = score;
    });
}

void SessionRecorder::hand_over_run(Session& session) {
    if (!ended_run_) return;
    const int32_t score = *ended_run_;
    ended_run_.reset();
    // A switched-off board takes nothing: no copy of the recording is made for it.
    if (session.store().get_int(board::kEnabledKey) != 1) return;
    engine::Log& log = session.app().log();
    if (!keeping_) {
        // Said once a launch, when the player would expect the run to go.
        if (off_said_ || launches_ > 1) return;
        off_said_ = true;
        if (outgrown_)
            log.error(
                "board: this launch's recording has grown past what the board takes (4 MiB or an hour of "
                "play); its runs from here on are not sent");
        else
            log.error(
                "board: the board was switched off when the game started, so this launch is not recorded "
                "for it; runs are sent from the next start of the game");
        return;
    }
    if (!session.manual_clock()) {
        stop_keeping();
        off_said_ = true;
        log.error(
            "board: this run was played on the machine's clock, which a replay cannot follow; runs are "
            "recorded for the board from the next start of the game");
        return;
    }
    Recorded_Run run;
    run.score = score;
    // The launch's recording so far, ended here as a killed game ends: the replay plays every
    // run of the launch up to this one and stops at this very frame's end, whose state and store
    // the digest is taken of (nothing the shutdown would write is in it). The kept recording
    // goes on for the launch's later runs.
    const std::string end = "kill\nend " + std::to_string(frames_) + "\n";
    run.recording.reserve(kept_.size() + end.size());
    run.recording.append(kept_).append(end);
    run.digest = end_digest(game_state(session), session.store());
    session.app().module<Game_Events>().OnRunRecorded.announce(run);
}

void SessionRecorder::line(const std::string& text) {
    if (!header_written_) {
        early_ << text << '\n';
        return;
    }
    // Every line reaches the file whole as it happens, before what it tells of runs: a session
    // that crashes leaves a recording of everything up to the fault, which replays it.
    emit(text + '\n');
}

void SessionRecorder::write_header(Session& session) {
    if (session.running()) {
        engine::App& app = session.app();
        const engine::DeviceInfo& d = app.module<engine::Platform>().device();
        header_.screen_w = app.screen_width();
        header_.screen_h = app.screen_height();
        header_.device_w = d.screen_width();
        header_.device_h = d.screen_height();
        header_.model = d.model();
    }
    const ReplayHeader& h = header_;
    std::ostringstream head;
    head << kMagic << ' ' << kReplayVersion << '\n'
         << "game " << (h.demo ? "demo" : "game") << '\n'
         << "seed " << h.seed << '\n'
         << "clock " << iso(h.clock) << '\n'
         << "screen " << h.screen_w << ' ' << h.screen_h << '\n'
         << "device " << h.device_w << ' ' << h.device_h << '\n'
         << "model " << quote(h.model) << '\n'
         << "services " << (h.window ? "window" : "headless") << '\n'
         << "videos " << (h.videos ? "on" : "off") << '\n'
         << "levels " << quote(h.levels) << '\n';
    if (h.splash) head << "splash " << number(*h.splash) << '\n';
    for (const engine::StoreEntry& e : snapshot_) head << "store " << store_line(e) << '\n';
    head << early_.str();
    emit(head.str());
    early_.str({});
    header_written_ = true;
}

void SessionRecorder::launched(Session& session) {
    session.app().input().set_feed_listener([this](const engine::PointerEvent& e) { pointer(e); });
    // The window and the driver both have the console; it opens on their word.
    session.app().module<engine::Console>().set_open_listener([this](bool open) { console_toggled(open); });
    // The board's runs are kept from the first launch only, and only when the board is on then
    // (a window's clock follows its frames only then): a later launch would need the store as
    // it was at its start.
    if (++launches_ == 1) keeping_ = keep_runs_ && session.store().get_int(board::kEnabledKey) == 1;
    else stop_keeping();
    if (!header_written_) write_header(session);
    hear_runs(session);
    if (!inside_command_) line("launch");
}

void SessionRecorder::stepping(Session& session, float real_dt) {
    hand_over_run(session);
    if (inside_command_) return;
    line("frame " + number(real_dt));
    ++frames_;
    if (keeping_ && frames_ > kMaxKeptFrames) {
        outgrown_ = true;
        stop_keeping();
    }
}

// The state is kept in any case, also when a command ends the game, because finish() needs it for
// the digest. Only the line depends on whether a command is running.
void SessionRecorder::ending(Session& session, bool clean) {
    EndStateKeeper::ending(session, clean);
    if (!inside_command_) line(clean ? "close" : "kill");
}

void SessionRecorder::command_begins(const std::string& text) {
    // The world board's own keys are no part of a recording (neither its store nor its digest
    // has them): setting them is not recorded either.
    const bool board_setting = text.rfind("set board.", 0) == 0 || text.rfind("unset board.", 0) == 0;
    if (!inside_command_ && !board_setting) line("cmd " + quote(text));
    ++inside_command_;
}

void SessionRecorder::command_ends() {
    // Stops at 0, so an unmatched end cannot push the depth below it and silence the recording
    // from then on, as any value other than 0 counts as inside.
    if (inside_command_ > 0) --inside_command_;
}

void SessionRecorder::pointer(const engine::PointerEvent& e) {
    if (inside_command_) return;
    using K = engine::PointerEvent::Kind;
    if (e.kind == K::Wheel) {
        line("wheel " + number(e.notches));
        return;
    }
    // Every kind other than wheel, press and release is written as a move. The position is in the
    // shortest form that reads back to the same floats, so the replay feeds equal coordinates.
    const char* kind = e.kind == K::Press ? "press" : e.kind == K::Release ? "release" : "move";
    line(std::string(kind) + " " + number(e.position.x) + " " + number(e.position.y));
}

void SessionRecorder::console_toggled(bool open) {
    if (!inside_command_) line(open ? "console open" : "console close");
}

bool SessionRecorder::finish(Session& session, std::string& error) {
    stop_keeping();
    if (!header_written_) write_header(session);
    if (path_.empty()) return true;
    file_ << "end " << frames_ << '\n';
    file_.close();
    const bool written = !file_.fail();
    std::string why;
    if (!session.ensure_store(why)) {
        error = "the end's digest needs the store: " + why;
        return false;
    }
    digest_ = end_digest(end_state(), session.store());
    if (!written) error = "the recording " + path_ + " could not be written whole";
    return written;
}

// ---------------------------------------------------------------- playing back

namespace {

// What the replayed session runs with: the recording's seed, clock, screen, game and videos in a
// store of its own; how it is shown (window, full screen, drawing, debug lines) is this command
// line's.
Options replay_options(const Options& cli, const ReplayHeader& h) {
    Options o;
    o.headless = !cli.window;
    o.fullscreen = cli.fullscreen;
    o.verbose = cli.verbose;
    o.no_draw = cli.no_draw;
    o.demo = h.demo;
    o.store = ":memory:";
    o.seed = h.seed;
    o.clock = iso(h.clock);
    o.screen_w = h.screen_w;
    o.screen_h = h.screen_h;
    o.screen_given = true;
    o.no_videos = !h.videos;
    return o;
}

// The store as the recording found it at its start.
void restore_store(engine::Store& s, const std::vector<engine::StoreEntry>& entries) {
    for (const engine::StoreEntry& e : entries) {
        switch (e.type) {
            case engine::StoreType::Int: s.set_int(e.key, e.int_value); break;
            case engine::StoreType::Float: s.set_float(e.key, float(e.float_value)); break;
            case engine::StoreType::Text: s.set_text(e.key, e.text_value); break;
        }
    }
}

// Prints the end's digest; against an expected one (any case), a different digest fails.
int report_digest(const std::string& digest, std::string want, std::ostream& out, std::ostream& err) {
    out << "digest " << digest << std::endl;
    std::transform(want.begin(), want.end(), want.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (!want.empty() && want != digest) {
        err << "rimshot: the replay ended at digest " << digest << ", not the expected " << want << "\n";
        return kExitExpectFailed;
    }
    return kExitOk;
}

}  // namespace

int run_replay(const Options& cli, std::ostream& out, std::ostream& err) {
    const std::string& path = cli.replay;
    ReplayFile rf;
    {
        std::ifstream file(path, std::ios::binary);
        if (!file) {
            err << "rimshot: cannot read the recording " << path << "\n";
            return kExitUsage;
        }
        std::string why;
        if (!read_replay(file, rf, why)) {
            err << "rimshot: " << path << ":" << why << "\n";
            return kExitUsage;
        }
    }
    const ReplayHeader& h = rf.header;
    const Options o = replay_options(cli, h);
    // A recording made on another machine names a folder that may not be here: the game's own
    // levels are the best stand-in.
    std::error_code ec;
    if (!h.levels.empty() && std::filesystem::is_directory(h.levels, ec)) scenes::set_level_dir(h.levels);
    else if (!h.levels.empty())
        err << "rimshot: the recording's levels folder " << h.levels
            << " is not here; the game's own levels are read\n";

    // The splash holds as it held where the run was played, for this replay only.
    struct SplashHold {
        float before = UI_Controller::Splash_Hold();
        ~SplashHold() { UI_Controller::Set_Splash_Hold(before); }
    } splash_hold;
    UI_Controller::Set_Splash_Hold(h.splash.value_or(UI_Controller::kLateStart));
    EndStateKeeper keeper;  // outlives the session, which may still end on its way out
    Session session(o, find_game(h.demo ? "demo" : "game")->hooks());
    session.set_platform({h.device_w, h.device_h, h.model, h.window});
    std::string error;
    int code = kExitOk;
    if (!session.open(error, code)) {
        err << "rimshot: " << error << "\n";
        return code;
    }
    restore_store(session.store(), rf.store);
    session.set_observer(&keeper);
    std::ostringstream unseen;  // what replayed commands print is not the replay's
    ScenarioDriver driver(session, unseen, unseen);

    // Shown in a window: each frame takes its recorded time; the window's own pointer is not
    // the game's. Closing the window stops the replay short of its end.
    engine::WindowEventPump pump;
    pump.set_pointer_to_game(false);
    using Steady = std::chrono::steady_clock;
    Steady::time_point due = Steady::now();

    const bool draw = !o.no_draw || cli.window;
    for (const ReplayEvent& ev : rf.events) {
        auto unfit = [&](const char* what) {
            err << "rimshot: " << path << ":" << ev.line << ": " << what << "\n";
            if (session.running()) session.kill();
            return kExitUsage;
        };
        const bool needs_game = ev.kind != ReplayEvent::Kind::Launch && ev.kind != ReplayEvent::Kind::Command;
        if (needs_game && !session.running()) return unfit("the recording does not fit: the game is not running here");
        switch (ev.kind) {
            case ReplayEvent::Kind::Launch:
                if (session.running()) return unfit("the recording does not fit: a launch while the game runs");
                if (!session.launch(error)) {
                    err << "rimshot: cannot launch the game: " << error << "\n";
                    return session.failure_code();
                }
                due = Steady::now();
                break;
            case ReplayEvent::Kind::Frame: {
                engine::App& app = session.app();
                auto& gfx = app.module<engine::Renderer>();
                if (cli.window) {
                    engine::WindowEvents we = pump.poll(app, gfx);
                    if (we.quit) {
                        err << "rimshot: the replay was closed at line " << ev.line << ", before its end\n";
                        session.close();
                        return cli.expect_digest.empty() ? kExitOk : kExitExpectFailed;
                    }
                    if (we.toggle_fullscreen) gfx.toggle_fullscreen();
                    due += std::chrono::duration_cast<Steady::duration>(std::chrono::duration<double>(ev.x));
                    std::this_thread::sleep_until(due);
                }
                session.step(ev.x, draw);
                if (draw) gfx.present();
                break;
            }
            case ReplayEvent::Kind::Press: session.app().input().feed_press({ev.x, ev.y}); break;
            case ReplayEvent::Kind::Move: session.app().input().feed_move({ev.x, ev.y}); break;
            case ReplayEvent::Kind::Release: session.app().input().feed_release({ev.x, ev.y}); break;
            case ReplayEvent::Kind::Wheel: session.app().input().feed_wheel(ev.y); break;
            case ReplayEvent::Kind::Command: {
                // A script launches the game for such a command, and the recording holds that
                // launch: one without it does not fit (the replay launches nothing by itself).
                if (!session.running() && driver.needs_game(rf.texts[ev.text]))
                    return unfit("the recording does not fit: a command on the game while it is not running");
                // It did what it did when recorded, failures included; here it does the same.
                std::string message;
                driver.run_one(rf.texts[ev.text], message);
                break;
            }
            case ReplayEvent::Kind::ConsoleOpen: session.app().module<engine::Console>().open(); break;
            case ReplayEvent::Kind::ConsoleClose: session.app().module<engine::Console>().close(); break;
            case ReplayEvent::Kind::Kill: session.kill(); break;
            case ReplayEvent::Kind::Close: session.close(); break;
        }
    }
    if (rf.stops_at) {
        // Played to where the recorded session stopped; it has no end to take a digest of.
        if (session.running()) session.kill();
        err << "rimshot: " << path << ":" << rf.stops_at
            << ": the recording stops without its end (the session did not end cleanly)\n";
        return kExitUsage;
    }
    if (session.running()) session.close();
    if (!session.ensure_store(error)) {
        err << "rimshot: " << error << "\n";
        return kExitCannotStart;
    }
    if (!cli.end_state.empty()) {
        // Written whole or not at all: a reader never sees half a state.
        const std::string part = cli.end_state + ".part";
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file << keeper.end_state().dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << "\n";
        file.close();
        std::error_code rename_error;
        if (file) std::filesystem::rename(part, cli.end_state, rename_error);
        if (!file || rename_error) {
            std::filesystem::remove(part, rename_error);
            err << "rimshot: cannot write the end state to " << cli.end_state << "\n";
            return kExitCannotStart;
        }
    }
    return report_digest(end_digest(keeper.end_state(), session.store()), cli.expect_digest, out, err);
}

}  // namespace rimshot
