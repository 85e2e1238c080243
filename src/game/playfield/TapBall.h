#pragma once
// The ball: a dynamic body knocked away from the finger. The controller sets its feel (knock
// strength, upward kick, speed cap, gravity, bounce); the ball draws its shadow on a fixed
// line, flashes on every knock, squashes and stretches along the knock and flashes where the
// finger struck it, shows the combo stages and the perfect look, plays its contact sounds with
// a short cool-down, remembers the baskets it touched since its last knock (a basket it then
// goes through is a rim-and-in one), and reports reaching the ground to the controller.
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class Collider;
class Object;
class ParticleEmitter;
class Rigidbody;
class SpriteRenderer;
struct Collision;
struct PhysicsMaterial;
}  // namespace engine

namespace rimshot {

class Basket;

class TapBall : public engine::Component {
public:
    float force = 0;
    float force_y = 0;
    float max_vel = 0;
    engine::Ref<engine::Object> go_NormalMain;
    engine::Ref<engine::Object> go_HornMain;
    engine::Ref<engine::Object> go_NormalOther;
    engine::Ref<engine::Object> go_HornOther;
    engine::Ref<engine::SpriteRenderer> sRend_Light;
    engine::Ref<engine::SpriteRenderer> sRend_tapLight;
    /// Template name of the shadow object.
    std::string pref_Shadow;
    float y_shadow = 0;
    engine::Ref<engine::ParticleEmitter> psys_low;
    engine::Ref<engine::ParticleEmitter> psys_medium;
    engine::Ref<engine::ParticleEmitter> psys_burn;
    engine::Ref<engine::ParticleEmitter> psys_high_dark;
    engine::Ref<engine::ParticleEmitter> psys_high_light;
    bool ready = false;
    bool inverse_mode = false;
    float collision_cooldown_timer = 0;
    float collision_cooldown_min = 0.2f;
    engine::Ref<engine::Object> tr_ball;
    engine::Ref<engine::Object> tr_visuals;
    engine::Ref<engine::Object> tr_other;
    engine::Ref<engine::Rigidbody> rb_ball;
    engine::Ref<engine::Collider> c2d_ball;
    engine::Ref<engine::Object> tr_shadow;
    engine::Ref<engine::SpriteRenderer> sRend_shadow;
    /// The small flash at the spot of a knock (beside the body, so the squash leaves it round).
    engine::Ref<engine::SpriteRenderer> sRend_contactFlash;
    /// The ball's first child, which carries every picture of the body: the squash shapes it.
    engine::Ref<engine::Object> tr_body;
    /// Set by a basket only while it reports this ball's pass to the controller: the ball went
    /// through without touching the basket since its last knock.
    bool through_clean = false;

    // Names and timings of the ball's parts and effects.
    static constexpr const char* kVisualName = "visual";
    static constexpr const char* kOtherName = "other";
    static constexpr float kFlashTime = 1.0f;
    static constexpr float kGlowAlpha = 0.1f;
    static constexpr float kGlowTime = 0.3f;
    static constexpr float kBurnShrinkTime = 0.2f;
    static constexpr float kDestroyDelay = 1.0f;
    static constexpr float kIceKick = 10000.f;
    /// A falling ball that stays within kRestRadius of one spot for kRestTime seconds anywhere
    /// but on the ground (on a rim, a backboard's top) is nudged off towards the middle.
    static constexpr float kRestTime = 2.f;
    static constexpr float kRestRadius = 0.15f;
    static constexpr engine::Vec2 kRestNudge{2.5f, 1.5f};
    /// Height above the shadow line at which the shadow has faded out, and its alpha scale.
    static constexpr float kShadowFadeHeight = 10.f;
    static constexpr float kShadowAlphaScale = 20.f;
    /// How long a ball left in the field at the end of a run takes to slow to a stop and fade.
    static constexpr float kSettleTime = 0.5f;
    /// What is left of its pictures' alpha once settled: a faint ball where the run ended,
    /// under the game over's light.
    static constexpr float kSettleAlpha = 0.25f;
    /// How long its last drift lasts: it is still well before it has faded.
    static constexpr float kSettleStopTime = 0.2f;
    /// The knock's squash and stretch, on one fixed curve of real time: the body is pressed
    /// flat along the knock for the first kSquashShare of kSquashTime, then stretched along it,
    /// and round again at the end. Its depths (a share of the diameter); reduced motion keeps
    /// kReducedSquash of them.
    static constexpr float kSquashTime = 0.15f;
    static constexpr float kSquashShare = 0.3f;
    static constexpr float kSquashDepth = 0.2f;
    static constexpr float kStretchDepth = 0.22f;
    static constexpr float kReducedSquash = 0.3f;
    /// The flash at the spot of a knock: how long it shows, and how it grows as it fades.
    static constexpr float kContactFlashTime = 0.12f;
    static constexpr float kContactFlashFrom = 0.5f;
    static constexpr float kContactFlashTo = 1.1f;

    // Sound slots and volumes.
    static constexpr int kSlotKnock = 0;
    static constexpr int kSlotGround = 1;
    static constexpr int kSlotBounce = 3;
    static constexpr int kSlotPerfect = 4;
    static constexpr float kVolKnock = 1.f;
    static constexpr float kVolGround = 0.3f;
    static constexpr float kVolDefault = 0.5f;
    static constexpr float kVolBasket = 0.7f;
    static constexpr float kVolPerfect = 0.5f;

    /// Caches the parts, resets the state and makes the shadow; once, right after creation.
    void Init_ALL();
    /// Knocks the ball away from the tap point p.
    void Hit(engine::Vec3 p);
    /// Adds an upward force (acting during the next physics step).
    void Force_Up(float _force);
    /// The upward force, at most `most`, whose kick lifts the ball no higher than `peak_y`
    /// under its own gravity (0 when it is already rising that high).
    float Force_ToPeak(float most, float peak_y);
    /// Takes the ball out of play: it burns out and is destroyed 1 s later.
    void Hit_Out();
    /// Leaves the field calm at the end of a run: the ball is out of play and out of every
    /// contact at once (no bounce, no sound, no broken ice), stops within kSettleStopTime and
    /// fades to kSettleAlpha over kSettleTime, then stays still until the field is cleared. Once.
    void Settle();
    bool Is_Settling() const { return settling_; }
    /// A settling ball back in play where it lies, as it was (a run resumed after its end).
    void Wake();
    /// Settling, and come to rest.
    bool Is_Settled() const { return settling_ && settle_timer_ >= kSettleStopTime; }
    void Force_Start();
    void Force_Stop();
    void Set_Physics(float force_dir, float _force_y, float _max_vel, float _gravity);
    void Set_Bounce(const engine::PhysicsMaterial& physMat2D);
    void Set_InverseMode(bool b) { inverse_mode = b; }
    bool Is_Ready() const { return ready; }
    void Set_ShadowY(float _y) { y_shadow = _y; }
    /// 1, 2, 3: combo stages; -1: back to the plain look; anything else: nothing.
    void Update_Combo(int count);
    /// Whether the ball has touched a solid part of `basket` (a rim end, the board, the strut)
    /// since its last knock.
    bool Touched(const Basket* basket) const;
    /// The knock's deformation now: below 0 pressed flat along the knock, above 0 stretched
    /// along it (the share of the diameter), 0 at rest.
    float Squash() const { return squash_; }
    /// The alpha of the flash at the spot of the last knock (0 once it has gone).
    float Contact_Flash() const;

    void fixed_update() override;
    void update() override;
    void on_collision_enter(const engine::Collision& c) override;
    void on_collision_exit(const engine::Collision& c) override;
    void on_destroy() override;

private:
    void Caching();
    void Init();
    void Init_Shadow();
    void Update_Shadow();
    void Update_Shade();
    void TapLight();
    engine::Routine Burn_Out();
    void Enable_Combo1();
    void Enable_Combo2();
    void Enable_Perfect();
    void Disable_Combo();
    bool Cooldown_Passed() const { return collision_cooldown_timer >= collision_cooldown_min; }
    void Check_Rest(engine::Rigidbody& rb);
    void Step_Settle(engine::Rigidbody& rb);
    void Fade_Settle();
    void Start_Squash(engine::Vec2 along);
    void Update_Squash();
    void Flash_Contact(engine::Vec2 towards_finger);
    void Update_Contact_Flash();

    engine::Vec2 rest_anchor_{};
    float rest_timer_ = 0;
    int ground_contacts_ = 0;
    bool settling_ = false;
    /// Settled on the floor, then woken: the floor it lies on touches it again at once, which is
    /// no landing.
    bool settled_on_ground_ = false;
    bool wakes_on_ground_ = false;
    float settle_timer_ = 0;
    engine::Vec2 settle_velocity_{};
    /// Every picture of the ball and its shadow, with the alpha each had when it began to settle.
    std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, float>> settle_fades_;
    /// The baskets touched since the last knock.
    std::vector<engine::Ref<Basket>> touched_;
    /// Real seconds since the squash began (kSquashTime and more: at rest).
    float squash_time_ = kSquashTime;
    float squash_ = 0;
    /// The squash's axis and its strength (1, or kReducedSquash), fixed at the knock; the body's
    /// turn from that axis, taken back as the squash ends.
    float squash_angle_ = 0;
    float squash_strength_ = 1;
    float squash_turn_ = 0;
    bool squash_across_ = false;
    /// The flash: real seconds since it began, and where it sits from the ball's centre.
    float contact_time_ = kContactFlashTime;
    engine::Vec2 contact_offset_{};
    /// The flash's own size, as the template made it.
    float contact_base_ = 1;
};

}  // namespace rimshot
