#pragma once
// The game's physical feel: a camera quake, a short slow-down of game time, a flash of the
// background tint on every throw, a ring and sparks under the finger on every press, floating
// plus-score texts where points are scored (each popping up at a spot clear of the balls, the
// baskets and the other texts over the field), the "NEW BEST" moment, and the dimming of the field with a light on a
// ball at the game over. Every animation runs on real time, so effects keep their speed while
// game time is slowed.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
class ParticleEmitter;
class SpriteRenderer;
class Tween;
class WorldText;
}  // namespace engine

namespace rimshot {

class Effect_Manager : public engine::Component {
public:
    /// The first live manager; a later one leaves it in charge.
    static inline engine::Ref<Effect_Manager> instance;
    /// Name of the camera rig the quake moves.
    static constexpr const char* kCameraRigName = "_CAMERA_";

    /// The camera rig, found on the first frame and after every scene load.
    engine::Ref<engine::Object> tr_camera;
    /// Darkens the field at the game over.
    engine::Ref<engine::SpriteRenderer> sRend_Fade;
    /// The light that sits on a ball during the game-over dimming.
    engine::Ref<engine::SpriteRenderer> sRend_Light;
    /// The light follows a ball.
    bool update_lightFade = false;
    /// The ball the light follows.
    engine::Ref<engine::Object> tr_activeBall;
    /// The dimming's colour, night and day (its alpha is the dimming's own): a pale court
    /// darkens towards a deep tone of its own rather than towards grey.
    engine::Color color_FadeDark{0, 0, 0, 1};
    engine::Color color_FadeLight{0, 0, 0, 1};
    /// The background tint (the blur).
    engine::Ref<engine::SpriteRenderer> sRend_Blur;
    /// The tint in the menu, night and day.
    engine::Color color_MenuDark{1, 1, 1, 1};
    engine::Color color_MenuLight{1, 1, 1, 1};
    /// Moved to each press; the ring and the sparks sit under it.
    engine::Ref<engine::Object> tr_effect;
    engine::Ref<engine::SpriteRenderer> sp_tap;
    engine::Ref<engine::ParticleEmitter> psys_tap;
    /// The ring's colour at the start of each press.
    engine::Color tap_init_color{1, 1, 1, 1};
    /// The plus-score texts; as many can show at once as there are here.
    std::vector<engine::Ref<engine::WorldText>> arr_text;
    /// One per text: true while it is free.
    std::vector<bool> arr_state_text;
    /// Texts of one moment stack: a text that would land on another still showing goes up
    /// above it, a line's full height from the font (outline included) plus `score_text_lead`
    /// apart. Off: texts land where they are scored.
    bool stack_ScoreTexts = false;
    float score_text_lead = 0;  ///< world units between stacked texts (and side by side)
    /// By day a plus-score asked in the first colour of a pair shows in the second: the pale
    /// court wants deeper colours than the night's white and yellow.
    std::vector<std::pair<engine::Color, engine::Color>> color_DayScore;
    /// The "NEW BEST" flash, and the sound slot it plays (-1: silent).
    engine::Ref<engine::WorldText> txt_newBest;
    int clip_newBest = -1;
    /// The ribbon behind the words (in the look's accent, flashing bright as it pops in), and
    /// the burst behind the play that spreads from it (a soft glow and a ring of rays).
    engine::Ref<engine::SpriteRenderer> sRend_NewBestRibbon;
    engine::Ref<engine::SpriteRenderer> sRend_NewBestGlow;
    engine::Ref<engine::SpriteRenderer> sRend_NewBestRays;
    engine::Color color_RibbonDark{1, 1, 1, 1}, color_RibbonLight{1, 1, 1, 1};
    /// Where the moment may show (world points), best first; the first spot clear of the play
    /// and of the other texts is taken (the first one when none is).
    std::vector<engine::Vec2> newBest_spots;

    /// The world rectangles of the balls and the baskets in play, as the play field answers
    /// them; none while it is unset. Plus-scores and the "NEW BEST" keep clear of them.
    std::function<std::vector<engine::Rect>()> play_rects;
    /// The same with each ball's square stretched along its flight for kPathSeconds: a new
    /// plus-score or "NEW BEST" is placed off the balls' way, so a ball does not put it out
    /// at once. Unset: the play's rectangles as they stand.
    std::function<std::vector<engine::Rect>()> play_paths;
    static constexpr float kPathSeconds = 0.3f;
    /// World units kept clear between a plus-score and a ball, a basket or another text.
    float text_clearance = 0.1f;

    /// One floating text drawn over the field now.
    struct Floating_Text {
        std::string kind;  ///< "plus", "callout", "new_best"
        std::string text;
        engine::Rect rect;  ///< world rectangle, its rim (and the ribbon) included
    };
    /// Every floating text on the field now: the plus-scores, the callout, the "NEW BEST".
    std::vector<Floating_Text> Shown_Texts() const;
    /// What the plus-scores showing keep for the rest of their lives (their pop and rise), and
    /// the "NEW BEST" at its biggest while its moment runs: what the callout keeps clear of.
    std::vector<engine::Rect> Reserved_Rects() const;

    // The feel of each effect.
    static constexpr float kQuakeVibrato = 100;
    static constexpr float kQuakeRandomness = 90;
    static constexpr float kSlowInSeconds = 0.5f;
    static constexpr float kSlowOutSeconds = 0.5f;
    /// With reduced motion a slow-down goes only this share of the way to its scale, and
    /// comes and goes over kReducedSlowSeconds: a gentle ease rather than a lurch.
    static constexpr float kReducedSlowDepth = 0.5f;
    static constexpr float kReducedSlowSeconds = 1.f;
    static constexpr float kBlurSeconds = 0.3f;
    /// The throw flash: the tint's alpha rises by kFlashRise (to kFlashMost at the most, so
    /// throws in quick succession never blind) within kFlashUpSeconds and settles back to where
    /// it began over kFlashDownSeconds.
    static constexpr float kFlashRise = 0.34f;
    static constexpr float kFlashMost = 0.55f;
    static constexpr float kFlashUpSeconds = 0.03f;
    static constexpr float kFlashDownSeconds = 0.6f;
    static constexpr float kRingStartScale = 0.8f;
    static constexpr float kRingEndScale = 2.5f;
    static constexpr float kRingSeconds = 0.5f;
    static constexpr float kScoreTextSeconds = 1.f;
    static constexpr float kScoreTextRise = 0.2f;
    /// A plus-score pops in this big and settles to its size (no pop with reduced motion).
    static constexpr float kScorePopScale = 1.25f;
    static constexpr float kScorePopSeconds = 0.16f;
    static constexpr float kDimSeconds = 2.f;
    static constexpr float kLightAlpha = 0.2f;
    static constexpr float kFadeAlpha = 0.4f;
    /// How long the dimming and the light take to clear when the next run is prepared.
    static constexpr float kUndimSeconds = 0.4f;
    static constexpr float kNewBestInSeconds = 0.15f;
    static constexpr float kNewBestHoldSeconds = 1.2f;
    static constexpr float kNewBestOutSeconds = 0.5f;
    static constexpr float kNewBestPopScale = 1.35f;
    /// With reduced motion: a softer pop, no flash, and a burst that only glows.
    static constexpr float kNewBestReducedPopScale = 1.08f;
    static constexpr float kNewBestFlashSeconds = 0.3f;
    static constexpr float kNewBestBurstSeconds = 0.9f;
    static constexpr float kNewBestBurstScale = 3.2f;
    static constexpr float kNewBestVolume = 0.8f;

    void on_create() override;
    void on_start() override;
    void update() override;

    /// Shakes the camera rig vertically by `size` for `duration` seconds. With reduced motion
    /// the camera stays still (a quake under way settles at once).
    void Do_Quake(float size, float duration);
    /// Slows game time to `amount` within half a second and brings it back to normal half a
    /// second after `duration` (real) seconds have passed. With reduced motion it slows only
    /// half as deep, easing in and out over a second.
    void Do_SlowMotion(float amount, float duration);
    /// Dims the field and lights the first ball, which the light then follows.
    void Start_Fade();
    /// Ends the dimming: the field brightens back within kUndimSeconds, then the dimming and
    /// the light are switched off.
    void Stop_Fade();
    /// Whether the dimming is drawn (dimmed, or brightening back).
    bool Is_Dimmed() const;
    /// The throw flash: the tint brightens for an instant and settles back. None with reduced
    /// motion: the tint stays as it is.
    void Do_Blur();
    /// The menu's tint for the current look.
    void Set_BlurMenu();
    /// The current skin's tint for play.
    void Set_BlurGame();
    /// The ring and sparks at a press (world point).
    void Do_TapEffect(engine::Vec3 p);
    /// A "+score" text in `color` popping up, rising and fading above `pos` (a ball's centre),
    /// or at the nearest spot clear of the play and the other texts; nothing when every text is
    /// busy or no spot on the field is clear.
    void Do_ScoreEffect(int score, engine::Vec3 pos, engine::Color color);
    /// The same for a basket: the text pops at the rim's height beside the basket (`rim`: the
    /// middle of its rim), on the side of the field's middle, or the nearest clear spot.
    void Do_RimScoreEffect(int score, engine::Vec3 rim, engine::Color color);

    /// The moment a run passes the best: "NEW BEST" on its ribbon pops up with a burst behind
    /// it, holds and fades, with its sound. While a ball or a basket comes over it, it steps
    /// out of sight and back once clear.
    void Do_NewBest();
    /// Where the "NEW BEST" draws now (ribbon included); empty while it is not shown.
    engine::Rect NewBest_Rect() const;

    /// Number of plus-score texts showing now.
    int Busy_ScoreTexts() const;
    /// The "NEW BEST" flash is showing.
    bool NewBest_Shown() const;
    /// The "NEW BEST" moment is under way (shown, or stepped out of a ball's way).
    bool NewBest_Running() const { return newBest_running_; }

private:
    void Find_Camera();
    void On_SceneLoaded(int build_index);
    engine::Tween& Fade_Alpha(engine::SpriteRenderer& r, float alpha, float seconds);
    /// Shows text `score` in a free slot, its object at the first clear place near `anchor`
    /// (sideways first when `sideways`); false when no slot or place is free.
    bool Show_ScoreText(int score, engine::Vec3 anchor, engine::Color color, bool sideways);
    /// Where a plus-score's object may stand: the first candidate near `anchor` whose whole
    /// life (its pop and its rise) stays clear of the play and of every other text.
    bool Free_Place(size_t self, engine::Vec3 anchor, bool sideways, engine::Vec3& out) const;
    /// The world rectangle plus-score `i` draws in with its object at `pos` and `scale`.
    engine::Rect Score_Rect(size_t i, engine::Vec3 pos, float scale) const;
    /// The size a plus-score draws at with its object at `scale`, its outline included.
    engine::Vec2 Score_Size(const engine::WorldText& t, float scale) const;
    /// The same from the size it draws at now (Drawn_Size), measured once for several scales.
    engine::Vec2 Score_Size(const engine::WorldText& t, float scale, engine::Vec2 drawn) const;
    /// The rectangle a showing plus-score keeps for the rest of its life.
    engine::Rect Score_Reserve(size_t i) const;
    void Put_Out_Score(size_t i);
    /// The play's rectangles with the balls' flight ahead (play_paths, else play_rects).
    std::vector<engine::Rect> Play_Ahead() const;
    engine::Rect NewBest_Rect_At(engine::Vec2 spot, float scale) const;
    void Apply_NewBest(float u);
    void Update_Texts();
    /// The world size a plus-score draws at now, its outline included.
    engine::Vec2 Drawn_Size(const engine::WorldText& t) const;
    /// The colour a plus-score asked in `c` shows in, in the current look.
    engine::Color Look_Color(engine::Color c) const;

    std::vector<engine::Vec3> score_start_;  ///< where each plus-score started its rise
    std::vector<float> score_scale_;         ///< each plus-score's biggest scale (its pop)
    bool newBest_running_ = false;
    bool newBest_ducked_ = false;
    float newBest_u_ = 0;
    float newBest_pop_ = 1;
};

}  // namespace rimshot
