#pragma once
// Recorded sessions. `--record FILE` writes what a session's end depends on — how it started
// (seed, clock, screen, device, which stand-ins served it), the settings store as it was at the
// start, and then every launch, pointer event, frame step, end and state-changing driver
// command in order — and `--replay FILE` plays that back from the snapshot, in a store in
// memory, to the same end. Both print the end's digest, `digest HEX`, as their last line of
// standard output. The file format is described in README.md ("Replays").
//
// Where it hooks in: Session tells its observer of every launch, step and end (so the window's
// loop and the driver are recorded alike); the engine's Input hears every press, release and
// move a runner feeds between frames (the window's events and the driver's presses alike; what
// the game feeds itself during a frame, the built-in player's finger, follows from its state
// and is not recorded); the developer console tells when it opens and closes (an open console
// takes the presses that land on it); the driver reports the commands that act on the game
// otherwise than through the pointer and the frames (replays_as_command), whether a script or
// a line typed in the console ran them, and a replay runs them again.
#include <cstdint>
#include <fstream>
#include <istream>
#include <memory>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/options.h"
#include "app/session.h"
#include "engine/platform/clock.h"
#include "engine/core/input.h"
#include "engine/store/store.h"

namespace rimshot {

/// The version this game writes, and the newest it reads. Version 2: the particles draw from
/// random streams of their own, no longer from the game's generator, so a run of version 1 plays
/// differently from the same presses now.
inline constexpr int kReplayVersion = 2;
/// The oldest version this game replays as it was played; an older one is refused in one line.
inline constexpr int kOldestReplayVersion = 2;

/// Whether the recording keeps a driver command as itself, for the replay to run again,
/// rather than as the launches, frames and presses it makes (those are recorded as they happen).
bool replays_as_command(std::string_view name);

/// The driver's state without what belongs to the machine rather than the game: the build's
/// version, the renderer, the sound backend's bookkeeping (the master volume stays) and the
/// links handed to the system.
nlohmann::json game_state(Session& session);
/// The end's digest: 64-bit FNV-1a, as 16 lowercase hex digits, of a canonical text of the
/// last state the game had when it last ended (`null` if it never ran) and of every key of
/// the store after the end, with its type and value.
std::string end_digest(const nlohmann::json& end_state, const engine::Store& store);
/// The world board's own keys ("board.*"): left out of a recording's store and of the digest.
bool board_key(std::string_view key);

/// How a recorded session started.
struct ReplayHeader {
    bool demo = false;  ///< the first launch ran the engine's demo scene
    uint64_t seed = 1;
    engine::DateTime clock;          ///< the game's clock at the start
    int screen_w = 0, screen_h = 0;  ///< the game's screen in pixels
    int device_w = 0, device_h = 0;  ///< the device's screen as the game sees it
    std::string model;               ///< the device model text
    bool window = false;             ///< the window's stand-ins (the in-game video break)
    bool videos = true;              ///< false: rewarded videos failed at once
    std::string levels;              ///< the folder the levels were read from
    /// The splash's hold at launch in seconds where the runner changed it (the browser's page
    /// hands over at the first frame); none: the game's own. The line `splash S`, only then.
    std::optional<float> splash;
};

/// One recorded happening, in order.
struct ReplayEvent {
    enum class Kind : uint8_t {
        Launch,
        Frame,
        Press,
        Move,
        Release,
        Wheel,
        Command,
        Kill,
        Close,
        ConsoleOpen,
        ConsoleClose
    };
    Kind kind = Kind::Frame;
    /// Frame: x is the real seconds of the step; pointer events: the screen point; Wheel: y is
    /// the notches turned.
    float x = 0, y = 0;
    uint32_t text = 0;  ///< Command: its index in ReplayFile::texts
    int line = 0;       ///< where it stands in the file
};

struct ReplayFile {
    ReplayHeader header;
    std::vector<engine::StoreEntry> store;  ///< the store at the start
    std::vector<ReplayEvent> events;
    std::vector<std::string> texts;  ///< the commands' lines
    /// 0 for a whole recording; otherwise the last line of one that stops, on a whole line,
    /// without its end (the session crashed or was killed): it is played to there.
    int stops_at = 0;
};

/// Limits of what a recording may be: larger files and longer lines are refused.
inline constexpr size_t kMaxReplayBytes = size_t(256) << 20;
inline constexpr size_t kMaxReplayLine = size_t(1) << 20;
/// The farthest a pointer event may be from the screen's origin, in screen pixels, either way
/// on each axis: the driver refuses a point beyond it, so all it records replays.
inline constexpr float kMaxScreenCoordinate = 1e6f;

/// Reads a recording strictly (version, every header line once, store lines, events, the end
/// line). False with `error` as "LINE: what is wrong" for the first fault. A file that ends on
/// a whole line after its header but has no end line is read (ReplayFile::stops_at); one cut
/// inside a line is not.
bool read_replay(std::istream& in, ReplayFile& out, std::string& error);

/// Keeps the game's state at the moment it last ended, for the digest.
class EndStateKeeper : public SessionObserver {
public:
    void ending(Session& session, bool clean) override;
    const nlohmann::json& end_state() const { return end_state_; }

private:
    nlohmann::json end_state_;  // null until the game has ended once
};

/// Writes a session to a file as it runs (set it as the session's observer).
class SessionRecorder final : public EndStateKeeper {
public:
    /// Opens `path` for writing and takes the snapshot of the session's store (call after
    /// Session::open, before the first launch). nullptr with one line in `error`.
    /// With `keep_runs`, and the world board switched on at the first launch, it also keeps the
    /// recording in memory through that launch, and at the start of the frame after each of its
    /// endless game overs hands the recording so far over (Game_Events::OnRunRecorded), ended
    /// there as a killed session ends: a later run's recording holds the runs before it too.
    /// An empty `path` writes no file.
    static std::unique_ptr<SessionRecorder> start(const std::string& path, Session& session, std::string& error,
                                                  bool keep_runs = false);

    void launched(Session& session) override;
    void stepping(Session& session, float real_dt) override;
    void ending(Session& session, bool clean) override;
    void command_begins(const std::string& text) override;
    void command_ends() override;

    /// Writes the end line and closes the file, then takes the digest. False with one line
    /// when the file could not be written whole.
    bool finish(Session& session, std::string& error);
    /// The end's digest, after finish().
    const std::string& digest() const { return digest_; }

private:
    SessionRecorder(std::string path, Session& session);
    void pointer(const engine::PointerEvent& e);
    void console_toggled(bool open);
    void line(const std::string& text);
    void write_header(Session& session);
    void emit(const std::string& text);
    void hear_runs(Session& session);
    void hand_over_run(Session& session);
    void stop_keeping();
    /// What the board takes, and so the most a recording is kept to: its bytes, with the two
    /// lines that end it, and its frames (an hour at 60 frames a second).
    static constexpr size_t kMaxKeptRun = size_t(4) << 20;
    static constexpr uint64_t kMaxKeptFrames = 60 * 60 * 60;
    static constexpr size_t kEndLinesRoom = 32;  // "kill", "end N"

    std::string path_;
    std::ofstream file_;
    ReplayHeader header_;
    std::vector<engine::StoreEntry> snapshot_;
    std::ostringstream early_;  // what happened before the first launch, which completes the header
    bool header_written_ = false;
    int inside_command_ = 0;  // what a recorded command does is not recorded again
    uint64_t frames_ = 0;
    std::string digest_;
    bool keep_runs_ = false;  // the runs are wanted, if the board is on at the first launch
    bool keeping_ = false;    // the launch's recording is kept in kept_
    bool outgrown_ = false;   // it was, until it grew past what the board takes
    bool off_said_ = false;   // the line on a board switched on after the start was said
    std::string kept_;        // the launch's recording so far, while its runs may be handed over
    int launches_ = 0, runs_started_ = 0;
    std::optional<int32_t> ended_run_;
};

/// `--replay FILE [--window] [--expect-digest HEX]`: plays the recording back and prints
/// `digest HEX` as the last line of `out`. Returns the exit code: 0, 1 for another digest than
/// the expected one, 2 for a file that is not a whole recording this game reads (one that
/// stops without its end is played to its last line first, and has no digest), 3 when the
/// game cannot start.
int run_replay(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace rimshot
