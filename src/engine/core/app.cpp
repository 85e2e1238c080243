#include "engine/core/app.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/core/check.h"
#include "engine/core/physics.h"
#include "engine/core/scheduler.h"
#include "engine/core/tween.h"

namespace engine {

namespace {
// Sets a flag for a scope, cleared again however the scope is left (an exception included).
struct FlagScope {
    bool& flag;
    explicit FlagScope(bool& f) : flag(f) { flag = true; }
    ~FlagScope() { flag = false; }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
};
}  // namespace

App::App(uint64_t seed) : random_(seed), stream_seed_(seed ^ 0x5eed5eed5eed5eedull) {
    physics_ = std::make_unique<PhysicsWorld>(*this);
    tweens_ = std::make_unique<TweenManager>(*this);
    scheduler_ = std::make_unique<Scheduler>(*this);
}

bool App::set_safe_area(const Insets& in) {
    const float v[4] = {in.top, in.right, in.bottom, in.left};
    for (float x : v)
        if (!std::isfinite(x) || x < 0) return false;
    if (in.left + in.right > float(screen_w_) / 2 || in.top + in.bottom > float(screen_h_) / 2) return false;
    safe_area_ = in;
    return true;
}

Rect App::safe_rect() const {
    // A screen that shrank under its insets keeps at least half of itself each way.
    const float w = float(screen_w_), h = float(screen_h_);
    const float kx = safe_area_.left + safe_area_.right > w / 2 ? (w / 2) / (safe_area_.left + safe_area_.right) : 1.f;
    const float ky = safe_area_.top + safe_area_.bottom > h / 2 ? (h / 2) / (safe_area_.top + safe_area_.bottom) : 1.f;
    const float l = safe_area_.left * kx, r = safe_area_.right * kx;
    const float t = safe_area_.top * ky, b = safe_area_.bottom * ky;
    return {l, t, w - l - r, h - t - b};
}

App::~App() {
    shutdown();
    // Modules go first (newest first): they may hold textures, channels, windows.
    while (!modules_.empty()) modules_.pop_back();
    tweens_.reset();
    scheduler_.reset();
    physics_.reset();
}

void App::shutdown() {
    if (shut_down_) return;
    shut_down_ = true;
    for (auto& [k, m] : modules_) m->shutdown();
    scheduler_->clear();
    tweens_->kill_all();  // their closures may refer to the objects about to go
    for (Object* o : objects_) {
        if (!o->parent()) destroy(o);
    }
    flush_destroyed();
}

// ---------------------------------------------------------------- objects

Object* App::create_object(std::string name, Object* parent) {
    auto o = std::unique_ptr<Object>(new Object(*this, std::move(name)));
    Object* raw = o.get();
    raw->seq_ = next_object_seq_++;
    owned_.push_back(std::move(o));
    objects_.push_back(raw);
    if (parent) {
        raw->parent_ = parent;
        raw->active_in_hierarchy_ = parent->active_in_hierarchy_;
        parent->children_.push_back(raw);
        if (parent->destroying_) destroy(raw);
    }
    return raw;
}

void App::queue_create(Component* c) {
    c->order_ = next_order_++;
    components_.push_back(c);
    to_start_.push_back(c);
    may_start_ = true;
    if (build_depth_ > 0) {
        c->pending_ = true;
        pending_create_.push_back(c);
    } else if (c->object().active_in_hierarchy() && !c->object().is_destroying()) {
        run_created(c);
    }
}

void App::run_created(Component* c) {
    if (c->created_) return;
    c->created_ = true;
    may_start_ = true;
    c->on_create();
    bool eff = c->is_active_and_enabled();
    if (eff && !c->live_enabled_) {
        c->live_enabled_ = true;
        c->on_enable();
    }
}

void App::build(const std::function<void()>& fn) {
    ++build_depth_;
    fn();
    end_build();
}

void App::end_build() {
    if (--build_depth_ > 0) return;
    // Creation callbacks run once the whole tree exists, in the order the components were added.
    std::vector<Component*> batch;
    batch.swap(pending_create_);
    std::vector<Ref<Component>> refs(batch.begin(), batch.end());
    for (auto& r : refs)
        if (r) r->pending_ = false;
    for (auto& r : refs) {
        Component* c = r.get();
        if (!c || c->is_destroying()) continue;
        if (c->object().active_in_hierarchy()) run_created(c);
    }
}

void App::destroy(Object* o) {
    if (!o || o->destroying_) return;
    has_marked_ = true;
    // Mark the whole subtree: loops skip it from now on, handles stay valid until the flush.
    std::vector<Object*> stack{o};
    while (!stack.empty()) {
        Object* x = stack.back();
        stack.pop_back();
        if (!x->destroying_) marked_objects_.push_back(x);
        x->destroying_ = true;
        for (Object* ch : x->children_) stack.push_back(ch);
    }
}

void App::destroy(Object* o, float delay) {
    if (!o) return;
    if (delay <= 0) {
        destroy(o);
        return;
    }
    delayed_destroy_.push_back({Ref<Object>(o), time_.game + delay});
}

void App::destroy(Component* c) {
    if (!c || c->destroying_) return;
    c->destroying_ = true;
    marked_components_.push_back(c);
    has_marked_ = true;
}

Object* App::find(std::string_view name) const {
    for (Object* o : objects_)
        if (!o->destroying_ && o->name_ == name && o->active_in_hierarchy()) return o;
    return nullptr;
}

Object* App::find_any(std::string_view name) const {
    for (Object* o : objects_)
        if (!o->destroying_ && o->name_ == name) return o;
    return nullptr;
}

void App::keep_alive(Object* o) {
    if (!o) return;
    if (o->parent_) o->set_parent(nullptr, true);  // only scene roots survive a load
    o->keep_alive_ = true;
}

namespace {
// How many waves of end-of-life callbacks one flush runs: each wave ends what the previous one's
// callbacks marked (a ball takes its shadow along, the shadow its glow...). Real chains are a few
// waves deep; a bound this high only trips on a callback that marks new objects for ever.
constexpr int kMaxEndOfLifeWaves = 1000;

// Whether a marked object and everything below it have had their end of life, so that the
// whole subtree can be freed now.
// The creation-order key of a list's entry: a component's order, an object's sequence number.
uint64_t order_key(const Component* c, const Object*) { return c->order(); }
uint64_t order_key(const Object* o, const Object*) { return o->sequence(); }
uint64_t order_key(const std::unique_ptr<Object>& o, const Object*) { return o->sequence(); }

// Removes what `gone` picks from a list kept in creation order, looking only from the first
// entry at or after creation key `from` (nothing earlier goes).
template <class List, class Gone>
void erase_from(List& list, uint64_t from, Gone gone) {
    if (from == UINT64_MAX) return;
    const auto start = std::lower_bound(list.begin(), list.end(), from,
                                        [](const auto& x, uint64_t key) { return order_key(x, nullptr) < key; });
    list.erase(std::remove_if(start, list.end(), gone), list.end());
}

bool subtree_ended(const Object* o) {
    for (const auto& c : o->components())
        if (!c->ended()) return false;
    for (const Object* ch : o->children())
        if (!ch->is_destroying() || !subtree_ended(ch)) return false;
    return true;
}
}  // namespace

void App::flush_destroyed() {
    if (!has_marked_) return;
    has_marked_ = false;
    // 1. End of life. Every marked component is disabled, then told it is destroyed, in creation
    //    order. Those callbacks may mark more objects and components (at any depth); they get
    //    their end of life in the next wave, before anything is freed, so nothing leaves the
    //    drawing, physics or audio lists without having unhooked itself.
    //    The marked ones are those of the objects marked and those marked one by one (both lists
    //    grow while the callbacks run), not a search through every component.
    bool bound_hit = false;
    std::vector<Object*> owners;  // objects that lose components and may stay
    // The earliest component that ends here: the frame's lists are in creation order, so
    // everything before it stays where it is and is not looked at.
    uint64_t first_order = UINT64_MAX;
    for (int wave = 0;; ++wave) {
        std::vector<Component*> dying;
        for (size_t i = 0; i < marked_objects_.size(); ++i)
            for (const auto& c : marked_objects_[i]->components_)
                if (!c->ended_) dying.push_back(c.get());
        for (Component* c : marked_components_)
            if (!c->ended_) {
                dying.push_back(c);
                owners.push_back(c->object_);
            }
        if (dying.empty()) break;
        std::sort(dying.begin(), dying.end(),
                  [](const Component* a, const Component* b) { return a->order_ < b->order_; });
        dying.erase(std::unique(dying.begin(), dying.end()), dying.end());
        if (wave >= kMaxEndOfLifeWaves) {
            log_.error("flush: destruction callbacks kept marking objects for " + std::to_string(kMaxEndOfLifeWaves) +
                       " waves; " + std::to_string(dying.size()) + " components wait for the next frame");
            RIMSHOT_ASSERT(wave < kMaxEndOfLifeWaves, "destruction callbacks keep marking objects");
            bound_hit = true;
            break;
        }
        for (Component* c : dying) c->ended_ = true;
        first_order = std::min(first_order, dying.front()->order_);
        for (Component* c : dying) {
            if (c->live_enabled_) {
                c->live_enabled_ = false;
                c->on_disable();
            }
        }
        for (Component* c : dying) {
            if (c->created_) c->on_destroy();
        }
    }
    // 2. Which marked objects go now: those whose whole subtree has ended (all of them, unless the
    //    bound above was hit).
    bool any_left = false;
    uint64_t first_seq = UINT64_MAX;  // the earliest object freed, likewise
    for (Object* o : marked_objects_) {
        if (subtree_ended(o)) {
            o->freeing_ = true;
            first_seq = std::min(first_seq, o->seq_);
        } else {
            any_left = true;
        }
    }
    // Those that ended are freed below; one marked again meanwhile waits for the next flush.
    std::erase_if(marked_components_, [](const Component* c) { return c->ended_; });
    // 3. Detach: ended components, then whole objects.
    const auto ended = [](Component* c) { return c->ended_; };
    for (std::vector<Component*>* list : {&components_, &to_start_, &updating_, &stepping_, &pending_create_})
        erase_from(*list, first_order, ended);
    for (Object* o : marked_objects_)
        if (!o->freeing_) owners.push_back(o);
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    for (Object* o : owners) {
        if (o->freeing_) continue;
        if (std::erase_if(o->components_, [](const std::unique_ptr<Component>& c) { return c->ended_; }) > 0)
            o->components_changed();
    }
    for (Object* o : marked_objects_) {
        if (o->freeing_ && o->parent_ && !o->parent_->freeing_) std::erase(o->parent_->children_, o);
    }
    erase_from(objects_, first_seq, [](const Object* o) { return o->freeing_; });
    // What is still marked (a subtree that has not ended) waits for the next flush.
    std::erase_if(marked_objects_, [](const Object* o) { return o->freeing_; });
    // 4. Free. Nothing points at these any more; handles to them read empty from here on.
    erase_from(owned_, first_seq, [](const std::unique_ptr<Object>& o) { return o->freeing_; });
    if (bound_hit || any_left) has_marked_ = true;
}

// ---------------------------------------------------------------- scenes and templates

void App::register_scene(int build_index, SceneBuilder b) {
    for (auto& [i, s] : scenes_)
        if (i == build_index) {
            s = std::move(b);
            return;
        }
    scenes_.emplace_back(build_index, std::move(b));
}

bool App::has_scene(int build_index) const {
    for (const auto& [i, s] : scenes_)
        if (i == build_index) return true;
    return false;
}

void App::load_scene(int build_index) {
    if (!has_scene(build_index)) {
        log_.debug("scene: no scene is registered at build index " + std::to_string(build_index) + "; load refused");
        return;
    }
    pending_scene_ = build_index;
}

void App::load_scene_now(int build_index) {
    RIMSHOT_ASSERT(!in_frame_, "load_scene_now runs between frames (inside one, load_scene loads at its end)");
    if (!has_scene(build_index)) {
        log_.debug("scene: no scene is registered at build index " + std::to_string(build_index) + "; load refused");
        return;
    }
    do_scene_load(build_index);
}

void App::build_scene(int index) {
    for (auto& [i, s] : scenes_) {
        if (i == index) {
            auto builder = s;  // the builder may register more scenes
            build([&] { builder(*this); });
            return;
        }
    }
}

void App::do_scene_load(int index) {
    // One scene is built at a time, and never inside another build: a load from a scene builder,
    // from the creation callbacks or on_scene_loaded of the scene being loaded, or from a
    // template's build, would free the objects that build is still making.
    RIMSHOT_ASSERT(!loading_scene_, "no scene load starts while another scene is being built");
    RIMSHOT_ASSERT(build_depth_ == 0, "no scene load starts inside a build (App::build, instantiate)");
    const FlagScope loading(loading_scene_);
    for (Object* o : objects_)
        if (!o->parent_ && !o->keep_alive_) destroy(o);
    flush_destroyed();
    delayed_destroy_.erase(std::remove_if(delayed_destroy_.begin(), delayed_destroy_.end(),
                                          [](const DelayedDestroy& d) { return !d.obj; }),
                           delayed_destroy_.end());
    scene_index_ = index;
    build_scene(index);
    on_scene_loaded.announce(index);
    // The new scene's creation callbacks may already have marked objects (a duplicate manager
    // removing itself): they end now, not a frame later.
    flush_destroyed();
}

void App::register_template(std::string name, TemplateBuilder b) {
    for (auto& [n, t] : templates_)
        if (n == name) {
            t = std::move(b);
            return;
        }
    templates_.emplace_back(std::move(name), std::move(b));
}

bool App::has_template(std::string_view name) const {
    for (auto& [n, t] : templates_)
        if (n == name) return true;
    return false;
}

Object* App::instantiate(std::string_view name, Object* parent, Vec3 pos) {
    for (auto& [n, t] : templates_) {
        if (n != name) continue;
        Object* root = nullptr;
        auto builder = t;
        build([&] {
            root = create_object(std::string(name), parent);
            root->set_local_position(pos);
            builder(*this, *root);
        });
        return root;
    }
    return nullptr;
}

// ---------------------------------------------------------------- time and frames

namespace {
std::string scale_text(float s) {
    std::ostringstream t;
    t << s;
    return t.str();
}
}  // namespace

void App::set_time_scale(float s) {
    if (!std::isfinite(s)) {
        log_.debug("time scale " + scale_text(s) + " is not a finite number; it stays " + scale_text(time_.time_scale));
        return;
    }
    if (s > kMaxTimeScale) {
        log_.debug("time scale " + scale_text(s) + " is above the fastest; using " + scale_text(kMaxTimeScale));
        s = kMaxTimeScale;
    }
    time_.time_scale = s < 0 ? 0 : s;
}

void App::set_fixed_step(float s) {
    if (s > 0) time_.fixed_step = s;
}

void App::list_started(std::vector<Component*>& list, Component* c) {
    // The lists stay in creation order, whatever order the components start in.
    const auto at = std::upper_bound(list.begin(), list.end(), c->order_,
                                     [](uint64_t order, const Component* x) { return order < x->order_; });
    list.insert(at, c);
}

void App::run_listed(std::vector<Component*>& list, bool Component::*has, void (Component::*call)()) {
    // Only started components are listed; those started meanwhile wait for the next round.
    const size_t n = list.size();
    bool any_dropped = false;
    for (size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c->started_ || !c->is_active_and_enabled()) continue;
        (c->*call)();
        any_dropped |= !(c->*has);
    }
    if (any_dropped) std::erase_if(list, [has](Component* c) { return !(c->*has); });
}

void App::frame(float real_dt, bool draw) {
    if (real_dt < 0) real_dt = 0;
    time_.real_delta = real_dt;
    time_.delta = real_dt * time_.time_scale;
    time_.real += real_dt;
    time_.game += time_.delta;
    ++time_.frame;
    frame_drawn_ = draw;
    const FlagScope in_frame(in_frame_);
    // What the game feeds the pointer from here to the frame's end is its own doing.
    input_.set_frame_running(true);

    // 1. input
    input_.sample();
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].second->after_input();

    // 2. first-frame callbacks (components added meanwhile are picked up too). Most of those
    //    waiting sit on inactive objects (screens and popups not shown); the list is looked
    //    through again only once something may have become ready to start.
    if (may_start_) {
        may_start_ = false;
        bool any_started = false;
        for (size_t i = 0; i < to_start_.size(); ++i) {
            Component* c = to_start_[i];
            if (c->created_ && !c->started_ && c->is_active_and_enabled()) {
                c->started_ = true;
                any_started = true;
                list_started(updating_, c);
                list_started(stepping_, c);
                c->on_start();
            }
        }
        if (any_started) std::erase_if(to_start_, [](Component* c) { return c->started_; });
    }

    // 3. physics
    if (!physics_paused_) {
        const double step = time_.fixed_step;
        physics_acc_ += time_.delta;
        int steps = 0;
        while (physics_acc_ + 1e-7 >= step && steps < time_.max_steps_per_frame) {
            physics_acc_ -= step;
            time_.in_physics_step = true;
            run_listed(stepping_, &Component::has_fixed_update_, &Component::fixed_update);
            physics_->step(float(step));
            time_.in_physics_step = false;
            ++time_.physics_steps;
            ++steps;
        }
        // A long stall does not pile up: what the bound cut off is dropped.
        if (physics_acc_ >= step) physics_acc_ = std::fmod(physics_acc_, step);
        if (physics_acc_ < 0) physics_acc_ = 0;
    }

    // 4. every-frame callbacks
    run_listed(updating_, &Component::has_update_, &Component::update);

    // 5. tweens
    tweens_->advance(real_dt, time_.delta);

    // 6. delayed routines and calls
    scheduler_->run_due();

    // 7. drawing
    if (draw) draw_now();

    // 8. end of frame
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].second->end_frame();
    if (!delayed_destroy_.empty()) {
        for (auto& d : delayed_destroy_)
            if (d.obj && time_.game + 1e-6 >= d.due) destroy(d.obj.get());
        std::erase_if(delayed_destroy_, [&](const DelayedDestroy& d) { return !d.obj || d.obj->is_destroying(); });
    }
    if (has_marked_) flush_destroyed();
    if (pending_scene_ >= 0) {
        int s = pending_scene_;
        pending_scene_ = -1;
        do_scene_load(s);
    }
    input_.set_frame_running(false);
}

uint64_t App::next_stream_seed() {
    // splitmix64: consecutive streams start far apart.
    uint64_t z = (stream_seed_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

void App::draw_now() {
    for (size_t i = 0; i < modules_.size(); ++i) modules_[i].second->draw();
}

}  // namespace engine
