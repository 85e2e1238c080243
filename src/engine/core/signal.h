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
        auto& v = mutate();
        for (auto it = v.begin(); it != v.end(); ++it) {
            if (it->obj == obj && it->method == m) {
                v.erase(it);
                return;
            }
        }
    }
    /// Removes every subscription.
    void clear() { subs_.reset(); }
    /// Number of subscriptions, destroyed owners included until the next change.
    size_t count() const { return subs_ ? subs_->size() : 0; }

    /// Calls every live subscriber in order; nothing happens when the list is empty.
    void announce(Args... args) const {
        if (!subs_ || subs_->empty()) return;
        auto snapshot = subs_;  // later changes copy the list, this one stays as it was
        for (const Sub& s : *snapshot) {
            if (s.owner && !resolve_key(s.owner)) continue;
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
    std::vector<Sub>& mutate() {
        // Copy on write: an announcement in progress keeps its own snapshot.
        if (!subs_) subs_ = std::make_shared<std::vector<Sub>>();
        else if (subs_.use_count() > 1) subs_ = std::make_shared<std::vector<Sub>>(*subs_);
        // Drop subscriptions whose owner is gone, so lists do not grow without end.
        std::erase_if(*subs_, [](const Sub& s) { return s.owner && !resolve_key(s.owner); });
        return *subs_;
    }
    std::shared_ptr<std::vector<Sub>> subs_;
};

}  // namespace engine
