#pragma once
// The word a basket earns, called out over the field: "PERFECT" for a basket in perfect mode,
// "SWISH" for a clean basket outside it ("SWISH ×N" on a combo step of two and more), "×N"
// for a rim-and-in combo step of two and more. It pops up big, settles and fades within a moment, at
// the first of its spots that no ball and no basket covers; a ball or a basket that comes over
// it while it shows puts it out at once, so it never hides the play.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class App;
class WorldText;
}  // namespace engine

namespace rimshot {

class Callout : public engine::Component {
public:
    /// The first live callout; a later one leaves it in charge.
    static inline engine::Ref<Callout> instance;

    /// The text it shows (with a Text_Outline rim).
    engine::Ref<engine::WorldText> txt_callout;
    /// Where it may show (world points), best first: the band under the faint score, then
    /// the sides of the band above the baskets.
    std::vector<engine::Vec2> spots;
    /// Its colours, night and day: the perfect word and the combo steps, and the rim.
    engine::Color color_PerfectDark{1, 1, 1, 1}, color_PerfectLight{1, 1, 1, 1};
    engine::Color color_ComboDark{1, 1, 1, 1}, color_ComboLight{1, 1, 1, 1};
    engine::Color color_RimDark{0, 0, 0, 1}, color_RimLight{0, 0, 0, 1};
    /// How much it moves: 1 the full pop, 0 no pop (it shows at its size and fades); values
    /// between shrink the pop.
    float strength = 1;
    /// World units kept clear between it and a ball or a basket.
    float clearance = 0.3f;

    static constexpr float kPopSeconds = 0.12f;   ///< from big to its size
    static constexpr float kHoldSeconds = 0.38f;  ///< at its size
    static constexpr float kFadeSeconds = 0.3f;   ///< away
    static constexpr float kPopScale = 1.45f;     ///< how big it starts at full strength

    void on_create() override;
    void on_start() override;
    void update() override;

    /// Calls `word` out in the perfect or the combo colour, at the first free spot; nothing
    /// when every spot is covered.
    void Show(const std::string& word, bool perfect);
    /// Drawn now (not clear).
    bool Shown() const;
    /// The word showing (or last shown).
    std::string Word() const;
    /// The world rectangle it draws in now, its rim included.
    engine::Rect Drawn_Rect() const;
    /// The world rectangles of the balls and the baskets in play, as the play field answers
    /// them (a basket still growing in at its full size); none while it is unset.
    std::function<std::vector<engine::Rect>()> play_rects;
    /// The rectangles the other floating texts keep (the plus-scores and the "NEW BEST"): a spot
    /// over one of them is not free either. None while it is unset.
    std::function<std::vector<engine::Rect>()> text_rects;
    /// Whether two rectangles overlap, `gap` apart counting as overlapping.
    static bool Overlap(const engine::Rect& a, const engine::Rect& b, float gap = 0);

private:
    void On_Basket(bool perfect, int combo, bool clean);
    engine::Rect Rect_At(engine::Vec2 spot, float scale) const;
    bool Free(const engine::Rect& r, const std::vector<engine::Rect>& play) const;
    void Put_Out();
    void Apply(float u);
    float scale_now_ = 1;
};

}  // namespace rimshot
