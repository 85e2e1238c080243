#pragma once
// First-time hints: the first basket, the first perfect streak, the first ice block, the first
// booster and the first slowed zone each get one short line the first time they come onto the
// field, once ever (the store keeps a key per hint). A hint shows on a card for a couple of
// seconds with a fade, one at a time (the others wait their turn), in the band just under the
// view's top edge; when a ball comes near the card it moves to the lower band, and when balls
// are near both it fades out of the way until one is clear again.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class Object;
class SpriteRenderer;
class WorldText;
}  // namespace engine

namespace rimshot {

class Hint_Controller : public engine::Component {
public:
    enum class Hint { Basket, Perfect, Ice, Booster, Slowed };
    static constexpr int kHintCount = 5;

    /// The first live hints; a later one leaves it in charge.
    static inline engine::Ref<Hint_Controller> instance;

    /// The card's root (the card and its line move with it).
    engine::Ref<engine::Object> card;
    /// The card's backing and the line on it.
    engine::Ref<engine::SpriteRenderer> sRend_Card;
    engine::Ref<engine::WorldText> tMesh_Hint;
    /// The card's size in world units (set by the scene).
    engine::Vec2 card_size{5.f, 0.7f};
    /// The card's centre height in the lower band, and how far under the view's top edge (or
    /// under the tutorial's instruction card, while that shows) it stands in the upper one.
    float low_y = 3.3f;
    float top_margin = 0.2f;

    /// How long a hint stays (real seconds, its fades included), and each fade.
    static constexpr float kShowTime = 2.6f;
    static constexpr float kFadeTime = 0.3f;
    /// How fast the card fades away from a ball that reaches it (alpha per real second).
    static constexpr float kDodgeRate = 8.f;
    /// The gap a ball keeps from the card before the card moves, in world units.
    static constexpr float kBallClearance = 0.45f;

    /// The store key and the line of each hint.
    static std::string_view Key(Hint h);
    static std::string_view Line(Hint h);

    void on_create() override;
    void on_start() override;
    void update() override;

    /// Whether the hint has been shown (stored as exactly 1; anything else counts as not).
    bool Was_Shown(Hint h) const;
    /// Whether a hint's card is drawn now (faded in, even partly), and which.
    bool Is_Showing() const;
    Hint Current() const { return current_; }
    /// Hints waiting their turn.
    int Waiting() const { return int(queue_.size()); }
    /// Where the card draws now, in world units.
    engine::Rect Card_Rect() const;
    /// Whether the card stands in the lower band now.
    bool Is_Low() const { return low_; }

private:
    void Want(Hint h);
    void Begin(Hint h);
    void Drop_All();
    void Place(float y);
    void Apply_Alpha(float a);
    float Top_Y() const;
    bool Ball_Near(float y) const;
    /// Whether the lower (or the upper) band is taken: a ball near it, or for the upper band
    /// also a challenge's banner over the field.
    bool Band_Taken(bool low) const;

    void On_Basket(engine::Vec3);
    void On_Ice(engine::Vec3);
    void On_Booster(engine::Vec3);
    void On_Perfect();
    void On_Slowed(bool on);
    void On_RunEnd(int32_t, bool);
    void On_LevelResult(bool);

    std::vector<Hint> queue_;               ///< waiting their turn, oldest first
    std::array<bool, kHintCount> asked_{};  ///< queued or shown in this session
    Hint current_ = Hint::Basket;
    bool showing_ = false;
    bool low_ = false;
    float time_ = 0;   ///< real seconds since the current hint began
    float dodge_ = 1;  ///< 1 while the card is clear of balls, down to 0 while they crowd it
};

}  // namespace rimshot
