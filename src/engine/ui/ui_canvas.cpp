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
    UiSystem& sys = ui();
    if (sys.pass() != 0 && cache_pass_ == sys.pass() && cache_.stamp != 0) return cache_;
    sys.ensure_nodes();
    cache_pass_ = sys.pass();
    float sw = float(app().screen_width()), sh = float(app().screen_height());
    const CanvasScaler* scaler = nullptr;
    if (const UiSystem::Node* n = sys.node_for(object()))
        if (CanvasScaler* s = n->scaler.get(); s && s->enabled() && !s->is_destroying()) scaler = s;
    // Everything the root rectangle depends on; -1 marks "no scaler".
    float key[5] = {sw, sh, scaler ? scaler->reference_resolution.x : -1, scaler ? scaler->reference_resolution.y : -1,
                    scaler ? scaler->match : -1};
    bool same = cache_.stamp != 0;
    for (int i = 0; i < 5 && same; ++i) same = key[i] == cache_key_[i];
    if (same) return cache_;

    float scale = scaler ? CanvasScaler::scale_for({sw, sh}, scaler->reference_resolution, scaler->match) : 1.f;
    cache_.size = {sw / scale, sh / scale};
    cache_.pivot = {0, 0};
    // Reference space has y up from the bottom edge; the screen has y down from the top.
    cache_.to_screen = {scale, 0, 0, -scale, 0, sh};
    cache_.stamp = sys.next_stamp();
    for (int i = 0; i < 5; ++i) cache_key_[i] = key[i];
    return cache_;
}

}  // namespace engine
