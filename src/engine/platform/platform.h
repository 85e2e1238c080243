#pragma once
// What the game asks of the device it runs on, each behind a small interface with a real side
// (for a window) and a scripted side (for tests and scripted play): opening a link outside the
// game, the device's model text and screen size, rewarded video breaks and a short vibration. The Platform module
// holds one of each per application; it starts with the scripted sides, so nothing headless
// ever opens a browser, and a windowed runner installs the real ones.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace engine {

// ---------------------------------------------------------------- links

/// Whether a link may be opened: "https://" (any letter case) and a host, with no spaces or
/// control characters anywhere. Every opener applies this same rule.
bool is_openable_url(std::string_view url);

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    /// Opens an https link outside the game; false, and nothing opened, for any other link or
    /// when the system refuses. Call from the frame thread.
    virtual bool open(const std::string& url) = 0;
};

/// The real side: the system's browser, through SDL.
class SystemUrlOpener final : public UrlOpener {
public:
    bool open(const std::string& url) override;
};

/// The scripted side: remembers the links it was asked to open instead of opening them.
class RecordingUrlOpener final : public UrlOpener {
public:
    /// Records an https link and returns true; any other link is refused (kept in refused()).
    bool open(const std::string& url) override;
    /// Links "opened", oldest first.
    const std::vector<std::string>& opened() const { return opened_; }
    /// Links refused by the https rule, oldest first.
    const std::vector<std::string>& refused() const { return refused_; }
    void clear() {
        opened_.clear();
        refused_.clear();
    }

private:
    std::vector<std::string> opened_;
    std::vector<std::string> refused_;
};

// ---------------------------------------------------------------- the device

/// The device model text and screen size the game reports. A plain value: the runner fills it
/// from the system (detect()) or from the command line.
class DeviceInfo {
public:
    static constexpr const char* kDefaultModel = "Desktop";

    /// "Desktop" and a 1080×1920 screen: the same on every machine, for headless runs.
    DeviceInfo() = default;
    /// From the system: "Desktop (<platform name>)" and, when video is up, the desktop size.
    static DeviceInfo detect();

    const std::string& model() const { return model_; }
    /// Sets the model text (an empty text restores the default).
    void set_model(std::string m) { model_ = m.empty() ? std::string(kDefaultModel) : std::move(m); }
    int screen_width() const { return screen_w_; }
    int screen_height() const { return screen_h_; }
    /// Sets the screen size in pixels; sizes below 1 are ignored.
    void set_screen_size(int w, int h) {
        if (w > 0 && h > 0) {
            screen_w_ = w;
            screen_h_ = h;
        }
    }

private:
    std::string model_ = kDefaultModel;
    int screen_w_ = 1080;
    int screen_h_ = 1920;
};

// ---------------------------------------------------------------- rewarded video

enum class VideoResult : uint8_t { Finished, Skipped, Failed };

/// "finished", "skipped" or "failed".
const char* video_result_name(VideoResult r);
/// The result named by one of those words; false for anything else.
bool parse_video_result(std::string_view text, VideoResult& out);

/// Rewarded video breaks. Requests wait in the order they were made until they are answered.
/// Delivery rules, the same for every side: a callback runs exactly once, never inside
/// request() (so the caller never sees its callback re-entered), and not at all when the
/// request's owner has been destroyed by then — such a request is dropped without a call and
/// no longer counts as pending.
class VideoService {
public:
    using Callback = std::function<void(VideoResult)>;
    virtual ~VideoService() = default;

    /// Asks for a video break. `owner` (optional: an object or component) ties the callback's
    /// life to it. The service keeps the callback until it answers.
    void request(Callback callback, const detail::Tracked* owner = nullptr);
    /// Requests waiting for an answer whose owner is still alive.
    size_t pending() const;
    /// Answers the oldest live request with `result` (its callback runs now); false when none
    /// waits. The callback may make a new request: it queues behind the others.
    bool answer_oldest(VideoResult result);
    /// Frame step 1 (Platform::after_input), with the number of the frame that is starting.
    virtual void frame(uint64_t frame_number);
    /// The frame's last step (Platform::end_frame).
    virtual void end_frame() {}
    /// Hands the requests still waiting here over to `next` (when the runner replaces the service).
    void transfer_to(VideoService& next);

    /// Announced after each request, with the new pending count: a windowed break shows itself.
    Signal<size_t> on_request;

protected:
    struct Request {
        Callback callback;
        uint64_t owner = 0;      // key of the owner, 0 for none
        uint64_t frame = 0;      // frame number when it was made
        bool in_answer = false;  // made by a callback while the service answered another
    };
    static bool owner_alive(const Request& r);
    /// The frame number last passed to frame() (0 before the first frame).
    uint64_t current_frame() const { return frame_; }
    /// Answers the oldest live request made before frame `before_frame`; false when none.
    bool answer_oldest_before(uint64_t before_frame, VideoResult result);
    /// Answers the oldest live request unless a callback made it while the service answered
    /// another (a retry from a failure: it waits for the next frame); false when none is due.
    bool answer_oldest_not_retried(VideoResult result);

private:
    void drop_dead();
    std::deque<Request> requests_;
    uint64_t frame_ = 0;
    bool answering_ = false;
};

/// The scripted side: requests wait until a test or script answers them with answer_oldest().
class ScriptedVideoService final : public VideoService {};

/// The real side: an in-game video break answers each request (the break's UI watches
/// pending() / on_request and calls answer_oldest() when the player finishes or closes it).
/// Disabled (no video available), every request fails in the frame it is made (at the frame's
/// end; one made between frames, at the start of the next), and nothing else may answer it.
class InGameVideoService final : public VideoService {
public:
    void set_disabled(bool d) { disabled_ = d; }
    bool disabled() const { return disabled_; }
    void frame(uint64_t frame_number) override;
    void end_frame() override;

private:
    bool disabled_ = false;
};

// ---------------------------------------------------------------- vibration

class Vibrator {
public:
    virtual ~Vibrator() = default;
    /// Buzzes the device for about `ms` milliseconds where it can; nothing where it cannot.
    virtual void vibrate(int ms) = 0;
};

/// The real side: in a browser the page's navigator.vibrate (where the browser has it and the
/// device can buzz; a browser that refuses simply does not); on the desktop, nothing.
class SystemVibrator final : public Vibrator {
public:
    void vibrate(int ms) override;
};

/// The scripted side: remembers each buzz instead of making it.
class RecordingVibrator final : public Vibrator {
public:
    void vibrate(int ms) override { buzzes_.push_back(ms); }
    /// The length of every buzz asked for, oldest first.
    const std::vector<int>& buzzes() const { return buzzes_; }

private:
    std::vector<int> buzzes_;
};

// ---------------------------------------------------------------- the module

/// The application's platform stand-ins (one per App: app.module<Platform>()). Starts with a
/// RecordingUrlOpener, a ScriptedVideoService, a RecordingVibrator and the default DeviceInfo
/// (screen size taken from the application); the runner swaps in the real sides it wants.
class Platform : public Module {
public:
    explicit Platform(App& app);

    UrlOpener& urls() { return *urls_; }
    /// Replaces the link opener (the Platform owns it); nullptr is ignored.
    void set_url_opener(std::unique_ptr<UrlOpener> o);
    VideoService& video() { return *video_; }
    /// Replaces the video service (the Platform owns it); waiting requests move to the new
    /// one. nullptr is ignored.
    void set_video_service(std::unique_ptr<VideoService> v);
    DeviceInfo& device() { return device_; }
    const DeviceInfo& device() const { return device_; }

    /// The longest buzz the game may ask for.
    static constexpr int kMaxVibrateMs = 1000;
    /// Buzzes the device for `ms` milliseconds (clamped to 1..kMaxVibrateMs; a length that is
    /// not positive asks for nothing) and counts it, whichever side serves it.
    void vibrate(int ms);
    /// Buzzes asked for since the application started.
    uint64_t vibrations() const { return vibrations_; }
    Vibrator& vibrator() { return *vibrator_; }
    /// Replaces the vibrator (the Platform owns it); nullptr is ignored.
    void set_vibrator(std::unique_ptr<Vibrator> v);

    /// Frame step 1: lets the video service answer what is due this frame.
    void after_input() override;
    /// Frame step 8: lets it answer what this frame asked for, where it answers at once.
    void end_frame() override { video_->end_frame(); }

private:
    App& app_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<VideoService> video_;
    std::unique_ptr<Vibrator> vibrator_;
    uint64_t vibrations_ = 0;
    DeviceInfo device_;
};

}  // namespace engine
