#pragma once
// 2D physics on Box2D (bodies, colliders, layers, contacts, queries). World units are metres.
#include "engine/math.h"

namespace engine {

class App;

class PhysicsWorld {
public:
    explicit PhysicsWorld(App& app);
    ~PhysicsWorld();
    /// One fixed step of `dt` game seconds: transforms → bodies, Box2D step, bodies →
    /// transforms, then this step's contact callbacks in a stable order.
    void step(float dt);

private:
    App& app_;
};

}  // namespace engine
