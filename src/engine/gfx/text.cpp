#include "engine/gfx/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#ifndef __EMSCRIPTEN__
#include <fontconfig/fontconfig.h>
#endif

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/gfx/camera.h"
#include "engine/core/object.h"

namespace engine {

// Debian's fonts-dejavu-core, which the game's package depends on.
constexpr const char* kPackagedRegular = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kPackagedBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

#ifdef __EMSCRIPTEN__
// In the browser there is no font configuration: the page's data file ships the few fonts the
// game asks for by name, in one folder.
std::string fontconfig_match(const char* pattern) {
    static constexpr struct {
        const char* pattern;
        const char* file;
    } kShipped[] = {
        {"DejaVu Sans", "/fonts/DejaVuSans.ttf"},
        {"DejaVu Sans:bold", "/fonts/DejaVuSans-Bold.ttf"},
        {"DejaVu Sans Mono", "/fonts/DejaVuSansMono.ttf"},
    };
    for (const auto& f : kShipped)
        if (std::string_view(pattern) == f.pattern) return f.file;
    return {};
}
#else
std::string fontconfig_match(const char* pattern) {
    std::string out;
    // The process-wide configuration: loaded once, shared by every application after it.
    if (!FcInit()) return out;
    FcConfig* cfg = FcConfigGetCurrent();
    if (!cfg) return out;
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern));
    if (pat) {
        FcConfigSubstitute(cfg, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        if (FcPattern* m = FcFontMatch(cfg, pat, &res)) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch && file)
                out = reinterpret_cast<const char*>(file);
            FcPatternDestroy(m);
        }
        FcPatternDestroy(pat);
    }
    return out;
}
#endif

namespace {

bool file_exists(const std::string& p) {
    if (p.empty()) return false;
    SDL_RWops* f = SDL_RWFromFile(p.c_str(), "rb");
    if (!f) return false;
    SDL_RWclose(f);
    return true;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        lines.emplace_back(text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start));
        if (nl == std::string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

int line_width(TTF_Font* f, const std::string& s) {
    if (s.empty()) return 0;
    int w = 0, h = 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
}

// Greedy word wrap; a single word wider than the limit keeps a line of its own.
std::vector<std::string> wrap_lines(TTF_Font* f, std::string_view text, int max_w) {
    std::vector<std::string> out;
    for (const std::string& para : split_lines(text)) {
        if (max_w <= 0 || line_width(f, para) <= max_w) {
            out.push_back(para);
            continue;
        }
        std::string cur;
        size_t i = 0;
        while (i <= para.size()) {
            size_t sp = para.find(' ', i);
            if (sp == std::string::npos) sp = para.size();
            std::string word = para.substr(i, sp - i);
            std::string trial = cur.empty() ? word : cur + " " + word;
            if (!cur.empty() && line_width(f, trial) > max_w) {
                out.push_back(cur);
                cur = word;
            } else {
                cur = std::move(trial);
            }
            i = sp + 1;
        }
        out.push_back(cur);
    }
    return out;
}

}  // namespace

struct TextCache::Impl {
    Renderer& r;
    bool ttf_inited = false;
    bool resolved = false;
    std::string path_regular, path_bold;  // set explicitly (empty: resolve)
    std::string file_regular, file_bold;  // resolved
    bool synthetic_bold = false;
    std::map<std::pair<int, bool>, TTF_Font*> fonts;
    struct Entry {
        TextImage img;
        uint64_t last_used = 0;
        size_t bytes = 0;
    };
    std::unordered_map<std::string, Entry> entries;
    // Measured blocks in the font's pixels (before scaling to the asked size), by the same key as
    // the pictures: the floating texts measure the same few numbers again and again, also in runs
    // that draw nothing. Forgotten with the fonts, and all at once when it holds kMaxMeasured.
    std::unordered_map<std::string, std::pair<int, int>> measured;
    static constexpr size_t kMaxMeasured = 4096;
    std::string last_key;  // the key of the last lookup (see cache_key)
    size_t total_bytes = 0;
    uint64_t frame = 0;
    // What the cached texts may hold at once: the steps of a few texts growing and shrinking
    // at full size, with room to spare; past it the longest unused go first.
    static constexpr size_t kMaxBytes = 16u << 20;

    explicit Impl(Renderer& rr) : r(rr) {}

    void resolve() {
        if (resolved) return;
        resolved = true;
        auto env = [](const char* n) {
            const char* v = std::getenv(n);
            return std::string(v ? v : "");
        };
        file_regular = !path_regular.empty() ? path_regular : env("RIMSHOT_FONT");
        file_bold = !path_bold.empty() ? path_bold : env("RIMSHOT_FONT_BOLD");
        // The packaged DejaVu files where they are (what the font library would answer there),
        // so a start reads no font configuration; the font library finds them elsewhere.
        if (!file_exists(file_regular)) file_regular = kPackagedRegular;
        if (!file_exists(file_regular)) file_regular = fontconfig_match("DejaVu Sans");
        if (!file_exists(file_bold)) {
            file_bold.clear();
            // An explicitly chosen regular font gets a synthetic bold rather than a foreign one.
            if (path_regular.empty() && std::getenv("RIMSHOT_FONT") == nullptr) {
                file_bold = kPackagedBold;
                if (!file_exists(file_bold)) file_bold = fontconfig_match("DejaVu Sans:bold");
            }
        }
        if (!file_exists(file_regular)) file_regular.clear();
        if (!file_exists(file_bold) || file_bold == file_regular) file_bold.clear();
        synthetic_bold = file_bold.empty();
    }

    TTF_Font* font(int px, bool bold) {
        auto key = std::make_pair(px, bold);
        if (auto it = fonts.find(key); it != fonts.end()) return it->second;
        resolve();
        if (!ttf_inited) {
            if (TTF_Init() != 0) return nullptr;
            ttf_inited = true;
        }
        const std::string& file = (bold && !synthetic_bold) ? file_bold : file_regular;
        TTF_Font* f = file.empty() ? nullptr : TTF_OpenFont(file.c_str(), px);
        if (f && bold && synthetic_bold) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
        if (f) TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
        fonts[key] = f;
        if (!f) r.app().log().debug("text: cannot open font '" + file + "' at " + std::to_string(px) + " px");
        return f;
    }

    void free_entry(Entry& e) {
        if (e.img.texture) r.destroy_texture(e.img.texture);
        total_bytes -= e.bytes;
    }

    void clear_all() {
        for (auto& [k, e] : entries) free_entry(e);
        entries.clear();
        measured.clear();
        total_bytes = 0;
        for (auto& [k, f] : fonts)
            if (f) TTF_CloseFont(f);
        fonts.clear();
        resolved = false;
    }

    ~Impl() {
        clear_all();
        if (ttf_inited) TTF_Quit();
    }
};

TextCache::TextCache(Renderer& r) : impl_(std::make_unique<Impl>(r)) {}
TextCache::~TextCache() = default;

int TextCache::raster_size(float size_px) {
    if (!(size_px > 1.f)) return 1;
    if (size_px <= 48.f) return int(std::lround(size_px));
    // Larger text is drawn from steps about 2% apart, scaled to size: an animated size
    // then reuses a handful of textures instead of making one per frame.
    const float step = std::round(std::log2(size_px) * 32.f) / 32.f;
    return int(std::lround(std::exp2(step)));
}

namespace {

// Written into `k`, whose storage is reused from call to call: texts are looked up many times a
// frame (the floating texts measure their candidates' places), and a hit then allocates nothing.
const std::string& cache_key(std::string& k, int px, const TextStyle& st, int wrap_px, std::string_view text) {
    char num[16];
    k.clear();
    k.append(num, size_t(std::to_chars(num, num + sizeof num, px).ptr - num));
    k += st.bold ? 'b' : 'r';
    k += char('0' + int(st.align));
    k.append(num, size_t(std::to_chars(num, num + sizeof num, wrap_px).ptr - num));
    k += '|';
    k += text;
    return k;
}

}  // namespace

Vec2 TextCache::measure(std::string_view text, const TextStyle& style) {
    const int px = raster_size(style.size_px);
    const float scale = style.size_px > 0 ? style.size_px / float(px) : 1.f;
    if (text.empty()) return {};
    const int wrap_px = style.wrap_width > 0 ? int(std::floor(style.wrap_width / scale)) : 0;
    const std::string& key = cache_key(impl_->last_key, px, style, wrap_px, text);
    if (const auto it = impl_->measured.find(key); it != impl_->measured.end())
        return {float(it->second.first) * scale, float(it->second.second) * scale};
    TTF_Font* f = impl_->font(px, style.bold);
    if (!f) return {};
    const auto lines = wrap_lines(f, text, wrap_px);
    int w = 0;
    for (const auto& l : lines) w = std::max(w, line_width(f, l));
    const int h = int(lines.size() - 1) * TTF_FontLineSkip(f) + TTF_FontHeight(f);
    if (impl_->measured.size() >= Impl::kMaxMeasured) impl_->measured.clear();
    impl_->measured.emplace(key, std::pair{w, h});
    return {float(w) * scale, float(h) * scale};
}

const TextImage& TextCache::get(std::string_view text, const TextStyle& style) {
    static const TextImage kEmpty{};
    const int px = raster_size(style.size_px);
    const float scale = style.size_px > 0 ? style.size_px / float(px) : 1.f;
    const int wrap_px = style.wrap_width > 0 ? int(std::floor(style.wrap_width / scale)) : 0;
    const std::string& key = cache_key(impl_->last_key, px, style, wrap_px, text);
    if (auto it = impl_->entries.find(key); it != impl_->entries.end()) {
        ++hits_;
        it->second.last_used = impl_->frame;
        it->second.img.scale = scale;
        return it->second.img;
    }
    ++misses_;
    TTF_Font* f = impl_->font(px, style.bold);
    Impl::Entry e;
    e.last_used = impl_->frame;
    if (f && !text.empty()) {
        const auto lines = wrap_lines(f, text, wrap_px);
        const int skip = TTF_FontLineSkip(f);
        std::vector<SDL_Surface*> surfaces;
        int w = 0;
        for (const auto& l : lines) {
            SDL_Surface* s = nullptr;
            if (!l.empty()) {
                SDL_Surface* raw = TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
                if (raw) {
                    s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
                    SDL_FreeSurface(raw);
                }
            }
            if (s) w = std::max(w, s->w);
            surfaces.push_back(s);
        }
        const int h = int(lines.size() - 1) * skip + TTF_FontHeight(f);
        if (w > 0 && h > 0) {
            // White everywhere, coverage in alpha: tinting then gives exact colours at the rims.
            std::vector<uint32_t> px_buf(size_t(w) * size_t(h), 0xffffff00u);
            for (size_t li = 0; li < surfaces.size(); ++li) {
                SDL_Surface* s = surfaces[li];
                if (!s) continue;
                int x0 = 0;
                if (style.align == TextAlign::Center) x0 = (w - s->w) / 2;
                else if (style.align == TextAlign::Right) x0 = w - s->w;
                const int y0 = int(li) * skip;
                SDL_LockSurface(s);
                for (int y = 0; y < s->h && y0 + y < h; ++y) {
                    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                                        size_t(y) * size_t(s->pitch));
                    uint32_t* dst = px_buf.data() + size_t(y0 + y) * size_t(w) + size_t(x0);
                    for (int x = 0; x < s->w; ++x) {
                        const uint32_t a = row[x] >> 24;
                        const uint32_t cur = dst[x] & 0xffu;
                        dst[x] = 0xffffff00u | std::max(a, cur);
                    }
                }
                SDL_UnlockSurface(s);
            }
            e.img.texture = impl_->r.create_texture(w, h, std::move(px_buf));
            e.img.w = w;
            e.img.h = h;
            e.bytes = size_t(w) * size_t(h) * 4;
        }
        for (SDL_Surface* s : surfaces)
            if (s) SDL_FreeSurface(s);
    }
    e.img.scale = scale;
    impl_->total_bytes += e.bytes;
    auto [it, ok] = impl_->entries.emplace(key, std::move(e));
    return ok ? it->second.img : kEmpty;
}

void TextCache::end_frame() {
    ++impl_->frame;
    const uint64_t now = impl_->frame;
    const uint64_t idle = uint64_t(max_idle_frames > 0 ? max_idle_frames : 1);
    for (auto it = impl_->entries.begin(); it != impl_->entries.end();) {
        if (now - it->second.last_used > idle) {
            impl_->free_entry(it->second);
            it = impl_->entries.erase(it);
        } else {
            ++it;
        }
    }
    // A flood of distinct texts (a counter ticking every frame) is bounded by memory as well.
    while (impl_->total_bytes > Impl::kMaxBytes) {
        auto oldest = std::min_element(impl_->entries.begin(), impl_->entries.end(), [](const auto& a, const auto& b) {
            return a.second.last_used < b.second.last_used;
        });
        if (oldest == impl_->entries.end()) break;
        impl_->free_entry(oldest->second);
        impl_->entries.erase(oldest);
    }
}

void TextCache::clear() { impl_->clear_all(); }

void TextCache::set_font_paths(std::string regular, std::string bold) {
    impl_->clear_all();
    impl_->path_regular = std::move(regular);
    impl_->path_bold = std::move(bold);
}

std::string TextCache::font_path(bool bold) {
    impl_->resolve();
    return bold && !impl_->synthetic_bold ? impl_->file_bold : impl_->file_regular;
}

size_t TextCache::size() const { return impl_->entries.size(); }

// ---------------------------------------------------------------- WorldText

float WorldText::drawn_size_px(Renderer& r, const Camera& cam) const {
    if (text.empty() || font_size <= 0.f) return 0.f;
    const Object& o = object();
    const float ppu = cam.pixels_per_unit();
    const float px = font_size * ppu * std::fabs(o.lossy_scale().y);
    if (px < 1.f) return 0.f;
    if (max_width <= 0.f) return px;
    TextStyle st;
    st.size_px = px;
    st.bold = bold;
    st.align = alignment;
    const float wide = r.measure_text(text, st).x;
    const float room = max_width * ppu;
    const float fitted = wide > room && wide > 0.f ? px * room / wide : px;
    return fitted < 1.f ? 0.f : fitted;
}

Vec2 WorldText::drawn_world_size(Renderer& r, const Camera& cam) const {
    const float px = drawn_size_px(r, cam);
    const float ppu = cam.pixels_per_unit();
    if (px <= 0.f || ppu <= 0.f) return {};
    TextStyle st;
    st.size_px = px;
    st.bold = bold;
    st.align = alignment;
    const Vec2 size = r.measure_text(text, st);
    return {size.x / ppu, size.y / ppu};
}

Vec2 WorldText::drawn_anchor(const Camera& cam) const {
    const Object& o = object();
    return cam.world_to_screen(o.position() + Vec3{offset.x, offset.y, 0}).xy();
}

void WorldText::draw(Renderer& r, const Camera& cam) {
    if (text.empty() || color.a <= 0.f) return;
    const float px = drawn_size_px(r, cam);
    if (px <= 0.f) return;
    TextStyle st;
    st.size_px = px;
    st.bold = bold;
    st.align = alignment;
    const float pivot_x = alignment == TextAlign::Left ? 0.f : alignment == TextAlign::Right ? 1.f : 0.5f;
    if (r.probe()) {
        // The block's corners as draw_text places them, for the probe.
        const Vec2 size = r.measure_text(text, st), anchor = drawn_anchor(cam);
        const Vec2 tl{-pivot_x * size.x, -0.5f * size.y};
        Vec2 c[4] = {tl, {tl.x + size.x, tl.y}, {tl.x + size.x, tl.y + size.y}, {tl.x, tl.y + size.y}};
        for (Vec2& p : c) p = anchor + rotate(p, -object().rotation());
        if (!r.note_text(object(), text, c, color, px, bold, true)) return;
    }
    r.draw_text(text, drawn_anchor(cam), st, color, {pivot_x, 0.5f}, object().rotation());
}

}  // namespace engine
