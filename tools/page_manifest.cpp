// page_manifest FILE ICON_DIR ID SIZE...: the page's web app manifest, its colours from both
// looks of the game's palette (the night court, the default look, as the page's own colours;
// the day court under "rimshot_day" for the page's script) and its icons the ones paint_icons
// painted (ICON_DIR/SIZExSIZE/apps/ID.png, relative to the page). Exit code 1 when the file
// cannot be written, 2 on bad arguments.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include "game/art/palette.h"

namespace {

std::string hex(engine::Color c) {
    char buf[8];
    auto ch = [](float v) { return int(std::lround(std::fmin(std::fmax(v, 0.f), 1.f) * 255.f)); };
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", ch(c.r), ch(c.g), ch(c.b));
    return buf;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: page_manifest FILE ICON_DIR ID SIZE...\n");
        return 2;
    }
    namespace palette = rimshot::scenes::palette;
    const palette::Look& night = palette::dark();
    const palette::Look& day = palette::light();
    const std::string icon_dir = argv[2], id = argv[3];
    std::string icons;
    for (int i = 4; i < argc; ++i) {
        const std::string n = argv[i];
        if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) {
            std::fprintf(stderr, "page_manifest: a size is a number, not '%s'\n", argv[i]);
            return 2;
        }
        if (!icons.empty()) icons += ",\n";
        icons += "    {\"src\": \"" + icon_dir + "/" + n + "x" + n + "/apps/" + id + ".png\", \"sizes\": \"" + n + "x" +
                 n + "\", \"type\": \"image/png\", \"purpose\": \"any\"}";
    }
    std::ofstream out(argv[1], std::ios::binary);
    // The splash's dark end is what shows while the game loads; the field's top is the bar's.
    out << "{\n"
        << "  \"name\": \"Rimshot\",\n"
        << "  \"short_name\": \"Rimshot\",\n"
        << "  \"description\": \"Knock the falling balls up and through the baskets with one finger.\",\n"
        << "  \"id\": \"./\",\n"
        << "  \"start_url\": \"./\",\n"
        << "  \"scope\": \"./\",\n"
        << "  \"display\": \"fullscreen\",\n"
        << "  \"orientation\": \"portrait\",\n"
        << "  \"background_color\": \"" << hex(night.splash_bottom) << "\",\n"
        << "  \"theme_color\": \"" << hex(night.sky_top) << "\",\n"
        << "  \"rimshot_day\": {\"background_color\": \"" << hex(day.splash_bottom) << "\", \"theme_color\": \""
        << hex(day.sky_top) << "\"},\n"
        << "  \"categories\": [\"games\"],\n"
        << "  \"icons\": [\n"
        << icons << "\n  ]\n"
        << "}\n";
    if (!out.flush()) {
        std::fprintf(stderr, "page_manifest: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
