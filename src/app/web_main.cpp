// rimshot in a browser page: the same session and windowed loop as the desktop window, one turn
// per animation frame the browser gives the page. The page's script (web/page.js) has mounted the
// browser's own storage at kStoreFolder and read it in before main() runs; what the store syncs
// is copied back there (see the store's sync). The fonts and the level files come in the
// page's data file.
#include <SDL.h>
#include <emscripten.h>

#include <cmath>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>

#include "app/driver.h"
#include "app/json_path.h"
#include "app/options.h"
#include "app/replay.h"
#include "app/session.h"
#include "app/state.h"
#include "app/windowed.h"
#include "engine/core/app.h"
#include "engine/gfx/gfx.h"
#include "engine/net/http.h"
#include "game/game_hooks.h"
#include "modes/levels/level_files.h"
#include "screens/UI_Controller.h"

namespace {

using namespace rimshot;

constexpr const char* kStoreFolder = "/store";   // the browser's storage, as the page mounts it
constexpr const char* kLevelFolder = "/levels";  // in the data file
constexpr double kMinFrameSeconds = 1.0 / 64;    // displays faster than 60 Hz skip turns

// Everything the page's game is made of; it lives until the page goes.
struct WebGame {
    explicit WebGame(const Options& o) : session(o, game_hooks()), driver(session, page_out, std::cerr) {}
    Session session;
    std::ostringstream page_out;  // what a driver line run from the page prints
    ScenarioDriver driver;
    std::unique_ptr<WindowedLoop> loop;
    std::unique_ptr<SessionRecorder> recorder;  // keeps the launch's runs for the world board
    std::string reply;                          // the last text handed to the page (valid until the next call)
};

WebGame* g_game = nullptr;

// What the page shows when the game has ended, or could not start.
EM_JS(void, tell_page_ended, (), {
    if (Module.rimshotEnded) Module.rimshotEnded();
});
EM_JS(void, tell_page_failed, (const char* why), {
    if (Module.rimshotFailed) Module.rimshotFailed(UTF8ToString(why));
});

void end_game() {
    emscripten_cancel_main_loop();
    g_game->session.close();
    tell_page_ended();
}

void turn() {
    static double last_ms = 0;
    const double now_ms = emscripten_get_now();
    // The browser may call faster than the game's 60 frames a second: those turns wait.
    if (last_ms > 0 && now_ms - last_ms < kMinFrameSeconds * 1000.0) return;
    last_ms = now_ms;
    if (!g_game->loop->turn()) end_game();
}

// The page's own options, from its address (web/page.js): only `--board URL`, the world board's
// server, taken as the desktop's `--board` takes it: a good address is the stored board.url from
// now on, a bad one is one line and the stored one stays. The board's switch is the player's.
void take_page_options(int argc, char** argv, engine::Store& store) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--board" && i + 1 < argc) {
            const std::string given = argv[++i];
            engine::HttpUrl url;
            std::string why;
            if (engine::parse_http_url(given, url, why)) store.set_text("board.url", given);
            else
                std::cerr << "rimshot: the page's board address is refused (" << why
                          << "); the board keeps the stored one, if any\n";
        } else {
            std::cerr << "rimshot: the page's option " << a.substr(0, 64) << " is not known; it is left\n";
        }
    }
}

}  // namespace

extern "C" {

/// The driver's `state` JSON of the running game ("null" once it has ended).
EMSCRIPTEN_KEEPALIVE const char* rimshot_state() {
    if (!g_game) return "null";
    g_game->reply = g_game->session.running() ? json_text(build_state(g_game->session)) : "null";
    return g_game->reply.c_str();
}

/// Runs one driver line (what the developer console runs, e.g. `find btn_Play`) between frames
/// and returns what it printed, or "error: ..." when it failed.
EMSCRIPTEN_KEEPALIVE const char* rimshot_run(const char* line) {
    if (!g_game || !g_game->session.running()) return "error: the game has ended";
    std::string message;
    const int code = g_game->driver.run_one(line ? line : "", message);
    g_game->reply = g_game->page_out.str();
    g_game->page_out.str({});
    if (code != 0) g_game->reply += "error: " + message;
    return g_game->reply.c_str();
}

/// The page went out of sight (1) or came back (0): the same notices a phone's system sends an
/// app, so the game pauses and syncs its store as a hidden window does. The turn runs at once,
/// since a hidden page gets no animation frames.
EMSCRIPTEN_KEEPALIVE void rimshot_page_hidden(int hidden) {
    if (!g_game || !g_game->session.running()) return;
    SDL_Event e{};
    e.type = hidden ? SDL_APP_DIDENTERBACKGROUND : SDL_APP_DIDENTERFOREGROUND;
    SDL_PushEvent(&e);
    if (hidden && !g_game->loop->turn()) end_game();
}

/// The page's safe-area insets (a notch, rounded corners, a home bar) in CSS pixels from the
/// page's edges, at start and whenever they change: the canvases keep their buttons and texts
/// clear of them. Values that make no sense are refused with one line and the old ones stay.
EMSCRIPTEN_KEEPALIVE void rimshot_safe_area(double top, double right, double bottom, double left) {
    if (!g_game || !g_game->session.running()) return;
    engine::App& app = g_game->session.app();
    const engine::Insets css{float(top), float(right), float(bottom), float(left)};
    const bool finite = std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom) && std::isfinite(left);
    const engine::Insets px = app.module<engine::Renderer>().window_insets_to_screen(css);
    if (!finite || !app.set_safe_area(px))
        app.log().error("safe area: the page's insets " + std::to_string(top) + "," + std::to_string(right) + "," +
                        std::to_string(bottom) + "," + std::to_string(left) + " were refused");
}

}  // extern "C"

int main(int argc, char** argv) {
    Options o;
    o.store = std::string(kStoreFolder) + "/settings.db";
    scenes::set_level_dir(kLevelFolder);
    // The page's loading line stood in for the splash while the game downloaded and started:
    // the splash hands over to the menu at the first frame.
    UI_Controller::Set_Splash_Hold(0);
    std::string error;
    int code = kExitOk;
    o.record_runs = true;
    g_game = new WebGame(o);
    const bool opened = g_game->session.open(error, code);
    if (opened) {
        take_page_options(argc, argv, g_game->session.store());
        g_game->recorder = SessionRecorder::start("", g_game->session, error, true);
        if (g_game->recorder) g_game->session.set_observer(g_game->recorder.get());
    }
    if (!opened || !g_game->session.launch(error)) {
        std::cerr << "rimshot: " << error << "\n";
        tell_page_failed(error.c_str());
        return code == kExitOk ? int(kExitCannotStart) : code;
    }
    if (!g_game->session.notice().empty()) std::cerr << "rimshot: " << g_game->session.notice() << "\n";
    g_game->driver.attach_console();
    g_game->loop = std::make_unique<WindowedLoop>(g_game->session, -1);
    // Driven by the browser's animation frames; main returns and the page keeps the game.
    emscripten_set_main_loop(turn, 0, false);
    return kExitOk;
}
