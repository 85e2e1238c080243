#pragma once
// The demo scene: a walled box with a ground and one bouncing ball that a press near it knocks
// up, a few world sprites and texts, a UI canvas with a button that plays a click, sparks on
// every knock. It runs every piece of the engine and is what `rimshot` opens until the main
// scene takes build index 0.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/audio/audio.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "game/game_hooks.h"

namespace engine {
class ParticleEmitter;
class Rigidbody;
class Text;
class WorldText;
}  // namespace engine

namespace rimshot::scenes {

/// Build index of the demo scene.
constexpr int kDemoScene = 0;

/// Runs the demo: knocks the ball on a press near it, counts knocks and button clicks.
class DemoController : public engine::Component {
public:
    // Wiring, set by the scene build.
    engine::Ref<engine::Object> ball;
    engine::Ref<engine::Object> ball_visual;  ///< the ball's picture (squashed on a knock)
    engine::Ref<engine::Rigidbody> ball_body;
    engine::Ref<engine::Object> shadow;  ///< follows the ball along the ground
    engine::Ref<engine::ParticleEmitter> sparks;
    engine::Ref<engine::WorldText> knock_label;
    engine::Ref<engine::Text> button_label;
    std::vector<engine::AudioSource*> sound_pool;  ///< valid while the scene lives
    std::shared_ptr<engine::AudioClip> knock_clip, click_clip;

    // Design numbers.
    float knock_reach = 1.6f;      ///< a press this close to the ball's centre (world units) knocks it
    float knock_speed = 11.5f;     ///< upward speed a knock gives, m/s
    float knock_side_gain = 3.5f;  ///< sideways speed per unit the press is off-centre
    float knock_side_max = 5.f;
    int sparks_per_knock = 26;
    float ground_y = -6.f;           ///< top of the ground, where the shadow lies
    float shadow_fade_height = 9.f;  ///< the shadow is gone when the ball is this high

    /// Where the link button leads.
    std::string link_url = "https://example.com/rimshot";

    int knocks() const { return knocks_; }
    int clicks() const { return clicks_; }
    /// Rewarded videos watched to the end.
    int rewards() const { return rewards_; }
    /// How the last video break ended ("finished", "skipped", "failed"), "" before the first.
    const std::string& last_video() const { return last_video_; }
    /// Counts a click and plays the click sound (the button's on_click calls it).
    void Button_Click();
    /// Asks for a rewarded video (unless one is already waiting).
    void Video_Click();
    /// Opens the link.
    void Link_Click();
    /// Puts the ball at a world position with a velocity (for scripts).
    void put_ball(engine::Vec2 pos, engine::Vec2 vel);

    void on_start() override;
    void update() override;

private:
    void knock(engine::Vec2 press_world);
    void play(const std::shared_ptr<engine::AudioClip>& clip, float volume);
    void refresh_labels();
    int knocks_ = 0;
    int clicks_ = 0;
    int rewards_ = 0;
    std::string last_video_;
};

/// Registers the demo scene with the application.
void register_demo_scene(engine::App& app);
/// The demo's fields of the driver state: {"knocks", "clicks", "rewards", "video",
/// "ball": {x, y, vx, vy}}.
nlohmann::json demo_state(engine::App& app);
/// Switches the demo's built-in player (taps the ball when it falls low; skill 0..1 is the
/// chance of trying on each fall).
void demo_autoplay(engine::App& app, bool on, float skill);
/// The hooks that run the demo.
GameHooks demo_hooks();

}  // namespace rimshot::scenes
