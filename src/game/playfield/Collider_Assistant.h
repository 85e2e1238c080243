#pragma once
// A relay on a child collider: it forwards that collider's trigger and collision events to
// observer lists, so a parent component (a basket's scoring region) can listen without being
// on the collider's object.
#include <functional>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/signal.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

namespace rimshot {

class Collider_Assistant : public engine::Component {
public:
    /// Receives the other collider of a trigger contact.
    using TriggerDelegate = std::function<void(engine::Collider*)>;
    /// Receives the collision record of a solid contact (valid during the call only).
    using CollisionDelegate = std::function<void(const engine::Collision&)>;

    /// The collider on the same object, fetched when the object is created.
    engine::Ref<engine::Collider> this_collider;
    engine::Signal<engine::Collider*> OnTrigEnter;
    engine::Signal<engine::Collider*> OnTrigStay;
    engine::Signal<engine::Collider*> OnTrigExit;
    engine::Signal<const engine::Collision&> OnCollEnter;
    /// Never announced: the physics reports no continuing collisions, only their begin and end.
    engine::Signal<const engine::Collision&> OnCollStay;
    engine::Signal<const engine::Collision&> OnCollExit;

    void on_create() override;

    /// Switches the relayed collider on or off.
    void Enable_Collider(bool b);
    /// Makes the relayed collider a trigger (true) or a solid collider (false).
    void Trigger_Switch(bool b);

    void on_trigger_enter(engine::Collider& other) override;
    void on_trigger_stay(engine::Collider& other) override;
    void on_trigger_exit(engine::Collider& other) override;
    void on_collision_enter(const engine::Collision& c) override;
    void on_collision_exit(const engine::Collision& c) override;
};

}  // namespace rimshot
