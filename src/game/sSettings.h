#pragma once
// The start-up component and the keeper of the game's small persistent settings. It survives
// every scene load; a settings object in a later scene removes itself. Every accessor reads the
// store on each call and every setter writes through at once.
#include <string>
#include <vector>

#include "game/Theme.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class App;
class CanvasScaler;
class Object;
class RectTransform;
class Store;
}  // namespace engine

namespace rimshot {

class sSettings : public engine::Component {
public:
    static inline engine::Ref<sSettings> instance;
    static constexpr const char* kContainerName = "_container_";

    /// Name of the object under which every spawned play-field object is placed.
    std::string name_contaier = kContainerName;
    /// Scalers switched to width matching on tall screens.
    std::vector<engine::Ref<engine::CanvasScaler>> scalerUI;
    /// The header moved on tall screens.
    engine::Ref<engine::RectTransform> rectHeader;
    /// Endless runs started since the application started (not stored).
    int sessions = 0;

    // Layout for screens at least twice as tall as wide.
    static constexpr float kTallRatio = 2.0f;
    static constexpr float kTallCameraSize = 7.3f;
    static constexpr float kTallHeaderX = -84.f;
    static constexpr float kTallHeaderY = 598.f;

    // Start-up settings fixed on the first frame.
    static constexpr int kTargetFps = 60;
    static constexpr float kFixedStep = 0.005f;

    /// The tap radius of a first launch, where its narrowing over the runs starts.
    static constexpr float kFirstTapRadius = 1.5f;

    void on_create() override;
    void on_start() override;

    void Increment_LaunchCount();
    void Save_LaunchCount(int c);
    int Get_LaunchCount() const;
    void Reset_LaunchCount();

    void Increment_PlayCount();
    void Save_PlayCount(int c);
    int Get_PlayCount() const;
    void Reset_PlayCount();

    void Increment_Session();
    int Get_SessionCount() const;

    void Disable_SlowMo();
    void Increment_SlowMo();
    int Get_SlowMoLevel() const;
    bool Is_SlowMoActive() const;

    void Set_Tutor_To_PASS();
    bool is_Tutor_Passed() const;

    bool Is_Rated() const;
    int Get_Rate_Offer_Count() const;
    void Increment_Rate_Offer_Count();

    bool Is_MuteAudio() const;
    void Set_AudioMute(bool b);
    bool Is_MuteVibro() const;
    void Set_VibroMute(bool b);
    /// The reduced-motion switch: no screen quake, no full-screen flashes, gentler slowed looks.
    bool Is_ReducedMotion() const;
    void Set_ReducedMotion(bool b);

    /// The stored look (see stored_look).
    int Get_Theme() const;
    void Set_Theme(Theme theme);

    int Get_Best() const;
    void Set_Best(int s);

    /// Whether a screen of w × h pixels gets the tall layout.
    static bool is_tall_screen(int w, int h);

private:
    engine::Store& store() const;
    void write_first_launch_values();
    void On_SceneLoaded(int build_index);
    void apply_tall_layout();
};

/// The object under which spawned play-field objects are placed (by the settings' container
/// name, or the default name before the settings exist), or nullptr.
engine::Object* find_container(engine::App& app);

/// The look kept in the store. A stored value that is neither look (0 from a store older than
/// the looks, or anything else) would leave the game unstyled with a dead theme button for
/// good: it reads as the dark look, which is stored in its place (one debug line).
Theme stored_look(engine::App& app);

/// Whether the player asked for reduced motion. Only a stored 1 switches it on: a missing
/// key, another number, a fraction or a text all read as off, so a damaged value never takes the
/// game's feel away. Works without the settings component (a test field).
bool reduced_motion(engine::App& app);

/// The stored keys owned by the settings.
namespace keys {
inline constexpr const char* kLaunchCount = "Launch_Count";
inline constexpr const char* kPlayCount = "Play_Count";
inline constexpr const char* kTutorialPassed = "tutorial_passed";
inline constexpr const char* kMuteAudio = "mute_audio";
inline constexpr const char* kMuteVibration = "mute_vibration";
inline constexpr const char* kTheme = "theme";
inline constexpr const char* kReducedMotion = "settings.reduced_motion";
inline constexpr const char* kSlowMotion = "slow_motion";
inline constexpr const char* kTapRadius = "gameplay.tapRadius";
inline constexpr const char* kTapZoneUpdateState = "gameplay.tapZoneUpdateState";
inline constexpr const char* kLastPlayTime = "gameplay.LastPlayTime";
inline constexpr const char* kBest = "best";
inline constexpr const char* kRated = "rated";
inline constexpr const char* kRateOfferCount = "rate_offer_count";
}  // namespace keys

}  // namespace rimshot
