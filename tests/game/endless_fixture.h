#pragma once
// The endless mode's harness: the real main scene (from the core's harness), the menu's
// buttons, what the run leaves in the managers it drives (statistics, screen effects, the
// slow-motion zone, the tutorial, the screen flow), and small helpers that put a ball where a
// test needs it and let the real physics do the rest.
#include <string>
#include <vector>

#include "core_fixture.h"
#include "modes/endless/Game_Controller.h"
#include "game/playfield/Basket.h"

namespace engine {
class SpriteRenderer;
class WorldText;
}  // namespace engine
namespace rimshot {
class Challange_System;
class Effect_Manager;
class Slow_Motion;
class Tutor_Controller;
}  // namespace rimshot

namespace endless_test {

/// A rectangle on the screen, in pixels (y down).
struct Box {
    float x0, y0, x1, y1;
    /// Whether the two share any area (touching edges do not).
    bool overlaps(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};

class Endless : public core_test::Game {
public:
    /// Launches the main scene and runs until the menu's play button can be pressed.
    void open(int w = 1080, int h = 1920);
    rimshot::Game_Controller& gc() const;
    /// Presses a UI button by its object name; false when it cannot be pressed now.
    bool click(const char* name);
    /// Runs frames until the screen flow shows `screen` and the button can be pressed there
    /// (at most `seconds`).
    bool wait_for_button(const char* name, const char* screen, float seconds = 5);
    /// The menu's play button: the run starts.
    void play();
    /// From the game-over screen back to the menu (through the screen flow).
    void replay();
    /// Holds or releases the physics (frames, timers and tweens go on).
    void hold(bool on = true) { app->set_physics_paused(on); }
    /// n line crossings at the waiting ball's place, as the score line reports them.
    void cross(int n);
    /// Drops the ball onto the floor away from the ice and runs until it has landed.
    void land(rimshot::TapBall& b, float x = 1.8f);
    /// Balls under the container (burning ones too, until destroyed).
    std::vector<rimshot::TapBall*> balls() const;
    std::vector<rimshot::Basket*> baskets() const;
    // The managers the run drives, as the scene made them.
    rimshot::Challange_System& stats() const;
    rimshot::Effect_Manager& fx() const;
    rimshot::Slow_Motion& zone() const;
    rimshot::Tutor_Controller& tutor() const;
    /// The screen flow's screen ("menu", "game", "over", ...).
    std::string screen() const;
    /// The game-over dimming is on.
    bool dimmed() const;
    /// The camera quake is running.
    bool quaking() const;
    /// The floating score text that shows now (the first busy one), or nullptr.
    const engine::WorldText* score_text() const;
    /// Where a world text draws, as the main camera shows it: its width and its line's full
    /// height from the font, grown by `rim` world units on every side (an outline).
    Box text_box(const engine::WorldText& t, float rim = 0) const;
    /// Where a sprite draws (unrotated), as the main camera shows it.
    Box sprite_box(const engine::SpriteRenderer& r) const;
    /// Switches the slow-motion zone off for good, so physics tests run at normal speed (after
    /// open: the first launch writes the zone's starting level).
    void calm();
    /// The menu's play button, then one frame (the start kick has been given); with `held`
    /// the physics stops there, so the balls stay where they are while a test reports events.
    void start(bool held);
    /// Parks a ball out of the way: weightless and still, at the left of the field.
    void park(rimshot::TapBall& b, engine::Vec2 pos = {-1.6f, 4.f});
    /// Puts a ball in play by hand: gravity scale, position and velocity.
    void place(rimshot::TapBall& b, engine::Vec2 pos, engine::Vec2 vel, float gravity = -1);
    /// Runs until a basket is up with its colliders live (at most `seconds`); nullptr if none.
    rimshot::Basket* ready_basket(float seconds = 12);
    /// Drops a ball into a basket from 1.6 above its rim line, `from_front` world units from
    /// the rim's middle towards its front end (the end towards the field's middle): 0 falls
    /// through the middle untouched, kRimAndIn strikes the front rim end and drops in. Runs
    /// until the basket has taken the throw (at most 1.5 s); false if it never did.
    bool drop_into(rimshot::TapBall& b, rimshot::Basket& basket, float from_front);
    static constexpr float kRimAndIn = 0.48f;
};

}  // namespace endless_test
