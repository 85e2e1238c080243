#pragma once
// Weak handles: an index and a generation into one process-wide slot table. A handle to an
// object or component that has been destroyed reads as empty and never dangles, also across
// applications started one after another in the same process.
#include <cstdint>
#include <cstddef>
#include <type_traits>
#include <vector>

namespace engine {

namespace detail {

/// Base of everything a handle can point at (objects and components). Registers on
/// construction, unregisters on destruction; not copyable.
class Tracked {
public:
    Tracked();
    virtual ~Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;
    uint32_t slot() const { return slot_; }
    uint32_t generation() const { return gen_; }

private:
    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

/// The slot table. Generations only grow, so a stale handle never resolves again.
class Registry {
public:
    uint32_t add(Tracked* t, uint32_t& gen_out);
    void remove(uint32_t slot);
    Tracked* get(uint32_t slot, uint32_t gen) const {
        return (slot < ptrs_.size() && gens_[slot] == gen) ? ptrs_[slot] : nullptr;
    }

private:
    std::vector<Tracked*> ptrs_{nullptr};  // slot 0 is never used: {0,0} is the empty handle
    std::vector<uint32_t> gens_{0xffffffffu};
    std::vector<uint32_t> free_;
};

Registry& registry();

/// Ends the process with one line on stderr, in RIMSHOT_ASSERT's format (check.h) and in every
/// build: a destroyed target was reached through `->` or `*`.
[[noreturn]] void dead_ref();

}  // namespace detail

/// A weak reference to an object or component of type T. Empty once the target is destroyed.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    /// From a live target (or nullptr). T must derive from detail::Tracked.
    Ref(T* p) {
        if (p) {
            const detail::Tracked* t = p;
            slot_ = t->slot();
            gen_ = t->generation();
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& o) : Ref(static_cast<T*>(o.get())) {}

    /// The target, or nullptr once it has been destroyed.
    T* get() const {
        detail::Tracked* t = detail::registry().get(slot_, gen_);
        return t ? static_cast<T*>(t) : nullptr;
    }
    /// The live target; reaching a destroyed one this way stops the process with one line.
    T* operator->() const { return live(); }
    T& operator*() const { return *live(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return slot_ == o.slot_ && gen_ == o.gen_; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    void reset() { slot_ = gen_ = 0; }
    /// A stable key for this target (for maps and tween targets); 0 for the empty handle.
    uint64_t key() const { return (uint64_t(gen_) << 32) | slot_; }

private:
    T* live() const {
        T* p = get();
        if (!p) detail::dead_ref();
        return p;
    }

    uint32_t slot_ = 0;
    uint32_t gen_ = 0;
};

/// The stable key of a live target: the same value as Ref<T>(p).key().
inline uint64_t key_of(const detail::Tracked* t) { return t ? ((uint64_t(t->generation()) << 32) | t->slot()) : 0; }
/// The live target behind a key, or nullptr.
inline detail::Tracked* resolve_key(uint64_t key) {
    return detail::registry().get(uint32_t(key & 0xffffffffu), uint32_t(key >> 32));
}

}  // namespace engine
