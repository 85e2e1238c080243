/*
 * Turns a folder of JSON level files into a catalog of levels and gathers what is wrong with them
 * as lines of text instead of stopping at the first fault. The folder's files are sorted by path,
 * each is parsed and checked field by field into its own level, and then ids are compared across
 * files. A level with problems keeps its place in the list, because that place is its build index.
 * The catalog is read on first demand and kept until another folder is set; the command-line style
 * check reads its folder afresh and leaves the kept catalog alone.
 */
#include "modes/levels/level_files.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/data_dir.h"
#include "game/field_layout.h"

namespace rimshot::scenes {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// What a level may hold. Start points keep the whole ball inside the field; baskets stand on a
// wall between the score line and the goal counter.
struct Limits {
    // The furthest a ball's centre may start from the middle on either side: one radius short of
    // the wall's inner face, so the ball's edge meets the wall and doesn't enter it.
    static constexpr float kBallX = field::kWallInner - field::kBallRadius;
    static constexpr float kBallLowY = field::kFloorTop + field::kBallRadius;
    static constexpr float kBallHighY = 12.4f;
    static constexpr float kBasketLowY = field::kScoreLineY + 0.6f;
    // As high as the endless mode's baskets go: above, they would meet the goal counter.
    static constexpr float kBasketHighY = field::kBasketHigh;
    static constexpr int kMaxGoal = 999;
    static constexpr size_t kMaxBalls = 3;
    static constexpr size_t kMaxBaskets = 6;
    static constexpr size_t kMaxId = 40;
    static constexpr size_t kMaxInfo = 120;
    // Compared with the size on disk before the file is opened, so an oversized file is never
    // loaded into memory.
    static constexpr uintmax_t kMaxFileBytes = 64 * 1024;
};

// One float field of "physics", its range (both ends allowed) and where it goes.
struct PhysicsField {
    const char* name;
    float low, high;
    // A pointer to member lets one loop store every row's value. Fields that Level_Feel inherits
    // from Ball_Feel fit here too, since a pointer to a base's member converts to one of the
    // derived type.
    float Level_Feel::*value;
};
// read_physics takes the accepted names, the ranges and the targets from this table, so a new
// number in "physics" needs only a row here.
constexpr PhysicsField kPhysics[] = {
    {"tap_zone_radius", 0.1f, 3.f, &Level_Feel::tap_zone_radius},
    {"gravity_world", -40.f, -1.f, &Level_Feel::gravity_world},
    {"ball_gravity", 0.1f, 10.f, &Level_Feel::ball_gravity},
    // Its sign follows ball_inverseMode (checked once both are read).
    {"ball_maxVelocity", -60.f, 60.f, &Level_Feel::ball_maxVelocity},
    {"ball_forceY", 0.f, 100000.f, &Level_Feel::ball_forceY},
    {"ball_forceDir", 0.f, 50000.f, &Level_Feel::ball_forceDir},
    {"ball_forceUP", 0.f, 50000.f, &Level_Feel::ball_forceUP},
    {"ball_shadow_y", 0.f, 3.f, &Level_Feel::ball_shadow_y},
};

struct CalcField {
    const char* name;
    bool Level_Def::*value;
};
// Works for read_calc as kPhysics does for read_physics: a row both admits the name and says which
// switch it sets.
constexpr CalcField kCalc[] = {
    {"hit", &Level_Def::calc_Hit},
    {"left_wall", &Level_Def::calc_leftWall},
    {"right_wall", &Level_Def::calc_rightWall},
    {"all_walls", &Level_Def::calc_AllWalls},
    {"dont_hit_walls", &Level_Def::calc_DontHitWalls},
    {"throw", &Level_Def::calc_Throw},
};

// The names accepted at the top of a file. This list is separate from the code in Reader::read, so
// a new field goes into both; one that is read but not listed here would be reported as unknown.
constexpr const char* kTopFields[] = {"id_level",         "id_level_next",    "info",    "score_goal", "calc",
                                      "generate_baskets", "ball_inverseMode", "physics", "bounce",     "balls",
                                      "baskets"};

// Stream output keeps six significant digits and drops trailing zeros, so a limit of 3 reads "3"
// in a message where std::to_string would give "3.000000".
std::string fmt(float v) {
    std::ostringstream s;
    s << v;
    return s.str();
}

// What a value is, for "expected a number, got text".
std::string kind(const json& v) {
    switch (v.type()) {
        case json::value_t::null: return "null";
        case json::value_t::boolean: return "true/false";
        case json::value_t::string: return "text";
        case json::value_t::array: return "a list";
        case json::value_t::object: return "an object";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float: return "a number";
        default: return "something else";
    }
}

// The length of the UTF-8 sequence at s[i], or 0 when the bytes there are not one.
size_t utf8_sequence(const std::string& s, size_t i) {
    // Going through unsigned char makes bytes from 0x80 up compare as 128 to 255 even where char
    // is signed.
    const auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = b(i);
    size_t n = 0;
    // The range allowed for the second byte. Some lead bytes narrow it to shut out overlong forms,
    // surrogates and code points above U+10FFFF: E0 80 80 fails because 0x80 lies below 0xA0.
    unsigned low = 0x80, high = 0xBF;
    // C0 and C1 could only begin overlong two-byte forms, so valid lead bytes start at C2.
    if (c >= 0xC2 && c <= 0xDF) n = 2;
    else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) low = 0xA0;
        if (c == 0xED) high = 0x9F;  // no surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) low = 0x90;
        if (c == 0xF4) high = 0x8F;
    } else return 0;
    // Has to come before the later bytes are looked at: a three-byte sequence with only two bytes
    // left in the string ends here.
    if (i + n > s.size()) return 0;
    if (b(i + 1) < low || b(i + 1) > high) return 0;
    for (size_t k = 2; k < n; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return n;
}

// A problem line is one line of valid UTF-8 whatever the file holds: control bytes and bytes
// that are not UTF-8 (a value, a field name, the parser's "last read") are written as \xHH.
std::string printable(const std::string& s) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += char(c);
            ++i;
            continue;
        }
        if (const size_t n = c >= 0x80 ? utf8_sequence(s, i) : 0; n > 0) {
            out.append(s, i, n);
            i += n;
            continue;
        }
        // Only one byte is escaped before decoding is tried again, so a good character right
        // behind a broken byte survives: the bytes C3 41 come out as \xC3A.
        out += "\\x";
        out += kHex[c >> 4];
        out += kHex[c & 15];
        ++i;
    }
    return out;
}

// Collects the problems of one file, each naming the file and the field.
class Reader {
public:
    // Keeps a reference, so the Level_Def must outlive the Reader. The checks across files make a
    // short-lived Reader around a level already read, just to add to its list.
    explicit Reader(Level_Def& def) : def_(def) {}

    void problem(const std::string& field, const std::string& what) {
        // check_speed_cap looks for the ": field: " part of this line to learn whether a field was
        // refused, so the layout can't change here alone.
        def_.problems.push_back(printable(def_.file + ": " + field + ": " + what));
    }

    // Catches misspelt optional fields, which would otherwise leave a default in force without a
    // word. `where` is the path of the enclosing object, empty at the top: "extra" there,
    // "calc.extra" inside calc.
    void unknown_fields(const json& obj, const std::string& where, const std::set<std::string>& known) {
        for (auto it = obj.begin(); it != obj.end(); ++it)
            if (!known.contains(it.key())) problem(where.empty() ? it.key() : where + "." + it.key(), "unknown field");
    }

    // An absent key is no problem and leaves `out` as it was, so the default holds. A value of
    // another type, such as 1 for true, is reported and leaves `out` alone too.
    bool read_bool(const json& obj, const char* key, const std::string& field, bool& out) {
        auto it = obj.find(key);
        if (it == obj.end()) return false;
        if (!it->is_boolean()) {
            problem(field, "expected true or false, got " + kind(*it));
            return false;
        }
        out = it->get<bool>();
        return true;
    }

    // A finite number in low..high; false (and a problem) otherwise.
    bool number(const json& v, const std::string& field, float low, float high, float& out) {
        if (!v.is_number()) {
            problem(field, "expected a number, got " + kind(v));
            return false;
        }
        const double d = v.get<double>();
        if (!std::isfinite(d)) {
            problem(field, "must be a finite number");
            return false;
        }
        if (d < low || d > high) {
            problem(field, "must be between " + fmt(low) + " and " + fmt(high) + " (got " + fmt(float(d)) + ")");
            return false;
        }
        // Written only once the value has passed, so a refused number leaves the caller's default
        // in place.
        out = float(d);
        return true;
    }

    // The key is also the field name in the messages, which fits because the callers pass the
    // document's top object. An empty string counts as text here; callers judge the length
    // themselves.
    bool text(const json& obj, const char* key, bool required, std::string& out) {
        auto it = obj.find(key);
        if (it == obj.end()) {
            if (required) problem(key, "missing");
            return false;
        }
        if (!it->is_string()) {
            problem(key, "expected text, got " + kind(*it));
            return false;
        }
        out = it->get<std::string>();
        return true;
    }

    void id(const json& obj, const char* key, bool required, std::string& out) {
        std::string v;
        if (!text(obj, key, required, v)) return;
        // An optional id written as "" means there is none. A required one goes on to the length
        // test and is refused there.
        if (v.empty() && !required) {
            out.clear();
            return;
        }
        // Accepted characters are all single-byte ASCII, so for an id that passes, the size in
        // bytes is also its length in characters.
        const bool chars_ok = std::all_of(v.begin(), v.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
                   c == '.';
        });
        if (v.empty() || v.size() > Limits::kMaxId || !chars_ok) {
            // The quoted value is cut at 60 bytes to keep the line short. Should the cut split a
            // UTF-8 character, printable writes the leftover bytes as \xHH.
            problem(key, "must be 1 to " + std::to_string(Limits::kMaxId) +
                             " letters, digits, '_', '-' or '.' (got \"" + v.substr(0, 60) + "\")");
            return;
        }
        out = v;
    }

    // Fields are read independently, so one bad field doesn't hide the problems of the next.
    // Checks that relate fields to each other come after the fields they need: the speed cap once
    // ball_inverseMode and physics are in, playability at the very end.
    void read(const json& doc) {
        if (!doc.is_object()) {
            problem("(file)", "expected an object of level fields, got " + kind(doc));
            return;
        }
        unknown_fields(doc, "", std::set<std::string>(std::begin(kTopFields), std::end(kTopFields)));

        id(doc, "id_level", true, def_.id_level);
        id(doc, "id_level_next", false, def_.id_level_next);
        if (text(doc, "info", true, def_.info)) {
            if (def_.info.empty() || def_.info.size() > Limits::kMaxInfo)
                problem("info", "must be 1 to " + std::to_string(Limits::kMaxInfo) + " characters");
        }

        if (auto it = doc.find("score_goal"); it == doc.end()) {
            problem("score_goal", "missing");
        } else if (it->is_number_float() && std::isfinite(it->get<double>()) &&
                   std::floor(it->get<double>()) == it->get<double>()) {
            // A whole number too large for the reader's integers arrives as a float.
            problem("score_goal", "must be between 1 and " + std::to_string(Limits::kMaxGoal) +
                                      " (got a whole number out of range: " + fmt(float(it->get<double>())) + ")");
        } else if (!it->is_number_integer() && !it->is_number_unsigned()) {
            problem("score_goal", "expected a whole number, got " + (it->is_number() ? "a fraction" : kind(*it)));
        } else if (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(Limits::kMaxGoal)) {
            // Tested as uint64_t, because a number beyond the int64_t range could turn negative in
            // the signed read below.
            problem("score_goal", "must be between 1 and " + std::to_string(Limits::kMaxGoal) + " (got " +
                                      std::to_string(it->get<uint64_t>()) + ")");
        } else {
            // Negative numbers and unsigned ones up to the maximum arrive here: -3 and 0 are
            // refused, 12 is stored. The cast to int can't overflow once the value lies in 1 to
            // 999.
            const int64_t g = it->get<int64_t>();
            if (g < 1 || g > Limits::kMaxGoal)
                problem("score_goal", "must be between 1 and " + std::to_string(Limits::kMaxGoal) + " (got " +
                                          std::to_string(g) + ")");
            else def_.score_goal = int(g);
        }

        read_calc(doc);
        read_bool(doc, "generate_baskets", "generate_baskets", def_.generate_baskets);
        read_bool(doc, "ball_inverseMode", "ball_inverseMode", def_.feel.ball_inverseMode);
        read_physics(doc);
        check_speed_cap();
        read_bounce(doc);
        read_balls(doc);
        read_baskets(doc);
        // Skipped for a level that already has faults, since its verdicts rest on accepted values:
        // a basket refused for its height would otherwise be reported again as a shortage of
        // baskets.
        if (def_.valid()) check_playable();
    }

private:
    // The object itself is required, but each switch in it may be left out and then keeps the
    // value Level_Def starts with.
    void read_calc(const json& doc) {
        auto it = doc.find("calc");
        if (it == doc.end()) {
            problem("calc", "missing");
            return;
        }
        if (!it->is_object()) {
            problem("calc", "expected an object of switches, got " + kind(*it));
            return;
        }
        std::set<std::string> known;
        for (const CalcField& f : kCalc) {
            known.insert(f.name);
            read_bool(*it, f.name, std::string("calc.") + f.name, def_.*f.value);
        }
        unknown_fields(*it, "calc", known);
    }

    // Optional as a whole and field by field. A refused number is reported, its default stays, and
    // the remaining fields are still read.
    void read_physics(const json& doc) {
        auto it = doc.find("physics");
        if (it == doc.end()) return;
        if (!it->is_object()) {
            problem("physics", "expected an object, got " + kind(*it));
            return;
        }
        std::set<std::string> known;
        for (const PhysicsField& f : kPhysics) {
            known.insert(f.name);
            if (auto v = it->find(f.name); v != it->end())
                number(*v, std::string("physics.") + f.name, f.low, f.high, def_.feel.*f.value);
        }
        unknown_fields(*it, "physics", known);
    }

    // Missing and null both leave physMat2D unset, so the ball template's own bounce stays. A
    // given object must hold both numbers; they are gathered in a local and handed over together,
    // so a half-read material never reaches the level.
    void read_bounce(const json& doc) {
        auto it = doc.find("bounce");
        if (it == doc.end() || it->is_null()) return;
        if (!it->is_object()) {
            problem("bounce", "expected null or an object, got " + kind(*it));
            return;
        }
        engine::PhysicsMaterial m;
        bool ok = true;
        for (auto [name, dst] : {std::pair{"bounciness", &m.bounciness}, std::pair{"friction", &m.friction}}) {
            auto v = it->find(name);
            if (v == it->end()) {
                problem(std::string("bounce.") + name, "missing");
                ok = false;
            } else {
                // number() stands on the left of && so that it runs, and reports, even after the
                // first value has failed.
                ok = number(*v, std::string("bounce.") + name, 0.f, 1.f, *dst) && ok;
            }
        }
        unknown_fields(*it, "bounce", {"bounciness", "friction"});
        if (ok) def_.feel.physMat2D = m;
    }

    void read_balls(const json& doc) {
        auto it = doc.find("balls");
        if (it == doc.end()) {
            problem("balls", "missing");
            return;
        }
        if (!it->is_array()) {
            problem("balls", "expected a list of [x, y] start points, got " + kind(*it));
            return;
        }
        if (it->empty() || it->size() > Limits::kMaxBalls) {
            problem("balls", "must hold 1 to " + std::to_string(Limits::kMaxBalls) + " start points (got " +
                                 std::to_string(it->size()) + ")");
            return;
        }
        // A bad entry is reported and skipped, so def_.balls can end up shorter than the file's
        // list. The index in a message is the entry's place in the file, counted from 0.
        for (size_t i = 0; i < it->size(); ++i) {
            const json& p = (*it)[i];
            const std::string field = "balls[" + std::to_string(i) + "]";
            if (!p.is_array() || p.size() != 2) {
                problem(field, "expected [x, y], got " + kind(p));
                continue;
            }
            engine::Vec2 v;
            // A single & evaluates both sides, so a point with x and y both out of range gets a
            // line for each; && would stop after x.
            const bool ok = number(p[0], field + ".x", -Limits::kBallX, Limits::kBallX, v.x) &
                            number(p[1], field + ".y", Limits::kBallLowY, Limits::kBallHighY, v.y);
            if (ok) def_.balls.push_back(v);
        }
    }

    // Baskets may be missing or an empty list; whether the level can do without them depends on
    // its switches and is settled in check_playable.
    void read_baskets(const json& doc) {
        auto it = doc.find("baskets");
        if (it == doc.end()) return;
        if (!it->is_array()) {
            problem("baskets", "expected a list of baskets, got " + kind(*it));
            return;
        }
        if (it->size() > Limits::kMaxBaskets) {
            problem("baskets", "at most " + std::to_string(Limits::kMaxBaskets) + " baskets (got " +
                                   std::to_string(it->size()) + ")");
            return;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const json& b = (*it)[i];
            const std::string field = "baskets[" + std::to_string(i) + "]";
            if (!b.is_object()) {
                problem(field, "expected an object, got " + kind(b));
                continue;
            }
            unknown_fields(b, field, {"side", "y", "auto_hide"});
            Level_Basket basket;
            bool ok = true;
            if (auto s = b.find("side"); s == b.end()) {
                problem(field + ".side", "missing");
                ok = false;
            } else if (!s->is_string() || (*s != "left" && *s != "right")) {
                problem(field + ".side", "must be \"left\" or \"right\"");
                ok = false;
            } else {
                basket.left = *s == "left";
            }
            if (auto y = b.find("y"); y == b.end()) {
                problem(field + ".y", "missing");
                ok = false;
            } else {
                // Outside this range the basket would hang off its wall, below the score line or
                // out of view.
                ok = number(*y, field + ".y", Limits::kBasketLowY, Limits::kBasketHighY, basket.y) && ok;
            }
            // Doesn't touch `ok`: with a wrong type here the basket is still added with its
            // default auto_hide, and the problem line alone marks the fault.
            read_bool(b, "auto_hide", field + ".auto_hide", basket.auto_hide);
            if (ok) def_.baskets.push_back(basket);
        }
    }

    // The speed cap is a ceiling on rising and rightward speeds, or in inverse mode a floor
    // under falling and leftward ones: a cap of the wrong sign would throw the ball out of the
    // field (inverse) or hold it still (normal).
    void check_speed_cap() {
        // A value already refused has its line; the default's sign says nothing about the file.
        const std::string field = "physics.ball_maxVelocity";
        for (const std::string& p : def_.problems)
            if (p.find(": " + field + ": ") != std::string::npos) return;
        // Only the end nearest zero is tested, as the table already held the value within -60 to
        // 60. A cap of 20 passes in normal mode and fails in inverse mode; -20 does the opposite.
        const float v = def_.feel.ball_maxVelocity;
        if (!def_.feel.ball_inverseMode && v < 1.f) problem(field, "must be between 1 and 60 (got " + fmt(v) + ")");
        if (def_.feel.ball_inverseMode && v > -1.f)
            problem(field,
                    "with ball_inverseMode on, the cap is a floor under the falling speed: "
                    "must be between -60 and -1 (got " +
                        fmt(v) + ")");
    }

    // Switches that no play could ever pass.
    void check_playable() {
        const Level_Def& s = def_;
        if (s.calc_leftWall && s.calc_rightWall)
            problem("calc", "left_wall and right_wall together fail every wall hit: the level cannot be passed");
        // Stands for "some wall hit can score" and is used twice below: against dont_hit_walls,
        // and in the test that anything counts at all.
        const bool walls_count = s.calc_leftWall || s.calc_rightWall || s.calc_AllWalls;
        if (walls_count && s.calc_DontHitWalls)
            problem("calc", "dont_hit_walls fails the wall hits that the other switches count");
        if (!(s.calc_Hit || walls_count || s.calc_Throw))
            problem("calc",
                    "nothing counts towards the goal: switch on hit, left_wall, right_wall, all_walls or throw");
        // Applies even with generate_baskets on, so a level that counts throws must place at least
        // one basket itself. With it off, the check below adds its own line about the goal.
        if (s.calc_Throw && s.baskets.empty()) problem("calc.throw", "counts throws, but the level has no baskets");
        if (s.calc_Throw && !s.generate_baskets && int(s.baskets.size()) < s.score_goal)
            problem("score_goal", "needs " + std::to_string(s.score_goal) + " throws, but the level has only " +
                                      std::to_string(s.baskets.size()) +
                                      " baskets and generates none (each basket takes one throw)");
        else if (s.calc_Throw && !s.generate_baskets) {
            // A basket that hides by itself (10 s into play) with no successor is a way to score
            // the level can lose: the baskets that stay must be enough for the goal.
            const auto staying =
                std::count_if(s.baskets.begin(), s.baskets.end(), [](const Level_Basket& b) { return !b.auto_hide; });
            // With a goal of 3 and four baskets, two of them hiding, the count of four passes the
            // check above, but only two stay and the level is refused here.
            if (staying < s.score_goal)
                problem("score_goal", "needs " + std::to_string(s.score_goal) + " throws, but only " +
                                          std::to_string(staying) +
                                          " of the level's baskets stay: the others hide by themselves once play "
                                          "has run a while and none is generated, so the level can lose its last "
                                          "way to score (set auto_hide false or generate_baskets true)");
        }
    }

    Level_Def& def_;
};

// An unset `dir` leaves the choice to the environment or the shipped folder, while a set one wins
// even if it is empty. `catalog` is null until it is first asked for.
struct Level_Dir_State {
    std::optional<std::string> dir;
    std::unique_ptr<Level_Catalog> catalog;
};

// A function-local static is built on first use, so code that runs during static initialisation
// elsewhere can already call in.
Level_Dir_State& dir_state() {
    static Level_Dir_State s;
    return s;
}

}  // namespace

// Folder problems come first, then those of the levels in catalog order. The result is a copy, so
// changing it leaves the catalog as it was.
std::vector<std::string> Level_Catalog::all_problems() const {
    std::vector<std::string> out = problems;
    for (const Level_Def& l : levels) out.insert(out.end(), l.problems.begin(), l.problems.end());
    return out;
}

const Level_Def* Level_Catalog::by_build_index(int index) const {
    // Build indexes start at 1 because 0 is the main scene: index 1 is levels[0]. Testing below 1
    // first keeps a negative index from becoming a huge size_t. The pointer returned points into
    // the catalog and lasts only as long as its list.
    if (index < 1 || size_t(index) > levels.size()) return nullptr;
    return &levels[size_t(index) - 1];
}

Level_Def read_level_file(const std::string& path) {
    Level_Def def;
    // Set before the Reader reports anything, since each problem line begins with it. A level is
    // returned even when the file can't be read, holding the path and the reason.
    def.file = path;
    Reader r(def);
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        r.problem("(file)", fs::exists(path, ec) ? "not a regular file" : "missing");
        return def;
    }
    const uintmax_t size = fs::file_size(path, ec);
    // `ec` is tested first because the size means nothing after a failed query.
    if (ec || size > Limits::kMaxFileBytes) {
        r.problem("(file)",
                  ec ? "cannot be read" : "larger than " + std::to_string(Limits::kMaxFileBytes / 1024) + " KiB");
        return def;
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    if (!in || !(text << in.rdbuf())) {
        // Streaming an empty buffer sets the output stream's fail bit, so an empty file lands here
        // and not in the parser; the size tells it apart from a real read error.
        if (size == 0) r.problem("(file)", "empty");
        else r.problem("(file)", "cannot be read");
        return def;
    }
    json doc;
    try {
        doc = json::parse(text.str());
    } catch (const json::exception& e) {
        // The parser's own words say where it stopped ("at line 3, column 7").
        std::string why = e.what();
        // Drops the library's bracketed tag, such as "[json.exception.parse_error.101] ", and
        // keeps what follows; a message without one stays whole.
        if (auto p = why.find("] "); p != std::string::npos) why = why.substr(p + 2);
        r.problem("(file)", "not valid JSON: " + why);
        return def;
    }
    r.read(doc);
    return def;
}

Level_Catalog read_level_catalog(const std::string& dir) {
    Level_Catalog cat;
    cat.dir = dir;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        cat.problems.push_back(dir + ": " + (fs::exists(dir, ec) ? "not a folder" : "no such folder"));
        return cat;
    }
    std::vector<std::string> files;
    // Passing `ec` to each step makes a failure end the walk without throwing, and the partial
    // list is then dropped below. Subfolders aren't entered, and the extension must be lower case.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path().string());
    if (ec) {
        cat.problems.push_back(dir + ": cannot be read (" + ec.message() + ")");
        return cat;
    }
    // Directory order is unspecified, so this sort is what fixes the play order and the build
    // indexes. It compares characters, not numbers: "level_10.json" comes before "level_2.json"
    // unless the numbers are padded.
    std::sort(files.begin(), files.end());
    if (files.empty()) cat.problems.push_back(dir + ": holds no level files (*.json)");
    for (const std::string& f : files) cat.levels.push_back(read_level_file(f));

    // Ids across files: each level's own id once, and every next id names a level.
    std::map<std::string, std::string> first_file;
    for (Level_Def& l : cat.levels) {
        if (l.id_level.empty()) continue;
        // emplace keeps the first entry, so of two files with the same id the later one gets the
        // problem line, naming the earlier file.
        auto [it, fresh] = first_file.emplace(l.id_level, l.file);
        if (!fresh) Reader(l).problem("id_level", "\"" + l.id_level + "\" is already the id of " + it->second);
    }
    // A second pass, because a next id may name a level from a file later in the order, and
    // `first_file` is complete only now.
    for (Level_Def& l : cat.levels) {
        if (l.id_level_next.empty()) continue;
        if (!first_file.contains(l.id_level_next))
            Reader(l).problem("id_level_next", "\"" + l.id_level_next + "\" names no level in " + dir);
        else if (l.id_level_next == l.id_level) Reader(l).problem("id_level_next", "names the level itself");
    }
    return cat;
}

// A folder set by set_level_dir comes first, then a non-empty RIMSHOT_LEVELS, then the shipped
// folder. The environment is looked up at each call, the shipped folder just once.
std::string level_dir() {
    Level_Dir_State& s = dir_state();
    if (s.dir) return *s.dir;
    if (const char* env = std::getenv("RIMSHOT_LEVELS"); env && *env) return env;
    // Beside the program: PREFIX/share/rimshot/levels installed, share/rimshot/levels in the
    // build folder. Found once; where neither holds it, "levels" in the working folder (the
    // catalog then reports the folder it could not read).
    static const std::string shipped = [] {
        const std::string data = engine::find_data_dir(engine::executable_dir(), "rimshot", "levels");
        return data.empty() ? std::string("levels") : data + "/levels";
    }();
    return shipped;
}

void set_level_dir(std::string dir) {
    Level_Dir_State& s = dir_state();
    s.dir = std::move(dir);
    // The next level_catalog call reads the new folder. References to the old catalog, and level
    // pointers taken from it, dangle from here on.
    s.catalog.reset();
}

const Level_Catalog& level_catalog() {
    Level_Dir_State& s = dir_state();
    // Later edits to the files or to the environment go unnoticed until set_level_dir drops this
    // copy.
    if (!s.catalog) s.catalog = std::make_unique<Level_Catalog>(read_level_catalog(level_dir()));
    return *s.catalog;
}

// Returns 0 when there are no problems and 1 otherwise, which suits a process exit code.
int check_levels(const std::string& dir, std::ostream& out) {
    const Level_Catalog cat = read_level_catalog(dir);
    const std::vector<std::string> problems = cat.all_problems();
    for (const std::string& p : problems) out << p << "\n";
    // Counts levels, not problems: three files of which one has two faults give "2 problems in 1
    // of 3 level files". A missing folder belongs to no level and gives "1 problem in 0 of 0 level
    // files".
    size_t broken = 0;
    for (const Level_Def& l : cat.levels) broken += l.valid() ? 0 : 1;
    if (problems.empty()) out << dir << ": " << cat.levels.size() << " levels, no problems\n";
    else
        out << dir << ": " << problems.size() << " problem" << (problems.size() == 1 ? "" : "s") << " in " << broken
            << " of " << cat.levels.size() << " level files\n";
    out.flush();
    return problems.empty() ? 0 : 1;
}

}  // namespace rimshot::scenes
