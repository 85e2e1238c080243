#pragma once
// A small harness for the core's tests: a real application with an in-memory store and a
// settable clock, the real main scene, frames of 1/60 s, presses in screen pixels, a
// controller that records what the play field and the input report, and the sounds the
// sound manager's pool started.
#include <memory>
#include <string>
#include <vector>

#include "game/_Game_Controller_.h"
#include "engine/core/app.h"
#include "engine/gfx/camera.h"
#include "engine/platform/clock.h"
#include "engine/store/memory_store.h"
#include "engine/core/object.h"
#include "game/playfield/TapBall.h"
#include "test_support.h"

namespace core_test {

/// Records every event it hears; knocks balls when asked to.
class Recording_Controller : public rimshot::_Game_Controller_ {
public:
    std::vector<std::string> calls;
    std::vector<engine::Ref<rimshot::TapBall>> tapped;
    std::vector<engine::Vec3> tap_points;
    std::vector<engine::Ref<rimshot::TapBall>> grounded;
    float radius = 1.5f;
    bool knock = false;  ///< pass each tapped ball its knock

    void WrongTap_Process() override { calls.push_back("WrongTap"); }
    float Get_TapRadius() override {
        calls.push_back("Get_TapRadius");
        return radius;
    }
    void BallTap_Process(rimshot::TapBall* b, engine::Vec3 p) override {
        calls.push_back("BallTap");
        tapped.emplace_back(b);
        tap_points.push_back(p);
        if (knock && b) b->Hit(p);
    }
    void BallHitGround_Process(rimshot::TapBall* b) override {
        calls.push_back("BallHitGround");
        grounded.emplace_back(b);
    }
};

/// A sound that started on the pool: the sound manager's slot of its clip (-1 for another
/// clip, such as the interface click) and the source's volume.
struct Sound {
    int slot;
    float volume;
};

class Game {
public:
    engine::MemoryStore store;
    engine::ManualClock clock{engine::DateTime{2026, 3, 14, 9, 26, 53}};
    std::unique_ptr<engine::App> app;
    Recording_Controller* rec = nullptr;
    std::vector<Sound> sounds;
    bool draw_frames = true;  ///< set before launch; off only for bulk statistical runs
    bool drawing = false;     ///< the offscreen renderer is open: frames() draws each frame

    /// Starts an application on the main scene (without running a frame).
    void launch(int w = 1080, int h = 1920);
    /// Ends the application (statics read empty afterwards).
    void close() { app.reset(); }
    void frames(int n = 1);
    /// Runs frames until `seconds` of real time have passed (rounded up to whole frames).
    void run_for(float seconds);
    /// Balls knocked by a press, as the statistics count them.
    int hit_balls() const;
    /// The press effect's ring is showing (it fades within half a second of a press).
    bool tap_effect_showing() const;
    /// Where the press effect stands: the world point of the last press it was shown for.
    engine::Vec3 tap_effect_pos() const;
    /// Lets the press effect's ring fade out.
    void let_tap_effect_fade();
    /// Clears the field and puts a recording controller in charge.
    Recording_Controller& take_over();
    /// A ball from the starting template, set up with the given feel, under the container.
    rimshot::TapBall* spawn_ball(engine::Vec3 pos, bool hanging, float gravity = 0);
    engine::Camera& camera() const { return *engine::Camera::main(*app); }
    engine::Vec2 to_screen(engine::Vec3 world) const { return camera().world_to_screen(world).xy(); }
    void press(engine::Vec2 px) { app->input().feed_press(px); }
    void release(engine::Vec2 px) { app->input().feed_release(px); }
    /// Press, one frame, release, one frame.
    void tap(engine::Vec2 px);
    /// Makes the press mapping exact: a 1024 × 2048 screen whose camera sees y 0..16 at
    /// 128 pixels a unit (call after launch and before the first frame).
    void dyadic_camera();

    static constexpr float kDt = 1.f / 60.f;
};

}  // namespace core_test
