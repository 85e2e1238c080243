// The first opening of the skins screen, headless at 1080 × 1920 through the real game: launch,
// two seconds of the menu, then the screen opens and a second of it is drawn. Reported: the
// longest frame of the opening second (the one that first draws all the skin icons), the median
// frame there, and the longest frame of the menu's seconds before it (what painting in the
// background costs the menu). Pictures are painted once per process, so every run is a fresh
// process: the bench starts itself again with --once and reads one line back.
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/session.h"
#include "engine/gfx/gfx.h"
#include "engine/core/object.h"
#include "engine/ui/ui.h"
#include "features/progression/Skins_Screen.h"
#include "game/scene_context.h"
#include "app/game_scenes.h"
#include "screens/UI_Controller.h"

extern char** environ;

namespace {

constexpr float kFrame = 1.f / 60.f;
constexpr int kMenuFrames = 120;
constexpr int kOpenFrames = 60;
constexpr int kRuns = 7;

struct Run {
    double open_longest_ms = 0, open_median_ms = 0, menu_longest_ms = 0;
};

// One drawn and shown frame, in milliseconds of wall time.
double timed_frame(rimshot::Session& s) {
    const auto t0 = std::chrono::steady_clock::now();
    s.step(kFrame, true);
    s.app().module<engine::Renderer>().present();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// Opens the skins screen through the menu's command; where the screen flow does not show it
// (yet), shows it here as its opening leaves it: the canvas on, the parts in their places.
void open_skins() {
    using rimshot::UI_Controller;
    UI_Controller* ui = UI_Controller::instance.get();
    if (!ui) return;
    ui->Btn_Click("skins");
    const rimshot::Skins_Screen* skins = rimshot::Skins_Screen::instance.get();
    engine::Canvas* c = skins ? skins->canvas_Skins.get() : nullptr;
    if (!c || c->enabled()) return;
    c->set_enabled(true);
    engine::Object& root = c->object();
    if (engine::Button* b = skins->btn_OK.get())
        if (engine::RectTransform* r = b->rect_transform()) r->set_anchored_position({0, UI_Controller::kCloseShownY});
    if (engine::Object* h = root.find_descendant("rect_SkinHeader"))
        if (auto* r = h->get_component<engine::RectTransform>())
            r->set_anchored_position({0, UI_Controller::kHeaderShownY});
    for (const char* name : {"cg_scroller", "cg_progress"})
        if (engine::Object* o = root.find_descendant(name))
            if (auto* g = o->get_component<engine::CanvasGroup>()) g->alpha = 1;
}

// One launch in this process; prints "open_longest open_median menu_longest" (ms).
int run_once() {
    rimshot::Options o;
    o.headless = true;
    o.store = ":memory:";
    o.screen_w = 1080;
    o.screen_h = 1920;
    o.screen_given = true;
    o.no_videos = true;
    rimshot::Session s(o, rimshot::scenes::main_game_hooks());
    std::string err;
    int code = 0;
    if (!s.open(err, code) || !s.launch(err)) {
        std::fprintf(stderr, "skins_bench: %s\n", err.c_str());
        return 1;
    }
    std::vector<double> menu, open;
    for (int i = 0; i < kMenuFrames; ++i) menu.push_back(timed_frame(s));
    const rimshot::UI_Controller* ui = rimshot::UI_Controller::instance.get();
    if (!ui || ui->Current_Screen() != "menu") {
        std::fputs("skins_bench: the menu did not show\n", stderr);
        return 1;
    }
    // The splash's own frames are not the menu's.
    menu.erase(menu.begin(), menu.begin() + kMenuFrames / 2);
    open_skins();
    for (int i = 0; i < kOpenFrames; ++i) open.push_back(timed_frame(s));
    s.close();
    std::vector<double> sorted = open;
    std::sort(sorted.begin(), sorted.end());
    std::printf("%.3f %.3f %.3f\n", sorted.back(), sorted[sorted.size() / 2],
                *std::max_element(menu.begin(), menu.end()));
    return 0;
}

bool spawn_once(const char* self, Run& r) {
    int out[2];
    if (pipe(out) != 0) return false;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, out[1], 1);
    posix_spawn_file_actions_addclose(&fa, out[0]);
    std::string prog = self, flag = "--once";
    char* argv[] = {prog.data(), flag.data(), nullptr};
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, self, &fa, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&fa);
    close(out[1]);
    if (rc != 0) {
        close(out[0]);
        return false;
    }
    std::string line;
    char buf[256];
    for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;) line.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    const bool ended = waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return ended &&
           std::sscanf(line.c_str(), "%lf %lf %lf", &r.open_longest_ms, &r.open_median_ms, &r.menu_longest_ms) == 3;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    if (argc > 1 && std::string(argv[1]) == "--once") return run_once();
    std::vector<double> longest, med, menu;
    for (int i = 0; i < kRuns; ++i) {
        Run r;
        if (!spawn_once("/proc/self/exe", r)) {
            std::fputs("skins_bench: a run failed\n", stderr);
            return 1;
        }
        longest.push_back(r.open_longest_ms);
        med.push_back(r.open_median_ms);
        menu.push_back(r.menu_longest_ms);
    }
    std::printf("skins screen, first opening at 1080x1920, %d fresh processes (medians over the runs):\n", kRuns);
    std::printf("  longest frame of the opening second   %8.2f ms (worst run %.2f ms)\n", median(longest),
                *std::max_element(longest.begin(), longest.end()));
    std::printf("  median frame of the opening second    %8.2f ms\n", median(med));
    std::printf("  longest frame of the menu before it   %8.2f ms (worst run %.2f ms)\n", median(menu),
                *std::max_element(menu.begin(), menu.end()));
    return 0;
}
