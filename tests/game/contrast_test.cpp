// Legibility of what the shot scripts show, measured on the real binary's screenshots in both
// looks at two screen sizes: every text against what is drawn behind it, and the default ball
// and the baskets against the field around them.
//
// How a text is measured. Each screenshot the script takes is followed by `drawn` (every text
// the frame put on the screen: its rectangle, its colour as drawn, its size) and `backdrop`
// (the same moment drawn again with no text, no ball and no basket rim or net; a text's rim goes
// with its text), then `backdrop --at-rest` (the same again, each fading word's own backing, the
// pill, card or ribbon it stands on, drawn as it stands at the word's full ink). Drawing does not
// change the game, so the two pictures differ only where those were drawn, and the backdrop
// holds, pixel for pixel, what lies behind each glyph. In a text's rectangle the glyph's core
// pixels are those where the screenshot is the text's colour laid over the backdrop (within a
// few levels: these are the fully covered pixels, not the anti-aliased edges) and that differ
// from the backdrop at all; the text's ratio is the median over them of the WCAG contrast
// between the screenshot's pixel and the backdrop's. Matching the colour keeps out the pixels
// of anything else in the rectangle (another text, a ball, an edge), and a text covered by
// what is drawn after it (a popup's panel or its dimming) has no such pixel and is not shown.
// Large text (24 px at the screen's scale, or bold from 19 px; the scale is the screen's width
// over 360) needs 3:1, any other 4.5:1.
//
// What the game dims on purpose is not measured, and the listing marks it: a disabled or locked
// control (a locked level's number, a button that cannot be pressed), everything under an open
// popup's dimming (the popup is what the player reads then), what a full-screen picture at half
// its strength or more is drawn over (`covered`: the field while the launch splash hands over to
// the menu; what shows of it is at most half, as of a picture faded to half), and a picture faded
// to half or less (the balls the calm game-over field fades to a quarter). Each is a look the
// player is meant to read as "not now"; everything else is measured.
//
// How the ball and the baskets are measured: the pixels of their rectangle that the backdrop
// changed by at least half the rectangle's largest change (their body, not the soft shadow and
// glow around), the median of the same contrast; 3:1.
//
// The layout is laid out on a 360-wide reference and scaled, so one screen size (1080x1920)
// shows every text and shape the other sizes do; both looks are measured at it. The frames
// between the screenshots are not drawn (--no-draw): drawing does not change the game, and each
// screenshot, listing and backdrop still draws its own moment.
//
// tests/game/contrast_below.txt lists what is still known to fall short, one `SCRIPT LOOK NAME`
// a line; a failure listed there is reported but tolerated, one not listed fails, and a listed
// one that no longer falls short fails too, so that the list only ever shrinks.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "game/art/palette.h"
#include "support/process.h"
#include "support/scratch.h"

namespace {

using nlohmann::json;

struct Picture {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;  // row by row from the top
    const uint8_t* at(int x, int y) const { return &rgba[(size_t(y) * size_t(w) + size_t(x)) * 4]; }
};

bool load(const std::string& path, Picture& out) {
    SDL_Surface* s = IMG_Load(path.c_str());
    if (!s) return false;
    SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!c) return false;
    out.w = c->w;
    out.h = c->h;
    out.rgba.resize(size_t(c->w) * size_t(c->h) * 4);
    for (int y = 0; y < c->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(c->pixels) + size_t(y) * size_t(c->pitch), size_t(c->w) * 4,
                    &out.rgba[size_t(y) * size_t(c->w) * 4]);
    SDL_FreeSurface(c);
    return true;
}

double channel(double v8) {
    const double v = v8 / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double luminance(const uint8_t* p) { return 0.2126 * channel(p[0]) + 0.7152 * channel(p[1]) + 0.0722 * channel(p[2]); }

double contrast(const uint8_t* a, const uint8_t* b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

int diff(const uint8_t* a, const uint8_t* b) {
    return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])});
}

struct Box {
    int x0, y0, x1, y1;
};

Box pixels_of(const json& r, const Picture& p) {
    const double x = r["x"], y = r["y"], w = r["w"], h = r["h"];
    return {std::clamp(int(std::floor(x)), 0, p.w), std::clamp(int(std::floor(y)), 0, p.h),
            std::clamp(int(std::ceil(x + w)), 0, p.w), std::clamp(int(std::ceil(y + h)), 0, p.h)};
}

// The text's ratio, or a negative number when no glyph of it shows. `rest`, for a text caught
// while it fades: the ink at full opacity against the backdrop at rest (its backing as it stands
// at the word's full ink) at the glyph's pixels; the glyph's pixels themselves are found against
// the moment's backdrop `back`, which the screenshot was drawn over.
double text_ratio(const json& t, const Picture& shot, const Picture& back, const Picture* rest = nullptr) {
    const Box b = pixels_of(t["screen"], shot);
    const double cr = t["color"]["r"], cg = t["color"]["g"], cb = t["color"]["b"];
    const double a = std::clamp(double(t["color"]["a"]), 0.0, 1.0);
    std::vector<double> core;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const uint8_t* s = shot.at(x, y);
            const uint8_t* k = back.at(x, y);
            if (diff(s, k) < 12) continue;
            const double want[3] = {255 * std::clamp(cr, 0.0, 1.0) * a + k[0] * (1 - a),
                                    255 * std::clamp(cg, 0.0, 1.0) * a + k[1] * (1 - a),
                                    255 * std::clamp(cb, 0.0, 1.0) * a + k[2] * (1 - a)};
            bool full = true;
            for (int i = 0; i < 3; ++i) full = full && std::abs(s[i] - want[i]) <= 10;
            const uint8_t ink[3] = {uint8_t(std::lround(255 * std::clamp(cr, 0.0, 1.0))),
                                    uint8_t(std::lround(255 * std::clamp(cg, 0.0, 1.0))),
                                    uint8_t(std::lround(255 * std::clamp(cb, 0.0, 1.0)))};
            if (full) core.push_back(rest ? contrast(ink, rest->at(x, y)) : contrast(s, k));
        }
    // A few stray matches are not a text one can see.
    if (core.size() < 8) return -1;
    return median(core);
}

// The object's ratio, or a negative number when nothing of it shows.
double object_ratio(const json& o, const Picture& shot, const Picture& back) {
    const Box b = pixels_of(o["screen"], shot);
    int most = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) most = std::max(most, diff(shot.at(x, y), back.at(x, y)));
    if (most < 16) return -1;
    std::vector<double> body;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            if (2 * diff(shot.at(x, y), back.at(x, y)) >= most) body.push_back(contrast(shot.at(x, y), back.at(x, y)));
    return median(body);
}

struct Look_Run {
    std::string size, look;
};

const Look_Run kRuns[] = {{"1080x1920", "dark"}, {"1080x1920", "light"}};

// Drawn quiet on purpose (see the top of the file): left out of the measure.
bool dimmed_on_purpose(const json& drawn) {
    return drawn.value("disabled", false) || drawn.value("under_popup", false) || drawn.value("covered", false) ||
           drawn.value("alpha", 1.0) <= 0.5;
}

// A text caught in the middle of a fade (the listing marks what a tween is running on: its
// colour, its group's alpha, its place; and a word faded by hand with its backing at one share,
// the hint's card) is judged by its ink, at full opacity, against what lies
// behind it: a plus-score leaving, NEW BEST as its ribbon fades, the hint card and the callout
// coming in, the menu's words while the splash hands over. Each of them rests at full ink; the
// moment of the fade is the picture, the ink is what the player reads, on the backing the word
// stands on as it rests (`backdrop --at-rest`: the play button's pill, the hint's card, NEW BEST's
// ribbon, each fading with its word, drawn at the word's full ink), against which a weak backing
// still fails; the glyph's pixels are found against the moment's backdrop. A text whose own colour
// rests below full (the field's running score) is caught at rest in the other shots and measured
// there as drawn; only its pulse and its leaving are judged by the ink. Shapes are not: the
// baskets slide in at full ink, and the shots catch the ball at rest.
bool caught_fading(const json& drawn) { return drawn.value("fading", false) && double(drawn["color"]["a"]) < 1.0; }

// What the backdrop leaves out besides the texts: the ball and the baskets' rims and nets.
constexpr const char* kShapes = "Ball rim net";

std::string read_text(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The shot script made ready for one look and size, as scripts/screenshots makes it, with the
// two looks after every screenshot.
std::string prepare(const std::string& script, const std::string& out, const std::string& look) {
    std::istringstream in(script);
    std::string text, line;
    while (std::getline(in, line)) {
        for (size_t at = line.find("OUT"); at != std::string::npos; at = line.find("OUT", at + out.size()))
            line.replace(at, 3, out);
        if (line == "# LOOK") line = std::string("set theme int ") + (look == "dark" ? "1" : "-1");
        text += line + "\n";
        if (line.rfind("screenshot ", 0) == 0) {
            const std::string file = line.substr(11);
            text += std::string("drawn ") + kShapes + "\n";
            text += "backdrop " + file.substr(0, file.size() - 4) + "_bare.png " + kShapes + "\n";
            text += "backdrop " + file.substr(0, file.size() - 4) + "_rest.png --at-rest " + kShapes + "\n";
        }
    }
    return text;
}

struct Failure {
    std::string key;   // SCRIPT LOOK NAME
    std::string line;  // what is wrong, for the report
};

struct Shot {
    std::string file;
    json drawn;
};

// Every failure of one run, one line each.
void measure(const std::string& script, const std::vector<Shot>& shots, const Look_Run& run, bool check_ball,
             std::vector<Failure>& failures) {
    const double width = std::stod(run.size.substr(0, run.size.find('x')));
    const double scale = width / 360.0;
    for (const Shot& s : shots) {
        Picture shot, back, rest;
        const std::string stem = s.file.substr(0, s.file.size() - 4);
        if (!load(s.file, shot) || !load(stem + "_bare.png", back) || !load(stem + "_rest.png", rest) ||
            shot.w != back.w || shot.h != back.h || rest.w != back.w || rest.h != back.h) {
            failures.push_back({"", s.file + ": the screenshot or its backdrops cannot be read"});
            continue;
        }
        const std::string where = std::filesystem::path(s.file).filename().string();
        for (const json& t : s.drawn["texts"]) {
            if (dimmed_on_purpose(t)) continue;
            const double ratio = text_ratio(t, shot, back, caught_fading(t) ? &rest : nullptr);
            if (ratio < 0) continue;
            const double px = double(t["size_px"]) / scale;
            const bool large = px >= 24 || (t["bold"] && px >= 19);
            const double need = large ? 3.0 : 4.5;
            if (ratio + 1e-9 < need) {
                char line[512];
                std::snprintf(line, sizeof line, "%s %s: text %s \"%s\" %.2f:1 (needs %.1f:1)", run.look.c_str(),
                              where.c_str(), std::string(t["name"]).c_str(),
                              std::string(t["text"]).substr(0, 24).c_str(), ratio, need);
                failures.push_back({script + " " + run.look + " " + std::string(t["name"]), line});
            }
        }
        for (const json& o : s.drawn["objects"]) {
            const std::string name = o["name"];
            if (!check_ball && name.ends_with("Ball")) continue;
            if (dimmed_on_purpose(o)) continue;
            const double ratio = object_ratio(o, shot, back);
            if (ratio < 0 || ratio + 1e-9 >= 3.0) continue;
            char line[512];
            std::snprintf(line, sizeof line, "%s %s: %s %.2f:1 against the field (needs 3:1)", run.look.c_str(),
                          where.c_str(), name.c_str(), ratio);
            failures.push_back({script + " " + run.look + " " + name, line});
        }
    }
}

// The keys of tests/game/contrast_below.txt.
std::vector<std::string> known_below() {
    std::vector<std::string> keys;
    std::istringstream in(read_text(std::string(RIMSHOT_SCENARIOS) + "/../game/contrast_below.txt"));
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') keys.push_back(line);
    return keys;
}

struct Case {
    const char* script;
    bool default_ball;  // the ball in play is the starting skin
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.script; }

class Legible : public ::testing::TestWithParam<Case> {};

TEST_P(Legible, EveryTextAndTheFieldsShapesInBothLooks) {
    const Case c = GetParam();
    const std::string script = read_text(std::string(RIMSHOT_SCENARIOS) + "/shots/" + c.script + ".txt");
    ASSERT_FALSE(script.empty()) << c.script;
    testkit::ScratchDir dir;
    std::vector<testkit::Process> procs;
    for (const Look_Run& r : kRuns) {
        const std::string out = (dir.path / (r.look + "_" + r.size)).string();
        const std::string file = dir.write(r.look + "_" + r.size + ".txt", prepare(script, out, r.look));
        testkit::Command cmd = testkit::command(
            RIMSHOT_BINARY, {"--headless", "--no-draw", "--store", ":memory:", "--screen", r.size, "--script", file});
        cmd.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
        procs.emplace_back(cmd);
    }
    std::vector<Failure> failures;
    for (size_t i = 0; i < procs.size(); ++i) {
        const Look_Run& r = kRuns[i];
        testkit::Outcome o = procs[i].wait();
        ASSERT_EQ(o.code, 0) << c.script << " " << r.look << " " << r.size << ":\n" << o.err;
        // The screenshots in order, each with what `drawn` listed right after it.
        std::vector<Shot> shots;
        const std::string out = (dir.path / (r.look + "_" + r.size)).string();
        std::istringstream in(prepare(script, out, r.look));
        std::vector<std::string> files;
        for (std::string line; std::getline(in, line);)
            if (line.rfind("screenshot ", 0) == 0) files.push_back(line.substr(11));
        size_t next = 0;
        for (const std::string& line : o.lines()) {
            if (line.rfind("{\"objects\"", 0) != 0) continue;
            ASSERT_LT(next, files.size()) << "more listings than screenshots";
            shots.push_back({files[next++], json::parse(line)});
        }
        ASSERT_EQ(next, files.size()) << c.script << ": a screenshot without its listing";
        std::vector<Failure> mine;
        measure(c.script, shots, r, c.default_ball, mine);
        for (Failure& f : mine) failures.push_back({f.key, r.size + " " + f.line});
    }
    const std::vector<std::string> known = known_below();
    std::string fresh, tolerated;
    for (const Failure& f : failures)
        (std::find(known.begin(), known.end(), f.key) != known.end() ? tolerated : fresh) += "  " + f.line + "\n";
    std::string mended;
    for (const std::string& k : known)
        if (k.rfind(std::string(c.script) + " ", 0) == 0 &&
            std::none_of(failures.begin(), failures.end(), [&](const Failure& f) { return f.key == k; }))
            mended += "  " + k + "\n";
    if (!tolerated.empty()) std::printf("%s: still below their contrast (listed):\n%s", c.script, tolerated.c_str());
    EXPECT_TRUE(fresh.empty()) << c.script << ": below their contrast:\n" << fresh;
    EXPECT_TRUE(mended.empty()) << c.script << ": listed in contrast_below.txt but legible now:\n" << mended;
}

INSTANTIATE_TEST_SUITE_P(Shots, Legible,
                         ::testing::Values(Case{"ui_screens", true}, Case{"skins_screen", false},
                                           Case{"levels_screen", true}, Case{"records_screen", true},
                                           Case{"rewards", true}, Case{"skin_popups", false}, Case{"hints", true},
                                           Case{"level_run", true}, Case{"score_moments", true},
                                           Case{"banner_moment", true}, Case{"feedback_effects", true},
                                           Case{"zone_stages", true}, Case{"play_feel", true}),
                         [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.script); });

// A popup takes its look the frame it is switched on: the second-chance offer, drawn on the very
// frame the run's last ball landed, already has the day court's card and text colours.
TEST(LegibleLook, SecondChanceOfferHasTheLightLookOnItsFirstFrame) {
    testkit::ScratchDir dir;
    const std::string shot = (dir.path / "offer.png").string();
    // A run a little short of the best of 50 ends close enough for the offer; both challenge
    // balls are earned, so no new-ball popup comes first.
    std::string script =
        "launch\nset Launch_Count int 1\nset tutorial_passed int 1\nset best int 50\n"
        "set challanges.perfects_7 int 1\nset challanges.DayNight_1 int 1\nset theme int -1\nrestart\n"
        "wait 1.5\nexpect screen == \"menu\"\nclick btn_Play\nwait 0.6\nphysics pause\n";
    for (int i = 0; i < 16; ++i) script += "event throw\n";
    script += "event cross\nevent ground\nexpect popups == [\"PopUp_SecondChance\"]\nscreenshot " + shot + "\ndrawn\n";
    testkit::Command cmd = testkit::command(RIMSHOT_BINARY, {"--headless", "--store", ":memory:", "--screen",
                                                             "1080x1920", "--script", dir.write("offer.txt", script)});
    cmd.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    const testkit::Outcome o = testkit::Process(cmd).wait();
    ASSERT_EQ(o.code, 0) << o.err;
    json drawn;
    for (const std::string& line : o.lines())
        if (line.rfind("{\"objects\"", 0) == 0) drawn = json::parse(line);
    ASSERT_TRUE(drawn.is_object()) << "no listing after the screenshot";
    Picture pic;
    ASSERT_TRUE(load(shot, pic));

    namespace palette = rimshot::scenes::palette;
    const palette::Look& day = palette::light();
    const palette::Look& night = palette::dark();
    auto same = [](const json& c, engine::Color want) {
        return std::abs(double(c["r"]) - want.r) < 0.01 && std::abs(double(c["g"]) - want.g) < 0.01 &&
               std::abs(double(c["b"]) - want.b) < 0.01;
    };
    int seen = 0;
    const json* title = nullptr;
    for (const json& t : drawn["texts"]) {
        const std::string name = t["name"];
        if (name.find("PopUp_SecondChance") == std::string::npos) continue;
        ++seen;
        if (name.ends_with("txt_title")) title = &t;
        const bool day_ink =
            same(t["color"], day.text) || same(t["color"], day.text_dim) || same(t["color"], day.accent_text);
        const bool night_ink =
            same(t["color"], night.text) || same(t["color"], night.text_dim) || same(t["color"], night.accent_text);
        EXPECT_TRUE(day_ink && !night_ink) << name << " \"" << std::string(t["text"]) << "\" is not in the day's ink";
    }
    EXPECT_GE(seen, 3) << "the offer's title, text and buttons should be drawn on its first frame";
    ASSERT_NE(title, nullptr);
    // The card behind the title, just inside the title's rectangle at its left end, where no glyph is.
    const Box b = pixels_of((*title)["screen"], pic);
    const uint8_t* card = pic.at(b.x0 + 4, (b.y0 + b.y1) / 2);
    const uint8_t want[3] = {uint8_t(day.panel.r * 255), uint8_t(day.panel.g * 255), uint8_t(day.panel.b * 255)};
    const uint8_t night_card[3] = {uint8_t(night.panel.r * 255), uint8_t(night.panel.g * 255),
                                   uint8_t(night.panel.b * 255)};
    EXPECT_LE(diff(card, want), 16) << "the card is rgb(" << int(card[0]) << "," << int(card[1]) << "," << int(card[2])
                                    << "), not the day's panel";
    EXPECT_GT(diff(card, night_card), 64);
}

// The starting ball's rim is the court's own: a light edge at night, a deep brown one by day. A
// switch of the look repaints it on the very next picture, and switching back brings the night's
// edge back unchanged.
TEST(LegibleLook, TheStartingBallsRimFollowsTheLookAtOnce) {
    testkit::ScratchDir dir;
    const std::string night = (dir.path / "night.png").string(), day = (dir.path / "day.png").string(),
                      again = (dir.path / "again.png").string();
    const std::string script =
        "launch\nset Launch_Count int 1\nset tutorial_passed int 1\nset theme int 1\nrestart\n"
        "wait 1.5\nexpect screen == \"menu\"\nphysics pause\nscreenshot " +
        night + "\ndrawn Ball\nlook switch\nscreenshot " + day + "\ndrawn Ball\nlook switch\nscreenshot " + again +
        "\ndrawn Ball\n";
    testkit::Command cmd = testkit::command(RIMSHOT_BINARY, {"--headless", "--store", ":memory:", "--screen",
                                                             "1080x1920", "--script", dir.write("rim.txt", script)});
    cmd.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    const testkit::Outcome o = testkit::Process(cmd).wait();
    ASSERT_EQ(o.code, 0) << o.err;
    std::vector<json> listed;
    for (const std::string& line : o.lines())
        if (line.rfind("{\"objects\"", 0) == 0) listed.push_back(json::parse(line));
    ASSERT_EQ(listed.size(), 3u);

    struct Sample {
        uint8_t rim[3], field[3];
    };
    // The rim at the ball's left end, half-way down (where no seam or shine reaches), and the
    // field just beside it.
    auto sample = [&](const std::string& file, const json& drawn, Sample& out) {
        Picture pic;
        ASSERT_TRUE(load(file, pic)) << file;
        const json* ball = nullptr;
        for (const json& ob : drawn["objects"])
            if (std::string(ob["name"]).ends_with("Ball")) ball = &ob;
        ASSERT_NE(ball, nullptr) << "no ball listed in " << file;
        const Box b = pixels_of((*ball)["screen"], pic);
        const int w = b.x1 - b.x0, y = (b.y0 + b.y1) / 2;
        ASSERT_GT(w, 40) << "the ball is too small to read its rim";
        std::copy_n(pic.at(b.x0 + w * 3 / 100, y), 3, out.rim);
        std::copy_n(pic.at(b.x0 - w / 8, y), 3, out.field);
    };
    Sample n{}, d{}, a{};
    sample(night, listed[0], n);
    sample(day, listed[1], d);
    sample(again, listed[2], a);
    if (HasFatalFailure()) return;
    EXPECT_GT(luminance(n.rim), luminance(n.field)) << "the night's edge is lighter than the court";
    EXPECT_GE(contrast(n.rim, n.field), 3.0);
    EXPECT_LT(luminance(d.rim), luminance(d.field)) << "the day's rim is darker than the court";
    EXPECT_GE(contrast(d.rim, d.field), 3.0);
    EXPECT_GT(diff(n.rim, d.rim), 96) << "the rim kept the night's colour after the switch";
    EXPECT_LE(diff(n.rim, a.rim), 6) << "switching back brings the night's edge back";
}

// A fading word is read on its backing at rest: the glyph's pixels are found against the moment's
// backdrop, its ratio is its ink against the resting one. A weak backing at rest fails however
// well the half-drawn moment reads, and a strong one passes however faint the moment is.
TEST(LegibleMeasure, AFadingWordIsJudgedOnItsBackingAtRest) {
    struct Row {
        const char* what;
        uint8_t moment, rest;  // grey levels of the backing: as caught, and at rest
        bool passes;
    } rows[] = {
        {"a dark card at rest under white words", 90, 20, true},
        {"a pale card at rest under white words", 90, 200, false},
        {"a dark card at rest, caught nearly clear", 160, 30, true},
    };
    for (const Row& r : rows) {
        Picture shot, back, rest;
        for (Picture* p : {&shot, &back, &rest}) {
            p->w = 40;
            p->h = 20;
        }
        const double a = 0.4;  // the word's share as caught
        const uint8_t glyph = uint8_t(std::lround(255 * a + r.moment * (1 - a)));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 40; ++x) {
                const bool ink = x >= 10 && x < 30 && y >= 5 && y < 15;
                const uint8_t v = ink ? glyph : r.moment;
                shot.rgba.insert(shot.rgba.end(), {v, v, v, 255});
                back.rgba.insert(back.rgba.end(), {r.moment, r.moment, r.moment, 255});
                rest.rgba.insert(rest.rgba.end(), {r.rest, r.rest, r.rest, 255});
            }
        const json word = {{"screen", {{"x", 0}, {"y", 0}, {"w", 40}, {"h", 20}}},
                           {"color", {{"r", 1.0}, {"g", 1.0}, {"b", 1.0}, {"a", a}}}};
        const double at_rest = text_ratio(word, shot, back, &rest);
        const uint8_t white[3] = {255, 255, 255}, resting[3] = {r.rest, r.rest, r.rest};
        EXPECT_NEAR(at_rest, contrast(white, resting), 1e-9) << r.what;
        EXPECT_EQ(at_rest >= 4.5, r.passes) << r.what << ": " << at_rest << ":1";
        // Read as drawn, the moment's blend is what counts, not the backing at rest.
        const uint8_t drawn[3] = {glyph, glyph, glyph}, under[3] = {r.moment, r.moment, r.moment};
        EXPECT_NEAR(text_ratio(word, shot, back), contrast(drawn, under), 1e-9) << r.what;
    }
}

// While the splash still lies over the field as it hands over, the field under it is listed as
// covered and the menu's words over it are not; once it has faded the field is uncovered. The
// backdrop at rest draws the play button's pill as the menu shows it, not half drawn.
TEST(LegibleLook, TheSplashCoversTheFieldAsItHandsOverAndThePillRestsInItsColour) {
    testkit::ScratchDir dir;
    const std::string bare = (dir.path / "bare.png").string(), rest = (dir.path / "rest.png").string();
    const std::string script =
        "launch\nset Launch_Count int 1\nset theme int 1\nrestart\nwait 0.55\nexpect splash_visible == true\n"
        "drawn Ball\nbackdrop " +
        bare + " Ball\nbackdrop " + rest + " --at-rest Ball\nwait 0.3\ndrawn Ball\n";
    testkit::Command cmd =
        testkit::command(RIMSHOT_BINARY, {"--headless", "--no-draw", "--store", ":memory:", "--screen", "1080x1920",
                                          "--script", dir.write("splash.txt", script)});
    cmd.env = {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"};
    const testkit::Outcome o = testkit::Process(cmd).wait();
    ASSERT_EQ(o.code, 0) << o.err;
    std::vector<json> listed;
    for (const std::string& line : o.lines())
        if (line.rfind("{\"objects\"", 0) == 0) listed.push_back(json::parse(line));
    ASSERT_EQ(listed.size(), 2u);
    auto ball = [](const json& d) -> json {
        for (const json& ob : d["objects"])
            if (std::string(ob["name"]).ends_with("Ball")) return ob;
        return {};
    };
    ASSERT_TRUE(ball(listed[0]).is_object() && ball(listed[1]).is_object()) << "no ball listed";
    EXPECT_TRUE(ball(listed[0]).value("covered", false)) << "the ball under the splash";
    EXPECT_FALSE(ball(listed[1]).value("covered", true)) << "the ball once the splash has gone";
    const json* play = nullptr;
    for (const json& t : listed[0]["texts"]) {
        EXPECT_FALSE(t.value("covered", true)) << std::string(t["name"]) << " is drawn over the splash";
        if (std::string(t["name"]).ends_with("txt_Play")) play = &t;
    }
    ASSERT_NE(play, nullptr);
    ASSERT_TRUE(play->value("fading", false) && double((*play)["color"]["a"]) < 1) << "PLAY is still coming in";

    Picture moment, resting;
    ASSERT_TRUE(load(bare, moment) && load(rest, resting));
    const Box b = pixels_of((*play)["screen"], moment);
    const uint8_t* caught = moment.at((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    const uint8_t* at_rest = resting.at((b.x0 + b.x1) / 2, (b.y0 + b.y1) / 2);
    const engine::Color accent = rimshot::scenes::palette::dark().accent;
    const uint8_t want[3] = {uint8_t(std::lround(accent.r * 255)), uint8_t(std::lround(accent.g * 255)),
                             uint8_t(std::lround(accent.b * 255))};
    EXPECT_LE(diff(at_rest, want), 8) << "the pill at rest is rgb(" << int(at_rest[0]) << "," << int(at_rest[1]) << ","
                                      << int(at_rest[2]) << ")";
    EXPECT_GT(diff(caught, want), 24) << "the pill is caught half drawn";
}

}  // namespace
