#include "engine/gfx/gfx.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <SDL_opengl.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <cmath>
#include <optional>
#include <cstdlib>
#include <cstring>

#include "engine/gfx/camera.h"
#include "engine/gfx/png_file.h"
#include "engine/gfx/text.h"
#include "engine/gfx/window_manager.h"

namespace engine {

uint32_t pack_color(Color c) {
    auto ch = [](float v) { return uint8_t(std::lround(clamp01(v) * 255.f)); };
    return pack_rgba(ch(c.r), ch(c.g), ch(c.b), ch(c.a));
}

namespace {

// Nothing paces a headless renderer: no vsync and no compositor wait for its frames, so the
// frame loop hands a software rasteriser (Mesa's llvmpipe on SDL's offscreen driver) frame after
// frame with nothing ever waiting for them, and their commands, vertex data and the pictures they
// use pile up in the driver: a long drawn run grows by gigabytes. Every few frames the loop now
// waits for what it has handed over (glFinish), so at most that many frames are ever queued.
// Not after every frame: frames queued together are cheap, since the rasteriser drops the drawing
// of a frame that the next frame's clear covers, and waiting after each would have it draw every
// frame in full (about 1.6 times the CPU time). The software renderer draws as it goes and needs
// none of this; windows never use it: their present waits for the display.
struct FrameBound {
    static constexpr int kFramesQueued = 4;
#ifndef __EMSCRIPTEN__
    using Finish = void(APIENTRY*)();
    Finish finish = nullptr;
    SDL_GLContext context = nullptr;
#endif
    int presented = 0;

    // Looks up glFinish in the renderer's own context (current as the renderer is made).
    void open(const std::string& renderer_name) {
        close();
#ifndef __EMSCRIPTEN__
        if (renderer_name.rfind("opengl", 0) != 0) return;
        context = SDL_GL_GetCurrentContext();
        if (context) finish = reinterpret_cast<Finish>(SDL_GL_GetProcAddress("glFinish"));
#else
        (void)renderer_name;
#endif
    }

    // After a present, in the renderer's context.
    void after_present() {
#ifndef __EMSCRIPTEN__
        if (!finish || SDL_GL_GetCurrentContext() != context) return;
        if (++presented < kFramesQueued) return;
        presented = 0;
        finish();
#endif
    }

    void close() {
#ifndef __EMSCRIPTEN__
        finish = nullptr;
        context = nullptr;
#endif
        presented = 0;
    }
};

SDL_Color to_sdl(Color c) {
    auto ch = [](float v) { return Uint8(std::lround(clamp01(v) * 255.f)); };
    return SDL_Color{ch(c.r), ch(c.g), ch(c.b), ch(c.a)};
}

SDL_BlendMode to_sdl(Blend b) { return b == Blend::Add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND; }

// Transparent black texels take the average colour of their visible neighbours. Linear filtering
// mixes a transparent texel's colour into the edge; with straight alpha a black one would
// darken every anti-aliased rim. Transparent texels that carry a colour were chosen so and stay.
// Done in place: a texel it colours keeps alpha 0, so its neighbours still read only the
// picture's own visible texels, and the result is the one a separate copy would give.
void bleed_colour(int w, int h, std::vector<uint32_t>& out) {
    const uint32_t* src = out.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            if (src[i] != 0) continue;
            uint32_t r = 0, g = 0, b = 0, wsum = 0;
            for (int dy = -1; dy <= 1; ++dy) {
                const int yy = y + dy;
                if (yy < 0 || yy >= h) continue;
                for (int dx = -1; dx <= 1; ++dx) {
                    const int xx = x + dx;
                    if (xx < 0 || xx >= w) continue;
                    const uint32_t p = src[size_t(yy) * size_t(w) + size_t(xx)];
                    const uint32_t a = p & 0xffu;
                    if (!a) continue;
                    r += ((p >> 24) & 0xffu) * a;
                    g += ((p >> 16) & 0xffu) * a;
                    b += ((p >> 8) & 0xffu) * a;
                    wsum += a;
                }
            }
            if (wsum) out[i] = pack_rgba(uint8_t(r / wsum), uint8_t(g / wsum), uint8_t(b / wsum), 0);
        }
    }
    // Uploaded in the renderer's own byte order (SDL_PIXELFORMAT_RGBA32): a packed format the
    // GL renderer lacks is converted pixel by pixel inside SDL, many times slower than this.
    for (uint32_t& p : out) p = SDL_SwapBE32(p);
}

std::vector<uint32_t> bleed_colour(int w, int h, const uint32_t* src) {
    std::vector<uint32_t> out(src, src + size_t(w) * size_t(h));
    bleed_colour(w, h, out);
    return out;
}

std::atomic<uint64_t> g_drawable_seq{1};

// Drawing passes big buffers through the heap: pictures on their way to textures, texts, and a
// software rasteriser's frames. glibc's allocator raises its threshold for mapping a block of
// its own each time such a mapped block is freed, after which the next ones are carved out of
// the heap and their pages stay with the process once freed: a drawn run's memory creeps up by
// the rasteriser's frames. A fixed threshold keeps every block from 256 KiB up mapped on its
// own and handed back when freed. Set once, as the first renderer opens.
void keep_big_blocks_mapped() {
#if defined(__GLIBC__)
    static const bool done = [] { return mallopt(M_MMAP_THRESHOLD, 256 * 1024) == 1; }();
    (void)done;
#endif
}

// Every upload of pixels gets a new number: a recorded draw names the pixels it drew, not only
// the texture object (SDL may hand out a freed texture's address again).
uint64_t g_pixels_version = 0;

}  // namespace

struct Renderer::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* sdl = nullptr;
    bool video_inited = false;
    std::string name;
    int logical_w = 0, logical_h = 0;

    struct Tex {
        SDL_Texture* tex = nullptr;
        int w = 0, h = 0;
        std::vector<uint32_t> pending;                 // pixels waiting for a renderer
        std::function<std::vector<uint32_t>()> paint;  // makes the pixels on first use
        uint64_t version = 0;                          // which pixels it holds
        bool alive = false;
    };
    std::vector<Tex> textures{Tex{}};  // index 0: "none"

    // Letterbox: logical pixel p is drawn at p * scale + offset (drawable pixels).
    float scale = 1;
    Vec2 offset{};
    int out_w = 0, out_h = 0;

    // A window's own state: where its debug lines go (its output size and letterbox, each
    // time they change), where it was before full screen, and whether full screen is the
    // window stretched over the display by us (no window manager takes the request).
    Log* window_log = nullptr;
    int shown_out_w = -1, shown_out_h = -1;
    SDL_Rect shown_view{};
    SDL_Rect windowed{};
    bool covering = false;

    // Headless drawing is bounded to a few frames queued (see FrameBound).
    bool headless = false;
    bool bound_frames = true;
    FrameBound frame_bound;

    // The open batch.
    SDL_Texture* batch_tex = nullptr;
    uint64_t batch_version = 0;
    Blend batch_blend = Blend::Alpha;
    std::vector<SDL_Vertex> verts;
    std::vector<int> indices;
    SDL_Rect clip_now{};  // the clip in force (drawable pixels)

    // The under-layer: the frame's background and its leading run of steady drawables, drawn
    // into a target texture once and copied opaque while the run's draws stay the same.
    struct Batch {
        SDL_Texture* tex = nullptr;
        uint64_t version = 0;
        Blend blend = Blend::Alpha;
        SDL_Rect clip{};
        std::vector<SDL_Vertex> verts;
        std::vector<int> indices;
        bool operator==(const Batch& o) const {
            return tex == o.tex && version == o.version && blend == o.blend && SDL_RectEquals(&clip, &o.clip) &&
                   indices == o.indices && verts.size() == o.verts.size() &&
                   (verts.empty() || std::memcmp(verts.data(), o.verts.data(), verts.size() * sizeof(SDL_Vertex)) == 0);
        }
    };
    struct Run {
        SDL_Color bg{};
        int out_w = 0, out_h = 0;
        bool bars = false;
        std::vector<Batch> batches;
        bool same(const Run& o) const {
            return bg.r == o.bg.r && bg.g == o.bg.g && bg.b == o.bg.b && out_w == o.out_w && out_h == o.out_h &&
                   bars == o.bars && batches == o.batches;
        }
    };
    bool layer_cache = true;
    bool recording = false;
    Run record;     // this frame's run
    Run held;       // what `under` shows
    Run candidate;  // the last run drawn directly: cached when the next frame repeats it
    SDL_Texture* under = nullptr;
    int under_w = 0, under_h = 0;
    bool under_failed = false;  // no target textures here: runs are always drawn directly

    std::vector<SDL_Rect> clip_stack;  // in drawable pixels
    std::vector<Rect> clip_logical;
    bool frame_pending = false;
    std::unique_ptr<TextCache> text;
    // A headless renderer waiting for its first draw: the sizes init_headless gets then.
    struct Waiting {
        int w = 0, h = 0, out_w = 0, out_h = 0;
    };
    std::optional<Waiting> waiting;
    // Work that waits for the renderer to open (see when_drawing), in the order it was asked for.
    std::vector<std::function<void()>> on_open;
    bool drawing_expected = false;
    bool drawn_once = false;  // a frame has been drawn since the renderer opened

    bool upload(Tex& t) {
        if (!sdl || t.pending.empty()) return true;
        t.tex = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.w, t.h);
        if (!t.tex) return false;
        SDL_SetTextureBlendMode(t.tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t.tex, SDL_ScaleModeLinear);
        SDL_UpdateTexture(t.tex, nullptr, t.pending.data(), t.w * 4);
        t.version = ++g_pixels_version;
        t.pending.clear();
        t.pending.shrink_to_fit();
        return true;
    }

    // The SDL texture behind `id`, painting a picture made on use first; nullptr if none.
    SDL_Texture* texture_for(TextureId id, App& app) {
        if (id >= textures.size()) return nullptr;
        auto& t = textures[id];
        if (!t.tex && t.alive && t.paint) {
            auto paint = std::move(t.paint);
            t.paint = nullptr;
            std::vector<uint32_t> px = paint();
            if (px.size() != size_t(t.w) * size_t(t.h)) {
                app.log().debug("texture: a picture painted on use came out at the wrong size");
                px.assign(size_t(t.w) * size_t(t.h), 0);
            }
            bleed_colour(t.w, t.h, px);
            t.pending = std::move(px);
            if (!upload(t)) app.log().debug(std::string("texture: ") + SDL_GetError());
        }
        return t.tex;
    }

    void compute_letterbox() {
        if (!sdl) return;
        SDL_GetRendererOutputSize(sdl, &out_w, &out_h);
        if (logical_w <= 0 || logical_h <= 0 || out_w <= 0 || out_h <= 0) {
            scale = 1;
            offset = {};
            return;
        }
        scale = std::min(float(out_w) / float(logical_w), float(out_h) / float(logical_h));
        offset = {std::floor((float(out_w) - float(logical_w) * scale) * 0.5f),
                  std::floor((float(out_h) - float(logical_h) * scale) * 0.5f)};
        if (window_log) note_output();
    }

    // One debug line whenever the window's output size or the letterbox in it changes.
    void note_output() {
        const SDL_Rect view{int(offset.x), int(offset.y), int(std::lround(float(logical_w) * scale)),
                            int(std::lround(float(logical_h) * scale))};
        if (out_w == shown_out_w && out_h == shown_out_h && SDL_RectEquals(&view, &shown_view)) return;
        shown_out_w = out_w;
        shown_out_h = out_h;
        shown_view = view;
        window_log->debug("window: output " + std::to_string(out_w) + "x" + std::to_string(out_h) + ", viewport " +
                          std::to_string(view.x) + "," + std::to_string(view.y) + " " + std::to_string(view.w) + "x" +
                          std::to_string(view.h));
    }

    SDL_FPoint map(Vec2 p) const { return SDL_FPoint{p.x * scale + offset.x, p.y * scale + offset.y}; }

    void flush(DrawStats& stats) {
        if (indices.empty()) return;
        if (recording) {
            record.batches.push_back(Batch{batch_tex, batch_version, batch_blend, clip_now, verts, indices});
            verts.clear();
            indices.clear();
            return;
        }
        if (batch_tex) SDL_SetTextureBlendMode(batch_tex, to_sdl(batch_blend));
        else SDL_SetRenderDrawBlendMode(sdl, to_sdl(batch_blend));
        SDL_RenderGeometry(sdl, batch_tex, verts.data(), int(verts.size()), indices.data(), int(indices.size()));
        ++stats.batches;
        stats.triangles += int(indices.size() / 3);
        verts.clear();
        indices.clear();
    }

    void begin(SDL_Texture* tex, uint64_t version, Blend blend, DrawStats& stats) {
        if ((tex != batch_tex || version != batch_version || blend != batch_blend) && !indices.empty()) flush(stats);
        batch_tex = tex;
        batch_version = version;
        batch_blend = blend;
    }

    // Sends recorded batches to whatever target is bound, each with its own clip.
    void replay(const Run& run, DrawStats& stats) {
        for (const Batch& b : run.batches) {
            SDL_RenderSetClipRect(sdl, &b.clip);
            if (b.tex) SDL_SetTextureBlendMode(b.tex, to_sdl(b.blend));
            else SDL_SetRenderDrawBlendMode(sdl, to_sdl(b.blend));
            SDL_RenderGeometry(sdl, b.tex, b.verts.data(), int(b.verts.size()), b.indices.data(),
                               int(b.indices.size()));
            ++stats.batches;
            stats.triangles += int(b.indices.size() / 3);
        }
        SDL_RenderSetClipRect(sdl, &clip_now);
    }

    // The frame's background: the camera's colour on the logical screen, black bars around it.
    void clear_background(SDL_Color bg, bool bars) {
        if (bars) {
            SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
            SDL_RenderClear(sdl);
            const SDL_FRect fr{offset.x, offset.y, float(logical_w) * scale, float(logical_h) * scale};
            SDL_SetRenderDrawBlendMode(sdl, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, 255);
            SDL_RenderFillRectF(sdl, &fr);
        } else {
            SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, 255);
            SDL_RenderClear(sdl);
        }
    }

    bool make_under() {
        if (under && under_w == out_w && under_h == out_h) return true;
        drop_under();
        if (under_failed) return false;
        under = SDL_CreateTexture(sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, out_w, out_h);
        if (!under) {
            under_failed = true;
            return false;
        }
        SDL_SetTextureBlendMode(under, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(under, SDL_ScaleModeNearest);
        under_w = out_w;
        under_h = out_h;
        return true;
    }

    void drop_under() {
        if (under) SDL_DestroyTexture(under);
        under = nullptr;
        under_w = under_h = 0;
        held = Run{};
    }

    // Shows the background and the recorded run: copied from the under-layer when it holds
    // exactly this run; drawn into it first when the run repeats the last frame's; else drawn
    // directly (it is changing, and a picture of it would be stale next frame).
    // True when it was copied from the under-layer.
    bool show_run(DrawStats& stats) {
        if (record.batches.empty()) {
            // Nothing steady to keep: the background alone is a clear, cheaper than a copy.
            clear_background(record.bg, record.bars);
            drop_under();
            candidate = Run{};
            return false;
        }
        const bool cached = under && record.same(held);
        if (!cached && !(record.same(candidate) && make_under())) {
            clear_background(record.bg, record.bars);
            replay(record, stats);
            candidate = std::move(record);
            record = Run{};
            return false;
        }
        if (!cached) {
            SDL_SetRenderTarget(sdl, under);
            clear_background(record.bg, record.bars);
            replay(record, stats);
            SDL_SetRenderTarget(sdl, nullptr);
            held = std::move(record);
            record = Run{};
            candidate = Run{};
        }
        SDL_RenderSetClipRect(sdl, nullptr);
        SDL_RenderCopy(sdl, under, nullptr, nullptr);
        ++stats.batches;
        SDL_RenderSetClipRect(sdl, &clip_now);
        return true;
    }

    // The drawable pixels of the logical screen: nothing the game draws lands in the bars,
    // however far past the screen's edges a sprite reaches.
    SDL_Rect view_pixels() const {
        const int x0 = int(offset.x), y0 = int(offset.y);
        return SDL_Rect{x0, y0, int(std::lround(offset.x + float(logical_w) * scale)) - x0,
                        int(std::lround(offset.y + float(logical_h) * scale)) - y0};
    }

    void apply_clip() {
        const SDL_Rect view = view_pixels();
        SDL_Rect r = view;
        // An empty intersection must hide everything, and SDL reads an empty clip as none.
        if (!clip_stack.empty() && !SDL_IntersectRect(&clip_stack.back(), &view, &r)) r = SDL_Rect{-2, -2, 1, 1};
        clip_now = r;
        SDL_RenderSetClipRect(sdl, &r);
    }

    bool finish(App& app, int lw, int lh, std::string& err) {
        logical_w = lw;
        logical_h = lh;
        app.set_screen_size(lw, lh);
        for (auto& t : textures) {
            if (t.alive && !upload(t)) {
                err = std::string("cannot upload a texture: ") + SDL_GetError();
                close();
                return false;
            }
        }
        // RIMSHOT_LAYER_CACHE=off draws steady layers directly (to compare screenshots with it).
        if (const char* lc = std::getenv("RIMSHOT_LAYER_CACHE"); lc && std::string(lc) == "off") layer_cache = false;
        compute_letterbox();
        app.log().debug("renderer: " + name + " " + std::to_string(lw) + "x" + std::to_string(lh));
        std::vector<std::function<void()>> due;
        due.swap(on_open);
        for (auto& fn : due) fn();
        return true;
    }

    void close() {
        waiting.reset();
        on_open.clear();
        text.reset();
        drop_under();
        candidate = Run{};
        record = Run{};
        recording = false;
        under_failed = false;
        for (auto& t : textures) {
            if (t.tex) SDL_DestroyTexture(t.tex);
            t.tex = nullptr;
            t.alive = false;
            t.pending.clear();
        }
        frame_bound.close();
        headless = false;
        drawn_once = false;
        if (sdl) SDL_DestroyRenderer(sdl);
        if (window) SDL_DestroyWindow(window);
        sdl = nullptr;
        window = nullptr;
        if (video_inited) SDL_QuitSubSystem(SDL_INIT_VIDEO);
        video_inited = false;
        name.clear();
        verts.clear();
        indices.clear();
        clip_stack.clear();
        clip_logical.clear();
        frame_pending = false;
        window_log = nullptr;
        shown_out_w = shown_out_h = -1;
        shown_view = {};
        covering = false;
    }
};

Renderer::Renderer(App& app) : app_(app), impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() { close(); }

void Renderer::shutdown() { close(); }

TextureCensus Renderer::texture_census() const {
    TextureCensus c;
    std::vector<Vec2> sizes;
    for (const auto& t : impl_->textures) {
        if (!t.alive) continue;
        const size_t bytes = size_t(t.w) * size_t(t.h) * 4;
        if (t.tex) {
            ++c.uploaded;
            c.uploaded_bytes += bytes;
            sizes.push_back({float(t.w), float(t.h)});
        }
        if (!t.pending.empty()) {
            ++c.waiting;
            c.waiting_bytes += t.pending.size() * 4;
        }
    }
    c.target_bytes = size_t(impl_->under_w) * size_t(impl_->under_h) * 4;
    std::sort(sizes.begin(), sizes.end(), [](Vec2 a, Vec2 b) { return a.x * a.y > b.x * b.y; });
    sizes.resize(std::min<size_t>(sizes.size(), 8));
    c.largest = std::move(sizes);
    return c;
}

void Renderer::close() {
    if (!impl_) return;
    if (impl_->sdl) {
        const TextureCensus c = texture_census();
        std::string line = "textures: " + std::to_string(c.uploaded) + " made, " +
                           std::to_string(c.uploaded_bytes >> 10) + " KiB; " + std::to_string(c.waiting) +
                           " waiting, " + std::to_string(c.waiting_bytes >> 10) + " KiB; under-layer " +
                           std::to_string(c.target_bytes >> 10) + " KiB; largest";
        for (Vec2 s : c.largest) line += " " + std::to_string(int(s.x)) + "x" + std::to_string(int(s.y));
        app_.log().debug(line);
    }
    if (impl_->sdl && tool_.release) tool_.release();
    impl_->close();
}

Vec2 Renderer::output_size() const {
    if (!impl_->sdl) return {};
    impl_->compute_letterbox();
    return {float(impl_->out_w), float(impl_->out_h)};
}

bool Renderer::ready() const { return impl_->sdl != nullptr; }

void Renderer::when_drawing(std::function<void()> fn) {
    if (!fn) return;
    if (ready() || impl_->drawing_expected) fn();
    else impl_->on_open.push_back(std::move(fn));
}

void Renderer::expect_drawing() {
    impl_->drawing_expected = true;
    std::vector<std::function<void()>> due;
    due.swap(impl_->on_open);
    for (auto& fn : due) fn();
}

std::string Renderer::renderer_name() const { return impl_->name; }

void* Renderer::native_renderer() const { return impl_->sdl; }

// ---------------------------------------------------------------- lifetime

namespace {

// Asks for each accelerated driver by name first: SDL's own pick may be the software one on
// drivers without a GPU, and it is many times slower for tinted, rotated quads.
SDL_Renderer* make_renderer(SDL_Window* w, bool vsync, std::string& name) {
    const char* wanted[] = {"opengl", "opengles2"};
    const Uint32 flags = SDL_RENDERER_ACCELERATED | (vsync ? SDL_RENDERER_PRESENTVSYNC : 0);
    // A driver named in SDL_RENDER_DRIVER (to compare renderers, or to work around a bad one) wins.
    if (const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER); hint && *hint) {
        if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, vsync ? SDL_RENDERER_PRESENTVSYNC : 0)) {
            SDL_RendererInfo info;
            SDL_GetRendererInfo(r, &info);
            name = info.name;
            return r;
        }
    }
    for (const char* n : wanted) {
        for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
            SDL_RendererInfo info;
            if (SDL_GetRenderDriverInfo(i, &info) != 0 || std::string(info.name) != n) continue;
            if (SDL_Renderer* r = SDL_CreateRenderer(w, i, flags)) {
                name = n;
                return r;
            }
        }
    }
    if (SDL_Renderer* r = SDL_CreateRenderer(w, -1, SDL_RENDERER_SOFTWARE)) {
        SDL_RendererInfo info;
        SDL_GetRendererInfo(r, &info);
        name = info.name;
        return r;
    }
    return nullptr;
}

// A renderer forced to software needs no GL context, so the window asks for none (and no GL
// driver is loaded at all).
Uint32 gl_window_flag() {
    const char* hint = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    return (hint && std::string(hint) == "software") ? 0u : Uint32(SDL_WINDOW_OPENGL);
}

}  // namespace

void Renderer::fit_screen_shape(int& w, int& h) {
    if (w <= 0 || h <= 0) return;
    if (float(w) > float(h) * kWidestShape) w = std::max(1, int(std::lround(float(h) * kWidestShape)));
    if (float(w) < float(h) * kTallestShape) h = std::max(1, int(std::lround(float(w) / kTallestShape)));
}

bool Renderer::init_window(const std::string& title, int w, int h, bool fullscreen, std::string& err) {
    if (ready()) close();
    keep_big_blocks_mapped();
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    SDL_SetHint(SDL_HINT_VIDEO_HIGHDPI_DISABLED, "0");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        err = std::string("cannot start the video system: ") + SDL_GetError();
        return false;
    }
    impl_->video_inited = true;
    impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                     SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | gl_window_flag());
    if (!impl_->window) {
        // Some systems have no GL at all; a plain window still takes the software renderer.
        impl_->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                                         SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    }
    if (!impl_->window) {
        err = std::string("cannot open a window: ") + SDL_GetError();
        close();
        return false;
    }
    impl_->sdl = make_renderer(impl_->window, true, impl_->name);
    if (!impl_->sdl) {
        err = std::string("cannot create a renderer: ") + SDL_GetError();
        close();
        return false;
    }
    // The logical size is the drawable at the requested window size, before any fullscreen.
    int dw = w, dh = h;
    SDL_GetRendererOutputSize(impl_->sdl, &dw, &dh);
    // In a browser the page sizes the canvas (its CSS size times the device pixel ratio, so the
    // picture is as sharp as the screen). A window wider than the widest shape or taller than
    // the tallest is laid out at that shape, letterboxed.
    fit_screen_shape(dw, dh);
    impl_->window_log = &app_.log();
    if (!impl_->finish(app_, dw, dh, err)) return false;
    if (fullscreen) set_fullscreen(true);
    return true;
}

bool Renderer::init_headless(int w, int h, std::string& err, int out_w, int out_h) {
    if (ready()) close();
    if (w <= 0 || h <= 0 || out_w < 0 || out_h < 0) {
        err = "headless screen size must be positive";
        return false;
    }
    keep_big_blocks_mapped();
    const int win_w = out_w > 0 ? out_w : w;
    const int win_h = out_h > 0 ? out_h : h;
    SDL_SetHint(SDL_HINT_RENDER_BATCHING, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Headless means offscreen even when the environment names a desktop driver; the override
    // is dropped again so a later window in the same process gets the normal choice.
    const bool own_init = !SDL_WasInit(SDL_INIT_VIDEO);
    if (own_init) SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    const int rc = SDL_InitSubSystem(SDL_INIT_VIDEO);
    if (own_init) SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    if (rc != 0) {
        err = std::string("cannot start the offscreen video system: ") + SDL_GetError();
        return false;
    }
    impl_->video_inited = true;
    impl_->window = SDL_CreateWindow("rimshot", 0, 0, win_w, win_h, SDL_WINDOW_HIDDEN | gl_window_flag());
    if (!impl_->window) impl_->window = SDL_CreateWindow("rimshot", 0, 0, win_w, win_h, SDL_WINDOW_HIDDEN);
    if (!impl_->window) {
        err = std::string("cannot open the offscreen window: ") + SDL_GetError();
        close();
        return false;
    }
    impl_->sdl = make_renderer(impl_->window, false, impl_->name);
    if (!impl_->sdl) {
        err = std::string("cannot create a renderer: ") + SDL_GetError();
        close();
        return false;
    }
    impl_->headless = true;
    // RIMSHOT_FRAME_BOUND=off lets headless frames queue up unbounded (to measure the bound).
    const char* fb = std::getenv("RIMSHOT_FRAME_BOUND");
    impl_->bound_frames = !(fb && std::string(fb) == "off");
    // SDL makes the renderer's context current as it creates it.
    impl_->frame_bound.open(impl_->name);
    return impl_->finish(app_, w, h, err);
}

bool Renderer::init_headless_on_first_draw(int w, int h, std::string& err, int out_w, int out_h) {
    if (ready()) close();
    if (w <= 0 || h <= 0 || out_w < 0 || out_h < 0) {
        err = "headless screen size must be positive";
        return false;
    }
    impl_->waiting = Impl::Waiting{w, h, out_w, out_h};
    impl_->logical_w = w;
    impl_->logical_h = h;
    app_.set_screen_size(w, h);
    return true;
}

bool Renderer::ensure_open() {
    if (ready()) return true;
    if (!impl_->waiting) return false;
    const Impl::Waiting w = *impl_->waiting;
    impl_->waiting.reset();
    std::string err;
    if (init_headless(w.w, w.h, err, w.out_w, w.out_h)) return true;
    app_.log().error("renderer: " + err + "; nothing is drawn");
    return false;
}

void Renderer::present() {
    if (!ready()) return;
    flush();
    SDL_RenderPresent(impl_->sdl);
    impl_->frame_pending = false;
    if (impl_->headless && impl_->bound_frames) impl_->frame_bound.after_present();
}

// ---------------------------------------------------------------- window and letterbox

void Renderer::set_fullscreen(bool on) {
    SDL_Window* win = impl_->window;
    if (!win) {
        fullscreen_ = on;
        return;
    }
    if (on == fullscreen_) return;
    Log& log = app_.log();
    if (on) {
        SDL_Rect& w = impl_->windowed;
        SDL_GetWindowPosition(win, &w.x, &w.y);
        SDL_GetWindowSize(win, &w.w, &w.h);
        if (window_system_takes_fullscreen(*this)) {
            if (SDL_SetWindowFullscreen(win, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
                log.debug(std::string("window: cannot go full screen: ") + SDL_GetError());
                return;
            }
            log.debug("window: full screen");
        } else {
            // SDL would only pretend: it takes the display's size for a window nobody resizes,
            // and the picture lands outside the real window. Without a window manager the
            // window can simply be laid over the whole display instead.
            SDL_Rect b{};
            if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(win)), &b) != 0 || b.w <= 0 || b.h <= 0) {
                log.debug(std::string("window: cannot go full screen: ") + SDL_GetError());
                return;
            }
            SDL_SetWindowBordered(win, SDL_FALSE);
            SDL_SetWindowPosition(win, b.x, b.y);
            SDL_SetWindowSize(win, b.w, b.h);
            impl_->covering = true;
            log.debug("window: full screen (no window manager takes it; the window covers the display)");
        }
        fullscreen_ = true;
    } else {
        const SDL_Rect w = impl_->windowed;
        if (impl_->covering) {
            SDL_SetWindowBordered(win, SDL_TRUE);
            SDL_SetWindowPosition(win, w.x, w.y);
            impl_->covering = false;
        } else if (SDL_SetWindowFullscreen(win, 0) != 0) {
            log.debug(std::string("window: cannot leave full screen: ") + SDL_GetError());
            return;
        }
        // Leaving desktop full screen, SDL keeps the display's size as the window's until a
        // window manager reports the restored one, and where none does it never learns it.
        // Asking for the windowed size again puts SDL and the window on the same size.
        if (w.w > 0 && w.h > 0) SDL_SetWindowSize(win, w.w, w.h);
        fullscreen_ = false;
        log.debug("window: windowed");
    }
    impl_->compute_letterbox();
}

void Renderer::set_window_size(int w, int h) {
    if (!impl_->window || w <= 0 || h <= 0) return;
    if (fullscreen_) {
        // The size to come back to; the full-screen window keeps the display's.
        impl_->windowed.w = w;
        impl_->windowed.h = h;
        return;
    }
    SDL_SetWindowSize(impl_->window, w, h);
    impl_->compute_letterbox();
}

Rect Renderer::viewport() const {
    impl_->compute_letterbox();
    return {impl_->offset.x, impl_->offset.y, float(impl_->logical_w) * impl_->scale,
            float(impl_->logical_h) * impl_->scale};
}

Vec2 Renderer::window_to_screen(Vec2 pt) const {
    if (!impl_->window || !impl_->sdl) return pt;
    impl_->compute_letterbox();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    const float kx = ww > 0 ? float(impl_->out_w) / float(ww) : 1.f;
    const float ky = wh > 0 ? float(impl_->out_h) / float(wh) : 1.f;
    const Vec2 d{pt.x * kx, pt.y * ky};
    return {(d.x - impl_->offset.x) / impl_->scale, (d.y - impl_->offset.y) / impl_->scale};
}

Vec2 Renderer::screen_to_window(Vec2 p) const {
    if (!impl_->window || !impl_->sdl) return p;
    impl_->compute_letterbox();
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    const float kx = impl_->out_w > 0 ? float(ww) / float(impl_->out_w) : 1.f;
    const float ky = impl_->out_h > 0 ? float(wh) / float(impl_->out_h) : 1.f;
    return {(p.x * impl_->scale + impl_->offset.x) * kx, (p.y * impl_->scale + impl_->offset.y) * ky};
}

Insets Renderer::window_insets_to_screen(const Insets& in) const {
    if (!impl_->window || !impl_->sdl) return in;
    int ww = 0, wh = 0;
    SDL_GetWindowSize(impl_->window, &ww, &wh);
    const Vec2 tl = screen_to_window({0, 0});
    const Vec2 br = screen_to_window({float(app_.screen_width()), float(app_.screen_height())});
    if (br.x - tl.x <= 0 || br.y - tl.y <= 0) return {};
    const float kx = float(app_.screen_width()) / (br.x - tl.x), ky = float(app_.screen_height()) / (br.y - tl.y);
    auto past = [](float inset, float bar) { return std::max(0.f, inset - std::max(0.f, bar)); };
    return {past(in.top, tl.y) * ky, past(in.right, float(ww) - br.x) * kx, past(in.bottom, float(wh) - br.y) * ky,
            past(in.left, tl.x) * kx};
}

// ---------------------------------------------------------------- screenshots

bool Renderer::read_pixels(std::vector<uint32_t>& out, int& w, int& h) {
    if (!ensure_open()) return false;
    if (!impl_->frame_pending) draw();
    flush();
    SDL_GetRendererOutputSize(impl_->sdl, &w, &h);
    out.assign(size_t(w) * size_t(h), 0u);
    SDL_RenderSetClipRect(impl_->sdl, nullptr);
    if (SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_RGBA8888, out.data(), w * 4) != 0) {
        app_.log().debug(std::string("screenshot: cannot read pixels: ") + SDL_GetError());
        return false;
    }
    // The back buffer's alpha is meaningless; the window shows every pixel opaque.
    for (auto& p : out) p |= 0xffu;
    return true;
}

bool Renderer::screenshot(const std::string& path) {
    std::vector<uint32_t> px;
    int w = 0, h = 0;
    if (!read_pixels(px, w, h)) return false;
    std::string err;
    const bool ok = write_png(path, px.data(), w, h, err);
    if (!ok) app_.log().debug("screenshot: cannot write " + path + ": " + err);
    return ok;
}

// ---------------------------------------------------------------- textures

TextureId Renderer::create_texture(int w, int h, const uint32_t* rgba) {
    if (w <= 0 || h <= 0 || !rgba) return 0;
    return create_texture(w, h, std::vector<uint32_t>(rgba, rgba + size_t(w) * size_t(h)));
}

TextureId Renderer::create_texture(int w, int h, std::vector<uint32_t>&& rgba) {
    if (w <= 0 || h <= 0 || rgba.size() != size_t(w) * size_t(h)) return 0;
    Impl::Tex t;
    t.w = w;
    t.h = h;
    t.alive = true;
    bleed_colour(w, h, rgba);
    t.pending = std::move(rgba);
    if (impl_->sdl && !impl_->upload(t)) {
        app_.log().debug(std::string("texture: ") + SDL_GetError());
        return 0;
    }
    impl_->textures.push_back(std::move(t));
    return TextureId(impl_->textures.size() - 1);
}

TextureId Renderer::create_texture_on_use(int w, int h, std::function<std::vector<uint32_t>()> paint) {
    if (w <= 0 || h <= 0 || !paint) return 0;
    Impl::Tex t;
    t.w = w;
    t.h = h;
    t.alive = true;
    t.paint = std::move(paint);
    impl_->textures.push_back(std::move(t));
    return TextureId(impl_->textures.size() - 1);
}

bool Renderer::prepare_texture(TextureId id) {
    if (!impl_->sdl || id == 0 || id >= impl_->textures.size()) return false;
    return impl_->texture_for(id, app_) != nullptr;
}

void Renderer::update_texture(TextureId id, const uint32_t* rgba) {
    if (id == 0 || id >= impl_->textures.size() || !rgba) return;
    auto& t = impl_->textures[id];
    if (!t.alive) return;
    t.paint = nullptr;  // new pixels win over a picture not painted yet
    auto px = bleed_colour(t.w, t.h, rgba);
    if (t.tex) {
        // The batch may still reference the old pixels.
        flush();
        SDL_UpdateTexture(t.tex, nullptr, px.data(), t.w * 4);
        t.version = ++g_pixels_version;
    } else {
        t.pending = std::move(px);
        // A texture made on use has none yet even with a window open.
        if (impl_->sdl && !impl_->upload(t)) app_.log().debug(std::string("texture: ") + SDL_GetError());
    }
}

void Renderer::destroy_texture(TextureId id) {
    if (id == 0 || id >= impl_->textures.size()) return;
    auto& t = impl_->textures[id];
    if (t.tex) {
        if (impl_->batch_tex == t.tex) flush();
        if (impl_->batch_tex == t.tex) impl_->batch_tex = nullptr;
        SDL_DestroyTexture(t.tex);
    }
    t = Impl::Tex{};
}

TextureId Renderer::soft_dot_texture() {
    if (soft_dot_ == 0 || texture_size(soft_dot_).x == 0) {
        // A solid core with a wide anti-aliased rim: reads as a round particle at any size.
        constexpr int kSize = 64;
        std::vector<uint32_t> px(size_t(kSize) * kSize);
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const float dx = float(x) + 0.5f - kSize * 0.5f, dy = float(y) + 0.5f - kSize * 0.5f;
                const float d = std::sqrt(dx * dx + dy * dy) / (kSize * 0.5f);
                const float a = clamp01((1.f - d) / 0.25f);
                px[size_t(y) * kSize + size_t(x)] =
                    pack_rgba(255, 255, 255, uint8_t(std::lround(a * a * (3 - 2 * a) * 255.f)));
            }
        soft_dot_ = create_texture(kSize, kSize, px.data());
    }
    return soft_dot_;
}

bool Renderer::texture_uploaded(TextureId id) const {
    return id != 0 && id < impl_->textures.size() && impl_->textures[id].tex != nullptr;
}

Vec2 Renderer::texture_size(TextureId id) const {
    if (id == 0 || id >= impl_->textures.size() || !impl_->textures[id].alive) return {};
    return {float(impl_->textures[id].w), float(impl_->textures[id].h)};
}

// ---------------------------------------------------------------- primitives

void Renderer::draw_quad(TextureId tex, const Vec2 corners[4], const Vec2 uv[4], Color tint, Blend blend) {
    if (!impl_->sdl || tint.a <= 0.f) return;
    SDL_Texture* t = nullptr;
    if (tex && !(t = impl_->texture_for(tex, app_))) return;
    impl_->begin(t, tex ? impl_->textures[tex].version : 0, blend, stats_);
    const SDL_Color c = to_sdl(tint);
    const int base = int(impl_->verts.size());
    for (int i = 0; i < 4; ++i)
        impl_->verts.push_back(SDL_Vertex{impl_->map(corners[i]), c, SDL_FPoint{uv[i].x, uv[i].y}});
    const int idx[6] = {base, base + 1, base + 2, base, base + 2, base + 3};
    impl_->indices.insert(impl_->indices.end(), idx, idx + 6);
}

void Renderer::draw_quad(TextureId tex, const Vec2 corners[4], Rect uv, Color tint, Blend blend) {
    const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.x + uv.w, uv.y}, {uv.x + uv.w, uv.y + uv.h}, {uv.x, uv.y + uv.h}};
    draw_quad(tex, corners, uvs, tint, blend);
}

void Renderer::draw_rect(TextureId tex, Rect dst, Rect uv, Color tint, Blend blend) {
    const Vec2 c[4] = {{dst.x, dst.y}, {dst.x + dst.w, dst.y}, {dst.x + dst.w, dst.y + dst.h}, {dst.x, dst.y + dst.h}};
    draw_quad(tex, c, uv, tint, blend);
}

void Renderer::draw_triangles(TextureId tex, std::span<const Vertex> vertices, std::span<const int> indices,
                              Blend blend) {
    if (!impl_->sdl || vertices.empty() || indices.size() < 3) return;
    SDL_Texture* t = nullptr;
    if (tex && !(t = impl_->texture_for(tex, app_))) return;
    impl_->begin(t, tex ? impl_->textures[tex].version : 0, blend, stats_);
    const int base = int(impl_->verts.size());
    for (const Vertex& v : vertices)
        impl_->verts.push_back(SDL_Vertex{impl_->map(v.pos), to_sdl(v.color), SDL_FPoint{v.uv.x, v.uv.y}});
    const size_t n = indices.size() - indices.size() % 3;
    for (size_t i = 0; i < n; ++i) {
        const int k = indices[i];
        if (k < 0 || size_t(k) >= vertices.size()) {
            // A bad index would read outside the vertex list inside SDL: drop the whole draw.
            impl_->verts.resize(size_t(base));
            impl_->indices.resize(impl_->indices.size() - i);
            return;
        }
        impl_->indices.push_back(base + k);
    }
}

void Renderer::push_clip(Rect r) {
    if (!impl_->sdl) return;
    flush();
    if (!impl_->clip_logical.empty()) {
        const Rect& o = impl_->clip_logical.back();
        const float x0 = std::max(r.x, o.x), y0 = std::max(r.y, o.y);
        const float x1 = std::min(r.x + r.w, o.x + o.w), y1 = std::min(r.y + r.h, o.y + o.h);
        r = {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
    }
    impl_->clip_logical.push_back(r);
    const SDL_FPoint a = impl_->map({r.x, r.y}), b = impl_->map({r.x + r.w, r.y + r.h});
    const int x0 = int(std::lround(a.x)), y0 = int(std::lround(a.y));
    SDL_Rect sr{x0, y0, std::max(0, int(std::lround(b.x)) - x0), std::max(0, int(std::lround(b.y)) - y0)};
    // SDL treats an empty clip rectangle as "no clip"; a clip of nothing must hide everything.
    if (sr.w == 0 || sr.h == 0) sr = SDL_Rect{-2, -2, 1, 1};
    impl_->clip_stack.push_back(sr);
    impl_->apply_clip();
}

void Renderer::pop_clip() {
    if (!impl_->sdl || impl_->clip_stack.empty()) return;
    flush();
    impl_->clip_stack.pop_back();
    impl_->clip_logical.pop_back();
    impl_->apply_clip();
}

void Renderer::flush() {
    if (impl_->sdl) impl_->flush(stats_);
}

// ---------------------------------------------------------------- text

TextCache& Renderer::text_cache() {
    if (!impl_->text) impl_->text = std::make_unique<TextCache>(*this);
    return *impl_->text;
}

const TextImage& Renderer::text_image(std::string_view text, const TextStyle& style) {
    return text_cache().get(text, style);
}

Vec2 Renderer::measure_text(std::string_view text, const TextStyle& style) { return text_cache().measure(text, style); }

void Renderer::draw_text(std::string_view text, Vec2 anchor, const TextStyle& style, Color color, Vec2 pivot,
                         float rotation_deg) {
    if (!impl_->sdl || text.empty() || color.a <= 0.f) return;
    const TextImage& img = text_image(text, style);
    if (!img.texture) return;
    const Vec2 size = img.size();
    const Vec2 tl{-pivot.x * size.x, -pivot.y * size.y};
    Vec2 c[4] = {tl, {tl.x + size.x, tl.y}, {tl.x + size.x, tl.y + size.y}, {tl.x, tl.y + size.y}};
    for (Vec2& p : c) p = anchor + (rotation_deg != 0.f ? rotate(p, -rotation_deg) : p);
    draw_quad(img.texture, c, Rect{0, 0, 1, 1}, color);
}

void Renderer::set_font_paths(std::string regular, std::string bold) {
    text_cache().set_font_paths(std::move(regular), std::move(bold));
}

std::string Renderer::font_path(bool bold) { return text_cache().font_path(bold); }

bool Renderer::probe_hides(const Drawable* d) const {
    return probe_ && std::find(probe_->hidden.begin(), probe_->hidden.end(), d) != probe_->hidden.end();
}

bool Renderer::note_text(const Object& o, std::string_view text, const Vec2 corners[4], Color color, float size_px,
                         bool bold, bool world) {
    if (!probe_) return true;
    float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
    for (int i = 1; i < 4; ++i) {
        x0 = std::min(x0, corners[i].x);
        y0 = std::min(y0, corners[i].y);
        x1 = std::max(x1, corners[i].x);
        y1 = std::max(y1, corners[i].y);
    }
    probe_->texts.push_back({&o, std::string(text), Rect{x0, y0, x1 - x0, y1 - y0}, color, size_px, bold, world});
    return !probe_->hide_texts;
}

// ---------------------------------------------------------------- frame

bool Renderer::take_particle(Vec2 centre, float half) {
    const float w = float(impl_->logical_w), h = float(impl_->logical_h);
    const float reach = half * 1.4143f;  // a turned square's corners reach this far
    const bool seen = centre.x + reach > 0 && centre.y + reach > 0 && centre.x - reach < w && centre.y - reach < h;
    const float area = 4 * half * half;
    if (!seen || stats_.particles >= particle_budget_.count ||
        particle_area_ + area > particle_budget_.screens * w * h) {
        ++stats_.particles_dropped;
        return false;
    }
    ++stats_.particles;
    particle_area_ += area;
    return true;
}

void Renderer::draw() {
    if (!impl_->sdl && !ensure_open()) return;
    stats_ = {};
    particle_area_ = 0;
    impl_->compute_letterbox();
    impl_->clip_stack.clear();
    impl_->clip_logical.clear();
    SDL_RenderSetClipRect(impl_->sdl, nullptr);

    Camera* cam = Camera::main(app_);
    const SDL_Color bg = to_sdl(cam ? cam->background.with_alpha(1) : Color(0, 0, 0, 1));
    const bool bars = impl_->offset.x > 0 || impl_->offset.y > 0 ||
                      float(impl_->logical_w) * impl_->scale < float(impl_->out_w) - 0.5f ||
                      float(impl_->logical_h) * impl_->scale < float(impl_->out_h) - 0.5f;
    impl_->apply_clip();
    if (!cam) impl_->clear_background(bg, bars);

    if (cam) {
        if (holes_ > 0) std::erase(drawables_, nullptr);
        holes_ = 0;
        if (drawables_dirty_) {
            std::sort(drawables_.begin(), drawables_.end(), [](const Drawable* a, const Drawable* b) {
                if (a->sorting_order != b->sorting_order) return a->sorting_order < b->sorting_order;
                return a->creation_seq() < b->creation_seq();
            });
            drawables_dirty_ = false;
        }
        // Sorting orders are plain fields and may change between frames; an insertion pass
        // keeps the list ordered at almost no cost when nothing moved.
        for (size_t i = 1; i < drawables_.size(); ++i) {
            Drawable* d = drawables_[i];
            size_t j = i;
            auto before = [](const Drawable* a, const Drawable* b) {
                return a->sorting_order != b->sorting_order ? a->sorting_order < b->sorting_order
                                                            : a->creation_seq() < b->creation_seq();
            };
            while (j > 0 && before(d, drawables_[j - 1])) {
                drawables_[j] = drawables_[j - 1];
                --j;
            }
            drawables_[j] = d;
        }
        compact_drawables();  // the places after the sort
        const std::vector<Drawable*> list = drawables_;
        // The first frame shows only what its topmost cover leaves to be seen (see hides_screen).
        size_t next = 0;
        if (!impl_->drawn_once)
            for (size_t i = list.size(); i-- > 0 && next == 0;)
                if (!list[i]->is_destroying() && list[i]->is_active_and_enabled() && list[i]->hides_screen(*this, *cam))
                    next = i;
        if (impl_->layer_cache) {
            // The leading run of steady drawables is recorded, not sent; show_run decides
            // whether the under-layer already holds it.
            impl_->record = Impl::Run{bg, impl_->out_w, impl_->out_h, bars, {}};
            impl_->recording = true;
            int steady = 0;
            for (; next < list.size(); ++next) {
                Drawable* d = list[next];
                if (d->is_destroying() || !d->is_active_and_enabled()) continue;
                if (!d->steady) {
                    // One that shows nothing now (a flash waiting at alpha 0) is passed over;
                    // once it shows, the run ends at it again.
                    if (!d->draws_nothing()) break;
                    ++stats_.drawables;
                    continue;
                }
                if (probe_hides(d)) continue;
                d->draw(*this, *cam);
                ++stats_.drawables;
                ++steady;
            }
            flush();
            impl_->recording = false;
            if (impl_->show_run(stats_)) stats_.steady_from_cache = steady;
        } else {
            impl_->clear_background(bg, bars);
        }
        for (size_t i = next; i < list.size(); ++i) {
            Drawable* d = list[i];
            if (d->is_destroying() || !d->is_active_and_enabled() || probe_hides(d)) continue;
            d->draw(*this, *cam);
            ++stats_.drawables;
        }
    }
    flush();
    if (overlay_) {
        overlay_(*this);
        flush();
    }
    if (tool_.draw) {
        SDL_RenderSetClipRect(impl_->sdl, nullptr);
        tool_.draw(*this, impl_->scale, impl_->offset);
    }
    if (!impl_->clip_stack.empty()) {
        impl_->clip_stack.clear();
        impl_->clip_logical.clear();
        SDL_RenderSetClipRect(impl_->sdl, nullptr);
    }
    if (impl_->text) impl_->text->end_frame();
    impl_->frame_pending = true;
    impl_->drawn_once = true;
}

// Off only stops using the under-layer: what it holds is still checked against each run
// before it is shown again, so switching back and forth costs nothing.
void Renderer::set_layer_cache(bool on) { impl_->layer_cache = on; }

bool Renderer::layer_cache() const { return impl_->layer_cache; }

// ---------------------------------------------------------------- registries

namespace {
bool listed_at(const std::vector<Drawable*>& list, const Drawable* d, size_t i) {
    return i < list.size() && list[i] == d;
}
}  // namespace

void Renderer::add_drawable(Drawable* d) {
    if (!d || listed_at(drawables_, d, d->list_index_)) return;
    d->list_index_ = drawables_.size();
    drawables_.push_back(d);
    drawables_dirty_ = true;
}

void Renderer::remove_drawable(Drawable* d) {
    if (!d || !listed_at(drawables_, d, d->list_index_)) return;
    drawables_[d->list_index_] = nullptr;
    d->list_index_ = SIZE_MAX;
    ++holes_;
    // A run that never draws (headless, nothing drawn) still closes its holes now and then.
    if (holes_ * 2 >= drawables_.size()) compact_drawables();
}

void Renderer::compact_drawables() {
    if (holes_ > 0) {
        std::erase(drawables_, nullptr);
        holes_ = 0;
    }
    for (size_t i = 0; i < drawables_.size(); ++i) drawables_[i]->list_index_ = i;
}

void Renderer::add_camera(Camera* c) {
    if (std::find(cameras_.begin(), cameras_.end(), c) == cameras_.end()) cameras_.push_back(c);
}

void Renderer::remove_camera(Camera* c) { std::erase(cameras_, c); }

Drawable::Drawable() : seq_(g_drawable_seq.fetch_add(1)) {}

void Drawable::on_enable() { app().module<Renderer>().add_drawable(this); }

void Drawable::on_disable() {
    if (auto* r = app().find_module<Renderer>()) r->remove_drawable(this);
}

}  // namespace engine
