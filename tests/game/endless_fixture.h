#pragma once
// The endless mode's harness: the real main scene (from the core's harness), the menu's
// buttons, the calls the run makes to other subsystems in order, and small helpers that put a
// ball where a test needs it and let the real physics do the rest.
#include <string>
#include <vector>

#include "core_fixture.h"
#include "endless/Endless_Links.h"
#include "endless/Game_Controller.h"
#include "playfield/Basket.h"

namespace endless_test {

class Endless : public core_test::Game {
public:
    std::vector<rimshot::endless_links::Link_Call> calls;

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
    /// How often the run asked for `name` since the last clear_calls.
    int count(const std::string& name) const;
    /// The names of the calls, in order.
    std::vector<std::string> names() const;
    void clear_calls() { calls.clear(); }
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
};

/// Whether `sub` appears in `all` in this order (other entries may come between).
bool in_order(const std::vector<std::string>& all, const std::vector<std::string>& sub);

}  // namespace endless_test
