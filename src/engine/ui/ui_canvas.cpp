#include "engine/ui/ui_canvas.h"

#include <cmath>

#include "engine/core/app.h"
#include "engine/ui/ui.h"

namespace engine {

float CanvasScaler::scale_for(Vec2 screen, Vec2 reference, float match) {
    if (screen.x <= 0 || screen.y <= 0 || reference.x <= 0 || reference.y <= 0) return 1;
    float m = clamp01(match);
    // Blending the logs keeps the result symmetric: a screen twice as wide and one half as
    // tall meet at scale 1 with match 0.5, which a plain average of the ratios would not give.
    return std::exp2(lerp(std::log2(screen.x / reference.x), std::log2(screen.y / reference.y), m));
}

void Canvas::on_create() {
    UiComponent::on_create();
    seq_ = ui().next_sequence();
}

bool Canvas::is_root() const { return ui().root_canvas_of(object()) == this; }

const UiLayout& Canvas::root_layout() const {
    refresh();
    return cache_;
}

const UiLayout& Canvas::screen_layout() const {
    refresh();
    return screen_cache_;
}

void Canvas::refresh() const {
    UiSystem& sys = ui();
    if (sys.pass() != 0 && cache_pass_ == sys.pass() && cache_.stamp != 0) return;
    sys.ensure_nodes();
    cache_pass_ = sys.pass();
    const float sw = float(app().screen_width()), sh = float(app().screen_height());
    const Rect safe = app().safe_rect();
    const CanvasScaler* scaler = nullptr;
    if (const UiSystem::Node* n = sys.node_for(object()))
        if (CanvasScaler* s = n->scaler.get(); s && s->enabled() && !s->is_destroying()) scaler = s;
    // Everything the root rectangle depends on; -1 marks "no scaler".
    const float key[9] = {sw,
                          sh,
                          scaler ? scaler->reference_resolution.x : -1,
                          scaler ? scaler->reference_resolution.y : -1,
                          scaler ? scaler->match : -1,
                          safe.x,
                          safe.y,
                          safe.w,
                          safe.h};
    bool same = cache_.stamp != 0;
    for (int i = 0; i < 9 && same; ++i) same = key[i] == cache_key_[i];
    if (same) return;

    // The layout is made to fit the safe area: a notch takes its height from the reference.
    const float scale =
        scaler ? CanvasScaler::scale_for({safe.w, safe.h}, scaler->reference_resolution, scaler->match) : 1.f;
    cache_.size = {safe.w / scale, safe.h / scale};
    cache_.pivot = {0, 0};
    // Reference space has y up from the bottom edge; the screen has y down from the top.
    cache_.to_screen = {scale, 0, 0, -scale, safe.x, safe.y + safe.h};
    cache_.stamp = sys.next_stamp();
    screen_cache_.size = {sw / scale, sh / scale};
    screen_cache_.pivot = {0, 0};
    screen_cache_.to_screen = {scale, 0, 0, -scale, 0, sh};
    screen_cache_.stamp = sys.next_stamp();
    for (int i = 0; i < 9; ++i) cache_key_[i] = key[i];
}

}  // namespace engine
