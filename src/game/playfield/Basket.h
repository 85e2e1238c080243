#pragma once
// A basket: a hoop against one side of the field. A ball that passes through its scoring
// region from one side of the rim line to the other is a throw; the basket reports it to the
// current controller, flashes, and hides. It also hides by itself a while after appearing, and
// when it hides during play it asks for the next one through OnBasketHide.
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

    void on_start() override;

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

    bool hide_clock_ = false;
    bool hidden_ = false;
};

}  // namespace rimshot
