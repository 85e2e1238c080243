/*
 * Drives the real game scene for tests, with a test clock, a fixed frame step and a log of the
 * sounds started. Call launch first, since it builds the app that the other methods use; frames
 * then moves time on, and run_for and tap go through it. take_over swaps the container's contents
 * for a recording controller, so that a test places balls itself with spawn_ball.
 */
#include "core_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "game/playfield/Input_Controller.h"
#include "game/sSettings.h"
#include "engine/audio/audio.h"
#include "engine/gfx/gfx.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/Effect_Manager.h"
#include "features/progression/Challange_System.h"
#include "game/playfield/ball_template.h"
#include "game/scene_context.h"
#include "app/game_scenes.h"

namespace core_test {

void Game::launch(int w, int h) {
    app = std::make_unique<engine::App>(7);
    app->set_store(&store);
    app->set_clock(&clock);
    app->set_screen_size(w, h);
    // Every frame is drawn, as in a window, into a small offscreen picture of the whole screen.
    if (draw_frames) {
        std::string err;
        drawing = app->module<engine::Renderer>().init_headless(w, h, err, std::max(1, w / 8), std::max(1, h / 8));
        EXPECT_TRUE(drawing) << err;
    }
    rimshot::scenes::register_main_scene(*app);
    // Hooked up before the scene loads, so sounds started while loading are logged too. The slot
    // stays -1 without a manager or a matching clip; if a clip fills two slots, the later one is
    // reported. The handler holds this, so the Game must stay in place while the app can play
    // sounds.
    app->module<engine::AudioSystem>().on_started.add([this](const engine::AudioSource& s) {
        int slot = -1;
        if (const rimshot::AudioManager* am = rimshot::AudioManager::instance.get())
            for (size_t i = 0; i < am->clips.size(); ++i)
                if (am->clips[i] && am->clips[i] == s.clip()) slot = int(i);
        sounds.push_back({slot, s.volume()});
    });
    app->load_scene_now(rimshot::scenes::kMainScene);
}

void Game::frames(int n) {
    for (int i = 0; i < n; ++i) {
        clock.advance(kDt);
        app->frame(kDt, drawing);
        if (drawing) app->module<engine::Renderer>().present();
    }
}

// Rounds up to whole frames. The small slack keeps float error from adding one: at 60 frames a
// second, 0.3 s could divide to 18.000001 and would otherwise run 19.
void Game::run_for(float seconds) { frames(int(std::ceil(seconds / kDt - 1e-4f))); }

int Game::hit_balls() const {
    const rimshot::Challange_System* stats = rimshot::Challange_System::instance.get();
    return stats ? stats->hitBall_count : 0;
}

bool Game::tap_effect_showing() const {
    const rimshot::Effect_Manager* fx = rimshot::Effect_Manager::instance.get();
    const engine::SpriteRenderer* ring = fx ? fx->sp_tap.get() : nullptr;
    return ring && ring->color.a > 0.01f;
}

engine::Vec3 Game::tap_effect_pos() const {
    const rimshot::Effect_Manager* fx = rimshot::Effect_Manager::instance.get();
    const engine::Object* at = fx ? fx->tr_effect.get() : nullptr;
    return at ? at->position() : engine::Vec3{};
}

void Game::let_tap_effect_fade() { run_for(rimshot::Effect_Manager::kRingSeconds + 0.05f); }

Recording_Controller& Game::take_over() {
    if (engine::Object* c = rimshot::find_container(*app))
        for (engine::Object* ch : c->children()) app->destroy(ch);
    rec = app->create_object("Recording_Controller")->add_component<Recording_Controller>();
    frames(1);
    // Cleared after the frame, so a test counts only sounds from here on.
    sounds.clear();
    return *rec;
}

rimshot::TapBall* Game::spawn_ball(engine::Vec3 pos, bool hanging, float gravity) {
    engine::Object* o = app->instantiate(rimshot::scenes::kStartBallTemplate, rimshot::find_container(*app), pos);
    auto* b = o->get_component<rimshot::TapBall>();
    b->Init_ALL();
    // One 0.005 s step of the 25000 kick adds 125 to the speed, far over the cap of 17. Tests
    // needing other values call Set_Physics again.
    b->Set_Physics(2500, 25000, 17, gravity);
    if (hanging) b->Force_Stop();
    return b;
}

void Game::tap(engine::Vec2 px) {
    press(px);
    // The press gets a frame of its own before the release.
    frames(1);
    release(px);
    frames(1);
}

void Game::dyadic_camera() {
    app->set_screen_size(1024, 2048);
    engine::Camera& cam = camera();
    cam.object().set_position({0, 8, -10});
    cam.orthographic_size = 8;
}

}  // namespace core_test
