#include "engine/platform/platform.h"

#include <SDL.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include <algorithm>
#include <cctype>

namespace engine {

// ---------------------------------------------------------------- links

bool is_openable_url(std::string_view url) {
    constexpr std::string_view scheme = "https://";
    if (url.size() <= scheme.size()) return false;
    for (size_t i = 0; i < scheme.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
    // Spaces and control characters have no place in a link, and a system opener might read
    // them as something other than part of the address.
    for (char c : url) {
        auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f) return false;
    }
    const std::string_view rest = url.substr(scheme.size());
    const size_t host_end = rest.find_first_of("/?#");
    return host_end != 0;  // "https:///x" has no host
}

bool SystemUrlOpener::open(const std::string& url) {
    if (!is_openable_url(url)) return false;
    return SDL_OpenURL(url.c_str()) == 0;
}

bool RecordingUrlOpener::open(const std::string& url) {
    if (!is_openable_url(url)) {
        refused_.push_back(url);
        return false;
    }
    opened_.push_back(url);
    return true;
}

// ---------------------------------------------------------------- the device

DeviceInfo DeviceInfo::detect() {
    DeviceInfo d;
    d.model_ = std::string(kDefaultModel) + " (" + SDL_GetPlatform() + ")";
    if (SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_DisplayMode mode;
        if (SDL_GetDesktopDisplayMode(0, &mode) == 0) d.set_screen_size(mode.w, mode.h);
    }
    return d;
}

// ---------------------------------------------------------------- rewarded video

const char* video_result_name(VideoResult r) {
    switch (r) {
        case VideoResult::Finished: return "finished";
        case VideoResult::Skipped: return "skipped";
        case VideoResult::Failed: return "failed";
    }
    return "failed";
}

bool parse_video_result(std::string_view text, VideoResult& out) {
    for (VideoResult r : {VideoResult::Finished, VideoResult::Skipped, VideoResult::Failed}) {
        if (text == video_result_name(r)) {
            out = r;
            return true;
        }
    }
    return false;
}

bool VideoService::owner_alive(const Request& r) { return r.owner == 0 || resolve_key(r.owner) != nullptr; }

void VideoService::drop_dead() {
    std::erase_if(requests_, [](const Request& r) { return !owner_alive(r); });
}

void VideoService::request(Callback callback, const detail::Tracked* owner) {
    Request r;
    r.callback = std::move(callback);
    r.owner = owner ? key_of(owner) : 0;
    r.frame = frame_;
    r.in_answer = answering_;
    requests_.push_back(std::move(r));
    on_request.announce(pending());
}

size_t VideoService::pending() const { return size_t(std::count_if(requests_.begin(), requests_.end(), owner_alive)); }

bool VideoService::answer_oldest(VideoResult result) { return answer_oldest_before(UINT64_MAX, result); }

bool VideoService::answer_oldest_before(uint64_t before_frame, VideoResult result) {
    drop_dead();
    if (requests_.empty() || requests_.front().frame >= before_frame) return false;
    // Out of the queue before the call: the callback may request again or answer others.
    Request r = std::move(requests_.front());
    requests_.pop_front();
    const bool was_answering = answering_;
    answering_ = true;
    if (r.callback) r.callback(result);
    answering_ = was_answering;
    return true;
}

bool VideoService::answer_oldest_not_retried(VideoResult result) {
    drop_dead();
    if (requests_.empty() || requests_.front().in_answer) return false;
    return answer_oldest(result);
}

void VideoService::frame(uint64_t frame_number) { frame_ = frame_number; }

void VideoService::transfer_to(VideoService& next) {
    if (&next == this) return;
    drop_dead();
    for (auto& r : requests_) next.requests_.push_back(std::move(r));
    requests_.clear();
}

void InGameVideoService::frame(uint64_t frame_number) {
    VideoService::frame(frame_number);
    if (!disabled_) return;
    // Only what was asked before this frame: a request made by a failure callback waits for
    // the next frame like any other, so a retry loop cannot spin within one frame.
    while (answer_oldest_before(frame_number, VideoResult::Failed)) {}
}

void InGameVideoService::end_frame() {
    if (!disabled_) return;
    // What this frame asked for fails now; a request made by a failure callback (here or at
    // the frame's start) is the next frame's, so a retry loop cannot spin.
    while (answer_oldest_not_retried(VideoResult::Failed)) {}
}

// ---------------------------------------------------------------- vibration

#ifdef __EMSCRIPTEN__
// A browser without the call does nothing; one that refuses it (no touch yet, a desktop
// browser) returns false, and any throw is kept on the page's side.
EM_JS(void, page_vibrate, (int ms), {
    try {
        if (navigator.vibrate) navigator.vibrate(ms);
    } catch (e) {}
});
void SystemVibrator::vibrate(int ms) { page_vibrate(ms); }
#else
void SystemVibrator::vibrate(int) {}
#endif

// ---------------------------------------------------------------- the module

Platform::Platform(App& app)
    : app_(app),
      urls_(std::make_unique<RecordingUrlOpener>()),
      video_(std::make_unique<ScriptedVideoService>()),
      vibrator_(std::make_unique<RecordingVibrator>()) {
    device_.set_screen_size(app.screen_width(), app.screen_height());
}

void Platform::set_url_opener(std::unique_ptr<UrlOpener> o) {
    if (o) urls_ = std::move(o);
}

void Platform::set_video_service(std::unique_ptr<VideoService> v) {
    if (!v) return;
    video_->transfer_to(*v);
    video_ = std::move(v);
}

void Platform::vibrate(int ms) {
    if (ms <= 0) return;
    ++vibrations_;
    vibrator_->vibrate(std::min(ms, kMaxVibrateMs));
}

void Platform::set_vibrator(std::unique_ptr<Vibrator> v) {
    if (v) vibrator_ = std::move(v);
}

void Platform::after_input() { video_->frame(app_.time().frame); }

}  // namespace engine
