// What the play-field part adds to the scenario driver: the endless run's state (the game,
// the baskets, the multipliers, the ice block and the score line), the `event` command that
// reports one gameplay event to the controller as the play field would, `physics pause|resume`,
// and the built-in player.
#include <cmath>
#include <cstdlib>
#include <string>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/_Game_Controller_.h"
#include "game/playfield/Score_Trigger.h"
#include "engine/core/object.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "game/playfield/Ball_Multiplier.h"
#include "game/playfield/Basket.h"
#include "game/playfield/Ice.h"
#include "game/playfield/Slow_Motion.h"
#include "game/playfield/TapBall.h"
#include "game/playfield/Wall.h"
#include "game/scene_context.h"
#include "game/playfield/field_scene.h"

namespace rimshot::scenes {

namespace {

using nlohmann::json;

// Every ball in the order the driver's `balls` lists them.
std::vector<TapBall*> listed_balls(engine::App& app) {
    std::vector<TapBall*> out;
    for (engine::Object* o : app.objects()) {
        // The state's ball list skips these too; counting them here would shift every later index
        // against the one the driver reads there.
        if (o->is_destroying()) continue;
        if (TapBall* b = o->get_component<TapBall>()) out.push_back(b);
    }
    return out;
}

// Gathers the T components in the order of the app's object list, so callers that take the first
// match depend on that order. Objects already being destroyed are left out.
template <class T>
std::vector<T*> live(engine::App& app) {
    std::vector<T*> out;
    for (engine::Object* o : app.objects())
        if (!o->is_destroying())
            if (T* t = o->get_component<T>()) out.push_back(t);
    return out;
}

// Accepts the text only if all of it is one finite number: "1.5x" leaves a rest, an empty text
// moves end nowhere, and "inf" parses but fails the last test. v is overwritten even when the
// answer is false.
bool parse_float(const std::string& s, float& v) {
    char* end = nullptr;
    v = std::strtof(s.c_str(), &end);
    return end != s.c_str() && *end == '\0' && std::isfinite(v);
}

// BALL argument: an index into `balls`, 0 when absent.
std::string ball_arg(engine::App& app, const std::vector<std::string>& args, size_t at, TapBall*& out) {
    // The returned text is the error, empty on success. out is set only on success, so callers
    // must check the text before using the ball.
    const std::vector<TapBall*> balls = listed_balls(app);
    size_t index = 0;
    if (args.size() > at) {
        char* end = nullptr;
        const long v = std::strtol(args[at].c_str(), &end, 10);
        if (end == args[at].c_str() || *end != '\0' || v < 0) return "event: bad ball index '" + args[at] + "'";
        index = size_t(v);
    }
    // With two balls, index 2 is refused. With none in play even the default 0 is, so an empty
    // answer means that out points to a ball.
    if (index >= balls.size())
        return "event: there is no ball " + std::to_string(index) + " (" + std::to_string(balls.size()) + " in play)";
    out = balls[index];
    return "";
}

// The side wall on that side: the wall whose world x has that sign.
engine::Object* side_wall(engine::App& app, bool left) {
    // The first match in object order wins, and a wall at exactly x 0 belongs to neither side.
    for (Wall* w : live<Wall>(app)) {
        const float x = w->object().position().x;
        if ((left && x < 0) || (!left && x > 0)) return &w->object();
    }
    return nullptr;
}

constexpr const char* kEventUsage =
    "event throw|cross|ground [BALL] | event wall left|right | event multiply X Y | event wrongtap";

// Returns an empty text on success and a message otherwise. Each kind checks its arguments before
// it calls the controller, so a malformed command leaves the run untouched.
std::string run_event(DriverContext& ctx, const std::vector<std::string>& args) {
    engine::App& app = ctx.app();
    if (args.empty()) return std::string("missing event kind (usage: ") + kEventUsage + ")";
    _Game_Controller_* gc = _Game_Controller_::instance.get();
    if (!gc) return "event: no game controller is running";
    const std::string& kind = args[0];
    // n includes the kind itself, as args[0] holds it: "event throw 1" has two entries and passes
    // a limit of 2, while "event throw 1 2" does not.
    auto too_many = [&](size_t n) {
        return args.size() > n ? "event " + kind + ": too many arguments (usage: " + kEventUsage + ")" : std::string();
    };
    if (kind == "throw" || kind == "cross" || kind == "ground") {
        if (std::string e = too_many(2); !e.empty()) return e;
        TapBall* b = nullptr;
        if (std::string e = ball_arg(app, args, 1, b); !e.empty()) return e;
        // Only the ground event looks at whether the ball is ready; throw and cross are passed on
        // in any state. A ground event for a ball that is not ready still returns success, though
        // nothing was reported.
        if (kind == "throw") {
            gc->Throw_Process(b);
        } else if (kind == "cross") {
            // The controller gets just the ball's position here, not the ball, unlike the other
            // two kinds.
            gc->CrossLine_Process(b->object().position());
        } else if (b->Is_Ready()) {
            // As the ball itself reports the ground: it drops its combo look first. A ball
            // out of play reports nothing.
            b->Update_Combo(-1);
            gc->BallHitGround_Process(b);
        }
        return "";
    }
    if (kind == "wall") {
        if (std::string e = too_many(2); !e.empty()) return e;
        if (args.size() < 2 || (args[1] != "left" && args[1] != "right"))
            return "event wall: say left or right (usage: " + std::string(kEventUsage) + ")";
        engine::Object* wall = side_wall(app, args[1] == "left");
        if (!wall) return "event wall: the field has no " + args[1] + " wall";
        gc->WallHit_Process(wall);
        return "";
    }
    if (kind == "multiply") {
        if (std::string e = too_many(3); !e.empty()) return e;
        float x = 0, y = 0;
        if (args.size() < 3) return "event multiply: missing X Y (usage: " + std::string(kEventUsage) + ")";
        if (!parse_float(args[1], x)) return "event multiply: bad number '" + args[1] + "'";
        if (!parse_float(args[2], y)) return "event multiply: bad number '" + args[2] + "'";
        gc->BallMultiply_Process({x, y, 0});
        return "";
    }
    if (kind == "wrongtap") {
        if (std::string e = too_many(1); !e.empty()) return e;
        gc->WrongTap_Process();
        return "";
    }
    return "event: unknown kind '" + kind + "' (usage: " + kEventUsage + ")";
}

// Anything but exactly one known word returns the usage and leaves the pause as it was.
std::string run_physics(DriverContext& ctx, const std::vector<std::string>& args) {
    if (args.size() != 1 || (args[0] != "pause" && args[0] != "resume")) return "usage: physics pause|resume";
    ctx.app().set_physics_paused(args[0] == "pause");
    return "";
}

json xy(engine::Vec3 p) { return {{"x", p.x}, {"y", p.y}}; }

}  // namespace

// Writes the same top-level keys on every call, so a reader need not test for them: lists with
// nothing in play are empty arrays, and a missing ice block, score line or slowed zone is null.
// Without a controller, game still holds a null mode and ready false.
void add_playfield_state(engine::App& app, nlohmann::json& state) {
    json game;
    const _Game_Controller_* gc = _Game_Controller_::instance.get();
    const char* mode = gc ? gc->mode_name() : nullptr;
    // A null char pointer cannot be made into a JSON string, so it is turned into a JSON null
    // first.
    game = {{"mode", mode ? json(mode) : json(nullptr)}, {"ready", gc ? gc->Is_Ready() : false}};
    if (gc) {
        std::vector<_Game_Controller_::Run_Fact> facts;
        gc->describe(facts);
        // Each fact lands beside mode and ready under its own name, with the JSON type of the
        // value it holds; a fact carrying one of those two names would replace that entry. The
        // name is copied into the lambda as n because capturing a structured binding directly is
        // not allowed before C++20.
        for (const auto& [name, value] : facts) std::visit([&, n = name](auto v) { game[n] = v; }, value);
    }
    state["game"] = game;

    json baskets = json::array();
    for (Basket* b : live<Basket>(app)) {
        json j = xy(b->object().position());
        // A basket at exactly x 0 is reported as right.
        j["side"] = b->object().position().x < 0 ? "left" : "right";
        j["ready"] = b->ready;
        j["swing"] = b->Swing();
        j["shake"] = b->Shake();
        baskets.push_back(j);
    }
    state["baskets"] = baskets;

    json tokens = json::array();
    for (Ball_Multiplier* m : live<Ball_Multiplier>(app)) tokens.push_back(xy(m->object().position()));
    state["multipliers"] = tokens;

    json ice = nullptr;
    // Only the first block in object order is reported; the loop ends after it.
    for (Ice* i : live<Ice>(app)) {
        ice = xy(i->object().position());
        ice["solid"] = i->Is_Solid();
        break;
    }
    state["ice"] = ice;

    json line = nullptr;
    // The score line of the field (the main scene has one).
    const auto lines = live<Score_Trigger>(app);
    // With several score lines, the first in object order speaks for the field.
    const Score_Trigger* st = lines.empty() ? nullptr : lines.front();
    if (st) {
        const engine::SpriteRenderer* l = st->sRend_Line.get();
        const engine::WorldText* label = st->tMesh_TapArea.get();
        // An absent line picture or label reads as alpha 0, the same as one that has faded out
        // completely.
        line = {{"ready", st->ready},
                {"line_alpha", l ? l->color.a : 0.f},
                {"tap_area_alpha", label ? label->color.a : 0.f},
                {"wrong_visible", st->Is_WrongShown()}};
    }
    state["score_line"] = line;

    // The slowed zone's look (the zone's own fields are the tutorial's share of the state).
    json look = nullptr;
    // Finding an object of that name is not enough: without the component on it the entry stays
    // null.
    if (engine::Object* o = app.find_any("slow_motion"))
        if (const Slow_Motion* sm = o->get_component<Slow_Motion>())
            look = {{"strength", sm->Look_Strength()}, {"tint_alpha", sm->Tint().a}};
    state["slow_look"] = look;
}

void add_playfield_commands(GameHooks& hooks) {
    // args begins after the command word, so run_event finds the kind in args[0]. The handlers
    // capture nothing and take the app from the context at each call, so they hold no pointer into
    // a scene that may be gone.
    hooks.commands["event"] = GameCommand{kEventUsage, [](DriverContext& ctx, const std::vector<std::string>& args,
                                                          const std::string&) { return run_event(ctx, args); }};
    hooks.commands["physics"] =
        GameCommand{"physics pause|resume", [](DriverContext& ctx, const std::vector<std::string>& args,
                                               const std::string&) { return run_physics(ctx, args); }};
}

}  // namespace rimshot::scenes
