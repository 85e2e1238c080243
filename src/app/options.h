#pragma once
// The command line of the game: what to run (window, headless, script) and the stand-ins
// a run may set (store, seed, clock, screen, device model, videos).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace rimshot {

struct Options {
    bool help = false;
    bool version = false;
    bool headless = false;
    bool fullscreen = false;
    bool verbose = false;
    bool no_videos = false;
    bool no_draw = false;              ///< headless: skip drawing frames (bulk runs, benchmarks)
    bool demo = false;                 ///< run the engine's demo scene instead of the game
    std::string script;                ///< headless script file; "-" reads stdin; empty: none
    std::optional<std::string> store;  ///< store path, ":memory:" for an in-memory store
    uint64_t seed = 1;
    std::optional<std::string> clock;  ///< start time "YYYY-MM-DDTHH:MM:SS" (checked later)
    int screen_w = 540;                ///< window size (windowed) or screen size (headless)
    int screen_h = 960;
    bool screen_given = false;
    std::string device_model;      ///< empty: the real device's description
    int frames = -1;               ///< run this many frames, then close (-1: no limit)
    bool check_levels = false;     ///< check a folder of level files, print the problems, exit
    std::string check_levels_dir;  ///< the folder to check; empty: the game's own
    std::string levels_dir;        ///< read the levels from this folder; empty: the game's own
    std::string record;            ///< write the session to this file; empty: no recording
    std::string replay;            ///< play this recorded session back; empty: none
    std::string expect_digest;     ///< with replay: the end digest it must reach
    bool window = false;           ///< with replay: show it in a window
    std::string end_state;         ///< with replay: write the end's state (JSON) to this file
    /// The screen's safe-area insets in screen pixels: top, right, bottom, left.
    std::optional<std::array<int, 4>> safe_area;
    /// The world board's address as given (checked when the game starts); empty: the stored one.
    std::string board_url;
    /// Keep the launch's endless runs recorded in memory for the world board (when it is on at the launch).
    bool record_runs = false;
};

struct ParseResult {
    Options options;
    std::string error;  ///< one line naming the option; empty when the line was fine
    bool ok() const { return error.empty(); }
};

/// Reads the arguments after the program name. Never exits; errors come back as one line.
ParseResult parse_options(const std::vector<std::string>& args);
/// The --help text.
std::string help_text();
/// Parses "WxH" (both 1..16384); false for anything else.
bool parse_size(const std::string& s, int& w, int& h);
/// Parses "TOP,RIGHT,BOTTOM,LEFT" (whole numbers 0..16384); false for anything else.
bool parse_insets(const std::string& s, std::array<int, 4>& out);
/// Parses a whole decimal integer with optional sign; false on junk or overflow.
bool parse_int(const std::string& s, long long& out);
/// Parses a whole decimal number (no trailing junk, finite); false otherwise.
bool parse_number(const std::string& s, double& out);

}  // namespace rimshot
