#pragma once
// Breaking a sprite into pieces: random straight cuts split the sprite's rectangle into convex
// pieces; each becomes its own SpriteRenderer (its polygon of the same texture, its own copy of
// the material, so pieces fade one by one) that flies away from the centre, falls and fades.
#include <vector>

#include "engine/core/component.h"
#include "engine/gfx/sprite.h"

namespace engine {

class App;
class Object;

/// Simple motion of a shattered piece (on game time): velocity, spin, gravity, fade at the end.
class ShardMotion : public Component {
public:
    Vec2 velocity;
    float spin = 0;          ///< degrees per second
    float gravity = 9.81f;   ///< downward acceleration, world units per second²
    float lifetime = 3;      ///< destroyed after this many seconds (0: never)
    float fade_time = 0.5f;  ///< alpha goes to 0 over the last fade_time seconds of life
    void update() override;

private:
    float age_ = 0;
    float start_alpha_ = -1;
};

struct ShatterOptions {
    float gravity = 9.81f;
    float lifetime = 3;
    float fade_time = 0.5f;
    float spin = 360;  ///< largest spin in degrees per second at force 5
};

/// Replaces `source`'s sprite by the pieces of `cuts` random cuts (cuts + 1 pieces or more),
/// flying apart from its centre at 0.18–0.3 × `force` world units per second, as children of
/// `parent` (nullptr: the scene root). The source renderer is disabled. Returns the pieces'
/// objects (do not keep the pointers past this frame).
std::vector<Object*> shatter(App& app, SpriteRenderer* source, int cuts, float force, Object* parent,
                             const ShatterOptions& options = {});

}  // namespace engine
