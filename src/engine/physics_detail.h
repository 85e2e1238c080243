#pragma once
// Private to the physics sources: cheap detection of moved objects.
#include <cstdint>

#include "engine/object.h"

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

}  // namespace engine::detail
