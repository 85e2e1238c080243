#pragma once
// The slow-motion zone: a band of the field above the ground that, for a player's first good
// runs, slows the whole game down when a ball falls into it from above, until the player taps a
// ball or a ball lands. The endless mode switches it on at run start, narrows it and weakens the
// slow-down as the score grows, and passes it at 80 points; each pass makes the zone milder on
// later runs, and the third one switches it off for good.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/gfx/sprite.h"

namespace engine {
class BoxCollider;
class Collider;
class ParticleEmitter;
class SpriteRenderer;
}  // namespace engine

namespace rimshot {

class Slow_Motion : public engine::Component {
public:
    /// The zone's visible particles.
    engine::Ref<engine::ParticleEmitter> psys;
    /// The particles' shared material; its tint brightens them while the game is slowed.
    engine::MaterialRef mat_Psys;
    /// Particles' start colour in the dark look and in any other look.
    engine::Color psys_color_dark{1, 1, 1, 1};
    engine::Color psys_color_light{1, 1, 1, 1};
    /// What shows that the game is slowed: a shade over the screen's edges and a line at the
    /// entry height. Drawn only while they show or fade; each look has its own colours (the
    /// alpha is the full strength), read when the zone switches on, like the particles'.
    engine::Ref<engine::SpriteRenderer> sRend_Vignette;
    engine::Ref<engine::SpriteRenderer> sRend_Edge;
    engine::Color vignette_color_dark{0, 0, 0, 0.5f};
    engine::Color vignette_color_light{0, 0, 0, 0.3f};
    engine::Color edge_color_dark{1, 1, 1, 0.6f};
    engine::Color edge_color_light{1, 1, 1, 0.6f};
    /// The zone itself, found on the same object on the first frame; on only while active.
    engine::Ref<engine::BoxCollider> coll_zone;
    /// Global time scale while the game is slowed.
    float timeScale = 0.15f;
    /// Lowest world height at which an entering ball slows the game: balls knocked in from
    /// below, or lying inside when the zone switches on, do not.
    float _topY = 0;
    /// This run has already made the zone milder.
    bool alreadyPassed = false;

    /// One row of the zone's stages: box centre and size relative to the zone object, the
    /// entry height, and the slow-down at stored levels 1, 2 and 3.
    struct Tutor_Mode {
        engine::Vec2 offset;
        engine::Vec2 size;
        float topY;
        float timeScale[3];
    };
    /// Stages 1 to 4: the zone shrinks and the slow-down weakens as the score grows.
    static constexpr Tutor_Mode kModes[4] = {
        {{0, 2.74f}, {13, 6.49f}, 6.0f, {0.10f, 0.20f, 0.30f}},
        {{0, 2.154f}, {13, 5.31f}, 4.8f, {0.15f, 0.20f, 0.30f}},
        {{0, 1.74f}, {13, 4.48f}, 4.0f, {0.22f, 0.30f, 0.35f}},
        {{0, 1.74f}, {13, 4.48f}, 4.0f, {0.30f, 0.35f, 0.40f}},
    };
    /// The mildest stored level; passing it switches the zone off for good.
    static constexpr int kMaxLevel = 3;
    /// Particle tints: faint while the zone waits, full while the game is slowed.
    static constexpr engine::Color kTintIdle{0.5f, 0.5f, 0.5f, 0.5f};
    static constexpr engine::Color kTintSlowed{0.5f, 0.5f, 0.5f, 1.0f};
    /// How fast the slowed look comes and goes (real time: the game's own is slowed).
    static constexpr float kLookInSeconds = 0.25f;
    static constexpr float kLookOutSeconds = 0.3f;
    /// With reduced motion the slow-down itself is the same (it gives a new player time), but
    /// its look is gentler: the vignette and the edge line come up to this share of their
    /// strength, over a longer fade, and the particles brighten only half way.
    static constexpr float kReducedLookStrength = 0.4f;
    static constexpr float kReducedLookInSeconds = 0.6f;
    static constexpr engine::Color kTintSlowedReduced{0.5f, 0.5f, 0.5f, 0.75f};

    void on_start() override;
    void update() override;
    void on_trigger_enter(engine::Collider& other) override;

    /// Switches the zone on for a run (nothing once the zone is off for good).
    void Activate();
    /// Switches the zone off and restores normal speed; the next run may pass it again.
    void Deactivate();
    /// The run reached the pass score: the zone goes off for the rest of the run and becomes
    /// milder for the next ones (once per run).
    void Pass();
    /// Normal speed again (a tap, a landing, or the end of the zone).
    void Stop_SlowMO();
    /// The zone's stages; each sets the slow-down of the next entry only.
    void Set_TutorMode1();
    void Set_TutorMode2();
    void Set_TutorMode3();
    void Set_TutorMode4();

    /// The stage last set (1 to 4), 0 before any.
    int Get_Mode() const { return mode_; }
    /// Whether the zone is switched on (its trigger is on).
    bool Is_Active() const;
    /// Whether the zone's slow-down is in force: it slowed the game, nothing has restored it,
    /// and no one else (a ball breaking the ice, a screen effect) has set another speed since.
    bool Is_Slowed() const;
    /// Strength of the slowed look now, 0 (none) to 1 (full).
    float Look_Strength() const;
    /// The particles' tint now (brighter while slowed).
    engine::Color Tint() const;

private:
    void Start_SlowMO();
    void Set_TutorMode(int mode);
    void Set_Tint(engine::Color c);
    void Show_Look(bool on);
    int Stored_Level() const;

    int mode_ = 0;
    bool slowed_ = false;
    float applied_scale_ = 1;
    bool look_on_ = false;
    float vignette_alpha_ = 0, edge_alpha_ = 0;  ///< full strengths for the run's look
};

}  // namespace rimshot
