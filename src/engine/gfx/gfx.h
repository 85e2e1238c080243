#pragma once
// The drawing layer: one window (or a hidden headless one) on SDL's accelerated renderer,
// textures made once, batched textured quads and triangles, clip rectangles, text, the
// letterbox, screenshots, and the frame's draw step: the world (sprites, world texts,
// particles) through the main camera, then the UI's overlay pass.
//
// Coordinates: every draw call takes logical screen pixels (the app's screen size, origin
// top-left, y down). The renderer maps them into the real window (letterboxed, centred) itself.
//
// Pixels: textures are straight (not premultiplied) alpha, given as packed 0xRRGGBBAA values
// (see pack_rgba). create_texture bleeds the neighbours' colour into transparent black texels
// (0x00000000), so linear filtering never pulls a dark fringe into anti-aliased edges when a
// texture is tinted or scaled. The best input is the shape's colour everywhere, coverage in alpha.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/app.h"
#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

class Camera;
class Drawable;
class TextCache;

/// A texture made by the renderer; 0 is "none" and draws as plain white (solid fills).
using TextureId = uint32_t;

/// One packed straight-alpha pixel, 0xRRGGBBAA.
constexpr uint32_t pack_rgba(uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    return (uint32_t(r) << 24) | (uint32_t(g) << 16) | (uint32_t(b) << 8) | uint32_t(a);
}
/// A colour (channels clamped to 0..1) as a packed pixel.
uint32_t pack_color(Color c);

/// One corner of a triangle: logical screen position, texture coordinate (0..1), tint.
struct Vertex {
    Vec2 pos;
    Vec2 uv;
    Color color;
};

/// A text as a drawn frame put it on the screen (see DrawProbe).
struct DrawnText {
    const Object* object = nullptr;  ///< the object whose component drew it
    std::string text;
    Rect screen;        ///< logical pixels, the text block's bounds (turned text: their box)
    Color color;        ///< as drawn: its colour times every tint and group alpha on it
    float size_px = 0;  ///< the font's em height in logical pixels
    bool bold = false;
    bool world = false;  ///< a world text (else the interface's)
};

/// For tools that look at what the player reads: while a probe is set on the renderer, every
/// text a drawn frame puts on the screen is noted in `texts` (in draw order); with `hide_texts`
/// no text reaches the picture, and no drawable in `hidden` does either. Everything else draws
/// as it would, so the same moment drawn with and without tells what lies behind the texts.
struct DrawProbe {
    std::vector<DrawnText> texts;
    bool hide_texts = false;
    std::vector<const Drawable*> hidden;
};

/// How a draw is blended onto what is below: normal alpha, or additive (glows, sparks).
enum class Blend : uint8_t { Alpha, Add };

enum class TextAlign : uint8_t { Left, Center, Right };

/// How a piece of text is laid out. Sizes are logical screen pixels.
struct TextStyle {
    float size_px = 32;  ///< font size (the font's em height) in pixels
    bool bold = false;
    TextAlign align = TextAlign::Left;  ///< alignment of lines inside the text block
    float wrap_width = 0;               ///< wrap lines at this width in pixels; 0: break only at '\n'
};

/// A rendered piece of text: white glyphs on a transparent texture (tint it when drawing).
/// `scale` maps texture pixels to the requested size (text is rasterised at a few fixed
/// sizes so animated sizes do not fill the cache); the block is w*scale by h*scale pixels.
struct TextImage {
    TextureId texture = 0;
    int w = 0, h = 0;
    float scale = 1;
    Vec2 size() const { return {float(w) * scale, float(h) * scale}; }
};

/// Counters of the last drawn frame (for benchmarks and tests).
struct DrawStats {
    int batches = 0;  ///< SDL_RenderGeometry calls
    int triangles = 0;
    int drawables = 0;          ///< world drawables drawn
    int steady_from_cache = 0;  ///< steady drawables shown through the cached under-layer
    int particles = 0;          ///< particles drawn
    int particles_dropped = 0;  ///< particles left out: off the screen, or past the frame's budget
};

/// What the frame's particles may cover, all emitters together: past either bound the frame's
/// further particles are left out of the picture (their emitters simulate them all the same).
/// Enough for every effect of a busy run; a field crowded with balls on fire stays cheap to draw.
struct ParticleBudget {
    int count = 1500;     ///< particles drawn in one frame
    float screens = 2.f;  ///< their squares' area added up, in screens
};

/// The textures a renderer holds, for finding where drawing's memory goes.
struct TextureCensus {
    int uploaded = 0;           ///< textures the renderer has made
    size_t uploaded_bytes = 0;  ///< their texels, 4 bytes each
    int waiting = 0;            ///< textures whose pixels wait in memory for the renderer (or a first draw)
    size_t waiting_bytes = 0;   ///< the pixels they keep meanwhile
    size_t target_bytes = 0;    ///< the cached under-layer's picture
    std::vector<Vec2> largest;  ///< the sizes of the largest few uploaded, largest first
};

class Renderer : public Module {
public:
    /// Cheap: nothing is opened until init_window or init_headless. Get it via app.module<Renderer>().
    explicit Renderer(App& app);
    ~Renderer() override;
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // ---- lifetime -----------------------------------------------------------------------
    /// The screen shapes a window is laid out at (width / height): from a 9:21 phone to a 4:3
    /// landscape window. Past them the picture keeps the nearest shape, letterboxed.
    static constexpr float kTallestShape = 9.f / 21.f;
    static constexpr float kWidestShape = 4.f / 3.f;
    /// Narrows a w×h drawable to the nearest shape in that range (sizes that are not positive
    /// stay as they are).
    static void fit_screen_shape(int& w, int& h);
    /// Opens a resizable, high-DPI window of w×h window units and its accelerated renderer.
    /// The app's screen size becomes the drawable size fitted to those shapes (the logical
    /// size from then on).
    /// False with a one-line reason in `err` when no window or renderer can be made.
    bool init_window(const std::string& title, int w, int h, bool fullscreen, std::string& err);
    /// Opens a hidden window on SDL's offscreen driver: OpenGL through EGL (llvmpipe when
    /// there is no GPU), or SDL's software renderer when that fails. The app's screen (the
    /// logical size) is w×h; the window is out_w×out_h pixels (0: w×h), into which the logical
    /// screen is drawn scaled (tests draw every frame of a full-size layout at a small cost).
    bool init_headless(int w, int h, std::string& err, int out_w = 0, int out_h = 0);
    /// Headless, opening nothing yet: the app's screen is w×h at once, and the renderer opens as
    /// init_headless would at the first draw, screenshot or pixel read (or ensure_open), so a run
    /// that never draws never loads a GL driver. False for a size that is not positive.
    bool init_headless_on_first_draw(int w, int h, std::string& err, int out_w = 0, int out_h = 0);
    /// Opens a headless renderer that waits for its first draw now (one log line when it cannot
    /// be opened; it is not tried again). True when a renderer is open.
    bool ensure_open();
    /// Whether a window and renderer are open.
    bool ready() const;
    /// Runs `fn` now if the renderer is open or frames are going to be drawn (see
    /// expect_drawing), else right after it opens: work only worth doing for drawing, such as
    /// painting pictures ahead of their first draw. What waits is dropped when the renderer
    /// closes. The application's thread.
    void when_drawing(std::function<void()> fn);
    /// Says that frames are going to be drawn (a window, or a headless run that draws its
    /// frames) before the renderer is open, so work for drawing starts at once, beside the
    /// opening and the scene's building, rather than at the first draw.
    void expect_drawing();
    /// The SDL render driver in use ("opengl", "opengles2", "software"…), empty before init.
    std::string renderer_name() const;
    /// Shows the drawn frame (windowed). Call after App::frame(dt, true).
    void present();
    /// Closes the window and frees every texture (also done at App shutdown).
    void close();

    // ---- window and letterbox -----------------------------------------------------------
    /// Switches between the window and desktop full screen (where no window manager takes the
    /// request, the window is laid over the display); leaving restores the windowed size.
    /// The logical size does not change.
    void set_fullscreen(bool on);
    bool fullscreen() const { return fullscreen_; }
    void toggle_fullscreen() { set_fullscreen(!fullscreen_); }
    /// Resizes the window (window units); in full screen, the size it returns to. The logical
    /// size stays and is letterboxed into it.
    void set_window_size(int w, int h);
    /// Where the logical screen sits in the real drawable, in drawable pixels (letterbox).
    Rect viewport() const;
    /// A point in window coordinates (as SDL mouse/touch events give them) in logical screen
    /// pixels. Points in the black bars map outside 0..screen size.
    Vec2 window_to_screen(Vec2 window_pt) const;
    /// The other way: a logical screen point in window coordinates (in a browser, CSS pixels of
    /// the canvas). Before a renderer is open, the point itself.
    Vec2 screen_to_window(Vec2 screen_pt) const;
    /// Insets given in window units from the window's edges (a browser page's safe area in CSS
    /// pixels) as screen pixels from the screen's edges: the letterbox's bars already keep
    /// that much clear. Without a window they are taken as screen pixels.
    Insets window_insets_to_screen(const Insets& window_insets) const;

    // ---- screenshots --------------------------------------------------------------------
    /// Saves what the window shows (the last drawn frame, bars included) as a PNG. Draws a
    /// frame first if none is waiting to be presented. False (and a log line) on failure.
    bool screenshot(const std::string& path);
    /// The same pixels as screenshot, packed 0xRRGGBBAA, row by row from the top.
    bool read_pixels(std::vector<uint32_t>& out, int& w, int& h);

    // ---- textures -----------------------------------------------------------------------
    /// Makes a w×h texture from packed straight-alpha pixels (copied), linear filtering. May be
    /// called before init: the upload then waits for the window. The renderer owns it.
    TextureId create_texture(int w, int h, const uint32_t* rgba);
    /// The same from pixels handed over (w*h of them, else no texture): no copy is made of them.
    TextureId create_texture(int w, int h, std::vector<uint32_t>&& rgba);
    /// A w×h texture whose pixels are made by `paint` the first time a draw uses it (or its
    /// pixels are replaced first): pictures that may never be shown cost nothing until they are.
    /// `paint` returns w*h packed pixels; any other count leaves the texture transparent.
    TextureId create_texture_on_use(int w, int h, std::function<std::vector<uint32_t>()> paint);
    /// Makes a texture made on use now, as its first draw would (painting its picture if that
    /// is still to do): for spreading the uploads of pictures soon drawn over quiet frames. True
    /// when the texture is ready to draw; false for an unknown id or before the renderer is open.
    bool prepare_texture(TextureId id);
    /// Whether the texture is made on the renderer (never paints or uploads anything).
    bool texture_uploaded(TextureId id) const;
    /// Replaces the pixels of an existing texture (same size).
    void update_texture(TextureId id, const uint32_t* rgba);
    /// Frees a texture; its id is never handed out again.
    void destroy_texture(TextureId id);
    /// Size in texels, {0,0} for an unknown id.
    Vec2 texture_size(TextureId id) const;
    /// What the textures hold now (see TextureCensus). With --verbose the renderer logs it as it closes.
    TextureCensus texture_census() const;
    /// A shared 64×64 white dot with a soft rim (particles without a sprite), made on first use.
    TextureId soft_dot_texture();

    // ---- primitives (inside draw(): the world pass or the overlay pass) -------------------
    /// A textured quad. corners: logical screen pixels TL, TR, BR, BL; uv: the matching
    /// texture coordinates (0..1). Batched with neighbouring draws of the same texture.
    void draw_quad(TextureId tex, const Vec2 corners[4], const Vec2 uv[4], Color tint, Blend blend = Blend::Alpha);
    /// A textured quad with the uv rectangle {x, y, w, h} (0..1, y down) spread over corners.
    void draw_quad(TextureId tex, const Vec2 corners[4], Rect uv, Color tint, Blend blend = Blend::Alpha);
    /// An axis-aligned textured rectangle in logical pixels.
    void draw_rect(TextureId tex, Rect dst, Rect uv, Color tint, Blend blend = Blend::Alpha);
    /// A solid rectangle.
    void fill_rect(Rect dst, Color color) { draw_rect(0, dst, {0, 0, 1, 1}, color); }
    /// Indexed triangles (three indices each) with per-vertex colour and uv.
    void draw_triangles(TextureId tex, std::span<const Vertex> vertices, std::span<const int> indices,
                        Blend blend = Blend::Alpha);
    /// Restricts drawing to a logical-pixel rectangle, intersected with the current clip.
    void push_clip(Rect r);
    /// Restores the clip that was in force before the matching push_clip.
    void pop_clip();
    /// Sends what is batched to SDL now (done automatically at clip changes and at the end).
    void flush();

    // ---- text ---------------------------------------------------------------------------
    /// The rendered text (cached by size, text and style; unused entries are evicted after a
    /// while). Works before init for measuring; the texture is uploaded when the window opens.
    const TextImage& text_image(std::string_view text, const TextStyle& style);
    /// The size of the text block in logical pixels.
    Vec2 measure_text(std::string_view text, const TextStyle& style);
    /// Draws text so that its block's pivot (0..1 of the block, {0,0} top-left, {0.5,0.5}
    /// centre) lands on `anchor`, rotated by `rotation_deg` (counter-clockwise on screen) about it.
    void draw_text(std::string_view text, Vec2 anchor, const TextStyle& style, Color color, Vec2 pivot = {0, 0},
                   float rotation_deg = 0);
    /// Overrides the font files (empty: back to RIMSHOT_FONT / RIMSHOT_FONT_BOLD or fontconfig's
    /// "DejaVu Sans"). Clears the text cache.
    void set_font_paths(std::string regular, std::string bold = {});
    /// The font file used for that weight ("" when none was found).
    std::string font_path(bool bold);
    TextCache& text_cache();
    /// Sets (nullptr: clears) the probe the next drawn frames report to; see DrawProbe.
    void set_probe(DrawProbe* probe) { probe_ = probe; }
    DrawProbe* probe() const { return probe_; }
    /// Called by every text drawable before it draws: notes the text in the probe, if any.
    /// False when the text must stay out of the picture.
    bool note_text(const Object& o, std::string_view text, const Vec2 corners[4], Color color, float size_px, bool bold,
                   bool world);

    // ---- frame --------------------------------------------------------------------------
    /// The UI's pass, called after the world has been drawn, each drawn frame.
    void set_overlay_pass(std::function<void(Renderer&)> pass) { overlay_ = std::move(pass); }
    /// A layer over everything, UI included, that draws on the SDL renderer itself (developer
    /// tools: the console). `draw` runs last in every drawn frame, after the batches are sent,
    /// with the letterbox's scale and offset (drawable pixels per logical pixel, and where the
    /// logical screen starts); `release` runs before the SDL renderer closes, so what the layer
    /// made on it goes first. Empty functions: no layer.
    struct ToolLayer {
        std::function<void(Renderer&, float scale, Vec2 offset)> draw;
        std::function<void()> release;
    };
    void set_tool_layer(ToolLayer layer) { tool_ = std::move(layer); }
    /// The drawable's size in pixels (the window's, bars included); {0,0} before init.
    Vec2 output_size() const;
    /// Frame step 7: clear with the main camera's background, the world in sorting order, the
    /// overlay, the tool layer. Does nothing before init.
    void draw() override;
    void shutdown() override;
    const DrawStats& stats() const { return stats_; }
    /// One particle of `half` logical pixels from its centre to its square's side at `centre`:
    /// true when it is to be drawn (on the screen and within the frame's budget), counted either way.
    bool take_particle(Vec2 centre, float half);
    void set_particle_budget(ParticleBudget b) { particle_budget_ = b; }
    const ParticleBudget& particle_budget() const { return particle_budget_; }
    /// The cached under-layer (see Drawable::steady): on by default; off draws every steady
    /// drawable directly each frame (benchmarks compare the two in one run; what it held is kept
    /// for when it is on again, and checked then). The picture is the same either way.
    void set_layer_cache(bool on);
    bool layer_cache() const;
    /// The SDL_Renderer* behind this renderer (for tools and benchmarks that compare against
    /// plain SDL); nullptr before init.
    void* native_renderer() const;

    // ---- registries (kept by components themselves) -------------------------------------
    void add_drawable(Drawable* d);
    void remove_drawable(Drawable* d);
    void add_camera(Camera* c);
    void remove_camera(Camera* c);
    /// Enabled cameras on active objects, in the order they were enabled.
    const std::vector<Camera*>& cameras() const { return cameras_; }
    /// How many drawables are registered for drawing (enabled, on active objects).
    size_t drawable_count() const { return drawables_.size() - holes_; }
    App& app() const { return app_; }

private:
    struct Impl;
    App& app_;
    std::unique_ptr<Impl> impl_;
    std::function<void(Renderer&)> overlay_;
    ToolLayer tool_;
    DrawProbe* probe_ = nullptr;
    bool probe_hides(const Drawable* d) const;
    /// In draw order once sorted; a drawable taken out leaves a hole (nullptr) where it stood,
    /// so taking one out costs no search and no shift: the holes are closed up before drawing,
    /// or once they are as many as the drawables left.
    std::vector<Drawable*> drawables_;
    size_t holes_ = 0;
    /// Closes up the holes, keeping the order, and tells each drawable where it now stands.
    void compact_drawables();
    std::vector<Camera*> cameras_;
    bool drawables_dirty_ = false;
    TextureId soft_dot_ = 0;
    bool fullscreen_ = false;
    DrawStats stats_;
    ParticleBudget particle_budget_;
    float particle_area_ = 0;  // logical pixels covered by this frame's particles so far
};

/// Base of everything the world pass draws. It is listed with the renderer while it is active
/// and enabled; the world is drawn by ascending sorting order, ties in creation order.
class Drawable : public Component {
public:
    Drawable();
    /// Draw order: higher draws later (on top).
    int sorting_order = 0;
    /// A hint for big layers that seldom change (backdrops, a still tint, the field's walls):
    /// the leading run of steady drawables in draw order (up to the first drawable that is not)
    /// is drawn once into a picture under the rest of the frame, which is copied opaque while
    /// their draws stay exactly the same; while anything in the run moves or fades, the run is
    /// drawn directly. What the window shows is the same either way.
    bool steady = false;
    /// Draws itself through `cam` with the renderer's primitives (called by Renderer::draw).
    virtual void draw(Renderer& r, const Camera& cam) = 0;
    /// Whether its draw this frame leaves nothing drawn before it to be seen: opaque over the
    /// whole logical screen (a splash). A renderer's first frame starts at the last such
    /// drawable, so a launch shows its cover without first loading what lies under it; every
    /// later frame draws everything.
    virtual bool hides_screen(const Renderer& r, const Camera& cam) const {
        (void)r;
        (void)cam;
        return false;
    }
    /// True when draw would put nothing on the screen as things stand (a sprite faded out to
    /// nothing): such a drawable does not end the leading run of steady drawables, so a layer
    /// waiting invisible between the steady ones leaves them in the cached picture.
    virtual bool draws_nothing() const { return false; }
    /// List and unlist it with the renderer; a subclass overriding these must call them.
    void on_enable() override;
    void on_disable() override;
    uint64_t creation_seq() const { return seq_; }

private:
    friend class Renderer;
    uint64_t seq_;
    size_t list_index_ = SIZE_MAX;  ///< where it stands in the renderer's list while listed
};

}  // namespace engine
