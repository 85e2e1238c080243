#pragma once
// A basket: a hoop against one side of the field. A ball that passes through its scoring
// region from one side of the rim line to the other is a throw; the basket reports it to the
// current controller, flashes, and hides. It also hides by itself a while after appearing, and
// when it hides during play it asks for the next one through OnBasketHide. A ball that touched
// it (a rim end, the board) since its last knock goes in rim-and-in, any other clean; the
// basket tells the ball for the length of its report. Its net swings when a ball goes through
// and its rim shakes when a ball strikes it, each a short damped swing on a fixed curve (no
// draw from the game's random numbers), toned down by reduced motion.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/core/signal.h"

namespace engine {
class Collider;
class ParticleEmitter;
class SpriteRenderer;
}  // namespace engine

namespace rimshot {

class Collider_Assistant;

class Basket : public engine::Component {
public:
    /// A plane through the rim: unit normal and distance, so that normal · p + distance is the
    /// signed distance of a point.
    struct Plane {
        engine::Vec3 normal{};
        float distance = 0;
        float signed_distance(engine::Vec3 p) const {
            return normal.x * p.x + normal.y * p.y + normal.z * p.z + distance;
        }
    };
    using BasketHideDel = std::function<void()>;

    /// Hides by itself kAutoHideDelay seconds after its clock starts (at Show, or at
    /// Start_AutoHide for a basket shown before play).
    bool auto_hide = true;
    /// The two rim-end colliders; the rim line runs through their centres.
    engine::Ref<engine::Collider> coll_a;
    engine::Ref<engine::Collider> coll_b;
    /// The scoring region's relay (a trigger).
    engine::Ref<Collider_Assistant> coll_assist;
    engine::Ref<engine::ParticleEmitter> psys_pieces;
    engine::Ref<engine::SpriteRenderer> sRend_GradUP;
    engine::Ref<engine::SpriteRenderer> sRend_GradDown;
    /// The net, which swings, and the rim's picture, which shakes (either may be left empty).
    engine::Ref<engine::SpriteRenderer> sRend_Net;
    engine::Ref<engine::SpriteRenderer> sRend_Rim;
    engine::RoutineHandle IE_hideEnum;
    Plane plane;
    engine::Vec3 v1{}, v2{}, v3{};
    engine::Vec3 pos_before{}, pos_after{};
    bool ready = false;
    engine::Signal<> OnBasketHide;

    static constexpr float kAutoHideDelay = 10.f;
    static constexpr float kShowTime = 0.2f;
    static constexpr float kHideDelay = 0.2f;
    static constexpr float kHideTime = 0.25f;
    static constexpr float kDestroyDelay = 1.f;
    static constexpr float kFlashTime = 0.5f;
    static constexpr float kFlashScaleY = 0.55f;
    /// The net's swing: its most (degrees) for a ball through it and for a ball on the rim,
    /// its beats a second and how fast it dies away; it is at rest after kSwingTime.
    static constexpr float kSwingThrough = 14.f;
    static constexpr float kSwingRimHit = 6.f;
    static constexpr float kSwingHz = 3.5f;
    static constexpr float kSwingDecay = 6.f;
    static constexpr float kSwingTime = 0.8f;
    /// The net gives downwards as a ball goes through: its most stretch (a share of its length).
    static constexpr float kNetStretch = 0.18f;
    /// The rim's shake: its most (world units) for a strike at kShakeFullSpeed and more, its
    /// beats a second, how fast it dies away; at rest after kShakeTime. A rim-and-in basket
    /// shakes it at kShakeThrough of the most.
    static constexpr float kShakeMost = 0.05f;
    static constexpr float kShakeFullSpeed = 8.f;
    static constexpr float kShakeHz = 16.f;
    static constexpr float kShakeDecay = 14.f;
    static constexpr float kShakeTime = 0.35f;
    static constexpr float kShakeThrough = 0.6f;
    /// Reduced motion: the net swings at this share; the rim does not shake at all.
    static constexpr float kReducedSwing = 0.3f;

    void on_start() override;
    void update() override;

    /// A ball struck one of the basket's solid parts at `speed` (world units a second): the
    /// rim shakes and the net sways a little.
    void Rim_Hit(float speed);
    /// The net's swing now, in degrees (0 at rest).
    float Swing() const { return swing_; }
    /// The rim's shake now: its picture's offset from where it rests, in world units.
    float Shake() const { return shake_; }

    /// Sets the basket up and plays its appearance; once, right after it is created. With
    /// `start_clock` false its auto-hide waits for Start_AutoHide: a basket set out while the
    /// field waits for its first touch stays until play has started.
    void Show(bool start_clock = true);
    /// Starts the auto-hide clock of an auto-hiding basket whose clock is not running yet.
    void Start_AutoHide();
    /// Takes the basket out: no more scoring, shrinks, tells OnBasketHide during play, and is
    /// destroyed a second later. It has no guard: a second call runs every step again.
    void Hide();

private:
    void Init();
    void Enable_Colliders(bool b);
    void Do_FX();
    void On_TrigEnter(engine::Collider* other);
    void On_TrigExit(engine::Collider* other);
    engine::Routine IE_AfterShow(float delay);
    engine::Routine IE_Hide(float delay);
    engine::Object* visuals() const;
    void Start_Swing(float degrees);
    void Start_Shake(float size);
    void Apply_Motion();

    // The swing and the shake: seconds since each began (game time), their size, the value now.
    float swing_time_ = kSwingTime, swing_size_ = 0, swing_ = 0, stretch_size_ = 0;
    float shake_time_ = kShakeTime, shake_size_ = 0, shake_ = 0;
    // Where the net and the rim rest in the visual, taken when the basket shows.
    engine::Vec3 net_rest_{}, rim_rest_{};
    engine::Vec3 net_rest_scale_{1, 1, 1};

    bool hide_clock_ = false;
    bool hidden_ = false;
};

}  // namespace rimshot
