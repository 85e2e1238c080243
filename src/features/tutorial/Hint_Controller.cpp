/*
 * Turns game events into one-time hint lines on a single card. A handler passes its hint to Want,
 * which drops repeats and queues the rest; Begin takes the oldest, marks it as seen in the store
 * and picks a band. From then on update runs the clock, moves the card between bands and sets its
 * alpha, then begins the next hint when the time is up. The end of a run or a level result empties
 * the queue and hides the card.
 */
#include "features/tutorial/Hint_Controller.h"

#include <algorithm>
#include <string>

#include "engine/core/app.h"
#include "engine/core/object.h"
#include "engine/gfx/camera.h"
#include "engine/gfx/sprite.h"
#include "engine/gfx/text.h"
#include "engine/store/store.h"
#include "features/tutorial/Tutor_Controller.h"
#include "game/Game_Events.h"
#include "game/field_layout.h"
#include "game/playfield/TapBall.h"
#include "game/sSettings.h"

namespace rimshot {

namespace {

// The enum's order gives the slot in asked_, so a new hint needs kHintCount raised with it.
constexpr int index_of(Hint_Controller::Hint h) { return static_cast<int>(h); }

}  // namespace

// Was_Shown reads these keys back, so renaming one makes a hint that was already seen show again.
std::string_view Hint_Controller::Key(Hint h) {
    switch (h) {
        case Hint::Basket: return "hints.basket";
        case Hint::Perfect: return "hints.perfect";
        case Hint::Ice: return "hints.ice";
        case Hint::Booster: return "hints.booster";
        case Hint::Slowed: return "hints.slowed";
    }
    return "";
}

std::string_view Hint_Controller::Line(Hint h) {
    switch (h) {
        case Hint::Basket: return "THROW IT THROUGH THE HOOP";
        case Hint::Perfect: return "PERFECT: 3 POINTS A BASKET";
        case Hint::Ice: return "THE ICE SAVES ONE BALL";
        case Hint::Booster: return "CATCH IT FOR ONE MORE BALL";
        case Hint::Slowed: return "SLOWED: TAP BELOW THE LINE";
    }
    return "";
}

void Hint_Controller::on_create() {
    if (!instance) instance = this;
    Game_Events& events = app().module<Game_Events>();
    events.OnBasketShown.add(this, &Hint_Controller::On_Basket);
    events.OnIceShown.add(this, &Hint_Controller::On_Ice);
    events.OnBoosterShown.add(this, &Hint_Controller::On_Booster);
    events.OnPerfect.add(this, &Hint_Controller::On_Perfect);
    events.OnSlowMotion.add(this, &Hint_Controller::On_Slowed);
    events.OnRunEnd.add(this, &Hint_Controller::On_RunEnd);
    events.OnLevelResult.add(this, &Hint_Controller::On_LevelResult);
}

void Hint_Controller::on_start() {
    // Events are subscribed in on_create, so a hint may already be running here; only an idle card
    // is hidden.
    if (!showing_) Apply_Alpha(0);
}

// Without a store this is false for each hint, and asked_ alone prevents repeats within the
// session.
bool Hint_Controller::Was_Shown(Hint h) const { return app().has_store() && app().store().get_int(Key(h)) == 1; }

void Hint_Controller::Want(Hint h) {
    bool& asked = asked_[size_t(index_of(h))];
    // Events such as a new basket come many times; asked_ stops a hint from being queued twice
    // while it waits, before its key is stored.
    if (asked || Was_Shown(h)) return;
    asked = true;
    queue_.push_back(h);
    if (!showing_) {
        const Hint next = queue_.front();
        queue_.erase(queue_.begin());
        Begin(next);
    }
}

void Hint_Controller::Begin(Hint h) {
    current_ = h;
    showing_ = true;
    time_ = 0;
    dodge_ = 1;
    if (engine::WorldText* t = tMesh_Hint.get()) t->text = std::string(Line(h));
    // Stored as it begins: a hint cut short by the end of the run still counts as seen.
    if (app().has_store()) app().store().set_int(Key(h), 1);
    // Starts low only when the upper band is taken and the lower one is free. With both taken it
    // starts in the upper band, and update keeps it hidden.
    low_ = Band_Taken(false) && !Band_Taken(true);
    Place(low_ ? low_y : Top_Y());
    Apply_Alpha(0);
}

void Hint_Controller::Drop_All() {
    // Hints still waiting have not been seen: they come again with their next moment.
    for (Hint h : queue_) asked_[size_t(index_of(h))] = false;
    queue_.clear();
    showing_ = false;
    Apply_Alpha(0);
}

float Hint_Controller::Top_Y() const {
    float top = scenes::field::kViewTop;
    if (const engine::Camera* cam = engine::Camera::main(app())) {
        const engine::Rect view = cam->world_view();
        top = view.y + view.h;
    }
    // Under the tutorial's instruction card while it goes with the hand on this run.
    if (const Tutor_Controller* tutor = Tutor_Controller::instance.get(); tutor && tutor->Is_TextOn()) {
        // The instruction card is centred on its text, so half its height down is its lower edge;
        // the lower of that and the view's top wins.
        if (const engine::WorldText* t = tutor->tMesh.get())
            top = std::min(top, t->object().position().y - tutor->text_card_height / 2);
    }
    // Gives the card's centre: with the default margin of 0.2 and height of 0.7 it stands 0.55
    // below the edge.
    return top - top_margin - card_size.y / 2;
}

bool Hint_Controller::Band_Taken(bool low) const {
    if (low) return Ball_Near(low_y);
    // A banner blocks the upper band only, so the card can still go low under it.
    return Ball_Near(Top_Y()) || app().module<Game_Events>().Banner_Over_Field();
}

bool Hint_Controller::Ball_Near(float y) const {
    engine::Object* c = find_container(app());
    if (!c) return false;
    // With the default 5 by 0.7 card these come to 2.95 and 0.8, before the ball's radius is
    // added.
    const float half_w = card_size.x / 2 + kBallClearance, half_h = card_size.y / 2 + kBallClearance;
    for (const engine::Object* ch : c->children()) {
        if (ch->is_destroying() || !ch->active_in_hierarchy() || !ch->get_component<TapBall>()) continue;
        const engine::Vec3 p = ch->position();
        const float r = scenes::field::kBallRadius * std::max(ch->local_scale().x, ch->local_scale().y);
        // Place keeps the card at x 0, so the ball's own x is its sideways distance from the
        // card's centre.
        if (std::abs(p.x) < half_w + r && std::abs(p.y - y) < half_h + r) return true;
    }
    return false;
}

void Hint_Controller::Place(float y) {
    if (engine::Object* o = card.get()) o->set_position({0, y, 0});
}

void Hint_Controller::Apply_Alpha(float a) {
    // At alpha 0 the whole card object is switched off, which is what Is_Showing looks at.
    if (engine::Object* o = card.get()) o->set_active(a > 0);
    if (engine::SpriteRenderer* r = sRend_Card.get()) {
        r->color.a = a;
        for (engine::Object* ch : r->object().children())  // the card's rim
            if (auto* rim = ch->get_component<engine::SpriteRenderer>()) rim->color.a = a;
    }
    if (engine::WorldText* t = tMesh_Hint.get()) t->color.a = a;
}

void Hint_Controller::update() {
    if (!showing_) return;
    const float dt = app().time().real_delta;
    // The clock also runs while the card is blocked, so hiding from balls does not lengthen a
    // hint.
    time_ += dt;
    if (time_ >= kShowTime) {
        showing_ = false;
        Apply_Alpha(0);
        if (!queue_.empty()) {
            const Hint next = queue_.front();
            queue_.erase(queue_.begin());
            // Begin leaves the card at alpha 0, so the next hint fades in from the following
            // frame.
            Begin(next);
        }
        return;
    }
    // The card keeps clear of the balls (and of a challenge's banner over the top band): from
    // a crowded band to a clear one, and out of sight while neither is clear.
    bool blocked = false;
    if (Band_Taken(low_)) {
        if (!Band_Taken(!low_)) {
            low_ = !low_;
            // The card changes bands unseen and fades in at the new height, instead of jumping
            // there fully drawn.
            dodge_ = 0;
        } else {
            blocked = true;
        }
    }
    // Placed anew each frame, because the upper height follows the camera and the tutorial's card.
    Place(low_ ? low_y : Top_Y());
    // Blocked, the card vanishes at once; when clear it regains full alpha in 0.125 seconds at a
    // rate of 8.
    dodge_ = blocked ? 0.f : std::min(1.f, dodge_ + kDodgeRate * dt);
    const float fade_in = std::min(1.f, time_ / kFadeTime);
    const float fade_out = std::min(1.f, (kShowTime - time_) / kFadeTime);
    // The smallest factor rules: at 2.45 seconds fade_out is 0.5, so a clear card is half drawn.
    Apply_Alpha(std::max(0.f, std::min({fade_in, fade_out, dodge_})));
}

bool Hint_Controller::Is_Showing() const {
    const engine::Object* o = card.get();
    return showing_ && o && o->active_in_hierarchy();
}

engine::Rect Hint_Controller::Card_Rect() const {
    const engine::Object* o = card.get();
    const engine::Vec3 p = o ? o->position() : engine::Vec3{};
    return {p.x - card_size.x / 2, p.y - card_size.y / 2, card_size.x, card_size.y};
}

void Hint_Controller::On_Basket(engine::Vec3) { Want(Hint::Basket); }
void Hint_Controller::On_Ice(engine::Vec3) { Want(Hint::Ice); }
void Hint_Controller::On_Booster(engine::Vec3) { Want(Hint::Booster); }
void Hint_Controller::On_Perfect() { Want(Hint::Perfect); }
void Hint_Controller::On_Slowed(bool on) {
    // The event also reports the end of slow motion, which asks for no hint.
    if (on) Want(Hint::Slowed);
}
void Hint_Controller::On_RunEnd(int32_t, bool) { Drop_All(); }
void Hint_Controller::On_LevelResult(bool) { Drop_All(); }

}  // namespace rimshot
