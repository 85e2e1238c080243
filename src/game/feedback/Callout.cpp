/*
 * Calls out the word a basket earned, using a single world text that each new word takes over. The
 * basket event picks the word, and Show places it at the first spot clear of the play and the
 * other floating texts. One tween then feeds elapsed seconds to Apply, which sets scale and alpha
 * from them. Meanwhile update checks the drawn rectangle and puts the word out when something
 * comes over it. The text's alpha doubles as the state: zero means nothing is showing.
 */
#include "game/feedback/Callout.h"
#include "game/sSettings.h"

#include <algorithm>
#include <cmath>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gfx.h"
#include "engine/gfx/text.h"
#include "game/Game_Events.h"
#include "game/Theme.h"
#include "game/feedback/Text_Outline.h"
#include "game/themes/Theme_Controller.h"

namespace rimshot {

namespace {

// 0.12 + 0.38 + 0.3 = 0.8 seconds. It serves as both the tween's end value and its length, so the
// linear tween's value is the elapsed time.
constexpr float kTotal = Callout::kPopSeconds + Callout::kHoldSeconds + Callout::kFadeSeconds;

engine::Rect around(engine::Vec2 c, engine::Vec2 size) { return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y}; }

}  // namespace

void Callout::on_create() {
    if (!instance) instance = engine::Ref<Callout>(this);
}

void Callout::on_start() { app().module<Game_Events>().OnBasket.add(this, &Callout::On_Basket); }

void Callout::On_Basket(bool perfect, int combo, bool clean) {
    // A combo of 3 gives "×3"; 0 or 1 gives an empty step, so a basket that is neither perfect nor
    // clean then shows nothing.
    const std::string step = combo >= 2 ? "\u00d7" + std::to_string(combo) : "";
    if (perfect) Show("PERFECT", true);
    else if (clean) Show(step.empty() ? "SWISH" : "SWISH " + step, false);
    else if (!step.empty()) Show(step, false);
}

bool Callout::Overlap(const engine::Rect& a, const engine::Rect& b, float gap) {
    // The comparisons are strict: with a gap of 0.3, rectangles 0.2 apart overlap, while edges
    // that just touch at gap 0 do not.
    return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

engine::Rect Callout::Rect_At(engine::Vec2 spot, float scale) const {
    const engine::WorldText* t = txt_callout.get();
    if (!t) return {};
    engine::Vec2 size{};
    if (const engine::Camera* cam = engine::Camera::main(app()))
        size = t->drawn_world_size(app().module<engine::Renderer>(), *cam);
    const float own = std::fabs(t->object().lossy_scale().y);
    // Without a font to measure, an em square a character.
    if (size.y <= 0) size = engine::Vec2{t->font_size * float(t->text.size()), t->font_size} * own;
    // The size was measured at the text's present scale, so it is brought to the one asked: 2 wide
    // at 0.8 becomes 3.625 at 1.45. A scale near zero skips the division.
    if (own > 1e-6f) size = size * (scale / own);
    if (const auto* rim = t->object().get_component<Text_Outline>())
        size += engine::Vec2{1, 1} * (2 * rim->width * scale);
    return around(spot + t->offset * scale, size);
}

engine::Rect Callout::Drawn_Rect() const {
    const engine::WorldText* t = txt_callout.get();
    if (!t) return {};
    const engine::Vec3 p = t->object().position();
    return Rect_At({p.x, p.y}, std::fabs(t->object().local_scale().y));
}

bool Callout::Free(const engine::Rect& r, const std::vector<engine::Rect>& play) const {
    return std::none_of(play.begin(), play.end(), [&](const engine::Rect& o) { return Overlap(r, o, clearance); });
}

void Callout::Show(const std::string& word, bool perfect) {
    engine::WorldText* t = txt_callout.get();
    if (!t) return;
    const bool day = Theme_Controller::Current_Look() == Theme::Light;
    // Set before the spots are tried, because Rect_At measures the text's current word.
    t->text = word;
    const engine::Color c =
        perfect ? (day ? color_PerfectLight : color_PerfectDark) : (day ? color_ComboLight : color_ComboDark);
    t->color = c.with_alpha(0);
    if (auto* rim = t->object().get_component<Text_Outline>()) rim->color = day ? color_RimLight : color_RimDark;
    // Reduced motion keeps the words and their fade, without the pop.
    const float s = reduced_motion(app()) ? 0.f : std::clamp(strength, 0.f, 1.f);
    // Full strength starts at 1.45, half strength at 1.225, and reduced motion at 1.
    scale_now_ = 1 + (kPopScale - 1) * s;
    // The spot must be clear at the biggest the word draws.
    std::vector<engine::Rect> play = (play_rects ? play_rects() : std::vector<engine::Rect>{});
    if (text_rects)
        for (const engine::Rect& r : text_rects()) play.push_back(r);
    const engine::Vec2* at = nullptr;
    for (const engine::Vec2& spot : spots)
        if (Free(Rect_At(spot, scale_now_), play)) {
            at = &spot;
            break;
        }
    engine::TweenManager& tw = app().tweens();
    // Must come before the early return: a tween left from the last word would raise the alpha
    // again and show the new word at the old spot.
    tw.kill(engine::key_of(&t->object()));
    if (!at) return;
    t->object().set_position({at->x, at->y, 0});
    engine::Ref<Callout> self(this);
    tw.to_float(
          engine::key_of(&t->object()), [] { return 0.f; },
          [self](float u) {
              if (Callout* me = self.get()) me->Apply(u);
          },
          kTotal, kTotal)
        .from(0.f)
        .ease(engine::Ease::Linear)
        .unscaled();
    // Sets the starting scale at once. Alpha is still 0 here, so Shown() stays false until the
    // tween moves on.
    Apply(0);
}

// The callout's one curve, `u` seconds in: a pop from its big size (out-back), a hold, a fade.
void Callout::Apply(float u) {
    engine::WorldText* t = txt_callout.get();
    if (!t) return;
    // Reduced motion keeps the words and their fade, without the pop.
    const float s = reduced_motion(app()) ? 0.f : std::clamp(strength, 0.f, 1.f);
    const float big = 1 + (kPopScale - 1) * s;
    float scale = 1, alpha = 1;
    if (u < kPopSeconds) {
        const float k = u / kPopSeconds;
        // Out-back overshoots its target, so the scale dips a little below 1 before it settles.
        scale = big + (1 - big) * engine::ease(engine::Ease::OutBack, k);
        alpha = std::min(1.f, k * 2);
    } else if (u > kPopSeconds + kHoldSeconds) {
        // At 0.65 seconds k is 0.5, giving alpha 0.75 and, at full strength, scale 0.95.
        const float k = std::min(1.f, (u - kPopSeconds - kHoldSeconds) / kFadeSeconds);
        alpha = 1 - k * k;
        scale = 1 - 0.1f * s * k;
    }
    scale_now_ = scale;
    t->object().set_local_scale(engine::Vec3::one() * scale);
    t->color.a = alpha;
}

void Callout::Put_Out() {
    engine::WorldText* t = txt_callout.get();
    if (!t) return;
    // Without this the tween's next step would write the alpha back.
    app().tweens().kill(engine::key_of(&t->object()));
    t->color.a = 0;
}

void Callout::update() {
    if (!Shown()) return;
    if (!Free(Drawn_Rect(), (play_rects ? play_rects() : std::vector<engine::Rect>{}))) {
        Put_Out();
        return;
    }
    // The "NEW BEST" takes its place when no other is free: the callout gives way to it.
    if (!text_rects) return;
    const std::vector<engine::Rect> texts = text_rects();
    const engine::Rect me = Drawn_Rect();
    // No gap is asked here, unlike in Show, so a text that only comes near leaves the word up.
    if (std::any_of(texts.begin(), texts.end(), [&](const engine::Rect& r) { return Overlap(me, r); })) Put_Out();
}

bool Callout::Shown() const {
    const engine::WorldText* t = txt_callout.get();
    return t && t->color.a > 0 && !t->text.empty();
}

std::string Callout::Word() const {
    const engine::WorldText* t = txt_callout.get();
    return t ? t->text : std::string();
}

}  // namespace rimshot
