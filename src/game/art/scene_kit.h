#pragma once
// The pieces every scene file builds with: a sprite or a text in the world, a rect on a canvas,
// an image, a label and a button, and the look helpers that recolour them for the other look.
// Each one makes the object (or adds to one) and sets what it is given, nothing else.
#include <string>

#include "game/Theme.h"
#include "engine/core/app.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/ui/ui.h"

namespace rimshot::scenes::kit {

// ---------------------------------------------------------------- the world

/// A new object `name` under `parent` (nullptr: the scene root) at `local`, carrying a new T.
template <class T>
T* add_at(engine::App& app, engine::Object* parent, const std::string& name, engine::Vec3 local) {
    engine::Object* o = app.create_object(name, parent);
    o->set_local_position(local);
    return o->add_component<T>();
}
/// A sprite on a new object `name` under `parent` (nullptr: the scene root) at `local`.
engine::SpriteRenderer* add_sprite(engine::App& app, engine::Object* parent, const std::string& name,
                                   const engine::Sprite& sprite, engine::Vec3 local = {}, int order = 0,
                                   engine::Color color = {1, 1, 1, 1});
/// Scales the sprite's object so that its picture, of any size, covers `size` world units.
void fit(engine::SpriteRenderer& r, engine::Vec2 size);
/// A bold centred text on a new object `name` under `parent` at `local`, `size` units tall.
engine::WorldText* add_world_text(engine::App& app, engine::Object* parent, const std::string& name,
                                  const std::string& text, engine::Vec3 local, float size, int order,
                                  engine::Color color = {1, 1, 1, 1}, bool bold = true);
/// The numbers of a particle spray: how long its particles live, how fast and how big they
/// start (each a min and a max), how much they shrink by the end and how they fall.
struct Spray {
    engine::Vec2 lifetime;
    engine::Vec2 speed;
    engine::Vec2 size;
    float end_size_scale;
    float gravity;
};
/// Gives the emitter the spray's numbers; it keeps everything else.
void spray(engine::ParticleEmitter& e, const Spray& s);
/// Colours a sprite for both looks (its alpha is part of the colour) and takes the look `now`.
void theme_sprite(engine::SpriteRenderer& r, engine::Color dark, engine::Color light, Theme now);
/// Colours a world text for both looks and takes the rgb of the look `now` (it keeps its alpha).
void theme_text(engine::WorldText& t, engine::Color dark, engine::Color light, Theme now);

// ---------------------------------------------------------------- canvases

/// A rect of `size` at `pos` from `anchor`, its pivot `pivot`.
engine::RectTransform* ui_rect(engine::Object* o, engine::Vec2 anchor, engine::Vec2 pos, engine::Vec2 size,
                               engine::Vec2 pivot = {0.5f, 0.5f});
/// A rect that fills its parent.
engine::RectTransform* stretch(engine::Object* o);
/// Recolours the object's graphic for each look.
void themed(engine::Object* o, engine::Color dark, engine::Color light);
/// An image (of type T) of `sprite` in `color`; it takes presses only when `hits`.
template <class T = engine::Image>
T* add_image(engine::Object* o, const engine::Sprite& sprite, engine::Color color, bool hits = false) {
    auto* img = o->add_component<T>();
    img->sprite = sprite;
    img->color = color;
    img->raycast_target = hits;
    return img;
}
/// Sets what a text of either kind (on a canvas or in the world) says and how it looks.
template <class T>
T* words(T* t, const std::string& s, float size, bool bold, engine::Color color) {
    t->text = s;
    t->font_size = size;
    t->bold = bold;
    t->color = color;
    return t;
}
/// A label (of type T) of `size`, centred vertically, aligned `h` across; it takes no presses.
template <class T = engine::Text>
T* add_label(engine::Object* o, const std::string& s, float size, bool bold, engine::Color color,
             engine::HAlign h = engine::HAlign::center) {
    auto* t = words(o->add_component<T>(), s, size, bold, color);
    t->h_align = h;
    t->v_align = engine::VAlign::middle;
    t->raycast_target = false;
    return t;
}
/// A button with its picture on a new object `name` under `parent`: the rect, the image (of
/// type T, the button's target, which takes the presses) and the button.
template <class T = engine::Image>
engine::Button* add_button(engine::App& app, engine::Object* parent, const std::string& name, engine::Vec2 anchor,
                           engine::Vec2 pos, engine::Vec2 size, const engine::Sprite& sprite, engine::Color color,
                           engine::Vec2 pivot = {0.5f, 0.5f}) {
    engine::Object* o = app.create_object(name, parent);
    ui_rect(o, anchor, pos, size, pivot);
    T* img = add_image<T>(o, sprite, color, true);
    auto* b = o->add_component<engine::Button>();
    b->target_graphic = img;
    return b;
}

}  // namespace rimshot::scenes::kit
