/*
 * Builds sprites, world texts and canvas rects on engine objects, and attaches the helpers that
 * hold a colour for each look. The two makers of world things create their object through add_at
 * and then fill in the new component, while the other functions work on an object or component
 * that already exists. theme_sprite and theme_text also apply the current look at once; themed
 * only stores the pair, so the graphic's starting colour is up to the caller.
 */
#include "game/art/scene_kit.h"

#include "game/themes/Theme_Helper.h"
#include "game/themes/Theme_Helper_SPRITE.h"
#include "game/themes/Theme_Helper_TMESH.h"

namespace rimshot::scenes::kit {

using engine::Color;
using engine::Vec2;
using engine::Vec3;

engine::SpriteRenderer* add_sprite(engine::App& app, engine::Object* parent, const std::string& name,
                                   const engine::Sprite& sprite, Vec3 local, int order, Color color) {
    auto* r = add_at<engine::SpriteRenderer>(app, parent, name, local);
    r->sprite = sprite;
    r->sorting_order = order;
    r->color = color;
    return r;
}

// Needs the sprite to be set already. It replaces the local scale and does not keep proportions: a
// 2 by 4 picture fitted to 3 by 2 gets (1.5, 0.5). A picture without extent is left alone, as it
// would divide by zero.
void fit(engine::SpriteRenderer& r, Vec2 size) {
    const Vec2 ws = r.sprite.world_size();
    if (ws.x <= 0 || ws.y <= 0) return;
    r.object().set_local_scale({size.x / ws.x, size.y / ws.y, 1});
}

engine::WorldText* add_world_text(engine::App& app, engine::Object* parent, const std::string& name,
                                  const std::string& text, Vec3 local, float size, int order, Color color, bool bold) {
    auto* t = words(add_at<engine::WorldText>(app, parent, name, local), text, size, bold, color);
    t->alignment = engine::TextAlign::Center;
    t->sorting_order = order;
    return t;
}

void spray(engine::ParticleEmitter& e, const Spray& s) {
    e.lifetime_min = s.lifetime.x, e.lifetime_max = s.lifetime.y;
    e.speed_min = s.speed.x, e.speed_max = s.speed.y;
    e.size_min = s.size.x, e.size_max = s.size.y;
    e.end_size_scale = s.end_size_scale;
    e.gravity = s.gravity;
}

void theme_sprite(engine::SpriteRenderer& r, Color dark, Color light, Theme now) {
    auto* h = r.object().add_component<Theme_Helper_SPRITE>();
    h->change_Sprite = false;
    h->change_Color = true;
    h->color_Dark = dark;
    h->color_Light = light;
    r.color = now == Theme::Light ? light : dark;
}

void theme_text(engine::WorldText& t, Color dark, Color light, Theme now) {
    auto* h = t.object().add_component<Theme_Helper_TMESH>();
    h->change_Color = true;
    h->color_Dark = dark;
    h->color_Light = light;
    const Color c = now == Theme::Light ? light : dark;
    // Keeping the old alpha means that a text faded out at this moment does not pop into view.
    t.color = Color{c.r, c.g, c.b, t.color.a};
}

engine::RectTransform* ui_rect(engine::Object* o, Vec2 anchor, Vec2 pos, Vec2 size, Vec2 pivot) {
    // place takes the pivot second, not last; all four are Vec2, so a swap would still compile.
    return o->add_component<engine::RectTransform>()->place(anchor, pivot, pos, size);
}

engine::RectTransform* stretch(engine::Object* o) {
    auto* rt = o->add_component<engine::RectTransform>();
    rt->set_anchors({0, 0}, {1, 1});
    rt->set_offsets({0, 0}, {0, 0});
    return rt;
}

void themed(engine::Object* o, Color dark, Color light) {
    auto* h = o->add_component<Theme_Helper>();
    h->change_Color = true;
    h->color_Dark = dark;
    h->color_Light = light;
    h->change_Sprite = false;
}

}  // namespace rimshot::scenes::kit
