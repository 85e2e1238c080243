/*
 * Keeps the player's settings and counters in the application's store and prepares the application
 * for play. The first settings object to be created stays alive through all scenes; a later one
 * hands it the new scene's layout references and is destroyed. Creation writes the first-launch
 * values before the start step counts the launch, and the tall-screen layout is applied at the
 * start and again after each scene load. Getters read the store each time, so no copy here can go
 * stale; only the session count lives in memory. The look and the reduced-motion choice can also
 * be read without a settings object.
 */
#include "game/sSettings.h"

#include <limits>
#include <string>

#include "engine/core/app.h"
#include "engine/gfx/camera.h"
#include "engine/platform/clock.h"
#include "engine/core/object.h"
#include "engine/store/store.h"
#include "engine/core/tween.h"
#include "engine/ui/ui_canvas.h"
#include "engine/ui/ui_rect_transform.h"

namespace rimshot {

namespace {
// First-launch values of the settings this component owns.
constexpr int kFirstTheme = static_cast<int>(Theme::Dark);
// Any level other than 0 counts as active, so slow motion is on from the first launch.
constexpr int kFirstSlowMotion = 1;
constexpr int kFirstTapZoneUpdateState = 1;

// One more, held at the int maximum: a stored counter never wraps round to a negative one.
int plus_one(int v) { return v < std::numeric_limits<int>::max() ? v + 1 : v; }
}  // namespace

// Works before a settings object exists by falling back to the default name; once there is one,
// the name set on it wins.
engine::Object* find_container(engine::App& app) {
    if (const sSettings* s = sSettings::instance.get()) return app.find(s->name_contaier);
    return app.find(sSettings::kContainerName);
}

Theme stored_look(engine::App& app) {
    engine::Store& st = app.store();
    const int v = st.get_int(keys::kTheme);
    if (v == static_cast<int>(Theme::Dark) || v == static_cast<int>(Theme::Light)) return static_cast<Theme>(v);
    // The repair is written back, so the next read finds a valid look and this message is not
    // repeated.
    app.log().debug("settings: stored theme " + std::to_string(v) + " is not a look; using the dark look");
    st.set_int(keys::kTheme, static_cast<int>(Theme::Dark));
    return Theme::Dark;
}

bool reduced_motion(engine::App& app) {
    // Without a store there is no choice to read, so motion stays at its full amount.
    if (!app.has_store()) return false;
    const engine::Store& st = app.store();
    // A text reads as 0; a float such as 1.5 would truncate to 1, but does not read back as 1.
    return st.get_int(keys::kReducedMotion) == 1 && st.get_float(keys::kReducedMotion) == 1.f;
}

engine::Store& sSettings::store() const { return app().store(); }

void sSettings::on_create() {
    app().keep_alive(&object());
    if (sSettings* first = instance.get()) {
        // A settings object that comes with a later scene: the first one keeps the game. The
        // scene's header and scalers are handed over, so the tall layout reaches them too.
        first->scalerUI = scalerUI;
        // The handover must come before the destroy, as these references belong to the object
        // about to go. The early return also keeps this copy from becoming the instance.
        first->rectHeader = rectHeader;
        app().destroy(&object());
        return;
    }
    instance = this;
    // The launch counter doubles as the mark of an earlier launch. Resetting it stores 0 and
    // leaves the key in place, so a reset does not bring back the first-launch values.
    if (store().has_key(keys::kLaunchCount)) return;
    write_first_launch_values();
}

// The rating, rate-offer, reduced-motion and best-score keys are not written here; until they are
// set, their getters depend on what the store returns for a missing key.
void sSettings::write_first_launch_values() {
    engine::Store& st = store();
    st.set_int(keys::kLaunchCount, 0);
    st.set_int(keys::kPlayCount, 0);
    st.set_int(keys::kTutorialPassed, 0);
    st.set_int(keys::kMuteAudio, 0);
    st.set_int(keys::kMuteVibration, 0);
    st.set_int(keys::kTheme, kFirstTheme);
    st.set_int(keys::kSlowMotion, kFirstSlowMotion);
    st.set_float(keys::kTapRadius, sSettings::kFirstTapRadius);
    st.set_int(keys::kTapZoneUpdateState, kFirstTapZoneUpdateState);
    st.set_text(keys::kLastPlayTime, engine::format_date_time(app().clock().now()));
}

void sSettings::on_start() {
    app().set_target_fps(kTargetFps);
    app().set_fixed_step(kFixedStep);
    // Menu and UI animations keep their pace while slow motion stretches game time.
    app().tweens().set_default_unscaled(true);
    if (is_tall_screen(app().screen_width(), app().screen_height())) apply_tall_layout();
    // Comes after on_create has stored 0, so the very first launch is counted as 1.
    Increment_LaunchCount();
    // Every scene comes with its own camera (and perhaps header and scalers): lay them out too.
    app().on_scene_loaded.add(this, &sSettings::On_SceneLoaded);
}

void sSettings::On_SceneLoaded(int) {
    if (is_tall_screen(app().screen_width(), app().screen_height())) apply_tall_layout();
}

bool sSettings::is_tall_screen(int w, int h) {
    // A width of zero would be a division by zero. Both sides are turned into floats below because
    // whole-number division would make 1920 / 1080 equal 1.
    if (w <= 0) return false;
    return static_cast<float>(h) / static_cast<float>(w) >= kTallRatio;
}

// Each target is checked, since a scene may lack it or have taken it away. It only assigns fixed
// values, so repeating it changes nothing more, and nothing here restores the normal layout.
void sSettings::apply_tall_layout() {
    if (engine::Camera* cam = engine::Camera::main(app())) cam->orthographic_size = kTallCameraSize;
    if (engine::RectTransform* header = rectHeader.get()) header->set_anchored_position({kTallHeaderX, kTallHeaderY});
    for (auto& scaler : scalerUI)
        if (engine::CanvasScaler* sc = scaler.get()) sc->match = 0;
}

void sSettings::Increment_LaunchCount() { store().set_int(keys::kLaunchCount, plus_one(Get_LaunchCount())); }
void sSettings::Save_LaunchCount(int c) { store().set_int(keys::kLaunchCount, c); }
int sSettings::Get_LaunchCount() const { return store().get_int(keys::kLaunchCount); }
void sSettings::Reset_LaunchCount() { store().set_int(keys::kLaunchCount, 0); }

void sSettings::Increment_PlayCount() { store().set_int(keys::kPlayCount, plus_one(Get_PlayCount())); }
void sSettings::Save_PlayCount(int c) { store().set_int(keys::kPlayCount, c); }
int sSettings::Get_PlayCount() const { return store().get_int(keys::kPlayCount); }
void sSettings::Reset_PlayCount() { store().set_int(keys::kPlayCount, 0); }

// Held in memory and not stored, so it does not carry over to the next run.
void sSettings::Increment_Session() { sessions = plus_one(sessions); }
int sSettings::Get_SessionCount() const { return sessions; }

void sSettings::Disable_SlowMo() { store().set_int(keys::kSlowMotion, 0); }
void sSettings::Increment_SlowMo() {
    app().log().debug("increment Slow Mo");
    // Counting up from 0 gives 1, so this also turns slow motion back on after Disable_SlowMo.
    store().set_int(keys::kSlowMotion, plus_one(Get_SlowMoLevel()));
}
int sSettings::Get_SlowMoLevel() const { return store().get_int(keys::kSlowMotion); }
bool sSettings::Is_SlowMoActive() const { return Get_SlowMoLevel() != 0; }

void sSettings::Set_Tutor_To_PASS() { store().set_int(keys::kTutorialPassed, 1); }
// Only an exact 1 counts as passed; any other stored number reads as not passed. The mute flags
// follow the same rule.
bool sSettings::is_Tutor_Passed() const { return store().get_int(keys::kTutorialPassed) == 1; }

bool sSettings::Is_Rated() const { return store().get_int(keys::kRated) == 1; }
int sSettings::Get_Rate_Offer_Count() const { return store().get_int(keys::kRateOfferCount); }
void sSettings::Increment_Rate_Offer_Count() {
    store().set_int(keys::kRateOfferCount, plus_one(Get_Rate_Offer_Count()));
}

bool sSettings::Is_MuteAudio() const { return store().get_int(keys::kMuteAudio) == 1; }
void sSettings::Set_AudioMute(bool b) { store().set_int(keys::kMuteAudio, b ? 1 : 0); }
bool sSettings::Is_MuteVibro() const { return store().get_int(keys::kMuteVibration) == 1; }
void sSettings::Set_VibroMute(bool b) { store().set_int(keys::kMuteVibration, b ? 1 : 0); }
bool sSettings::Is_ReducedMotion() const { return reduced_motion(app()); }
void sSettings::Set_ReducedMotion(bool b) { store().set_int(keys::kReducedMotion, b ? 1 : 0); }

// Reading can also write: stored_look replaces an unknown value with the dark look.
int sSettings::Get_Theme() const { return static_cast<int>(stored_look(app())); }
void sSettings::Set_Theme(Theme theme) { store().set_int(keys::kTheme, static_cast<int>(theme)); }

int sSettings::Get_Best() const { return store().get_int(keys::kBest); }
// Stores whatever it is given, even a lower score, so the caller has to compare with Get_Best
// first.
void sSettings::Set_Best(int s) { store().set_int(keys::kBest, s); }

}  // namespace rimshot
