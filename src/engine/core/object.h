#pragma once
// Scene objects: a name, tag, physics layer, active flag, a 2D transform (position, rotation
// about z in degrees, scale) whose world values follow the parent chain, children and
// components. The application owns every object; an object owns its components.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class App;

class Object : public detail::Tracked {
public:
    ~Object() override;

    App& app() const { return *app_; }
    const std::string& name() const { return name_; }
    void set_name(std::string n) { name_ = std::move(n); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string t) { tag_ = std::move(t); }
    /// Physics layer index (see PhysicsWorld::layer).
    int layer() const { return layer_; }
    void set_layer(int l) { layer_ = l; }

    bool active_self() const { return active_; }
    /// Active itself and every ancestor active (kept up to date, not walked).
    bool active_in_hierarchy() const { return active_in_hierarchy_; }
    /// Switches the object; components get on_enable/on_disable as their effective state changes.
    void set_active(bool on);
    /// Marked for destruction (itself or an ancestor); gone at the end of the frame.
    bool is_destroying() const { return destroying_; }

    // Transform. Local values are relative to the parent; world values follow the chain.
    Vec3 local_position() const { return local_pos_; }
    void set_local_position(Vec3 p) {
        local_pos_ = p;
        touch();
    }
    float local_rotation() const { return local_rot_; }
    void set_local_rotation(float degrees) {
        local_rot_ = degrees;
        touch();
    }
    Vec3 local_scale() const { return local_scale_; }
    void set_local_scale(Vec3 s) {
        local_scale_ = s;
        touch();
    }
    Vec3 position() const;
    void set_position(Vec3 world);
    float rotation() const;
    void set_rotation(float world_degrees);
    /// World scale (the product of the scales up the chain).
    Vec3 lossy_scale() const;
    /// A local point of this object in world space, and back.
    Vec3 transform_point(Vec3 local) const;
    Vec3 inverse_transform_point(Vec3 world) const;
    /// Its place in the application's creation order (increasing, never reused).
    uint64_t sequence() const { return seq_; }
    /// Bumped whenever this object's local transform changes (not its parent's).
    uint64_t transform_version() const { return version_; }

    Object* parent() const { return parent_; }
    /// Re-parents (nullptr: to the scene root). keep_world keeps the world position, rotation
    /// and scale; otherwise the local values are kept.
    void set_parent(Object* p, bool keep_world = true);
    const std::vector<Object*>& children() const { return children_; }
    /// The first direct child of that name (inactive ones included), or nullptr.
    Object* find_child(std::string_view name) const;
    /// Depth-first search below this object for that name (inactive ones included).
    Object* find_descendant(std::string_view name) const;
    /// Whether `ancestor` is this object or above it.
    bool is_child_of(const Object* ancestor) const;

    /// Adds a component. Inside a build (scene or template) its callbacks wait for the end of
    /// the build, so fields can be set first; on a live object it is created at once. Several
    /// of one type are allowed (not Rigidbody); never to an object being freed (checked).
    template <class T, class... A>
    T* add_component(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T* raw = c.get();
        attach(std::move(c));
        return raw;
    }
    /// The first component of type T (or derived) on this object, or nullptr.
    template <class T>
    T* get_component() const {
        // Asked for every frame (which ball is this?): each answer is kept until the object's
        // components change, so the casts run once per type and object.
        const void* key = &type_key<T>;
        for (const auto& [k, found] : found_)
            if (k == key) return static_cast<T*>(found);
        T* t = nullptr;
        for (auto& c : components_)
            if ((t = dynamic_cast<T*>(c.get()))) break;
        found_.emplace_back(key, t);
        return t;
    }
    template <class T>
    std::vector<T*> get_components() const {
        std::vector<T*> out;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }
    /// The first T on this object or below it, depth first (inactive included when asked).
    template <class T>
    T* get_component_in_children(bool include_inactive = true) const {
        if (!include_inactive && !active_in_hierarchy()) return nullptr;
        if (auto* t = get_component<T>()) return t;
        for (Object* ch : children_)
            if (auto* t = ch->template get_component_in_children<T>(include_inactive)) return t;
        return nullptr;
    }
    template <class T>
    void get_components_in_children(std::vector<T*>& out, bool include_inactive = true) const {
        if (!include_inactive && !active_in_hierarchy()) return;
        for (void* t : all_of<T>()) out.push_back(static_cast<T*>(t));
        for (Object* ch : children_) ch->get_components_in_children(out, include_inactive);
    }
    /// The first T on this object or an ancestor.
    template <class T>
    T* get_component_in_parent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (auto* t = o->get_component<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

private:
    friend class App;
    friend class Component;
    explicit Object(App& app, std::string name);
    void attach(std::unique_ptr<Component> c);
    void touch() { ++version_; }
    void components_changed() {
        found_.clear();
        found_all_.clear();
    }
    /// Every component of type T (or derived) on this object, in order, kept like get_component's
    /// answers (as void*, each a T*).
    template <class T>
    const std::vector<void*>& all_of() const {
        const void* key = &type_key<T>;
        for (const auto& [k, found] : found_all_)
            if (k == key) return found;
        std::vector<void*> all;
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) all.push_back(static_cast<void*>(t));
        found_all_.emplace_back(key, std::move(all));
        return found_all_.back().second;
    }
    template <class T>
    static inline const char type_key = 0;
    void refresh_enabled_state();
    void refresh_hierarchy_flag();

    App* app_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_ = true;
    bool active_in_hierarchy_ = true;  // active_ and every ancestor's
    bool destroying_ = false;
    bool keep_alive_ = false;
    bool freeing_ = false;  // set by the flush that frees it
    Vec3 local_pos_{};
    float local_rot_ = 0;
    Vec3 local_scale_{1, 1, 1};
    uint64_t version_ = 0;
    uint64_t seq_ = 0;  // creation order, set by App::create_object
    Object* parent_ = nullptr;
    std::vector<Object*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    mutable std::vector<std::pair<const void*, void*>> found_;                   // get_component's answers by type
    mutable std::vector<std::pair<const void*, std::vector<void*>>> found_all_;  // all_of's, likewise
};

}  // namespace engine
