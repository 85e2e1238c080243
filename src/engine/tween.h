#pragma once
// Tweens: animated values with delay, easing, loops, completion callbacks and shakes.
namespace engine {

class App;

class TweenManager {
public:
    explicit TweenManager(App& app);
    ~TweenManager();
    /// Frame step 5: unscaled tweens advance by real_dt, scaled ones by game_dt.
    void advance(float real_dt, float game_dt);

private:
    App& app_;
};

}  // namespace engine
