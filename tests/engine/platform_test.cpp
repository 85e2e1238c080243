// Platform stand-ins: the https-only link rule, the device info, and rewarded video delivery
// (FIFO answers, no re-entrant callbacks, dead owners skipped, disabled real side failing).
#include <gtest/gtest.h>

#include <string>
#include <memory>
#include <vector>

#include "engine/core/app.h"
#include "engine/platform/platform.h"

using namespace engine;

// Checks the services the Platform hands out: links, device facts, rewarded videos and vibration.
// In a headless App the link opener and the vibrator are recording doubles, so a test can read
// back what would have reached the system. A video request only joins a queue; its callback runs
// later, from answer_oldest() or from App::frame(), so the tests check state both before and after
// those calls. Services can be swapped while the App runs, and waiting videos and the vibration
// count must carry over. Callbacks write into locals captured by reference, which have to outlive
// the service's use of them.
TEST(PlatformUrl, OnlyHttpsLinksOpen) {
    struct Case {
        std::string url;
        bool ok;
    };
    // The scheme matches in any letter case, a host must follow the two slashes, and a space, line
    // break or NUL refuses the whole link. The last case passes its length, 21, because building
    // from the bare literal would stop at the NUL and give the valid 19-character link.
    const Case cases[] = {
        {"https://example.com", true},
        {"https://example.com/path?q=1#top", true},
        {"HTTPS://Example.com", true},
        {"http://example.com", false},
        {"javascript:alert(1)", false},
        {"file:///etc/passwd", false},
        {"", false},
        {"https://", false},
        {"https:///path", false},
        {"https:example.com", false},
        {"httpsx://example.com", false},
        {"ftp://example.com", false},
        {" https://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com\n--flag", false},
        {std::string("https://example.com\0x", 21), false},
    };
    RecordingUrlOpener rec;
    std::vector<std::string> expect_opened;
    for (const auto& c : cases) {
        EXPECT_EQ(is_openable_url(c.url), c.ok) << "'" << c.url << "'";
        EXPECT_EQ(rec.open(c.url), c.ok) << "'" << c.url << "'";
        if (c.ok) expect_opened.push_back(c.url);
    }
    // Accepted links are recorded unchanged and in call order, so the upper-case one keeps its
    // case. Of the 16 cases 3 are accepted, which leaves 13 refused.
    EXPECT_EQ(rec.opened(), expect_opened);
    EXPECT_EQ(rec.refused().size(), std::size(cases) - expect_opened.size());
    // The real opener applies the same rule before the system sees anything.
    SystemUrlOpener real;
    // Only refused links go to the real opener here, since an accepted one would be passed on to
    // the system running the tests.
    EXPECT_FALSE(real.open("http://example.com"));
    EXPECT_FALSE(real.open("javascript:alert(1)"));
}

TEST(PlatformDevice, DefaultsAndSettings) {
    DeviceInfo d;
    EXPECT_EQ(d.model(), "Desktop");
    EXPECT_EQ(d.screen_width(), 1080);
    EXPECT_EQ(d.screen_height(), 1920);
    d.set_model("Tablet 9");
    d.set_screen_size(720, 1280);
    // One zero side drops the whole pair: the height stays 1280 and does not become 50.
    d.set_screen_size(0, 50);  // ignored
    EXPECT_EQ(d.model(), "Tablet 9");
    EXPECT_EQ(d.screen_width(), 720);
    EXPECT_EQ(d.screen_height(), 1280);
    // An empty name brings the default back instead of leaving the model blank.
    d.set_model("");
    EXPECT_EQ(d.model(), "Desktop");
    // rfind from position 0 is a prefix test; the rest of the name depends on the machine.
    EXPECT_EQ(DeviceInfo::detect().model().rfind("Desktop (", 0), 0u);

    App app;
    app.set_screen_size(600, 1000);
    Platform& p = app.module<Platform>();
    EXPECT_EQ(p.device().screen_width(), 600);
    EXPECT_EQ(p.device().screen_height(), 1000);
    EXPECT_NE(dynamic_cast<RecordingUrlOpener*>(&p.urls()), nullptr) << "headless never opens a browser";
}

TEST(PlatformVideo, ScriptedAnswersArriveOldestFirst) {
    ScriptedVideoService v;
    std::vector<std::string> got;
    EXPECT_FALSE(v.answer_oldest(VideoResult::Finished)) << "nothing pending";
    // `who` is captured by value because the callbacks run after this loop, when its variable is
    // gone.
    for (const char* who : {"a", "b", "c"})
        v.request([&got, who](VideoResult r) { got.push_back(std::string(who) + ":" + video_result_name(r)); });
    EXPECT_TRUE(got.empty()) << "never answered inside request()";
    EXPECT_EQ(v.pending(), 3u);
    EXPECT_TRUE(v.answer_oldest(VideoResult::Skipped));
    EXPECT_TRUE(v.answer_oldest(VideoResult::Finished));
    EXPECT_EQ(v.pending(), 1u);
    EXPECT_TRUE(v.answer_oldest(VideoResult::Failed));
    EXPECT_FALSE(v.answer_oldest(VideoResult::Finished));
    EXPECT_EQ(got, (std::vector<std::string>{"a:skipped", "b:finished", "c:failed"}));
}

TEST(PlatformVideo, CallbackOfADestroyedOwnerIsNotCalled) {
    App app;
    Object* alive = app.create_object("alive");
    Object* doomed = app.create_object("doomed");
    ScriptedVideoService v;
    std::vector<std::string> got;
    v.request([&](VideoResult) { got.push_back("doomed"); }, doomed);
    v.request([&](VideoResult) { got.push_back("alive"); }, alive);
    v.request([&](VideoResult) { got.push_back("unowned"); });
    app.destroy(doomed);
    app.frame(1.f / 60.f);
    // Counted after a full frame, so the test does not require destroy() itself to drop the
    // request.
    EXPECT_EQ(v.pending(), 2u) << "the dead owner's request no longer counts";
    // The first answer skips the doomed request, though it was the oldest, and goes to "alive"; a
    // request made without an owner is tied to no object's life.
    EXPECT_TRUE(v.answer_oldest(VideoResult::Finished));
    EXPECT_TRUE(v.answer_oldest(VideoResult::Finished));
    EXPECT_FALSE(v.answer_oldest(VideoResult::Finished));
    EXPECT_EQ(got, (std::vector<std::string>{"alive", "unowned"}));
}

TEST(PlatformVideo, CallbackMayRequestAgainAndQueuesBehind) {
    ScriptedVideoService v;
    std::vector<int> got;
    // The queue goes from 1, 2 to 2, 3 while the first answer is being delivered, so
    // answer_oldest() has to cope with requests added from inside a callback.
    v.request([&](VideoResult) {
        got.push_back(1);
        v.request([&](VideoResult) { got.push_back(3); });
    });
    v.request([&](VideoResult) { got.push_back(2); });
    while (v.answer_oldest(VideoResult::Finished)) {}
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
}

TEST(PlatformVideo, DisabledRealSideFailsOnTheNextFrame) {
    App app;
    Platform& p = app.module<Platform>();
    auto real = std::make_unique<InGameVideoService>();
    // Set before the move below, which leaves `real` empty; from then on the service is reached
    // through p.video().
    real->set_disabled(true);
    p.set_video_service(std::move(real));
    std::vector<VideoResult> got;
    int retries = 0;
    p.video().request([&](VideoResult r) {
        got.push_back(r);
        // Asking again from the failure: answered a frame later, not in a loop within this one.
        if (retries++ == 0) p.video().request([&](VideoResult r2) { got.push_back(r2); });
    });
    EXPECT_TRUE(got.empty()) << "not inside request()";
    EXPECT_EQ(p.video().pending(), 1u);
    app.frame(1.f / 60.f);
    EXPECT_EQ(got, std::vector<VideoResult>{VideoResult::Failed});
    // The first frame answered the original request and left the retry waiting; the second frame
    // answers that, and its callback asks for nothing more.
    EXPECT_EQ(p.video().pending(), 1u);
    app.frame(1.f / 60.f);
    EXPECT_EQ(got, (std::vector<VideoResult>{VideoResult::Failed, VideoResult::Failed}));
    EXPECT_EQ(p.video().pending(), 0u);
}

TEST(PlatformVideo, EnabledRealSideWaitsForTheBreakAndKeepsRequestsAcrossAReplace) {
    App app;
    Platform& p = app.module<Platform>();
    std::vector<VideoResult> got;
    p.video().request([&](VideoResult r) { got.push_back(r); });  // made on the scripted side
    size_t announced = 0;
    auto real = std::make_unique<InGameVideoService>();
    // Subscribed before the service is handed over, so no announcement can be missed.
    real->on_request.add([&](size_t n) { announced = n; });
    p.set_video_service(std::move(real));
    p.video().request([&](VideoResult r) { got.push_back(r); });
    // The carried-over request and the new one make 2. Only the latest number is kept, so nothing
    // is said about whether the replace itself announces.
    EXPECT_EQ(announced, 2u);
    for (int i = 0; i < 30; ++i) app.frame(1.f / 60.f);
    EXPECT_TRUE(got.empty()) << "a break waits for the player";
    // The request carried over from the scripted side is still the oldest, so it gets Finished and
    // the newer one Skipped.
    EXPECT_TRUE(p.video().answer_oldest(VideoResult::Finished));
    EXPECT_TRUE(p.video().answer_oldest(VideoResult::Skipped));
    EXPECT_EQ(got, (std::vector<VideoResult>{VideoResult::Finished, VideoResult::Skipped}));
}

TEST(PlatformVideo, ResultNamesRoundTrip) {
    for (VideoResult r : {VideoResult::Finished, VideoResult::Skipped, VideoResult::Failed}) {
        VideoResult back = VideoResult::Finished;
        ASSERT_TRUE(parse_video_result(video_result_name(r), back));
        EXPECT_EQ(back, r);
    }
    VideoResult x;
    // Parsing is case-sensitive: "finished" is a name, "Finished" is not. `x` has no initial
    // value, so only the return value is looked at.
    EXPECT_FALSE(parse_video_result("Finished", x));
    EXPECT_FALSE(parse_video_result("", x));
}

TEST(PlatformVibration, ABuzzIsCountedAndClampedAndNothingIsAskedForNoLength) {
    struct Case {
        int ms;
        int buzz;  // what reaches the vibrator, 0: nothing
    };
    const Case cases[] = {
        {12, 12}, {1, 1},  {Platform::kMaxVibrateMs, Platform::kMaxVibrateMs}, {5000, Platform::kMaxVibrateMs},
        {0, 0},   {-40, 0}};
    App app;
    Platform& p = app.module<Platform>();
    // Borrowed from the Platform, so its record is read before another vibrator takes its place
    // below.
    auto* rec = dynamic_cast<RecordingVibrator*>(&p.vibrator());
    ASSERT_NE(rec, nullptr) << "headless never buzzes a device";
    std::vector<int> want;
    for (const Case& c : cases) {
        p.vibrate(c.ms);
        // Lengths of zero or less add nothing, so the count stops at 4 for the last two cases.
        if (c.buzz) want.push_back(c.buzz);
        EXPECT_EQ(p.vibrations(), want.size()) << c.ms;
    }
    EXPECT_EQ(rec->buzzes(), want);

    // The real side does nothing on the desktop; the count goes on across a replace.
    p.set_vibrator(nullptr);
    EXPECT_EQ(&p.vibrator(), rec) << "nullptr is ignored";
    p.set_vibrator(std::make_unique<SystemVibrator>());
    p.vibrate(20);
    // The Platform keeps the count, not the vibrator, so it goes from 4 to 5 here.
    EXPECT_EQ(p.vibrations(), want.size() + 1);
}
