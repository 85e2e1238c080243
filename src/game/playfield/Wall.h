#pragma once
// A side wall of the play field: it tells the current controller when a ball hits it. The
// controller tells the walls apart by the world x of the wall it is given.
#include "engine/core/component.h"

namespace rimshot {

class Wall : public engine::Component {
public:
    /// Only objects with this tag (the balls) count as hits.
    static constexpr const char* kBallTag = "Player";

    void on_collision_enter(const engine::Collision& c) override;
};

}  // namespace rimshot
