#include "app/session.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/startup_trace.h"
#include "app/video_break.h"
#include "engine/audio/audio.h"
#include "engine/gfx/gfx.h"
#include "engine/store/memory_store.h"
#include "engine/platform/platform.h"
#include "engine/store/sqlite_store.h"
#include "engine/ui/ui.h"
#include "engine/platform/window_events.h"

namespace rimshot {

namespace {
constexpr int kHeadlessScreenW = 1080;  // the layout's reference size, and the device default
constexpr int kHeadlessScreenH = 1920;
constexpr const char* kWindowTitle = "Rimshot";
}  // namespace

Session::Session(Options options, GameHooks hooks) : options_(std::move(options)), hooks_(std::move(hooks)) {}

Session::~Session() {
    if (running()) close();
}

int Session::screen_w() const {
    if (options_.screen_given) return options_.screen_w;
    return options_.headless ? kHeadlessScreenW : options_.screen_w;
}

int Session::screen_h() const {
    if (options_.screen_given) return options_.screen_h;
    return options_.headless ? kHeadlessScreenH : options_.screen_h;
}

std::string Session::console_history_path() const {
    if (store_path_.empty()) return {};
    return (std::filesystem::path(store_path_).parent_path() / "console_history.txt").string();
}

bool Session::open_store(std::string& error, int* code) {
    if (store_path_.empty()) {
        store_ = std::make_unique<engine::MemoryStore>();
        return true;
    }
    std::string message;
    bool in_use = false;
    auto s = engine::SqliteStore::open(store_path_, message, &in_use);
    if (!s) {
        failure_code_ = in_use ? kExitStoreInUse : kExitCannotStart;
        if (in_use) {
            // Two copies on one store would overwrite each other's progress: the first one keeps it.
            error = "the settings store " + store_path_ + " is in use by another copy of the game";
            if (code) *code = kExitStoreInUse;
        } else {
            error = message.empty() ? "cannot open the settings store " + store_path_ : message;
        }
        return false;
    }
    // A damaged file has been put aside and a fresh store opened: say so, and go on.
    if (!message.empty()) notice_ = message;
    store_ = std::move(s);
    return true;
}

bool Session::open(std::string& error, int& code) {
    code = kExitCannotStart;
    if (options_.store && *options_.store == ":memory:") {
        store_path_.clear();
    } else if (options_.store) {
        store_path_ = *options_.store;
    } else {
        std::string why;
        store_path_ = engine::default_store_path(&why);
        if (store_path_.empty()) {
            error =
                "cannot find a folder for the settings store" + (why.empty() ? "" : ": " + why) + " (use --store PATH)";
            return false;
        }
    }
    if (!open_store(error, &code)) return false;

    // Headless time is the script's: it starts at --clock (or now) and runs with the frames. A
    // window may start at a given time too (to look at a day's challenge); it then runs with real
    // time like any clock. A recorded window runs on its frames' steps as well, so that the clock
    // the game reads is the start plus the recorded steps, in the recording and in its replay.
    std::optional<engine::DateTime> start;
    if (options_.clock) {
        start = engine::parse_iso_date_time(*options_.clock);
        if (!start) {
            error = "option --clock: '" + *options_.clock + "' is not a date and time YYYY-MM-DDTHH:MM:SS";
            code = kExitUsage;
            return false;
        }
    }
    // With the world board on, the launch's runs are recorded for it: its clock too.
    const bool board_on = options_.record_runs && store_->get_int("board.enabled") == 1;
    if (options_.headless || start || !options_.record.empty() || board_on) {
        auto m = std::make_unique<engine::ManualClock>(start ? *start : engine::RealClock().now());
        manual_ = m.get();
        clock_ = std::move(m);
    } else {
        clock_ = std::make_unique<engine::RealClock>();
    }
    code = kExitOk;
    return true;
}

bool Session::launch(std::string& error) {
    if (running()) return true;
    failure_code_ = kExitCannotStart;
    if (!ensure_store(error)) return false;
    autoplay_on_ = false;
    autoplay_skill_ = 1;

    app_ = std::make_unique<engine::App>(options_.seed);
    engine::App& a = *app_;
    a.log().set_verbose(options_.verbose);
    gate_ = std::make_unique<GatedStore>(*store_);
    a.set_store(gate_.get());
    a.set_clock(clock_.get());

    auto& gfx = a.module<engine::Renderer>();
    // A window, and a headless run that draws its frames, will draw: what is made ahead for
    // drawing starts now, beside the opening and the scene's building.
    if (!options_.headless || !options_.no_draw) gfx.expect_drawing();
    StartupTrace::mark("application made");
    if (hooks_.preload) hooks_.preload(a);
    StartupTrace::mark("art started on the workers");
    std::string err;
    bool ok = (options_.headless || engine::has_display(err)) &&
              (options_.headless ? gfx.init_headless_on_first_draw(screen_w(), screen_h(), err)
                                 : gfx.init_window(kWindowTitle, screen_w(), screen_h(), options_.fullscreen, err));
    if (!ok) {
        error = err;
        app_.reset();
        gate_.reset();
        return false;
    }

    StartupTrace::mark(options_.headless ? "renderer set up (it opens at the first draw)"
                                         : "window and renderer opened");
    auto& audio = a.module<engine::AudioSystem>();
    if (!options_.headless) audio.use_mixer();  // says so itself when there is no sound device

    auto& platform = a.module<engine::Platform>();
    engine::DeviceInfo& device = platform.device();
    if (options_.headless) {
        device.set_screen_size(a.screen_width(), a.screen_height());
    } else {
        device = engine::DeviceInfo::detect();
        if (options_.screen_given) device.set_screen_size(options_.screen_w, options_.screen_h);
        // A replay shown in a window opens no links and buzzes nothing: it only shows what
        // happened.
        if (!recipe_) {
            platform.set_url_opener(std::make_unique<engine::SystemUrlOpener>());
            platform.set_vibrator(std::make_unique<engine::SystemVibrator>());
        }
    }
    if (!options_.device_model.empty()) device.set_model(options_.device_model);
    if (const auto& in = options_.safe_area) {
        const engine::Insets insets{float((*in)[0]), float((*in)[1]), float((*in)[2]), float((*in)[3])};
        if (!a.set_safe_area(insets))
            a.log().error("safe area: the insets " + std::to_string((*in)[0]) + "," + std::to_string((*in)[1]) + "," +
                          std::to_string((*in)[2]) + "," + std::to_string((*in)[3]) +
                          " leave less than half of the screen; the game keeps none");
    }
    const bool window_services = recipe_ ? recipe_->window_services : !options_.headless;
    if (recipe_) {
        device.set_screen_size(recipe_->device_w, recipe_->device_h);
        device.set_model(recipe_->device_model);
    }
    if (window_services || options_.no_videos) {
        auto video = std::make_unique<engine::InGameVideoService>();
        video->set_disabled(options_.no_videos);
        platform.set_video_service(std::move(video));
    }

    a.module<engine::UiSystem>();
    // Every component writes its first-run defaults while the scene is built and on its first
    // frame: as one batch, a launch killed half-way leaves no half-made store behind.
    startup_batch_ = store_->begin_batch();
    StartupTrace::mark("platform and modules");
    if (hooks_.setup) hooks_.setup(a);
    StartupTrace::mark("scenes registered");
    // The break is the window's video service; headless, the script answers instead.
    if (window_services) build_video_break(a);
    a.load_scene_now(hooks_.first_scene);
    StartupTrace::mark("first scene built");
    if (observer_) observer_->launched(*this);
    return true;
}

void Session::end_app(bool clean) {
    if (!app_) return;
    if (observer_) observer_->ending(*this, clean);
    startup_batch_ = false;
    if (clean) {
        store_->sync();
    } else {
        gate_->close_gate();
        store_->drop_batch();
    }
    app_->shutdown();
    app_.reset();
    gate_.reset();
    if (!clean && !store_path_.empty()) {
        // The next launch opens the file afresh, as a new process would.
        store_.reset();
    }
}

void Session::close() { end_app(true); }

void Session::kill() { end_app(false); }

void Session::step(float real_dt, bool draw) {
    if (observer_) observer_->stepping(*this, real_dt);
    clock_->advance(real_dt);
    app_->frame(real_dt, draw);
    if (startup_batch_) StartupTrace::mark(draw ? "first frame run and drawn" : "first frame run");
    commit_startup();
}

void Session::shown() {
    // Straight to stderr, not into the log: the times differ from run to run, and what the log
    // holds is part of the state a seeded run repeats.
    const std::vector<std::string> lines = StartupTrace::finish("first frame presented");
    if (options_.verbose)
        for (const std::string& line : lines) std::fprintf(stderr, "%s\n", line.c_str());
}

void Session::commit_startup() {
    if (!startup_batch_) return;
    startup_batch_ = false;
    store_->commit_batch();  // a failure shows in store().ok()/error(), as any write's does
}

void Session::set_autoplay(bool on, float skill) {
    autoplay_on_ = on;
    autoplay_skill_ = skill;
    if (running() && hooks_.autoplay) hooks_.autoplay(*app_, on, skill);
}

}  // namespace rimshot
