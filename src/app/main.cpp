// rimshot: the game in a window, or headless for scripted sessions (see --help and README.md).
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver.h"
#include "app/options.h"
#include "app/probe.h"
#include "app/replay.h"
#include "engine/net/http.h"
#include "app/session.h"
#include "app/startup_trace.h"
#include "app/version.h"
#include "app/windowed.h"
#include "engine/gfx/picture_cache.h"
#include "app/games.h"
#include "game/art/field_art.h"
#include "game/game_hooks.h"
#include "modes/levels/level_files.h"

namespace {

// Headless, SIGTERM and SIGINT stop the script between frames and close the game cleanly. The
// handler only raises the driver's flag; it is reset to the default, so a second signal ends
// the process at once. No SA_RESTART: a script read from standard input stops waiting too. A
// signal the parent chose to ignore (a shell's background job and ^C) stays ignored. (In a
// window, SDL turns both signals into its quit event, which the loop ends on.)
void on_stop_signal(int sig) { rimshot::ScenarioDriver::request_stop(sig); }

void stop_cleanly_on_signals() {
    struct sigaction sa {};
    sa.sa_handler = on_stop_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESETHAND;
    for (int sig : {SIGTERM, SIGINT}) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(sig, &sa, nullptr);
    }
}

// Painted art is kept between starts, keyed by the game's version and this build: in a window in
// the user's cache folder; RIMSHOT_CACHE_DIR names another folder (empty: none), and headless
// runs (scripts, tests) keep none unless it is set.
void keep_painted_art(bool headless) {
    // One application at a time: once its texture holds a picture, the process need not.
    rimshot::scenes::art::keep_pictures_for_later_apps(false);
    const char* env = std::getenv("RIMSHOT_CACHE_DIR");
    if (headless && !env) return;
    const std::string dir = env ? std::string(env) : engine::user_cache_dir("rimshot");
    if (dir.empty()) return;
    rimshot::scenes::art::keep_pictures_in(
        engine::PictureCache(dir + "/art", std::string(rimshot::version_string()) + " " + engine::program_build_id(),
                             [](const std::string& line) { std::cerr << "rimshot: " << line << "\n"; }));
}

}  // namespace

int main(int argc, char** argv) {
    using namespace rimshot;
    StartupTrace::mark("main");
    std::vector<std::string> args(argv + 1, argv + argc);
    ParseResult parsed = parse_options(args);
    if (!parsed.ok()) {
        std::cerr << "rimshot: " << parsed.error << "\n";
        return kExitUsage;
    }
    Options& o = parsed.options;
    if (o.help) {
        std::cout << help_text();
        return kExitOk;
    }
    if (o.version) {
        std::cout << build_description() << "\n"
                  << "game: " << find_game(o.demo ? "demo" : "game")->hooks().name << "\n"
                  << "renderer: " << probe_renderer(o.headless) << "\n";
        return kExitOk;
    }

    if (o.check_levels) {
        const std::string dir = o.check_levels_dir.empty() ? (o.levels_dir.empty() ? scenes::level_dir() : o.levels_dir)
                                                           : o.check_levels_dir;
        return scenes::check_levels(dir, std::cout);
    }
    keep_painted_art(o.headless);
    StartupTrace::mark("options read, the art cache named");
    if (!o.replay.empty()) return run_replay(o, std::cout, std::cerr);
    if (!o.levels_dir.empty()) scenes::set_level_dir(o.levels_dir);

    // The script is opened before anything else, so a wrong file name costs nothing.
    std::ifstream script_file;
    std::istream* script = nullptr;
    if (!o.script.empty()) {
        if (o.script == "-") {
            script = &std::cin;
        } else {
            script_file.open(o.script);
            if (!script_file) {
                std::cerr << "rimshot: cannot read the script " << o.script << "\n";
                return kExitUsage;
            }
            script = &script_file;
        }
    }

    // Before SDL starts: it only takes over signals that nobody handles.
    if (o.headless) stop_cleanly_on_signals();
    // The game's runs are kept for the world board (the demo has none).
    o.record_runs = !o.demo;
    std::unique_ptr<SessionRecorder> recorder;  // outlives the session, which tells it of its end
    Session session(o, find_game(o.demo ? "demo" : "game")->hooks());
    std::string error;
    int code = kExitOk;
    if (!session.open(error, code)) {
        std::cerr << "rimshot: " << error << "\n";
        return code;
    }
    StartupTrace::mark("store opened");
    if (!session.notice().empty()) std::cerr << "rimshot: " << session.notice() << "\n";
    if (!o.board_url.empty()) {
        // A bad address is one line and no board; a good one is the board's address from now on.
        engine::HttpUrl url;
        std::string why;
        if (!engine::parse_http_url(o.board_url, url, why))
            std::cerr << "rimshot: option --board: the address is refused (" << why
                      << "); the board keeps the stored one, if any\n";
        else session.store().set_text("board.url", o.board_url);
    }
    if (!o.record.empty() || o.record_runs) {
        recorder = SessionRecorder::start(o.record, session, error, o.record_runs);
        if (!recorder) {
            std::cerr << "rimshot: " << error << "\n";
            return kExitUsage;
        }
        session.set_observer(recorder.get());
    }
    StartupTrace::mark("recorder started");
    // A recorded session ends with its digest as the last line of standard output.
    auto finish = [&](int exit_code) {
        if (!recorder || o.record.empty()) return exit_code;
        std::string why;
        const bool whole = recorder->finish(session, why);
        if (!recorder->digest().empty()) std::cout << "digest " << recorder->digest() << std::endl;
        if (whole) return exit_code;
        std::cerr << "rimshot: " << why << "\n";
        return exit_code == kExitOk ? int(kExitCannotStart) : exit_code;
    };

    if (o.headless) {
        ScenarioDriver driver(session, std::cout, std::cerr);
        std::istringstream empty;
        return finish(driver.run(script ? *script : empty, o.frames));
    }

    if (!session.launch(error)) {
        std::cerr << "rimshot: cannot open a window: " << error
                  << "; without a display, run rimshot --headless --script FILE (see --help)\n";
        return finish(kExitCannotStart);
    }
    // What the developer console runs in the window is the driver's vocabulary, with the
    // meaning it has on a script line.
    ScenarioDriver console_driver(session, std::cout, std::cerr);
    console_driver.attach_console();
    return finish(run_windowed(session, o.frames));
}
