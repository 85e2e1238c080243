#include "game/feedback/Effect_Manager.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "game/_Game_Controller_.h"
#include "game/sSettings.h"
#include "engine/core/check.h"
#include "engine/core/app.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/gfx.h"
#include "engine/core/object.h"
#include "engine/gfx/particles.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/core/tween.h"
#include "game/feedback/AudioManager.h"
#include "game/feedback/Callout.h"
#include "game/field_layout.h"
#include "game/feedback/Text_Outline.h"
#include "game/Skin_Controller.h"
#include "game/themes/Theme_Controller.h"

namespace rimshot {

using engine::Ease;

namespace {

// The look the menu tint is chosen for. Before the screen flow has loaded the look (the very
// first run preparation comes earlier), the stored look decides, so a day-court player does
// not see the night tint for the first half second.
Theme menu_look() {
    const Theme t = Theme_Controller::Current_Look();
    if (t == Theme::Dark || t == Theme::Light) return t;
    if (const sSettings* s = sSettings::instance.get()) return static_cast<Theme>(s->Get_Theme());
    return t;
}

// Accessors for tweens of a component's colour: a target that has gone reads as clear and
// takes nothing.
template <class T>
auto alpha_get(engine::Ref<T> ref) {
    return [ref] {
        const T* t = ref.get();
        return t ? t->color.a : 0.f;
    };
}
template <class T>
auto alpha_set(engine::Ref<T> ref) {
    return [ref](float v) {
        if (T* t = ref.get()) t->color.a = v;
    };
}
template <class T>
auto color_get(engine::Ref<T> ref) {
    return [ref] {
        const T* t = ref.get();
        return t ? t->color : engine::Color{0, 0, 0, 0};
    };
}
template <class T>
auto color_set(engine::Ref<T> ref) {
    return [ref](engine::Color c) {
        if (T* t = ref.get()) t->color = c;
    };
}

}  // namespace

void Effect_Manager::on_create() {
    if (!instance) instance = this;
}

void Effect_Manager::on_start() {
    Find_Camera();
    arr_state_text.assign(arr_text.size(), true);
    for (auto& t : arr_text)
        if (engine::WorldText* w = t.get()) w->color = {0, 0, 0, 0};
    // The manager may outlive a scene while every scene brings its own camera rig.
    app().on_scene_loaded.add(this, &Effect_Manager::On_SceneLoaded);
}

void Effect_Manager::On_SceneLoaded(int) { Find_Camera(); }

void Effect_Manager::Find_Camera() {
    tr_camera = app().find(kCameraRigName);
    // Every scene that plays carries the camera rig; without it the quake would silently vanish.
    RIMSHOT_ASSERT(tr_camera, "the scene has no camera rig for the screen effects");
}

void Effect_Manager::update() {
    Update_Texts();
    if (!update_lightFade) return;
    engine::Object* ball = tr_activeBall.get();
    if (!ball || ball->is_destroying()) {
        tr_activeBall.reset();
        engine::Object* container = find_container(app());
        if (!container) return;
        for (engine::Object* ch : container->children()) {
            if (ch->is_destroying() || ch->tag() != _Game_Controller_::kBallTag) continue;
            tr_activeBall = ch;
            break;
        }
        return;
    }
    if (engine::SpriteRenderer* light = sRend_Light.get()) light->object().set_position(ball->position());
}

void Effect_Manager::Do_Quake(float size, float duration) {
    engine::Object* cam = tr_camera.get();
    // A size or length that is not a finite number would leave the camera at NaN.
    if (!cam || !std::isfinite(size) || !std::isfinite(duration)) return;
    engine::TweenManager& tw = app().tweens();
    // A quake that starts while another still runs would shake around the displaced spot
    // and leave the camera there: the running one settles first.
    tw.kill(engine::key_of(cam), true);
    if (reduced_motion(app())) return;
    tw.shake_position(*cam, duration, engine::Vec3{0, size, 0}, kQuakeVibrato, kQuakeRandomness, false, true)
        .ease(Ease::OutCubic);
}

void Effect_Manager::Do_SlowMotion(float amount, float duration) {
    // The time scale refuses NaN anyway; the animation would ask for it every frame.
    if (!std::isfinite(amount) || !std::isfinite(duration)) return;
    engine::App& a = app();
    float in_seconds = kSlowInSeconds, out_seconds = kSlowOutSeconds;
    if (reduced_motion(a)) {
        amount = 1.f + (amount - 1.f) * kReducedSlowDepth;
        in_seconds = out_seconds = kReducedSlowSeconds;
    }
    engine::TweenManager& tw = a.tweens();
    tw.set_default_unscaled(true);
    const uint64_t key = engine::key_of(this);
    auto get = [&a] { return a.time_scale(); };
    auto set = [&a](float s) { a.set_time_scale(s); };
    tw.to_float(key, get, set, amount, in_seconds).ease(Ease::OutCubic).unscaled();
    tw.to_float(key, get, set, 1.f, out_seconds).delay(duration).ease(Ease::OutCubic).unscaled();
}

engine::Tween& Effect_Manager::Fade_Alpha(engine::SpriteRenderer& r, float alpha, float seconds) {
    engine::Ref<engine::SpriteRenderer> ref(&r);
    return app().tweens().to_float(ref.key(), alpha_get(ref), alpha_set(ref), alpha, seconds).ease(Ease::OutCubic);
}

void Effect_Manager::Start_Fade() {
    engine::TweenManager& tw = app().tweens();
    if (engine::SpriteRenderer* light = sRend_Light.get()) {
        tw.kill(engine::key_of(light));
        light->set_enabled(true);
        light->color = {1, 1, 1, 0};
        Fade_Alpha(*light, kLightAlpha, kDimSeconds);
    }
    if (engine::SpriteRenderer* fade = sRend_Fade.get()) {
        tw.kill(engine::key_of(fade));
        fade->set_enabled(true);
        fade->color = (menu_look() == Theme::Light ? color_FadeLight : color_FadeDark).with_alpha(0);
        Fade_Alpha(*fade, kFadeAlpha, kDimSeconds);
    }
    update_lightFade = true;
}

void Effect_Manager::Stop_Fade() {
    // Switched off at once the field would jump back to full brightness in one frame: it
    // brightens back instead, and only a clear layer is switched off.
    engine::TweenManager& tw = app().tweens();
    for (engine::SpriteRenderer* r : {sRend_Fade.get(), sRend_Light.get()}) {
        if (!r) continue;
        tw.kill(engine::key_of(r));
        if (!r->enabled() || r->color.a <= 0) {
            r->set_enabled(false);
            continue;
        }
        engine::Ref<engine::SpriteRenderer> ref(r);
        Fade_Alpha(*r, 0, kUndimSeconds).on_complete([ref] {
            if (engine::SpriteRenderer* done = ref.get()) done->set_enabled(false);
        });
    }
    update_lightFade = false;
}

bool Effect_Manager::Is_Dimmed() const {
    const engine::SpriteRenderer* fade = sRend_Fade.get();
    return fade && fade->enabled();
}

void Effect_Manager::Set_BlurMenu() {
    engine::SpriteRenderer* blur = sRend_Blur.get();
    if (!blur) return;
    const engine::Color to = menu_look() == Theme::Dark ? color_MenuDark : color_MenuLight;
    engine::Ref<engine::SpriteRenderer> ref(blur);
    app().tweens().to_color(ref.key(), color_get(ref), color_set(ref), to, kBlurSeconds).ease(Ease::OutQuint);
}

void Effect_Manager::Set_BlurGame() {
    engine::SpriteRenderer* blur = sRend_Blur.get();
    const Skin_Controller* skins = Skin_Controller::instance.get();
    if (!blur || !skins) return;
    engine::Ref<engine::SpriteRenderer> ref(blur);
    app()
        .tweens()
        .to_color(ref.key(), color_get(ref), color_set(ref), skins->currentSkin.color_Blur, kBlurSeconds)
        .ease(Ease::OutQuint);
}

void Effect_Manager::Do_Blur() {
    engine::SpriteRenderer* blur = sRend_Blur.get();
    if (!blur || reduced_motion(app())) return;
    const float a = blur->color.a;
    engine::Ref<engine::SpriteRenderer> ref(blur);
    engine::TweenManager& tw = app().tweens();
    tw.kill(ref.key());
    auto get = alpha_get(ref);
    auto set = alpha_set(ref);
    engine::App* owner = &app();
    tw.to_float(ref.key(), get, set, std::max(a, std::min(a + kFlashRise, kFlashMost)), kFlashUpSeconds)
        .ease(Ease::OutQuint)
        .on_complete([owner, ref, get, set, a] {
            if (!ref.get()) return;
            owner->tweens().to_float(ref.key(), get, set, a, kFlashDownSeconds).ease(Ease::OutQuint);
        });
}

void Effect_Manager::Do_TapEffect(engine::Vec3 p) {
    engine::TweenManager& tw = app().tweens();
    if (engine::Object* fx = tr_effect.get()) fx->set_position(p);
    if (engine::SpriteRenderer* ring = sp_tap.get()) {
        engine::Object& ro = ring->object();
        // The ring restarts at every press, however far the last one had grown.
        tw.kill(engine::key_of(ring));
        tw.kill(engine::key_of(&ro));
        ro.set_local_scale({kRingStartScale, kRingStartScale, kRingStartScale});
        ring->color = tap_init_color;
        engine::Ref<engine::SpriteRenderer> ref(ring);
        tw.to_float(ref.key(), alpha_get(ref), alpha_set(ref), 0.f, kRingSeconds).ease(Ease::OutCubic);
        tw.scale(ro, kRingEndScale, kRingSeconds).ease(Ease::OutCubic);
    }
    if (engine::ParticleEmitter* sparks = psys_tap.get()) sparks->play();
}

void Effect_Manager::Do_ScoreEffect(int score, engine::Vec3 pos, engine::Color color) {
    Show_ScoreText(score, pos, color, false);
}

void Effect_Manager::Do_RimScoreEffect(int score, engine::Vec3 rim, engine::Color color) {
    // The text's own lift puts it above a ball; at a rim its middle stands on the rim's height.
    engine::Vec3 anchor = rim;
    if (!arr_text.empty())
        if (const engine::WorldText* t = arr_text.front().get()) anchor.y -= t->offset.y;
    Show_ScoreText(score, anchor, color, true);
}

bool Effect_Manager::Show_ScoreText(int score, engine::Vec3 anchor, engine::Color color, bool sideways) {
    if (arr_state_text.size() != arr_text.size()) arr_state_text.resize(arr_text.size(), true);
    score_start_.resize(arr_text.size());
    score_scale_.resize(arr_text.size(), 1.f);
    for (size_t i = 0; i < arr_text.size(); ++i) {
        if (!arr_state_text[i]) continue;
        engine::WorldText* t = arr_text[i].get();
        if (!t) continue;
        engine::Object& o = t->object();
        engine::TweenManager& tw = app().tweens();
        engine::Ref<engine::WorldText> ref(t);
        tw.kill(ref.key());
        tw.kill(engine::key_of(&o));
        t->text = "+" + std::to_string(score);
        // Measured at the size it pops in at, so its place is clear for its whole life.
        // Measured and checked clear at the size it pops in at, its biggest.
        const float pop = reduced_motion(app()) ? 1.f : kScorePopScale;
        score_scale_[i] = pop;
        o.set_local_scale(engine::Vec3::one() * pop);
        engine::Vec3 at = anchor;
        if (!Free_Place(i, anchor, sideways, at)) {
            t->color.a = 0;
            return false;
        }
        arr_state_text[i] = false;
        color = Look_Color(color);
        t->color = color;
        o.set_position(at);
        score_start_[i] = at;

        tw.to_color(ref.key(), color_get(ref), color_set(ref), color.with_alpha(0), kScoreTextSeconds)
            .ease(Ease::Linear);
        if (pop > 1.f) tw.scale(o, 1.f, kScorePopSeconds).ease(Ease::OutBack);
        engine::Ref<Effect_Manager> self(this);
        tw.move_local(o, o.local_position() + engine::Vec3{0, kScoreTextRise, 0}, kScoreTextSeconds)
            .ease(Ease::OutCubic)
            .on_complete([self, i] {
                Effect_Manager* m = self.get();
                if (m && i < m->arr_state_text.size()) m->arr_state_text[i] = true;
            });
        return true;
    }
    return false;
}

engine::Color Effect_Manager::Look_Color(engine::Color c) const {
    if (Theme_Controller::Current_Look() != Theme::Light) return c;
    constexpr float kSame = 0.02f;
    for (const auto& [night, day] : color_DayScore)
        if (std::fabs(night.r - c.r) < kSame && std::fabs(night.g - c.g) < kSame && std::fabs(night.b - c.b) < kSame)
            return day.with_alpha(c.a);
    return c;
}

engine::Vec2 Effect_Manager::Drawn_Size(const engine::WorldText& t) const {
    engine::Vec2 size{};
    if (const engine::Camera* cam = engine::Camera::main(app()))
        size = t.drawn_world_size(app().module<engine::Renderer>(), *cam);
    // Without a font to measure, an em square a character still keeps texts apart.
    if (size.y <= 0) {
        const float em = t.font_size * std::fabs(t.object().lossy_scale().y);
        size = {em * float(t.text.size()), em};
    }
    if (const auto* rim = t.object().get_component<Text_Outline>()) size += engine::Vec2{1, 1} * (2 * rim->width);
    return size;
}

namespace {

engine::Rect around(engine::Vec2 c, engine::Vec2 size) { return {c.x - size.x / 2, c.y - size.y / 2, size.x, size.y}; }

engine::Rect join(const engine::Rect& a, const engine::Rect& b) {
    if (a.w <= 0 || a.h <= 0) return b;
    if (b.w <= 0 || b.h <= 0) return a;
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

bool meet(const engine::Rect& a, const engine::Rect& b, float gap) {
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
    return a.x < b.x + b.w + gap && b.x < a.x + a.w + gap && a.y < b.y + b.h + gap && b.y < a.y + a.h + gap;
}

// The lattice of places a plus-score tries around where it was scored: kStep apart, kAcross
// steps to each side, kUp steps above and kDown below.
constexpr float kStep = 0.2f;
constexpr int kAcross = 18, kUp = 26, kDown = 6;
constexpr int kColumns = 2 * kAcross + 1, kRows = kUp + kDown + 1;
static_assert(kColumns <= 64, "a row of the lattice is one 64-bit mask");

float column_dx(int column) { return float(column - kAcross) * kStep; }
float row_dy(int row) { return float(row - kDown) * kStep; }

// One place of the lattice: its offset and its column and row.
struct Offset {
    engine::Vec2 d;
    int column, row;
};

// The offsets a plus-score tries around where it was scored, nearest first: above the spot
// before beside it (beside it first at a rim, towards the field's middle), below it last.
std::vector<Offset> make_offsets(float anchor_x, bool sideways) {
    struct Try {
        Offset o;
        float cost;
    };
    std::vector<Try> tries;
    for (int row = 0; row < kRows; ++row)
        for (int column = 0; column < kColumns; ++column) {
            const engine::Vec2 d{column_dx(column), row_dy(row)};
            const float up = d.y >= 0 ? d.y : 3 * -d.y;
            const bool outwards = std::fabs(anchor_x + d.x) > std::fabs(anchor_x) + 1e-4f;
            const float cost = sideways ? std::fabs(d.x) + 1.5f * up + (outwards ? 1.f : 0.f) : 2 * std::fabs(d.x) + up;
            tries.push_back({{d, column, row}, cost});
        }
    std::stable_sort(tries.begin(), tries.end(), [](const Try& a, const Try& b) { return a.cost < b.cost; });
    std::vector<Offset> out;
    out.reserve(tries.size());
    for (const Try& t : tries) out.push_back(t.o);
    return out;
}

// The same, made once: the order above the spot does not depend on where it is, and beside a
// rim only on where the rim is (a few places a run), so the last few orders are kept.
const std::vector<Offset>& place_offsets(float anchor_x, bool sideways) {
    if (!sideways) {
        static const std::vector<Offset> above = make_offsets(0, false);
        return above;
    }
    struct Kept {
        float x;
        std::vector<Offset> order;
    };
    static std::vector<Kept> kept;
    for (const Kept& k : kept)
        if (k.x == anchor_x) return k.order;
    constexpr size_t kKeep = 8;
    if (kept.size() >= kKeep) kept.erase(kept.begin());
    kept.push_back({anchor_x, make_offsets(anchor_x, true)});
    return kept.back().order;
}

}  // namespace

engine::Rect Effect_Manager::Score_Rect(size_t i, engine::Vec3 pos, float scale) const {
    const engine::WorldText* t = i < arr_text.size() ? arr_text[i].get() : nullptr;
    if (!t) return {};
    // The text stands at its position plus its offset, which its scale leaves as it is.
    return around(engine::Vec2{pos.x, pos.y} + t->offset, Score_Size(*t, scale));
}

engine::Vec2 Effect_Manager::Score_Size(const engine::WorldText& t, float scale) const {
    return Score_Size(t, scale, Drawn_Size(t));
}

engine::Vec2 Effect_Manager::Score_Size(const engine::WorldText& t, float scale, engine::Vec2 drawn) const {
    engine::Vec2 size = drawn;
    float rim = 0;
    if (const auto* outline = t.object().get_component<Text_Outline>()) rim = outline->width;
    size -= engine::Vec2{1, 1} * (2 * rim);
    const float own = std::fabs(t.object().lossy_scale().y);
    if (own > 1e-6f) size = size * (scale / own);
    size += engine::Vec2{1, 1} * (2 * rim * scale);
    return size;
}

engine::Rect Effect_Manager::Score_Reserve(size_t i) const {
    if (i >= score_start_.size()) return {};
    const engine::Vec3 p = score_start_[i];
    const float s = i < score_scale_.size() ? score_scale_[i] : 1.f;
    // Its pop is over before it has risen far: big where it starts, at its size where it ends.
    const engine::WorldText* t = i < arr_text.size() ? arr_text[i].get() : nullptr;
    if (!t) return {};
    const engine::Vec2 drawn = Drawn_Size(*t);
    const engine::Vec3 end = p + engine::Vec3{0, kScoreTextRise, 0};
    return join(around(engine::Vec2{p.x, p.y} + t->offset, Score_Size(*t, s, drawn)),
                around(engine::Vec2{end.x, end.y} + t->offset, Score_Size(*t, 1.f, drawn)));
}

bool Effect_Manager::Free_Place(size_t self, engine::Vec3 anchor, bool sideways, engine::Vec3& out) const {
    out = anchor;
    if (!stack_ScoreTexts || self >= arr_text.size() || !arr_text[self]) return true;
    const float pop = self < score_scale_.size() ? score_scale_[self] : 1.f;
    // What it must keep clear of: the play, the plus-scores showing, the callout, the "NEW BEST".
    std::vector<engine::Rect> taken = Play_Ahead();
    const size_t play = taken.size();
    for (size_t j = 0; j < arr_text.size(); ++j)
        if (j != self && j < arr_state_text.size() && !arr_state_text[j] && arr_text[j] && arr_text[j]->color.a > 0)
            taken.push_back(Score_Reserve(j));
    if (const Callout* c = Callout::instance.get(); c && c->Shown()) taken.push_back(c->Drawn_Rect());
    if (newBest_running_)
        taken.push_back(
            NewBest_Rect_At(txt_newBest ? txt_newBest->object().position().xy() : engine::Vec2{}, newBest_pop_));
    const float lead = std::max(score_text_lead, 0.f);
    // The text's size is the same wherever it is tried: measured once.
    const engine::WorldText& text = *arr_text[self];
    const engine::Vec2 size = Score_Size(text, pop);
    const auto rect_at = [&](engine::Vec3 p) { return around(engine::Vec2{p.x, p.y} + text.offset, size); };
    // Only what can meet a spot on the field matters: what lies wholly off it (by more than its
    // clearance) is left out of the tries, and a rectangle of no size never meets one.
    const float reach = std::max(text_clearance, lead) + 1e-3f;
    const engine::Rect field_box{-scenes::field::kWallInner - reach, scenes::field::kFloorTop - reach,
                                 2 * (scenes::field::kWallInner + reach),
                                 scenes::field::kViewTop - scenes::field::kFloorTop + 2 * reach};
    // A place's whole life (its pop and its rise) is one rectangle whose left and width depend
    // only on the place's column and whose bottom and height only on its row, so whether it
    // meets a rectangle is whether its column meets it across and its row meets it up and down.
    // Each rectangle marks the columns it meets in every row it meets (a 64-bit mask a row), and
    // the first place in the order whose row leaves its column unmarked is the one taken: the
    // same place as trying each in turn against everything, at a fraction of the asking.
    namespace field = scenes::field;
    std::array<float, kColumns> lx{}, lw{};
    std::array<float, kRows> ly{}, lh{};
    uint64_t on_field = 0;  // the columns between the walls
    for (int c = 0; c < kColumns; ++c) {
        const engine::Vec3 at = anchor + engine::Vec3{column_dx(c), 0, 0};
        const engine::Rect life = join(rect_at(at), rect_at(at + engine::Vec3{0, kScoreTextRise, 0}));
        lx[size_t(c)] = life.x;
        lw[size_t(c)] = life.w;
        if (!(life.x < -field::kWallInner || life.x + life.w > field::kWallInner)) on_field |= uint64_t(1) << c;
    }
    std::array<uint64_t, kRows> taken_in_row{};
    for (int r = 0; r < kRows; ++r) {
        const engine::Vec3 at = anchor + engine::Vec3{0, row_dy(r), 0};
        const engine::Rect life = join(rect_at(at), rect_at(at + engine::Vec3{0, kScoreTextRise, 0}));
        ly[size_t(r)] = life.y;
        lh[size_t(r)] = life.h;
        // Below the floor or over the view's top: no place of the row is on the field.
        if (life.y < field::kFloorTop || life.y + life.h > field::kViewTop) taken_in_row[size_t(r)] = ~uint64_t(0);
    }
    for (size_t k = 0; k < taken.size(); ++k) {
        const engine::Rect& o = taken[k];
        if (!meet(o, field_box, 0)) continue;  // wholly off the field: it meets no place on it
        const float gap = k < play ? text_clearance : lead;
        // meet(), taken apart: the same sums and comparisons across, then up and down.
        if (o.w <= 0 || o.h <= 0) continue;
        uint64_t columns = 0;
        for (int c = 0; c < kColumns; ++c) {
            const float x = lx[size_t(c)], w = lw[size_t(c)];
            columns |= uint64_t(w > 0 && x < o.x + o.w + gap && o.x < x + w + gap) << c;
        }
        if (!(columns & on_field)) continue;
        for (int r = 0; r < kRows; ++r) {
            const float y = ly[size_t(r)], h = lh[size_t(r)];
            if (h > 0 && y < o.y + o.h + gap && o.y < y + h + gap) taken_in_row[size_t(r)] |= columns;
        }
    }
    for (const Offset& t : place_offsets(anchor.x, sideways)) {
        const uint64_t bit = uint64_t(1) << t.column;
        if (!(on_field & bit) || (taken_in_row[size_t(t.row)] & bit)) continue;
        out = anchor + engine::Vec3{t.d.x, t.d.y, 0};
        return true;
    }
    return false;
}

std::vector<engine::Rect> Effect_Manager::Play_Ahead() const {
    if (play_paths) return play_paths();
    return play_rects ? play_rects() : std::vector<engine::Rect>{};
}

void Effect_Manager::Put_Out_Score(size_t i) {
    engine::WorldText* t = i < arr_text.size() ? arr_text[i].get() : nullptr;
    if (!t) return;
    engine::TweenManager& tw = app().tweens();
    tw.kill(engine::key_of(t));
    tw.kill(engine::key_of(&t->object()));
    t->color.a = 0;
    if (i < arr_state_text.size()) arr_state_text[i] = true;
}

void Effect_Manager::Update_Texts() {
    // The play's rectangles are asked only when something shows that must give way to them.
    bool any_shown = newBest_running_ && txt_newBest;
    for (size_t i = 0; i < arr_text.size() && !any_shown; ++i) {
        const engine::WorldText* t = arr_text[i].get();
        any_shown = t && t->color.a > 0 && i < arr_state_text.size() && !arr_state_text[i];
    }
    if (!any_shown) return;
    const std::vector<engine::Rect> play = play_rects ? play_rects() : std::vector<engine::Rect>{};
    // A ball or a basket that comes over a plus-score puts it out at once: the play stays seen.
    for (size_t i = 0; i < arr_text.size(); ++i) {
        const engine::WorldText* t = arr_text[i].get();
        if (!t || t->color.a <= 0 || i >= arr_state_text.size() || arr_state_text[i]) continue;
        const engine::Rect r = Score_Rect(i, t->object().position(), std::fabs(t->object().local_scale().y));
        if (std::any_of(play.begin(), play.end(), [&](const engine::Rect& o) { return meet(r, o, 0); }))
            Put_Out_Score(i);
    }
    // The "NEW BEST" steps out of sight while the play is over it (a callout gives way to it).
    if (!newBest_running_ || !txt_newBest) return;
    const engine::Rect nb =
        NewBest_Rect_At(txt_newBest->object().position().xy(), std::fabs(txt_newBest->object().local_scale().y));
    const std::vector<engine::Rect>& over = play;
    // Back only once clear by a margin, so a ball grazing it does not make it flicker.
    const float gap = newBest_ducked_ ? text_clearance : 0.f;
    const bool ducked = std::any_of(over.begin(), over.end(), [&](const engine::Rect& o) { return meet(nb, o, gap); });
    if (ducked != newBest_ducked_) {
        newBest_ducked_ = ducked;
        Apply_NewBest(newBest_u_);
    }
}

std::vector<engine::Rect> Effect_Manager::Reserved_Rects() const {
    std::vector<engine::Rect> out;
    for (size_t j = 0; j < arr_text.size(); ++j)
        if (j < arr_state_text.size() && !arr_state_text[j] && arr_text[j] && arr_text[j]->color.a > 0)
            out.push_back(Score_Reserve(j));
    if (newBest_running_ && txt_newBest)
        out.push_back(NewBest_Rect_At(txt_newBest->object().position().xy(), newBest_pop_));
    return out;
}

namespace {
constexpr float kNewBestTotal =
    Effect_Manager::kNewBestInSeconds + Effect_Manager::kNewBestHoldSeconds + Effect_Manager::kNewBestOutSeconds;
}  // namespace

engine::Rect Effect_Manager::NewBest_Rect_At(engine::Vec2 spot, float scale) const {
    const engine::WorldText* t = txt_newBest.get();
    if (!t) return {};
    const engine::Object& o = t->object();
    const float own = std::fabs(o.lossy_scale().y);
    const float k = own > 1e-6f ? scale / own : 1.f;
    engine::Vec2 size = Drawn_Size(*t) * k;
    const engine::Vec2 c = o.position().xy();
    engine::Rect r = around(spot + t->offset, size);
    if (const engine::SpriteRenderer* ribbon = sRend_NewBestRibbon.get()) {
        const engine::Rect b = ribbon->world_bounds();
        // The ribbon's bounds now, moved to the spot and brought to the scale asked.
        if (b.w > 0 && b.h > 0) r = join(r, {spot.x + (b.x - c.x) * k, spot.y + (b.y - c.y) * k, b.w * k, b.h * k});
    }
    return r;
}

engine::Rect Effect_Manager::NewBest_Rect() const {
    if (!NewBest_Shown()) return {};
    const engine::Object& o = txt_newBest->object();
    return NewBest_Rect_At(o.position().xy(), std::fabs(o.local_scale().y));
}

void Effect_Manager::Do_NewBest() {
    if (engine::WorldText* t = txt_newBest.get()) {
        engine::Object& o = t->object();
        engine::TweenManager& tw = app().tweens();
        tw.kill(engine::key_of(t));
        tw.kill(engine::key_of(&o));
        newBest_pop_ = reduced_motion(app()) ? kNewBestReducedPopScale : kNewBestPopScale;
        // The first spot clear of the play and of the texts showing, at its biggest.
        std::vector<engine::Rect> taken = Play_Ahead();
        newBest_running_ = false;
        for (const engine::Rect& r : Reserved_Rects()) taken.push_back(r);
        if (const Callout* c = Callout::instance.get(); c && c->Shown()) taken.push_back(c->Drawn_Rect());
        engine::Vec2 at = newBest_spots.empty() ? o.position().xy() : newBest_spots.front();
        for (const engine::Vec2 spot : newBest_spots) {
            const engine::Rect r = NewBest_Rect_At(spot, newBest_pop_);
            if (std::none_of(taken.begin(), taken.end(),
                             [&](const engine::Rect& q) { return meet(r, q, text_clearance); })) {
                at = spot;
                break;
            }
        }
        o.set_position({at.x, at.y, o.position().z});
        newBest_running_ = true;
        newBest_ducked_ = false;
        engine::Ref<Effect_Manager> self(this);
        tw.to_float(
              engine::key_of(&o), [] { return 0.f; },
              [self](float u) {
                  if (Effect_Manager* m = self.get()) m->Apply_NewBest(u);
              },
              kNewBestTotal, kNewBestTotal)
            .from(0.f)
            .ease(Ease::Linear)
            .unscaled();
        Apply_NewBest(0);
    }
    if (clip_newBest >= 0)
        if (AudioManager* am = AudioManager::instance.get()) am->_Play(clip_newBest, kNewBestVolume);
}

// The moment's one curve, `u` seconds in: the words on their ribbon pop in (the ribbon flashing
// bright), hold and fade; the burst behind spreads and fades meanwhile.
void Effect_Manager::Apply_NewBest(float u) {
    newBest_u_ = u;
    engine::WorldText* t = txt_newBest.get();
    if (!t) return;
    const bool reduced = reduced_motion(app());
    const bool done = u >= kNewBestTotal;
    if (done) newBest_running_ = false;
    float alpha = 1;
    if (u < kNewBestInSeconds) alpha = engine::ease(Ease::OutCubic, u / kNewBestInSeconds);
    else if (u > kNewBestInSeconds + kNewBestHoldSeconds)
        alpha = 1 - engine::ease(Ease::InCubic,
                                 std::min(1.f, (u - kNewBestInSeconds - kNewBestHoldSeconds) / kNewBestOutSeconds));
    if (done) alpha = 0;
    const float shown = newBest_ducked_ ? 0.f : alpha;
    const float pop_k = std::min(1.f, u / (kNewBestInSeconds * 2));
    const float scale = newBest_pop_ + (1 - newBest_pop_) * engine::ease(Ease::OutBack, pop_k);
    t->object().set_local_scale(engine::Vec3::one() * scale);
    t->color.a = shown;
    const bool day = Theme_Controller::Current_Look() == Theme::Light;
    if (engine::SpriteRenderer* ribbon = sRend_NewBestRibbon.get()) {
        const engine::Color base = day ? color_RibbonLight : color_RibbonDark;
        // A bright flash as it lands, settling into the look's accent; none with reduced motion.
        const float flash = reduced ? 0.f : 1 - std::min(1.f, u / kNewBestFlashSeconds);
        const engine::Color bright = lerp(base, engine::Color{1, 1, 1, 1}, 0.7f);
        ribbon->color = lerp(base, bright, flash * flash).with_alpha(shown * base.a);
    }
    const float k = std::min(1.f, u / kNewBestBurstSeconds);
    const float spread = engine::ease(Ease::OutCubic, k);
    const float reach = reduced ? 1.6f : kNewBestBurstScale;
    if (engine::SpriteRenderer* glow = sRend_NewBestGlow.get()) {
        glow->object().set_local_scale(engine::Vec3::one() * (0.8f + (reach - 0.8f) * spread));
        glow->color = (day ? color_RibbonLight : color_RibbonDark).with_alpha((reduced ? 0.35f : 0.7f) * (1 - k));
    }
    if (engine::SpriteRenderer* rays = sRend_NewBestRays.get()) {
        // The rays spin out as they spread; with reduced motion the burst only glows.
        rays->object().set_local_scale(engine::Vec3::one() * (0.5f + (reach - 0.5f) * spread));
        rays->object().set_local_rotation(20.f * spread);
        const engine::Color c = day ? color_RibbonLight : color_RibbonDark;
        rays->color = c.with_alpha(reduced ? 0.f : 0.85f * (1 - k) * (1 - k));
    }
}

bool Effect_Manager::NewBest_Shown() const {
    const engine::WorldText* t = txt_newBest.get();
    return t && t->color.a > 0;
}

std::vector<Effect_Manager::Floating_Text> Effect_Manager::Shown_Texts() const {
    std::vector<Floating_Text> out;
    for (size_t i = 0; i < arr_text.size(); ++i) {
        const engine::WorldText* t = arr_text[i].get();
        if (!t || t->color.a <= 0 || t->text.empty()) continue;
        out.push_back({"plus", t->text, Score_Rect(i, t->object().position(), std::fabs(t->object().local_scale().y))});
    }
    if (const Callout* c = Callout::instance.get(); c && c->Shown())
        out.push_back({"callout", c->Word(), c->Drawn_Rect()});
    if (NewBest_Shown()) out.push_back({"new_best", txt_newBest->text, NewBest_Rect()});
    return out;
}

int Effect_Manager::Busy_ScoreTexts() const {
    int n = 0;
    for (bool free : arr_state_text) n += free ? 0 : 1;
    return n;
}

}  // namespace rimshot
