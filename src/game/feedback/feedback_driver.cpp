// What the effects add to the scenario driver: the look and the screen effects' state, and the
// commands that call the screen effects and the look keeper directly:
//   effect tap X Y | effect score N X Y [perfect] | effect blur | effect blur_menu |
//   effect blur_game | effect quake SIZE SECONDS | effect slowmo AMOUNT SECONDS |
//   effect fade start|stop          (world coordinates)
//   look init | look switch          (loads or switches the look, as the screen flow does)
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "game/feedback/Callout.h"
#include "game/feedback/Effect_Manager.h"
#include "game/scene_context.h"
#include "game/feedback/effects_scene.h"
#include "game/art/palette.h"
#include "game/themes/Theme_Controller.h"

namespace rimshot::scenes {

using engine::Vec3;

namespace {

const char* theme_name(Theme t) {
    if (t == Theme::Dark) return "dark";
    if (t == Theme::Light) return "light";
    return "none";
}

}  // namespace

void add_feedback_state(engine::App& app, nlohmann::json& state) {
    (void)app;
    const Theme_Controller* tc = Theme_Controller::instance.get();
    const Theme t = tc ? tc->theme : static_cast<Theme>(0);
    state["theme"] = theme_name(t);

    nlohmann::json fx;
    const Effect_Manager* em = Effect_Manager::instance.get();
    const engine::SpriteRenderer* blur = em ? em->sRend_Blur.get() : nullptr;
    const engine::SpriteRenderer* fade = em ? em->sRend_Fade.get() : nullptr;
    const engine::SpriteRenderer* light = em ? em->sRend_Light.get() : nullptr;
    const engine::SpriteRenderer* ring = em ? em->sp_tap.get() : nullptr;
    fx["blur_alpha"] = blur ? blur->color.a : 0.f;
    fx["fade_alpha"] = fade && fade->enabled() ? fade->color.a : 0.f;
    fx["light_on"] = light && light->enabled();
    fx["score_texts_busy"] = em ? em->Busy_ScoreTexts() : 0;
    fx["new_best_flash"] = em && em->NewBest_Shown();
    nlohmann::json texts = nlohmann::json::array();
    if (em)
        for (const Effect_Manager::Floating_Text& ft : em->Shown_Texts())
            texts.push_back({{"kind", ft.kind},
                             {"text", ft.text},
                             {"x", ft.rect.x},
                             {"y", ft.rect.y},
                             {"w", ft.rect.w},
                             {"h", ft.rect.h}});
    fx["texts"] = texts;
    const Vec3 lp = light ? light->object().position() : Vec3{};
    fx["light_pos"] = {{"x", lp.x}, {"y", lp.y}};
    fx["ring_alpha"] = ring ? ring->color.a : 0.f;
    fx["ring_scale"] = ring ? ring->object().local_scale().x : 0.f;
    const engine::Object* cam = em ? em->tr_camera.get() : nullptr;
    fx["camera_offset"] = cam ? cam->local_position().y : 0.f;
    const Callout* co = Callout::instance.get();
    fx["callout"] = co && co->Shown() ? nlohmann::json(co->Word()) : nlohmann::json("");
    state["effects"] = fx;
}

// ---------------------------------------------------------------- driver commands

namespace {

// One number of an effect command: its name in the usage line and the values that make sense.
struct Effect_Arg {
    const char* name;
    double lo, hi;
    bool whole = false;
};

// World points lie on the field (about 10 × 15 units); this is generous.
constexpr double kWorldReach = 1000;
constexpr Effect_Arg kWorldX{"X", -kWorldReach, kWorldReach};
constexpr Effect_Arg kWorldY{"Y", -kWorldReach, kWorldReach};
constexpr Effect_Arg kScorePoints{"N", 0, 999999, true};
// A quake moves the camera by at most about the field's width; effects last at most an hour.
constexpr Effect_Arg kQuakeSize{"SIZE", 0, 10};
constexpr double kLongestEffect = 3600;
constexpr Effect_Arg kEffectSeconds{"SECONDS", 0, kLongestEffect};
constexpr Effect_Arg kSlowAmount{"AMOUNT", 0, engine::App::kMaxTimeScale};

std::string range_text(const Effect_Arg& arg) {
    std::ostringstream t;
    t << arg.lo << ".." << arg.hi;
    return t.str();
}

// Reads a[1..] as the numbers `wanted` describe; "" when all are fine, else the error line.
std::string effect_numbers(const std::vector<std::string>& a, std::initializer_list<Effect_Arg> wanted, float* out) {
    size_t i = 1;
    for (const Effect_Arg& arg : wanted) {
        const std::string& word = a[i];
        const char* begin = word.c_str();
        char* end = nullptr;
        errno = 0;
        const double v = std::strtod(begin, &end);
        const bool number = end != begin && *end == '\0' && errno == 0 && std::isfinite(v);
        const bool whole = !arg.whole || v == std::floor(v);
        if (!number || !whole || v < arg.lo || v > arg.hi)
            return "effect " + a[0] + ": " + arg.name + " '" + word + "' is not " +
                   (arg.whole ? "a whole number" : "a number") + " in " + range_text(arg);
        out[i - 1] = float(v);
        ++i;
    }
    return "";
}

constexpr const char* kEffectUsage =
    "effect tap X Y | score N X Y [perfect] | blur | blur_menu | blur_game | quake SIZE SECONDS | "
    "slowmo AMOUNT SECONDS | fade start|stop";

std::string run_effect(const std::vector<std::string>& a) {
    Effect_Manager* em = Effect_Manager::instance.get();
    if (!em) return "no screen effects in this scene";
    const std::string what = a.empty() ? "" : a[0];
    float f[3] = {0, 0, 0};
    std::string bad;
    if (what == "tap" && a.size() == 3) {
        if (bad = effect_numbers(a, {kWorldX, kWorldY}, f); bad.empty()) em->Do_TapEffect({f[0], f[1], 0});
    } else if (what == "score" && (a.size() == 4 || (a.size() == 5 && a[4] == "perfect"))) {
        const bool perfect = a.size() == 5;
        if (bad = effect_numbers(a, {kScorePoints, kWorldX, kWorldY}, f); bad.empty())
            em->Do_ScoreEffect(int(f[0]), {f[1], f[2], 0}, perfect ? palette::kPerfectYellow : palette::kScoreWhite);
    } else if (what == "blur" && a.size() == 1) {
        em->Do_Blur();
    } else if (what == "blur_menu" && a.size() == 1) {
        em->Set_BlurMenu();
    } else if (what == "blur_game" && a.size() == 1) {
        em->Set_BlurGame();
    } else if (what == "quake" && a.size() == 3) {
        if (bad = effect_numbers(a, {kQuakeSize, kEffectSeconds}, f); bad.empty()) em->Do_Quake(f[0], f[1]);
    } else if (what == "slowmo" && a.size() == 3) {
        if (bad = effect_numbers(a, {kSlowAmount, kEffectSeconds}, f); bad.empty()) em->Do_SlowMotion(f[0], f[1]);
    } else if (what == "fade" && a.size() == 2 && (a[1] == "start" || a[1] == "stop")) {
        if (a[1] == "start") em->Start_Fade();
        else em->Stop_Fade();
    } else {
        return std::string("usage: ") + kEffectUsage;
    }
    return bad;
}

std::string run_look(const std::vector<std::string>& a) {
    Theme_Controller* tc = Theme_Controller::instance.get();
    if (!tc) return "no look keeper in this scene";
    if (a.size() == 1 && a[0] == "init") tc->Init();
    else if (a.size() == 1 && a[0] == "switch") tc->Switch_Theme();
    else return "usage: look init|switch";
    return "";
}

}  // namespace

void add_feedback_commands(GameHooks& hooks) {
    hooks.commands["effect"] = {kEffectUsage, [](DriverContext&, const std::vector<std::string>& args,
                                                 const std::string&) { return run_effect(args); }};
    hooks.commands["look"] = {"look init|switch", [](DriverContext&, const std::vector<std::string>& args,
                                                     const std::string&) { return run_look(args); }};
}

}  // namespace rimshot::scenes
