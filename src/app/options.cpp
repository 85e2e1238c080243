/*
 * Turns the command line's words into an Options value or a one-line error, and holds the strict
 * text parsers this needs. parse_options walks the words once from left to right and stops at the
 * first bad one; plain switches come from a table, while options with a value have a branch each.
 * Combinations are judged after the last word, so the order of the options does not matter there.
 * The parsers write their result only on success, so a refused text leaves the caller's value as
 * it was.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace rimshot {

bool parse_int(const std::string& s, long long& out) {
    // The longest long long, -9223372036854775808, has 20 characters, so every value fits; a
    // longer text, even one padded with zeros, is refused.
    if (s.empty() || s.size() > 20) return false;
    size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    // A lone sign has no digits to read.
    if (i == s.size()) return false;
    // strtoll would skip leading blanks and stop quietly at junk, so every character after the
    // sign must be a digit first.
    for (size_t k = i; k < s.size(); ++k)
        if (s[k] < '0' || s[k] > '9') return false;
    // strtoll sets errno on overflow but does not clear it on success; a stale ERANGE would refuse
    // a good number.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    if (errno == ERANGE || *end != '\0') return false;
    out = v;
    return true;
}

bool parse_number(const std::string& s, double& out) {
    if (s.empty() || std::isspace(static_cast<unsigned char>(s[0]))) return false;
    // strtod also takes hex, "inf" and "nan": none of those is a number a script means.
    for (char c : s)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E')) return false;
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // The letters let through above can still be no number: "-" converts nothing, so end stays at
    // the start, and "1.2.3" stops at the second dot. "1e999" overflows and is refused as well.
    if (errno == ERANGE || end == s.c_str() || *end != '\0' || !std::isfinite(v)) return false;
    out = v;
    return true;
}

bool parse_size(const std::string& s, int& w, int& h) {
    // Splits at the first x: "540x960" gives "540" and "960", while "540x960x2" leaves "960x2",
    // which parse_int refuses.
    size_t x = s.find_first_of("xX");
    if (x == std::string::npos) return false;
    long long a = 0, b = 0;
    std::string ws = s.substr(0, x), hs = s.substr(x + 1);
    // parse_int accepts a sign, so signs are ruled out here: "+540x960" is no size.
    if (ws.empty() || hs.empty() || ws[0] == '+' || ws[0] == '-' || hs[0] == '+' || hs[0] == '-') return false;
    if (!parse_int(ws, a) || !parse_int(hs, b)) return false;
    // The range is checked while the values are still long long, so the casts to int below cannot
    // cut anything off.
    if (a < 1 || b < 1 || a > 16384 || b > 16384) return false;
    w = int(a);
    h = int(b);
    return true;
}

bool parse_insets(const std::string& s, std::array<int, 4>& out) {
    // Collected apart from out, so that a bad fourth part does not leave three new insets behind.
    std::array<int, 4> v{};
    size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const size_t comma = s.find(',', at);
        // The first three parts must end in a comma and the fourth must not. "1,2,3" fails at i =
        // 2, where no comma is left, and "1,2,3,4,5" at i = 3, where one is.
        if ((i < 3) == (comma == std::string::npos)) return false;
        const std::string part = s.substr(at, i < 3 ? comma - at : std::string::npos);
        long long n = 0;
        // With signs refused, n cannot be negative, so only the upper limit needs a test.
        if (part.empty() || part[0] == '+' || part[0] == '-' || !parse_int(part, n) || n > 16384) return false;
        v[size_t(i)] = int(n);
        // After the fourth part comma is npos and this wraps to 0, but the loop ends there and at
        // is not read again.
        at = comma + 1;
    }
    out = v;
    return true;
}

std::string help_text() {
    // Written by hand, so it must follow the parser: a new option needs its line here, and the
    // default sizes repeat those in Options and in the safe-area check of parse_options.
    return "usage: rimshot [options]\n"
           "\n"
           "Without options the game opens in a portrait window.\n"
           "\n"
           "  --help                 show this text and exit\n"
           "  --version              show the version and the renderer that would run, and exit\n"
           "  --fullscreen           start in fullscreen (F11 or Alt+Enter toggles it)\n"
           "  --screen WxH           window size, default 540x960 (headless: screen pixels,\n"
           "                         default 1080x1920)\n"
           "  --headless             run without a display, 1/60 s per frame, each frame drawn\n"
           "                         offscreen as a window would draw it\n"
           "  --no-draw              headless: do not draw the frames (bulk runs; draw and\n"
           "                         screenshot still draw)\n"
           "  --script FILE|-        headless: run the scenario script (- reads standard input)\n"
           "  --frames N             run N frames and close (headless: after the script)\n"
           "  --store PATH           settings store file; :memory: keeps it in memory only\n"
           "  --seed N               seed of the game's random generator (default 1)\n"
           "  --clock YYYY-MM-DDTHH:MM:SS\n"
           "                         start the game's clock at this local date and time\n"
           "  --device-model TEXT    the device model the game sees\n"
           "  --safe-area T,R,B,L    the screen's safe-area insets in screen pixels (a notch,\n"
           "                         a home bar): buttons and texts keep clear of them\n"
           "  --no-videos            rewarded videos fail at once\n"
           "  --demo                 run the engine's demo scene instead of the game\n"
           "  --levels DIR           read the level files from DIR instead of the game's folder\n"
           "  --check-levels [DIR]   check the level files of DIR (default: the game's folder),\n"
           "                         print every problem, one a line, and exit (1 if any)\n"
           "  --board URL            the world board's server (http:// or https://), kept as the\n"
           "                         setting board.url; runs are sent only with the board on\n"
           "  --record FILE          record the session (window or headless) to FILE; at the\n"
           "                         end print its digest as the last line: digest HEX\n"
           "  --replay FILE          play a recorded session back headless from its own store\n"
           "                         snapshot (the real store is not touched) and print the\n"
           "                         end's digest as the last line\n"
           "  --window               with --replay: show the replay in a window\n"
           "  --expect-digest HEX    with --replay: exit 1 when the end's digest differs\n"
           "  --end-state FILE       with --replay: write the state the digest was taken of\n"
           "                         (one JSON line) to FILE once the replay has ended\n"
           "  --verbose              write the engine's debug lines to standard error\n"
           "\n"
           "Exit codes: 0 fine; 1 an expect in the script failed (or --check-levels found a\n"
           "problem, or a replay ended at another digest); 2 bad command line, script or\n"
           "recording;\n"
           "3 the game could not start (no display, store or renderer).\n";
}

namespace {

// The options that only switch something on.
bool Options::*switch_named(const std::string& a) {
    // Each name is paired with a pointer to the Options member it sets, so a new switch needs only
    // a row here and its field. Two names may share a field, as --help and -h do.
    static const std::pair<const char*, bool Options::*> kSwitches[] = {
        {"--help", &Options::help},
        {"-h", &Options::help},
        {"--version", &Options::version},
        {"--headless", &Options::headless},
        {"--fullscreen", &Options::fullscreen},
        {"--verbose", &Options::verbose},
        {"--no-draw", &Options::no_draw},
        {"--demo", &Options::demo},
        {"--no-videos", &Options::no_videos},
        {"--window", &Options::window},
    };
    for (const auto& [name, field] : kSwitches)
        if (a == name) return field;
    // Null sends parse_options on to its branches for the other options.
    return nullptr;
}

// What a replay cannot be given: the recording brings its own seed, clock, screen, device,
// store and game. "" when nothing conflicts.
std::string replay_conflict(const Options& o, bool seed_given) {
    // The first conflict found is the one reported, so the order of the tests decides the message
    // when there are several.
    if (!o.record.empty()) return "option --record cannot be used with --replay";
    if (o.headless) return "option --headless cannot be used with --replay (it replays headless unless --window)";
    // Each row holds whether the option was given. Seed and screen need flags of their own, since
    // --seed 1 equals the default; frames counts from 0, as -1 means not given. Fullscreen clashes
    // only without --window, when there is no window to fill.
    const std::pair<bool, const char*> own[] = {{!o.script.empty(), "--script"},
                                                {o.store.has_value(), "--store"},
                                                {seed_given, "--seed"},
                                                {o.clock.has_value(), "--clock"},
                                                {o.screen_given, "--screen"},
                                                {!o.device_model.empty(), "--device-model"},
                                                {o.no_videos, "--no-videos"},
                                                {o.demo, "--demo"},
                                                {!o.levels_dir.empty(), "--levels"},
                                                {o.frames >= 0, "--frames"},
                                                {o.fullscreen && !o.window, "--fullscreen"},
                                                {o.safe_area.has_value(), "--safe-area"},
                                                {!o.board_url.empty(), "--board"}};
    for (const auto& [given, name] : own)
        if (given) return std::string("option ") + name + " cannot be used with --replay (the recording has its own)";
    return "";
}

}  // namespace

ParseResult parse_options(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    bool seed_given = false;
    // Returns a copy of r with the message set, so that "return fail(...)" ends the parsing in one
    // step.
    auto fail = [&](std::string msg) {
        r.error = std::move(msg);
        return r;
    };
    // An index rather than a range loop, because take and --check-levels also consume the
    // following word.
    for (size_t i = 0; i < args.size(); ++i) {
        std::string a = args[i];
        std::string value;
        bool inline_value = false;
        // --name=value is accepted as well as --name value.
        if (a.rfind("--", 0) == 0) {
            // Only the first = splits: "--store=a=b" gives the name "--store" and the value "a=b".
            // Words with a single dash are not split.
            size_t eq = a.find('=');
            if (eq != std::string::npos) {
                value = a.substr(eq + 1);
                a = a.substr(0, eq);
                inline_value = true;
            }
        }
        // Fetches the option's value, the inline one first. The next word is taken whatever it
        // starts with, which lets "--script -" through and brings "--frames -1" to its range
        // check.
        auto take = [&](std::string& out) -> bool {
            if (inline_value) {
                out = value;
                return true;
            }
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        // Refuses a value on a plain switch, such as "--headless=1".
        auto flag = [&]() { return !inline_value; };

        if (bool Options::*switch_on = switch_named(a)) {
            if (!flag()) return fail("option " + a + " takes no value");
            o.*switch_on = true;
        } else if (a == "--board") {
            // "--board=" makes take succeed with an empty text. Empty means "not given" in
            // Options, so it is refused here and in the similar branches below.
            if (!take(o.board_url) || o.board_url.empty()) return fail("option --board needs an address");
        } else if (a == "--record") {
            if (!take(o.record) || o.record.empty()) return fail("option --record needs a file name");
        } else if (a == "--replay") {
            if (!take(o.replay) || o.replay.empty()) return fail("option --replay needs a file name");
        } else if (a == "--expect-digest") {
            if (!take(o.expect_digest)) return fail("option --expect-digest needs a digest");
            // end_digest writes 16 hex digits in lower case; report_digest lowers the expected
            // text before comparing, so both cases are accepted here.
            if (o.expect_digest.size() != 16 ||
                o.expect_digest.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
                return fail("option --expect-digest: '" + o.expect_digest + "' is not a digest of 16 hex digits");
        } else if (a == "--end-state") {
            if (!take(o.end_state) || o.end_state.empty()) return fail("option --end-state needs a file name");
        } else if (a == "--script") {
            if (!take(o.script) || o.script.empty())
                return fail("option --script needs a file name (or - for standard input)");
        } else if (a == "--store") {
            std::string v;
            if (!take(v) || v.empty()) return fail("option --store needs a path (or :memory:)");
            o.store = v;
        } else if (a == "--seed") {
            std::string v;
            long long n = 0;
            if (!take(v)) return fail("option --seed needs a number");
            // Negative numbers must go before the cast, which would wrap them to huge seeds. The
            // largest seed accepted is that of a long long, 9223372036854775807.
            if (!parse_int(v, n) || n < 0) return fail("option --seed: '" + v + "' is not a whole number >= 0");
            o.seed = uint64_t(n);
            seed_given = true;
        } else if (a == "--clock") {
            std::string v;
            if (!take(v) || v.empty()) return fail("option --clock needs a time YYYY-MM-DDTHH:MM:SS");
            o.clock = v;
        } else if (a == "--screen") {
            std::string v;
            if (!take(v)) return fail("option --screen needs a size WxH, e.g. 540x960");
            if (!parse_size(v, o.screen_w, o.screen_h))
                return fail("option --screen: '" + v + "' is not a size WxH (1..16384 each), e.g. 540x960");
            o.screen_given = true;
        } else if (a == "--safe-area") {
            std::string v;
            std::array<int, 4> in{};
            if (!take(v)) return fail("option --safe-area needs insets TOP,RIGHT,BOTTOM,LEFT, e.g. 132,0,102,0");
            if (!parse_insets(v, in))
                return fail("option --safe-area: '" + v +
                            "' is not four whole numbers TOP,RIGHT,BOTTOM,LEFT (0..16384 pixels), e.g. 132,0,102,0");
            o.safe_area = in;
        } else if (a == "--device-model") {
            if (!take(o.device_model) || o.device_model.empty()) return fail("option --device-model needs a text");
        } else if (a == "--levels") {
            if (!take(o.levels_dir) || o.levels_dir.empty()) return fail("option --levels needs a folder");
        } else if (a == "--check-levels") {
            o.check_levels = true;
            // The folder is optional: the next word, unless it is another option.
            if (inline_value) {
                // An empty folder means the game's own, which is asked for by leaving the value
                // out, not by a bare =.
                if (value.empty()) return fail("option --check-levels= needs a folder");
                o.check_levels_dir = value;
            } else if (i + 1 < args.size() && args[i + 1].rfind("-", 0) != 0) {
                // "--check-levels --verbose" leaves the folder empty and reads --verbose next; a
                // folder whose name starts with a dash needs the = form.
                o.check_levels_dir = args[++i];
            }
        } else if (a == "--frames") {
            std::string v;
            long long n = 0;
            if (!take(v)) return fail("option --frames needs a number");
            // The upper limit keeps the value within int; 0 is allowed and differs from the
            // default -1, no limit.
            if (!parse_int(v, n) || n < 0 || n > 100000000)
                return fail("option --frames: '" + v + "' is not a whole number >= 0");
            o.frames = int(n);
        } else if (a.rfind("-", 0) == 0) {
            return fail("unknown option " + a + " (see rimshot --help)");
        } else {
            return fail("unexpected argument '" + a + "' (see rimshot --help)");
        }
    }
    // These modes skip the checks of combinations below, so --help together with --window is no
    // error.
    if (o.help || o.version || o.check_levels) return r;
    // A replay returns before the rules for ordinary runs, which would otherwise refuse --window
    // or ask a headless run for a script or frames.
    if (!o.replay.empty()) {
        r.error = replay_conflict(o, seed_given);
        // replay_conflict has refused an explicit --headless, so the field is derived from
        // --window alone.
        if (r.error.empty()) o.headless = !o.window;
        return r;
    }
    if (o.window) return fail("option --window needs --replay");
    if (!o.expect_digest.empty()) return fail("option --expect-digest needs --replay");
    if (!o.end_state.empty()) return fail("option --end-state needs --replay");
    if (!o.script.empty() && !o.headless) return fail("option --script needs --headless");
    // Without a script or a frame count, a headless run would have nothing to tell it when to end.
    if (o.headless && o.script.empty() && o.frames < 0) return fail("--headless needs --script FILE or --frames N");
    if (o.headless && o.fullscreen) return fail("option --fullscreen cannot be used with --headless");
    if (o.safe_area && !o.record.empty())
        return fail("option --safe-area cannot be used with --record (a recording keeps no insets)");
    if (o.safe_area && o.headless) {
        const auto& in = *o.safe_area;
        // screen_w and screen_h hold the window's default 540x960 until --screen is given, so the
        // headless default has to be put in here.
        const int w = o.screen_given ? o.screen_w : 1080, h = o.screen_given ? o.screen_h : 1920;
        // Right and left share the width, top and bottom the height. On 1080x1920 they may take up
        // to 540 and 960 pixels; 132,0,102,0 takes 234 of the height and passes.
        if (in[1] + in[3] > w / 2 || in[0] + in[2] > h / 2)
            return fail("option --safe-area: the insets leave less than half of the " + std::to_string(w) + "x" +
                        std::to_string(h) + " screen");
    }
    return r;
}

}  // namespace rimshot
