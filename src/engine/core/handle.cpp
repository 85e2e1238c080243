#include "engine/core/handle.h"

#include "engine/core/check.h"

namespace engine::detail {

Registry& registry() {
    // Never destroyed: handles held in statics may be read during process exit.
    static Registry* r = new Registry();
    return *r;
}

uint32_t Registry::add(Tracked* t, uint32_t& gen_out) {
    uint32_t slot;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = uint32_t(ptrs_.size());
        ptrs_.push_back(nullptr);
        gens_.push_back(0);
    }
    ptrs_[slot] = t;
    gen_out = ++gens_[slot];  // generation 0 is never live, so {slot, 0} never resolves
    return slot;
}

void Registry::remove(uint32_t slot) {
    if (slot == 0 || slot >= ptrs_.size()) return;
    ptrs_[slot] = nullptr;
    ++gens_[slot];  // any handle still holding the old generation now reads empty
    free_.push_back(slot);
}

void dead_ref() {
    // In every build, checks on or off: what follows would reach freed memory or nullptr.
    check_failed(__FILE__, __LINE__, "Ref::get() != nullptr",
                 "a handle to a destroyed object or component was followed");
}

Tracked::Tracked() { slot_ = registry().add(this, gen_); }
Tracked::~Tracked() { registry().remove(slot_); }

}  // namespace engine::detail
