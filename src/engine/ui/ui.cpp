#include "engine/ui/ui.h"

#include <algorithm>

#include "engine/gfx/gfx.h"

namespace engine {

// ---------------------------------------------------------------- UiComponent

UiSystem& UiComponent::ui() const {
    if (!ui_) ui_ = &app().module<UiSystem>();
    return *ui_;
}

void UiComponent::on_create() {
    ui().register_component(this);
    // What is drawn or clips needs a rectangle; an object given one without it gets the default.
    if ((kind_ == Kind::graphic || kind_ == Kind::mask) && !object().get_component<RectTransform>())
        object().add_component<RectTransform>();
}

void UiComponent::on_destroy() { ui().unregister_component(this); }

RectTransform* UiComponent::rect_transform() const {
    UiSystem& sys = ui();
    sys.ensure_nodes();
    if (const UiSystem::Node* n = sys.node_for(object()); n && n->rect) return n->rect.get();
    // Components on objects that have never been active are not created, so not registered yet.
    return object().get_component<RectTransform>();
}

// ---------------------------------------------------------------- UiSystem: bookkeeping

UiSystem::UiSystem(App& app) : app_(app) { hook_renderer(); }

UiSystem::~UiSystem() = default;

void UiSystem::shutdown() {
    clear_press();
    if (hooked_ && app_.find_module<Renderer>() == hooked_) hooked_->set_overlay_pass(nullptr);
    hooked_ = nullptr;
}

void UiSystem::hook_renderer() {
    Renderer* r = app_.find_module<Renderer>();
    if (!r || r == hooked_) return;
    hooked_ = r;
    r->set_overlay_pass([this](Renderer& rr) { draw_overlay(rr); });
}

void UiSystem::register_component(UiComponent* c) {
    registered_.emplace_back(c);
    ++structure_version_;
}

void UiSystem::unregister_component(UiComponent*) {
    // The entry itself goes at the next rebuild, when the component reads as marked or gone.
    ++structure_version_;
}

void UiSystem::ensure_nodes() const {
    if (nodes_version_ == structure_version_) return;
    for (const Node& n : nodes_) node_of_slot_[n.slot] = -1;
    nodes_.clear();
    std::erase_if(registered_, [](const Ref<UiComponent>& r) { return !r || r->is_destroying(); });
    for (const Ref<UiComponent>& r : registered_) {
        UiComponent* c = r.get();
        if (!c) continue;
        const Object& o = c->object();
        uint32_t slot = o.slot();
        if (slot >= node_of_slot_.size()) node_of_slot_.resize(size_t(slot) + 1, -1);
        int32_t idx = node_of_slot_[slot];
        if (idx < 0) {
            idx = int32_t(nodes_.size());
            nodes_.push_back(Node{});
            nodes_.back().object_key = key_of(&o);
            nodes_.back().slot = slot;
            node_of_slot_[slot] = idx;
        }
        Node& n = nodes_[size_t(idx)];
        // One of each kind per object: the first one created counts.
        switch (c->ui_kind()) {
            case UiComponent::Kind::rect:
                if (!n.rect) n.rect = static_cast<RectTransform*>(c);
                break;
            case UiComponent::Kind::canvas:
                if (!n.canvas) n.canvas = static_cast<Canvas*>(c);
                break;
            case UiComponent::Kind::scaler:
                if (!n.scaler) n.scaler = static_cast<CanvasScaler*>(c);
                break;
            case UiComponent::Kind::group:
                if (!n.group) n.group = static_cast<CanvasGroup*>(c);
                break;
            case UiComponent::Kind::graphic:
                if (!n.graphic) n.graphic = static_cast<Graphic*>(c);
                break;
            case UiComponent::Kind::button:
                if (!n.button) n.button = static_cast<Button*>(c);
                break;
            case UiComponent::Kind::mask:
                if (!n.mask) n.mask = static_cast<Mask*>(c);
                break;
            case UiComponent::Kind::scroll:
                if (!n.scroll) n.scroll = static_cast<ScrollRect*>(c);
                break;
        }
    }
    nodes_version_ = structure_version_;
}

const UiSystem::Node* UiSystem::node_for(const Object& o) const {
    uint32_t slot = o.slot();
    if (slot >= node_of_slot_.size()) return nullptr;
    int32_t idx = node_of_slot_[slot];
    if (idx < 0) return nullptr;
    const Node& n = nodes_[size_t(idx)];
    return n.object_key == key_of(&o) ? &n : nullptr;
}

Canvas* UiSystem::root_canvas_of(const Object& o) const {
    Canvas* root = nullptr;
    for (const Object* p = &o; p; p = p->parent())
        if (const Node* n = node_for(*p))
            if (Canvas* c = n->canvas.get(); c && !c->is_destroying()) root = c;
    return root;
}

const UiLayout& UiSystem::screen_layout() const {
    int w = app_.screen_width(), h = app_.screen_height();
    if (screen_cache_.stamp == 0 || w != screen_cache_w_ || h != screen_cache_h_) {
        screen_cache_.size = {float(w), float(h)};
        screen_cache_.pivot = {0, 0};
        screen_cache_.to_screen = {1, 0, 0, -1, 0, float(h)};
        screen_cache_.stamp = next_stamp();
        screen_cache_w_ = w;
        screen_cache_h_ = h;
    }
    return screen_cache_;
}

const UiLayout& UiSystem::parent_layout(const Object& o, uint64_t& key) const {
    for (const Object* p = o.parent(); p; p = p->parent()) {
        const Node* n = node_for(*p);
        if (!n) continue;
        if (RectTransform* rt = n->rect.get(); rt && !rt->is_destroying()) {
            key = key_of(rt);
            return rt->layout();
        }
        if (Canvas* c = n->canvas.get(); c && !c->is_destroying()) {
            key = key_of(c);
            return c->root_layout();
        }
    }
    key = 0;
    return screen_layout();
}

// ---------------------------------------------------------------- UiSystem: the draw list

namespace {

bool overlaps(const Rect& a, const Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

// The walk only reaches active objects, so a component's own switch is all that is left to ask.
bool switched_on(const Component* c) { return c && c->enabled() && !c->is_destroying(); }

}  // namespace

void UiSystem::rebuild_items() {
    Pass pass(*this);
    ensure_nodes();
    items_.clear();
    clips_.clear();
    canvases_.clear();
    for (const Node& n : nodes_) {
        Canvas* c = n.canvas.get();
        if (c && c->is_active_and_enabled() && c->is_root()) canvases_.push_back(c);
    }
    std::sort(canvases_.begin(), canvases_.end(), [](const Canvas* a, const Canvas* b) {
        return a->sort_order != b->sort_order ? a->sort_order < b->sort_order : a->sequence() < b->sequence();
    });
    for (Canvas* c : canvases_) walk(c->object(), 1.f, true, -1, c->scale_factor());
}

void UiSystem::walk(Object& o, float alpha, bool blocks, int clip, float canvas_scale) {
    if (!o.active_self() || o.is_destroying()) return;
    bool pushed = false;
    if (const Node* n = node_for(o)) {
        if (CanvasGroup* g = n->group.get(); switched_on(g)) {
            alpha *= g->alpha;
            blocks = blocks && g->blocks_raycasts;
        }
        RectTransform* rt = n->rect.get();
        Mask* mask = n->mask.get();
        bool masking = rt && switched_on(mask);
        if (Graphic* gr = n->graphic.get(); rt && switched_on(gr)) {
            Item it{Item::Kind::graphic};
            it.graphic = gr;
            it.rect = rt;
            it.alpha = alpha;
            it.canvas_scale = canvas_scale;
            it.clip = clip;
            it.blocks = blocks;
            it.visible = !masking || mask->show_mask_graphic;
            items_.push_back(it);
        }
        if (masking) {
            Rect r = rt->screen_rect();
            if (clip >= 0) {
                // Nested masks: what is inside the inner one must be inside the outer one too.
                const Rect& outer = clips_[size_t(clip)].rect;
                float x0 = std::max(r.x, outer.x), y0 = std::max(r.y, outer.y);
                float x1 = std::min(r.x + r.w, outer.x + outer.w), y1 = std::min(r.y + r.h, outer.y + outer.h);
                r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
            }
            clips_.push_back({r, clip});
            clip = int(clips_.size()) - 1;
            Item it{Item::Kind::push_clip};
            it.clip = clip;
            items_.push_back(it);
            pushed = true;
        }
    }
    // Index loop: children() is not changed while the list is built, but no iterator is kept either.
    const auto& kids = o.children();
    for (size_t i = 0; i < kids.size(); ++i) walk(*kids[i], alpha, blocks, clip, canvas_scale);
    if (pushed) items_.push_back(Item{Item::Kind::pop_clip});
}

int UiSystem::hit_item(Vec2 px) const {
    for (size_t i = items_.size(); i-- > 0;) {
        const Item& it = items_[i];
        if (it.kind != Item::Kind::graphic || !it.blocks || !it.graphic->raycast_target) continue;
        if (!it.rect->contains_screen_point(px)) continue;
        if (it.clip >= 0) {
            const Rect& c = clips_[size_t(it.clip)].rect;
            if (px.x < c.x || px.x > c.x + c.w || px.y < c.y || px.y > c.y + c.h) continue;
        }
        return int(i);
    }
    return -1;
}

// ---------------------------------------------------------------- UiSystem: buttons and presses

Button* UiSystem::button_for(const Object& o) const {
    for (const Object* p = &o; p; p = p->parent()) {
        if (const Node* n = node_for(*p)) {
            if (Button* b = n->button.get(); b && b->is_active_and_enabled()) return b;
            // A press never climbs out of its canvas.
            if (Canvas* c = n->canvas.get(); c && c->is_root()) return nullptr;
        }
    }
    return nullptr;
}

ScrollRect* UiSystem::scroll_for(const Object& o) const {
    ensure_nodes();
    for (const Object* p = &o; p; p = p->parent()) {
        if (const Node* n = node_for(*p)) {
            if (ScrollRect* s = n->scroll.get(); s && s->is_active_and_enabled() && s->vertical) return s;
            if (Canvas* c = n->canvas.get(); c && c->is_root()) return nullptr;
        }
    }
    return nullptr;
}

ScrollRect* UiSystem::dragged_scroll() const {
    ScrollRect* s = scroll_press_.get();
    return s && s->dragging() ? s : nullptr;
}

bool UiSystem::groups_interactable(const Object& o) const {
    ensure_nodes();
    for (const Object* p = &o; p; p = p->parent())
        if (const Node* n = node_for(*p))
            if (CanvasGroup* g = n->group.get(); g && g->is_active_and_enabled() && !g->interactable) return false;
    return true;
}

float UiSystem::group_alpha(const Object& o) const {
    ensure_nodes();
    float a = 1;
    for (const Object* p = &o; p; p = p->parent())
        if (const Node* n = node_for(*p))
            if (CanvasGroup* g = n->group.get(); g && g->is_active_and_enabled()) a *= g->alpha;
    return a;
}

Graphic* UiSystem::raycast(Vec2 px) {
    Pass pass(*this);
    rebuild_items();
    int i = hit_item(px);
    return i >= 0 ? items_[size_t(i)].graphic : nullptr;
}

Button* UiSystem::button_at(Vec2 px) {
    Graphic* g = raycast(px);
    return g ? button_for(g->object()) : nullptr;
}

void UiSystem::set_input_enabled(bool on) {
    input_enabled_ = on;
    if (!on) {
        clear_press();
        clear_scroll();
        press_on_ui_ = false;
    }
}

void UiSystem::clear_press() {
    if (Button* b = pressed_.get()) b->pressed_ = false;
    pressed_.reset();
}

void UiSystem::clear_scroll() {
    if (ScrollRect* s = scroll_press_.get()) s->end_drag();
    scroll_press_.reset();
}

void UiSystem::follow_scroll(const Pointer& p) {
    ScrollRect* s = scroll_press_.get();
    if (!s || !s->is_active_and_enabled()) {
        scroll_press_.reset();
        return;
    }
    if (!s->dragging()) {
        if (!s->past_threshold(p.position)) return;
        // From here on the press moves the list: the button under it lets go.
        clear_press();
        s->begin_drag(p.position);
        return;
    }
    s->drag_to(p.position, app_.time().real_delta);
}

void UiSystem::press(Vec2 px) {
    clear_press();
    clear_scroll();
    Graphic* g = raycast(px);
    if (!g) return;
    press_on_ui_ = true;
    if (ScrollRect* s = scroll_for(g->object()); s && groups_interactable(s->object())) {
        scroll_press_ = s;
        s->pointer_down(px);
    }
    Button* b = button_for(g->object());
    if (!b || !b->interactable || !groups_interactable(b->object())) return;
    pressed_ = b;
    b->pressed_ = true;
}

void UiSystem::release(Vec2 px) {
    if (ScrollRect* s = scroll_press_.get(); s && s->dragging()) s->drag_to(px, app_.time().real_delta);
    clear_scroll();
    Ref<Button> was = pressed_;
    clear_press();
    Button* b = was.get();
    if (!b || !b->is_active_and_enabled()) return;
    if (button_at(px) != b) return;
    // It may have been switched off while held.
    if (!b->interactable || !groups_interactable(b->object())) return;
    b->on_click.announce();
}

void UiSystem::after_input() {
    hook_renderer();
    press_on_ui_ = false;
    if (!input_enabled_) return;
    const Pointer& p = app_.input().pointer();
    // Down and up in one frame: held at the end means the old press ended and a new one began.
    const bool up_first = p.went_up && p.went_down && p.held;
    if (up_first) release(p.position);
    if (p.went_down) press(p.position);
    if (p.went_up && !up_first) release(p.position);
    if (p.held && !p.went_down) follow_scroll(p);
    if (!p.held) clear_scroll();
    if (p.wheel != 0)
        if (Graphic* g = raycast(p.position))
            if (ScrollRect* s = scroll_for(g->object()); s && groups_interactable(s->object())) s->wheel(p.wheel);
    if (Button* b = pressed_.get()) {
        if (!p.held) clear_press();
        else if (!p.went_down) b->pressed_ = button_at(p.position) == b;
    }
}

void UiSystem::draw() { hook_renderer(); }

// ---------------------------------------------------------------- UiSystem: queries

std::vector<Button*> UiSystem::buttons() const {
    // Inactive objects' buttons may never have been created, so ask the objects themselves.
    std::vector<Button*> out;
    for (Object* o : app_.objects()) {
        if (o->is_destroying()) continue;
        for (Button* b : o->get_components<Button>())
            if (!b->is_destroying()) out.push_back(b);
    }
    return out;
}

Button* UiSystem::find_button(std::string_view object_name) const {
    for (Object* o : app_.objects()) {
        if (o->is_destroying() || o->name() != object_name) continue;
        if (Button* b = o->get_component<Button>(); b && !b->is_destroying()) return b;
    }
    return nullptr;
}

Button* UiSystem::topmost(const std::vector<Button*>& candidates) {
    if (candidates.empty()) return nullptr;
    Pass pass(*this);
    rebuild_items();
    for (size_t i = items_.size(); i-- > 0;) {
        const Item& it = items_[i];
        if (it.kind != Item::Kind::graphic) continue;
        Button* b = button_for(it.graphic->object());
        if (b && std::find(candidates.begin(), candidates.end(), b) != candidates.end()) return b;
    }
    return nullptr;
}

Rect UiSystem::screen_rect(const Button& b) const {
    const RectTransform* rt = b.rect_transform();
    return rt ? rt->screen_rect() : Rect{};
}

Vec2 UiSystem::screen_center(const Button& b) const {
    const RectTransform* rt = b.rect_transform();
    return rt ? rt->screen_center() : Vec2{};
}

bool UiSystem::is_active(const Button& b) const {
    if (!b.is_active_and_enabled()) return false;
    ensure_nodes();
    Canvas* c = root_canvas_of(b.object());
    return c && c->is_active_and_enabled();
}

const Graphic* UiSystem::graphic_of(const Button& b) const {
    if (const Graphic* g = b.target_graphic.get()) return g;
    ensure_nodes();
    const Node* n = node_for(b.object());
    return n ? n->graphic.get() : nullptr;
}

bool UiSystem::is_visible(const Button& b) const {
    if (!is_active(b)) return false;
    float a = group_alpha(b.object());
    if (const Graphic* g = graphic_of(b); g && g->draws_pixels() && g->is_active_and_enabled()) a *= g->color.a;
    return a > 0;
}

bool UiSystem::is_interactable(const Button& b) const { return b.interactable && groups_interactable(b.object()); }

// ---------------------------------------------------------------- UiSystem: drawing

void UiSystem::refresh_button_tints() {
    for (const Node& n : nodes_) {
        Button* b = n.button.get();
        if (!b || !b->is_active_and_enabled()) continue;
        Graphic* g = b->target_graphic.get();
        if (!g) g = n.graphic.get();
        if (!g) continue;
        Color t{1, 1, 1, 1};
        if (b->tint_feedback) {
            if (!is_interactable(*b)) t = b->disabled_tint;
            else if (b->pressed_) t = b->pressed_tint;
        }
        g->state_tint = t;
    }
}

std::vector<UiSystem::Shown> UiSystem::shown_elements() {
    Pass pass(*this);
    rebuild_items();
    std::vector<Shown> out;
    auto cut = [](Rect r, const Rect& c) {
        const float x0 = std::max(r.x, c.x), y0 = std::max(r.y, c.y);
        const float x1 = std::min(r.x + r.w, c.x + c.w), y1 = std::min(r.y + r.h, c.y + c.h);
        return Rect{x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    };
    for (const Item& it : items_) {
        if (it.kind != Item::Kind::graphic || !it.visible || it.alpha <= 0) continue;
        const auto* t = dynamic_cast<const Text*>(it.graphic);
        if (!t || t->text.empty() || t->drawn_pass() == 0 || t->drawn_pass() != last_overlay_pass_) continue;
        if (t->color.a * it.alpha <= kShownAlpha) continue;
        Rect r = t->drawn_screen_rect();
        if (it.clip >= 0) r = cut(r, clips_[size_t(it.clip)].rect);
        if (r.w <= 0 || r.h <= 0) continue;
        out.push_back({&t->object(), r, false});
    }
    for (const Node& n : nodes_) {
        Button* b = n.button.get();
        if (!b || !is_visible(*b) || !is_interactable(*b) || group_alpha(b->object()) <= kShownAlpha) continue;
        Rect r = screen_rect(*b);
        if (ScrollRect* list = scroll_for(b->object())) {
            const auto* rt = list->object().get_component<RectTransform>();
            // Scrolled out of its list's window: not on the screen until the list moves.
            if (!rt || !rt->screen_rect().contains(screen_center(*b))) continue;
            r = cut(r, rt->screen_rect());
        }
        if (r.w <= 0 || r.h <= 0) continue;
        out.push_back({&b->object(), r, true});
    }
    return out;
}

void UiSystem::draw_overlay(Renderer& r) {
    Pass pass(*this);
    last_overlay_pass_ = pass_;
    rebuild_items();
    refresh_button_tints();
    graphics_drawn_ = 0;
    for (const Item& it : items_) {
        switch (it.kind) {
            case Item::Kind::push_clip: r.push_clip(clips_[size_t(it.clip)].rect); break;
            case Item::Kind::pop_clip: r.pop_clip(); break;
            case Item::Kind::graphic: {
                if (!it.visible || it.alpha <= 0 || !it.graphic->draws_pixels()) break;
                // What a mask hides entirely (a long list's rows out of view) is not drawn at all.
                if (it.clip >= 0 && !overlaps(it.rect->screen_rect(), clips_[size_t(it.clip)].rect)) break;
                Color tint = Color{1, 1, 1, it.alpha} * it.graphic->state_tint;
                UiDrawContext ctx{r, it.rect->layout(), tint, it.canvas_scale, pass_};
                it.graphic->draw(ctx);
                ++graphics_drawn_;
                break;
            }
        }
    }
}

}  // namespace engine
