#pragma once
// Observer lists. An announcement calls the subscribers in subscription order, over the list
// as it was when the announcement began: a subscriber added or removed meanwhile counts from
// the next announcement. A subscriber whose component has been destroyed is never called.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/handle.h"

namespace engine {

template <class... Args>
class Signal {
public:
    /// Subscribes obj->method. When obj is an object or component, it is skipped once destroyed.
    template <class T>
    void add(T* obj, void (T::*method)(Args...)) {
        Sub s;
        s.owner = owner_key(obj);
        s.obj = obj;
        static_assert(sizeof(method) <= sizeof(s.method));
        std::memcpy(s.method.data(), &method, sizeof(method));
        s.fn = [obj, method](Args... a) { (obj->*method)(a...); };
        mutate().push_back(std::move(s));
    }
    /// Subscribes a plain function; `owner` (optional) ties its life to an object or component.
    void add(std::function<void(Args...)> fn, const detail::Tracked* owner = nullptr) {
        Sub s;
        s.owner = owner ? key_of(owner) : 0;
        s.fn = std::move(fn);
        mutate().push_back(std::move(s));
    }
    /// Removes the first subscription of obj->method, if any.
    template <class T>
    void remove(T* obj, void (T::*method)(Args...)) {
        std::array<unsigned char, 16> m{};
        std::memcpy(m.data(), &method, sizeof(method));
        if (!subs_) return;
        // Found before the list is copied or swept: removing what is not there changes nothing.
        size_t at = 0;
        while (at < subs_->size() && !((*subs_)[at].obj == obj && (*subs_)[at].method == m && (*subs_)[at].fn)) ++at;
        if (at == subs_->size()) return;
        auto& v = mutate(false);
        // Left as a hole in its place (never called, swept with the gone owners' ones): taking one
        // subscriber out of a long list does not move the rest.
        v[at] = Sub{};
        ++holes_;
        if (holes_ * 2 >= v.size()) sweep(v);
    }
    /// Removes every subscription.
    void clear() {
        subs_.reset();
        holes_ = 0;
        swept_size_ = 0;
    }
    /// Number of subscriptions, destroyed owners included until they are swept out.
    size_t count() const { return subs_ ? subs_->size() - holes_ : 0; }

    /// Calls every live subscriber in order; nothing happens when the list is empty.
    void announce(Args... args) const {
        if (!subs_ || subs_->empty()) return;
        auto snapshot = subs_;  // later changes copy the list, this one stays as it was
        for (const Sub& s : *snapshot) {
            if (!s.fn || (s.owner && !resolve_key(s.owner))) continue;
            s.fn(args...);
        }
    }

private:
    struct Sub {
        uint64_t owner = 0;
        const void* obj = nullptr;
        std::array<unsigned char, 16> method{};
        std::function<void(Args...)> fn;
    };
    template <class T>
    static uint64_t owner_key(T* obj) {
        if constexpr (std::is_base_of_v<detail::Tracked, T>) return key_of(obj);
        else return 0;
    }
    std::vector<Sub>& mutate(bool adding = true) {
        // Copy on write: an announcement in progress keeps its own snapshot.
        if (!subs_) subs_ = std::make_shared<std::vector<Sub>>();
        else if (subs_.use_count() > 1) subs_ = std::make_shared<std::vector<Sub>>(*subs_);
        // Subscriptions whose owner is gone are never called; they are swept out whenever the
        // list has doubled since the last sweep, so lists do not grow without end and a long list
        // is not walked at every change.
        if (adding && subs_->size() >= 2 * swept_size_ + kSweepAtLeast) sweep(*subs_);
        return *subs_;
    }
    void sweep(std::vector<Sub>& v) {
        std::erase_if(v, [](const Sub& s) { return !s.fn || (s.owner && !resolve_key(s.owner)); });
        holes_ = 0;
        swept_size_ = v.size();
    }
    static constexpr size_t kSweepAtLeast = 8;
    std::shared_ptr<std::vector<Sub>> subs_;
    size_t holes_ = 0;       ///< removed subscriptions left in place
    size_t swept_size_ = 0;  ///< the list's length after its last sweep
};

}  // namespace engine
