#pragma once
// Text: fonts through SDL_ttf (DejaVu Sans found with fontconfig, or the files named by
// RIMSHOT_FONT / RIMSHOT_FONT_BOLD, or set by Renderer::set_font_paths), a cache of rendered
// text textures, and the WorldText component that draws text in the world.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "engine/gfx/gfx.h"

namespace engine {

/// The font file fontconfig picks for a pattern ("DejaVu Sans Mono", "DejaVu Sans:bold"), or
/// "" when there is none. In the browser: the font the page's data file ships for that pattern.
std::string fontconfig_match(const char* pattern);

/// Rendered text textures keyed by (raster size, text, bold, alignment, wrap width). Owned by
/// the Renderer; entries unused for `max_idle_frames` drawn frames are freed.
class TextCache {
public:
    explicit TextCache(Renderer& r);
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    /// The rendered text for that style, made on a miss. The reference stays valid until the
    /// next end_frame or clear.
    const TextImage& get(std::string_view text, const TextStyle& style);
    /// The size the text block would have, without keeping a texture for it.
    Vec2 measure(std::string_view text, const TextStyle& style);
    /// Called once per drawn frame by the renderer: ages entries, frees the stale ones.
    void end_frame();
    /// Frees every entry (fonts too).
    void clear();
    void set_font_paths(std::string regular, std::string bold);
    /// The font file for that weight, resolved on first use ("" when there is none).
    std::string font_path(bool bold);

    size_t size() const;
    uint64_t hits() const { return hits_; }
    uint64_t misses() const { return misses_; }
    int max_idle_frames = 180;

    /// The pixel size text of `size_px` is rasterised at (sizes are snapped to a few steps).
    static int raster_size(float size_px);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    uint64_t hits_ = 0, misses_ = 0;
};

/// Text drawn in the world at its object's position and rotation. `font_size` is the em
/// height in world units (times the object's scale); the text is centred vertically on the
/// object and placed left/centre/right of it by `alignment`.
class WorldText : public Drawable {
public:
    std::string text;
    Color color{1, 1, 1, 1};
    float font_size = 0.5f;
    TextAlign alignment = TextAlign::Center;
    bool bold = false;
    /// Widest the text may draw, in world units whatever the object's scale (a pulse does not
    /// push it past); a longer text is drawn smaller to fit. 0: no limit.
    float max_width = 0;
    /// Where the text draws, in world units from its object's position (the object itself
    /// stays where it is put).
    Vec2 offset{};

    /// The text's pixel size as drawn through `cam` (after the width limit); 0 when nothing
    /// draws.
    float drawn_size_px(Renderer& r, const Camera& cam) const;
    /// The size the text draws at through `cam`, in world units: its width, and its line's
    /// full height from the font (ascent to descent), whatever its glyphs; zero when nothing
    /// draws.
    Vec2 drawn_world_size(Renderer& r, const Camera& cam) const;
    /// The screen point the text is placed on.
    Vec2 drawn_anchor(const Camera& cam) const;
    void draw(Renderer& r, const Camera& cam) override;
};

}  // namespace engine
