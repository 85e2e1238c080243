#pragma once
// Private to the physics sources: cheap detection of moved objects, and what Box2D's user data
// holds for a body or fixture.
#include <cstdint>

#include "engine/core/object.h"

namespace engine::detail {

/// A key that changes whenever the object's world transform may have changed: its own local
/// transform, an ancestor's, or the parent chain itself. Walks the chain, no maths.
inline uint64_t transform_chain_key(const Object* o) {
    uint64_t h = 0;
    for (; o; o = o->parent())
        h = (h ^ (o->transform_version() + 0x9e3779b97f4a7c15ull + reinterpret_cast<uintptr_t>(o))) *
            0xff51afd7ed558ccdull;
    return h;
}

/// What a body's or fixture's user data holds for the collider or rigidbody with handle key
/// `key`. Where a pointer-sized number holds 64 bits, the key itself. Where it holds 32 (the
/// browser build) a key does not fit: the data is then a number that stands for the key, the
/// same for the same key until drop_user_data(key). Frame thread.
uintptr_t user_data_for(uint64_t key);
/// The key behind user data made by user_data_for (0 for none or a dropped one).
uint64_t key_from_user_data(uintptr_t data);
/// Forgets the number standing for `key` (a no-op where the key is its own user data). Call once
/// the owner's bodies and fixtures are gone.
void drop_user_data(uint64_t key);

}  // namespace engine::detail
