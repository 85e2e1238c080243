/*
 * Keeps a run's field supplied and in order. Generate_Basket subscribes itself to each basket it
 * makes, so one first call keeps the chain going as long as baskets announce their hiding. Work
 * that may alter balls or boosters runs over handles collected beforehand, while plain counting
 * walks the container directly.
 */
#include "game/playfield/Run_Core.h"

#include "game/RectGizmo.h"
#include "game/sSettings.h"
#include "engine/core/app.h"
#include "engine/core/collider.h"
#include "engine/core/object.h"
#include "engine/core/physics.h"
#include "engine/core/random.h"
#include "game/playfield/Ball_Feel.h"
#include "game/playfield/Ball_Multiplier.h"
#include "game/playfield/Basket.h"
#include "game/playfield/TapBall.h"

namespace rimshot {

void Ball_Feel::Apply(TapBall& ball) const {
    // The release kick, ball_forceUP, is not passed here; Release_Ball applies it separately.
    ball.Set_Physics(ball_forceDir, ball_forceY, ball_maxVelocity, ball_gravity);
}

void Run_Core::Generate_Basket() {
    const int d = direction_basket;
    // The side flips before the spawn is known to succeed, so a failed one still uses up its turn.
    // From the initial -1, the first basket goes right at x = 2.35 and the second left at x =
    // -2.35.
    direction_basket = -d;
    const bool left = d == 1;
    const std::string& tmpl = left ? pref_BasketLeft : pref_BasketRight;
    const float x = left ? -kBasketX : kBasketX;
    float y = 0;
    if (const RectGizmo* area = rect_GameArea.get()) {
        // Top-left first, bottom-left last. The draw is the same in either order of the bounds.
        const auto corners = area->Get_Points();
        y = app().random().range(corners[0].y, corners[3].y);
    }
    engine::Object* o = tmpl.empty() ? nullptr : app().instantiate(tmpl, nullptr, {x, y, 0});
    Basket* b = o ? o->get_component<Basket>() : nullptr;
    // With no basket there is nothing to subscribe to, so the chain rests until the next outside
    // call.
    if (!b) return;
    b->Show();
    b->OnBasketHide.add(this, &Run_Core::Generate_Basket);
}

void Run_Core::Collect_Balls(std::vector<engine::Ref<TapBall>>& out) const {
    engine::Object* c = find_container(app());
    if (!c) return;
    for (engine::Object* ch : c->children())
        if (!ch->is_destroying())
            if (TapBall* b = ch->get_component<TapBall>()) out.emplace_back(b);
}

int Run_Core::Get_ActiveBallCount() const {
    // Counting changes nothing: the container's children are walked as they are, no list made.
    engine::Object* c = find_container(app());
    if (!c) return 0;
    int n = 0;
    for (engine::Object* ch : c->children())
        if (!ch->is_destroying())
            if (const TapBall* b = ch->get_component<TapBall>(); b && b->Is_Ready()) ++n;
    return n;
}

// Reaches only the balls under the container at the time of the call.
void Run_Core::Ignore_BallsCollisions() {
    // One shared group instead of a pair per couple of balls.
    const int balls = app().physics().ignore_group(kBallsIgnoreGroup);
    For_Each_Ball([&](TapBall& b) {
        engine::Collider* c = b.c2d_ball.get();
        // A ball whose collider reference is empty falls back to the collider on its own object.
        if (!c) c = b.object().get_component<engine::Collider>();
        if (c) c->set_ignore_group(balls);
    });
}

void Run_Core::Settle_Field() {
    // A burning ball is on its way out already.
    For_Each_Ball([](TapBall& b) {
        if (b.Is_Ready()) b.Settle();
    });
    engine::Object* c = find_container(app());
    if (!c) return;
    // Boosters are listed before the first one fades, so a change to the container cannot upset
    // the walk.
    std::vector<engine::Ref<Ball_Multiplier>> tokens;
    for (engine::Object* ch : c->children())
        if (!ch->is_destroying())
            if (Ball_Multiplier* m = ch->get_component<Ball_Multiplier>()) tokens.emplace_back(m);
    for (auto& m : tokens)
        if (Ball_Multiplier* x = m.get()) x->Fade_Out();
}

void Run_Core::Release_Ball(TapBall& ball, const Ball_Feel& feel) {
    ball.Force_Start();
    ball.Force_Up(feel.ball_forceUP);
}

}  // namespace rimshot
