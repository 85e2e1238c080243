#pragma once
// A solid piece of a basket. A ball that strikes it from below on the wall side of the piece
// loses all its speed and drops, instead of being squeezed up between the basket and the
// field's wall; every other contact is left to the physics.
#include <cstdint>

#include "engine/core/component.h"

namespace rimshot {

/// Which side of the field a basket stands on.
enum class BasketSide : int32_t {
    Left = 0,
    Right = 1,
};

class Basket_Wall : public engine::Component {
public:
    BasketSide side = BasketSide::Left;

    void on_collision_enter(const engine::Collision& c) override;
};

}  // namespace rimshot
