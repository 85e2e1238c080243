/*
 * Keeps a tree of scene objects consistent: world transforms are worked out on demand by recursing
 * through the parent chain, while the active-in-hierarchy flag is stored and pushed down to
 * children when it changes. Switching or re-parenting an object first settles the flags of its
 * whole subtree and only then walks it again to run component callbacks, so a callback reads
 * settled flags. World setters convert to local values and store those.
 */
#include "engine/core/object.h"

#include "engine/core/app.h"
#include "engine/core/check.h"

namespace engine {

namespace {
// Scales, then rotates, then shifts; z takes no part in the rotation. With no rotation, x = 3 at
// scale 2 and position 10 gives 16, and invert_local undoes the steps in reverse: (16 - 10) / 2 =
// 3.
Vec3 apply_local(Vec3 p, Vec3 pos, float rot, Vec3 scale) {
    Vec2 v = rotate({p.x * scale.x, p.y * scale.y}, rot);
    return {pos.x + v.x, pos.y + v.y, pos.z + p.z * scale.z};
}
// An axis scaled to zero cannot be inverted; it yields 0 rather than an infinity or NaN that would
// spread into stored transforms.
float safe_div(float a, float b) { return b != 0 ? a / b : 0.f; }
Vec3 invert_local(Vec3 p, Vec3 pos, float rot, Vec3 scale) {
    Vec2 v = rotate({p.x - pos.x, p.y - pos.y}, -rot);
    return {safe_div(v.x, scale.x), safe_div(v.y, scale.y), safe_div(p.z - pos.z, scale.z)};
}
}  // namespace

Object::Object(App& app, std::string name) : app_(&app), name_(std::move(name)) {}

Object::~Object() = default;

void Object::refresh_hierarchy_flag() {
    const bool on = active_ && (!parent_ || parent_->active_in_hierarchy_);
    if (on == active_in_hierarchy_) return;  // the subtree below follows this one
    active_in_hierarchy_ = on;
    if (on) app_->may_start_ = true;
    for (Object* ch : children_) ch->refresh_hierarchy_flag();
}

void Object::set_active(bool on) {
    if (active_ == on) return;
    active_ = on;
    refresh_hierarchy_flag();
    refresh_enabled_state();
}

void Object::refresh_enabled_state() {
    // Components are reported in creation order down the tree; a callback may change the tree,
    // so children are copied first.
    for (size_t i = 0; i < components_.size(); ++i) {
        // Indexed afresh on each pass, since a callback that adds a component can reallocate the
        // vector.
        Component* c = components_[i].get();
        if (!c->created_) {
            if (!c->pending_ && !c->destroying_ && active_in_hierarchy()) app_->run_created(c);
            continue;
        }
        bool eff = c->is_active_and_enabled();
        if (eff != c->live_enabled_) {
            // Recorded before the callback, so a nested refresh started from it does not report
            // the same change again.
            c->live_enabled_ = eff;
            if (eff) c->on_enable();
            else c->on_disable();
        }
    }
    std::vector<Object*> kids = children_;
    for (Object* ch : kids) ch->refresh_enabled_state();
}

Vec3 Object::transform_point(Vec3 local) const {
    Vec3 p = apply_local(local, local_pos_, local_rot_, local_scale_);
    return parent_ ? parent_->transform_point(p) : p;
}

Vec3 Object::inverse_transform_point(Vec3 world) const {
    Vec3 p = parent_ ? parent_->inverse_transform_point(world) : world;
    return invert_local(p, local_pos_, local_rot_, local_scale_);
}

// The local position is already in the parent's space, so the object's own rotation and scale play
// no part.
Vec3 Object::position() const { return parent_ ? parent_->transform_point(local_pos_) : local_pos_; }

void Object::set_position(Vec3 world) { set_local_position(parent_ ? parent_->inverse_transform_point(world) : world); }

float Object::rotation() const { return parent_ ? parent_->rotation() + local_rot_ : local_rot_; }

void Object::set_rotation(float world_degrees) {
    // Under a parent at 30 degrees, a world angle of 90 is stored as 60; angles are not wrapped.
    set_local_rotation(parent_ ? world_degrees - parent_->rotation() : world_degrees);
}

Vec3 Object::lossy_scale() const {
    if (!parent_) return local_scale_;
    Vec3 p = parent_->lossy_scale();
    return {p.x * local_scale_.x, p.y * local_scale_.y, p.z * local_scale_.z};
}

void Object::set_parent(Object* p, bool keep_world) {
    if (p == parent_) return;
    if (p && p->is_child_of(this)) return;  // would make a cycle
    // World values must be read while the old parent is still linked.
    Vec3 wpos = position();
    float wrot = rotation();
    Vec3 wscale = lossy_scale();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = p;
    if (p) p->children_.push_back(this);
    if (keep_world) {
        Vec3 ps = p ? p->lossy_scale() : Vec3::one();
        // A world scale of 6 under a parent scaled by 2 becomes a local 3.
        local_scale_ = {safe_div(wscale.x, ps.x), safe_div(wscale.y, ps.y), safe_div(wscale.z, ps.z)};
        set_rotation(wrot);
        set_position(wpos);
    }
    touch();
    refresh_hierarchy_flag();
    // Joining a parent already marked for destruction marks this object too.
    if (p && p->destroying_) app_->destroy(this);
    refresh_enabled_state();
}

Object* Object::find_child(std::string_view n) const {
    for (Object* ch : children_)
        if (!ch->destroying_ && ch->name_ == n) return ch;
    return nullptr;
}

Object* Object::find_descendant(std::string_view n) const {
    for (Object* ch : children_) {
        if (ch->destroying_) continue;
        if (ch->name_ == n) return ch;
        // A child's whole subtree is searched before its next sibling, so a deep match can win
        // over a later direct child.
        if (Object* d = ch->find_descendant(n)) return d;
    }
    return nullptr;
}

bool Object::is_child_of(const Object* ancestor) const {
    for (const Object* o = this; o; o = o->parent_)
        if (o == ancestor) return true;
    return false;
}

void Object::attach(std::unique_ptr<Component> c) {
    // Once freeing_ is set the object's end of life is over and it is being freed (a component's
    // destructor is the only code that still reaches it): a component added now would be freed
    // without its end of life and leave a dangling entry in the frame's lists.
    RIMSHOT_ASSERT(!freeing_, "no component is added to an object that is being freed");
    Component* raw = c.get();
    raw->object_ = this;
    components_.push_back(std::move(c));
    // Cached lookups include "none found" answers, which the new component may make stale.
    components_changed();
    app_->queue_create(raw);
}

}  // namespace engine
