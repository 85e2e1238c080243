#pragma once
// One run of the game as the runner sees it: the settings store and the clock, which outlive
// the application (a scripted `restart` keeps them), and the application itself, made by
// launch() and ended by close() (a clean end: the store is synced) or kill() (as a killed
// process ends: nothing more reaches the store).
//
// Start-up lands in the store as one batch: everything the first scene's build and the first
// frame write (every component's first-run defaults among them) is committed together at the
// end of the first frame, or earlier by a sync; a kill before that leaves the store as it was.
#include <memory>
#include <optional>
#include <string>

#include "app/gated_store.h"
#include "app/options.h"
#include "engine/core/app.h"
#include "engine/platform/clock.h"
#include "engine/store/store.h"
#include "game/game_hooks.h"

namespace rimshot {

/// Exit codes of the game.
enum ExitCode : int {
    kExitOk = 0,
    kExitExpectFailed = 1,  ///< a script's expect did not hold
    kExitUsage = 2,         ///< a bad command line or script line
    kExitCannotStart = 3,   ///< no display, no usable store, no renderer
    kExitStoreInUse = 4,    ///< another copy of the game has the settings store open
};

class Session;

/// Hears what a session does, to record it (src/app/replay.h): every launch, every frame's
/// step before it runs, every end while the application still stands, and the driver's
/// commands that act on the game otherwise than through the pointer and the frames.
class SessionObserver {
public:
    virtual ~SessionObserver() = default;
    virtual void launched(Session&) {}
    virtual void stepping(Session&, float real_dt) { (void)real_dt; }
    virtual void ending(Session&, bool clean) { (void)clean; }
    /// A driver command begins; until command_ends(), what it launches, steps, feeds and ends
    /// is its own doing.
    virtual void command_begins(const std::string& text) { (void)text; }
    virtual void command_ends() {}
};

/// What a replay fixes about the platform whatever runs it: the device the game sees, and
/// whether the window's stand-ins serve it (the in-game video break instead of scripted answers).
struct PlatformRecipe {
    int device_w = 0, device_h = 0;
    std::string device_model;
    bool window_services = false;
};

class Session {
public:
    Session(Options options, GameHooks hooks);
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    /// Opens the store and the clock. False with one line in `error` when the store cannot be
    /// used, is in use by another copy of the game, or the --clock text is bad (then `code` says
    /// which exit code fits). A damaged store is replaced by a fresh one and reported in notice().
    bool open(std::string& error, int& code);
    /// A line the user should see (a damaged store was put aside), or "".
    const std::string& notice() const { return notice_; }

    /// Makes the application: modules, the renderer (a window or the offscreen one), the
    /// platform stand-ins, the game's scenes, and loads the first scene, with the start-up batch
    /// open until the end of the first step(). False with one line.
    bool launch(std::string& error);
    bool running() const { return app_ != nullptr; }
    /// Ends the application cleanly: the store is synced, then everything shuts down.
    void close();
    /// Ends the application as if the process had been killed: an uncommitted start-up batch
    /// and whatever the shutdown still writes are dropped, no sync happens. A file store is
    /// closed (its lock released) and opened again at the next launch. For `quit` and `restart`.
    void kill();

    /// Commits the start-up batch now, if it is still open (what a script writes by hand lands
    /// at once, not with the game's start-up).
    void commit_startup();

    /// One frame of `real_dt` seconds: the clock moves on, then the application's frame; the
    /// first one commits the start-up batch.
    void step(float real_dt, bool draw);

    /// The frame just presented is on the screen: the first time, with --verbose, the start-up's
    /// steps are written to stderr (src/app/startup_trace.h).
    void shown();

    engine::App& app() { return *app_; }
    /// The settings store (opened again after a kill, as a new process would); call
    /// ensure_store() first where a kill may have happened.
    engine::Store& store() { return *store_; }
    bool ensure_store(std::string& error) { return store_ || open_store(error); }
    /// The exit code that fits the last failed store open or launch: 3, or 4 when the store is
    /// in use by another copy of the game.
    int failure_code() const { return failure_code_; }
    engine::Clock& clock() { return *clock_; }
    /// The settable clock of headless runs (nullptr in a window, which runs on the real time).
    engine::ManualClock* manual_clock() { return manual_; }
    const Options& options() const { return options_; }
    const GameHooks& hooks() const { return hooks_; }
    /// Runs another game from the next launch on (only while not running).
    void set_hooks(GameHooks h) { hooks_ = std::move(h); }
    /// The developer console's history file, beside the store ("" for a store in memory).
    std::string console_history_path() const;
    /// The screen size a launch uses (headless: pixels; windowed: window units).
    int screen_w() const;
    int screen_h() const;

    /// The built-in player's switch, as the driver last set it (off after every launch).
    bool autoplay_on() const { return autoplay_on_; }
    float autoplay_skill() const { return autoplay_skill_; }
    void set_autoplay(bool on, float skill);

    /// The observer of this session (not owned; nullptr: none).
    void set_observer(SessionObserver* o) { observer_ = o; }
    SessionObserver* observer() const { return observer_; }
    /// Fixes the platform of every later launch (a replay).
    void set_platform(PlatformRecipe p) { recipe_ = std::move(p); }

private:
    bool open_store(std::string& error, int* code = nullptr);
    int failure_code_ = kExitCannotStart;
    void end_app(bool clean);

    Options options_;
    GameHooks hooks_;
    std::unique_ptr<engine::Store> store_;
    std::string store_path_;  // the file behind store_ ("" for an in-memory store)
    std::unique_ptr<engine::Clock> clock_;
    engine::ManualClock* manual_ = nullptr;
    std::unique_ptr<GatedStore> gate_;
    std::unique_ptr<engine::App> app_;
    bool startup_batch_ = false;  // the launch's batch waits for the first frame's end
    std::string notice_;
    bool autoplay_on_ = false;
    float autoplay_skill_ = 1;
    SessionObserver* observer_ = nullptr;
    std::optional<PlatformRecipe> recipe_;
};

}  // namespace rimshot
