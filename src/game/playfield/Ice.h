#pragma once
// The ice block under the first ball of a run: a slab that breaks when a ball lands on it. The
// ball does its own side (it is kicked up and normal time comes back); the block shatters into
// pieces that fall, melt away and are gone two seconds after the break.
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/gfx/sprite.h"

namespace engine {
class Collider;
class Object;
}  // namespace engine

namespace rimshot {

class Ice : public engine::Component {
public:
    /// The ice picture; its object carries a rigid body, kinematic until the block breaks.
    engine::Ref<engine::SpriteRenderer> sRend_ice;
    /// Where the shattered pieces are put.
    engine::Ref<engine::Object> tr_container;
    /// The block's solid collider, on this object (layer "Water", tag "Ice").
    engine::Ref<engine::Collider> _coll2D;
    engine::Sprite sp_dark;
    engine::Sprite sp_light;

    static constexpr float kShowTime = 0.4f;
    static constexpr int kCuts = 4;
    static constexpr float kExplosionForce = 5.f;
    static constexpr int kSoundSlot = 5;
    static constexpr float kSoundVolume = 0.25f;
    static constexpr float kMeltDelay = 0.6f;
    static constexpr float kMeltTime = 1.f;
    static constexpr float kDestroyDelay = 2.f;

    /// Prepares the block: solid, invisible, with the picture of the current look.
    void Init();
    /// Fades the block in.
    void Show();
    /// Breaks the block (the ball that hits it calls this). A block breaks once.
    void Destroy();
    /// Whether the block can still be broken.
    bool Is_Solid() const;

private:
    engine::Routine IE_Melt();
};

}  // namespace rimshot
