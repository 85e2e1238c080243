#include "game/feedback/Effect_Manager.h"

#include <algorithm>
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
    if (arr_state_text.size() != arr_text.size()) arr_state_text.resize(arr_text.size(), true);
    for (size_t i = 0; i < arr_text.size(); ++i) {
        if (!arr_state_text[i]) continue;
        engine::WorldText* t = arr_text[i].get();
        if (!t) continue;
        arr_state_text[i] = false;
        color = Look_Color(color);
        t->color = color;
        t->text = "+" + std::to_string(score);
        engine::Object& o = t->object();
        o.set_position(Free_Place(i, pos));

        engine::TweenManager& tw = app().tweens();
        engine::Ref<engine::WorldText> ref(t);
        tw.to_color(ref.key(), color_get(ref), color_set(ref), color.with_alpha(0), kScoreTextSeconds)
            .ease(Ease::Linear);
        engine::Ref<Effect_Manager> self(this);
        tw.move_local(o, o.local_position() + engine::Vec3{0, kScoreTextRise, 0}, kScoreTextSeconds)
            .ease(Ease::OutCubic)
            .on_complete([self, i] {
                Effect_Manager* m = self.get();
                if (m && i < m->arr_state_text.size()) m->arr_state_text[i] = true;
            });
        return;
    }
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

engine::Vec3 Effect_Manager::Free_Place(size_t self, engine::Vec3 pos) const {
    if (!stack_ScoreTexts || self >= arr_text.size() || !arr_text[self]) return pos;
    const engine::Vec2 me = Drawn_Size(*arr_text[self].get());
    // Texts scored in the same moment climb above each other instead of piling up; each pass
    // settles on one text in the way, so as many passes as texts settle every one. A text
    // just above the new one is in the way too: the new one rises faster than it, being at
    // the start of its rise.
    for (size_t pass = 0; pass < arr_text.size(); ++pass) {
        bool moved = false;
        for (size_t j = 0; j < arr_text.size(); ++j) {
            if (j == self || arr_state_text[j]) continue;
            const engine::WorldText* other = arr_text[j].get();
            if (!other) continue;
            const engine::Vec2 them = Drawn_Size(*other);
            const engine::Vec3 q = other->object().position();
            const float wide = (me.x + them.x) / 2 + score_text_lead;
            const float tall = (me.y + them.y) / 2 + score_text_lead;
            const float dy = q.y - pos.y;
            if (std::fabs(q.x - pos.x) < wide && dy > -tall && dy < tall + kScoreTextRise) {
                pos.y = q.y + tall;
                moved = true;
            }
        }
        if (!moved) break;
    }
    return pos;
}

void Effect_Manager::Do_NewBest() {
    if (engine::WorldText* t = txt_newBest.get()) {
        engine::TweenManager& tw = app().tweens();
        engine::Object& o = t->object();
        engine::Ref<engine::WorldText> ref(t);
        tw.kill(ref.key());
        tw.kill(engine::key_of(&o));
        t->color.a = 0;
        o.set_local_scale(engine::Vec3::one() * kNewBestPopScale);
        tw.scale(o, 1.f, kNewBestInSeconds * 2).ease(Ease::OutBack);
        tw.to_float(ref.key(), alpha_get(ref), alpha_set(ref), 1.f, kNewBestInSeconds).ease(Ease::OutCubic);
        tw.to_float(ref.key(), alpha_get(ref), alpha_set(ref), 0.f, kNewBestOutSeconds)
            .delay(kNewBestInSeconds + kNewBestHoldSeconds)
            .ease(Ease::InCubic);
    }
    if (clip_newBest >= 0)
        if (AudioManager* am = AudioManager::instance.get()) am->_Play(clip_newBest, kNewBestVolume);
}

bool Effect_Manager::NewBest_Shown() const {
    const engine::WorldText* t = txt_newBest.get();
    return t && t->color.a > 0;
}

int Effect_Manager::Busy_ScoreTexts() const {
    int n = 0;
    for (bool free : arr_state_text) n += free ? 0 : 1;
    return n;
}

}  // namespace rimshot
