// paint_icons OUT_DIR ID SIZE...: the game's icon, its starting ball as the game paints it, for
// the desktop and the page. For each SIZE it writes OUT_DIR/SIZExSIZE/apps/ID.png, painted at
// that size by the ball's own painter (its spinning body with the upright shine over it), and
// OUT_DIR/scalable/apps/ID.svg, the same design as vector shapes from the same look. Exit code
// 0 when every file was written, 1 when one could not be, 2 on bad arguments.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/gfx/png_file.h"
#include "game/playfield/ball_template.h"

namespace {

namespace fs = std::filesystem;
using rimshot::scenes::BallLook;
using rimshot::scenes::BodyLook;
using rimshot::scenes::OverlayLook;
using rimshot::scenes::OverlayShape;

// Straight-alpha "over" of two 0xRRGGBBAA pixels.
uint32_t over(uint32_t dst, uint32_t src) {
    const float sa = float(src & 0xffu) / 255.f, da = float(dst & 0xffu) / 255.f;
    const float oa = sa + da * (1 - sa);
    if (oa <= 0) return 0;
    uint32_t out = 0;
    for (int shift : {24, 16, 8}) {
        const float s = float((src >> shift) & 0xffu), d = float((dst >> shift) & 0xffu);
        const float v = (s * sa + d * da * (1 - sa)) / oa;
        out |= uint32_t(std::clamp(std::lround(v), 0L, 255L)) << shift;
    }
    return out | uint32_t(std::clamp(std::lround(oa * 255.f), 0L, 255L));
}

// The ball at `size` pixels across: its body, and the middle of its overlay laid over it (the
// overlay is kBallOverlayScale times as wide, the ball at its centre).
engine::Bitmap paint_icon(const BallLook& look, int size) {
    engine::Bitmap icon = rimshot::scenes::paint_ball_body(look.normal, size);
    const engine::Bitmap shine = rimshot::scenes::paint_ball_overlay(look.normal_overlay, size);
    const int off = (shine.w - size) / 2;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            uint32_t& px = icon.pixels[size_t(y) * size_t(size) + size_t(x)];
            px = over(px, shine.at(x + off, y + off));
        }
    return icon;
}

std::string hex(engine::Color c) {
    char buf[8];
    auto ch = [](float v) { return int(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
    return buf;
}

// The same ball as vector shapes, in a 512-unit square: the disc in its base colour, darker
// towards the lower right, the seams in the accent colour, the rim outline and the shine. The
// numbers are the painter's, in ball radii (R = 254.5 here, the painter's size/2 - 1.5).
std::string ball_svg(const BallLook& look) {
    const BodyLook& b = look.normal;
    const OverlayLook& o = look.normal_overlay;
    constexpr float c = 256, R = 254.5f;
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"512\" height=\"512\" viewBox=\"0 0 512 512\">\n"
      << "  <defs>\n"
      << "    <clipPath id=\"disc\"><circle cx=\"" << c << "\" cy=\"" << c << "\" r=\"" << R << "\"/></clipPath>\n"
      << "    <linearGradient id=\"shade\" x1=\"0.23\" y1=\"0.18\" x2=\"0.77\" y2=\"0.82\">\n"
      << "      <stop offset=\"0.45\" stop-color=\"#000\" stop-opacity=\"0\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"#000\" stop-opacity=\"" << b.shading * 0.9f << "\"/>\n"
      << "    </linearGradient>\n"
      << "    <radialGradient id=\"shine\">\n"
      << "      <stop offset=\"0.35\" stop-color=\"" << hex(o.color) << "\" stop-opacity=\"" << o.color.a << "\"/>\n"
      << "      <stop offset=\"1\" stop-color=\"" << hex(o.color) << "\" stop-opacity=\"0\"/>\n"
      << "    </radialGradient>\n"
      << "  </defs>\n"
      << "  <circle cx=\"" << c << "\" cy=\"" << c << "\" r=\"" << R << "\" fill=\"" << hex(b.base) << "\"/>\n";
    if (b.pattern == rimshot::scenes::BallPattern::Seams) {
        // Two crossing seams and two side arcs (centres 1.3 radii out, 0.95 radii round).
        const float w = 0.09f * R, off = 1.3f * R, rad = 0.95f * R;
        s << "  <g clip-path=\"url(#disc)\" fill=\"none\" stroke=\"" << hex(b.accent) << "\" stroke-opacity=\""
          << b.accent.a << "\" stroke-width=\"" << w << "\">\n"
          << "    <line x1=\"" << c << "\" y1=\"0\" x2=\"" << c << "\" y2=\"512\"/>\n"
          << "    <line x1=\"0\" y1=\"" << c << "\" x2=\"512\" y2=\"" << c << "\"/>\n"
          << "    <circle cx=\"" << c + off << "\" cy=\"" << c << "\" r=\"" << rad << "\"/>\n"
          << "    <circle cx=\"" << c - off << "\" cy=\"" << c << "\" r=\"" << rad << "\"/>\n"
          << "  </g>\n";
    }
    s << "  <circle cx=\"" << c << "\" cy=\"" << c << "\" r=\"" << R << "\" fill=\"url(#shade)\"/>\n"
      << "  <circle cx=\"" << c << "\" cy=\"" << c << "\" r=\"" << R * 0.97f << "\" fill=\"none\" stroke=\""
      << hex(b.outline) << "\" stroke-opacity=\"" << b.outline.a << "\" stroke-width=\"" << R * 0.06f << "\"/>\n";
    if (o.shape == OverlayShape::Shine) {
        s << "  <ellipse cx=\"" << c - 0.36f * R << "\" cy=\"" << c - 0.42f * R << "\" rx=\"" << 0.34f * R << "\" ry=\""
          << 0.2f * R << "\" fill=\"url(#shine)\"/>\n"
          << "  <circle cx=\"" << c - 0.12f * R << "\" cy=\"" << c - 0.62f * R << "\" r=\"" << 0.07f * R << "\" fill=\""
          << hex(o.color) << "\" fill-opacity=\"" << o.color.a << "\"/>\n";
    }
    s << "</svg>\n";
    return s.str();
}

bool make_folder(const fs::path& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (ec) std::fprintf(stderr, "paint_icons: cannot make %s: %s\n", dir.c_str(), ec.message().c_str());
    return !ec;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: paint_icons OUT_DIR ID SIZE...\n");
        return 2;
    }
    const fs::path out = argv[1];
    const std::string id = argv[2];
    std::vector<int> sizes;
    for (int i = 3; i < argc; ++i) {
        char* end = nullptr;
        const long n = std::strtol(argv[i], &end, 10);
        if (end == argv[i] || *end != '\0' || n < 8 || n > 4096) {
            std::fprintf(stderr, "paint_icons: a size is a number of pixels 8..4096, not '%s'\n", argv[i]);
            return 2;
        }
        sizes.push_back(int(n));
    }
    const BallLook look = rimshot::scenes::starting_ball_look();
    int status = 0;
    for (int size : sizes) {
        const std::string sz = std::to_string(size);
        const fs::path dir = out / (sz + "x" + sz) / "apps";
        if (!make_folder(dir)) return 1;
        const engine::Bitmap icon = paint_icon(look, size);
        std::string err;
        if (!engine::write_png((dir / (id + ".png")).string(), icon.pixels.data(), icon.w, icon.h, err)) {
            std::fprintf(stderr, "paint_icons: %s\n", err.c_str());
            status = 1;
        }
    }
    const fs::path scalable = out / "scalable" / "apps";
    if (!make_folder(scalable)) return 1;
    std::ofstream svg(scalable / (id + ".svg"), std::ios::binary);
    svg << ball_svg(look);
    if (!svg.flush()) {
        std::fprintf(stderr, "paint_icons: cannot write %s\n", (scalable / (id + ".svg")).c_str());
        status = 1;
    }
    return status;
}
