#include "game/ui/PopUp_Base.h"

#include <algorithm>

#include "engine/core/easing.h"
#include "engine/core/object.h"
#include "engine/core/tween.h"
#include "engine/ui/ui.h"
#include "engine/ui/ui_scroll.h"
#include "game/feedback/AudioManager.h"
#include "game/Screen_Flow.h"
#include "game/ui/Popup_Cover.h"
#include "game/ui/UI_Tweens.h"

namespace rimshot {

namespace tw = ui_tweens;

namespace {

// The outermost canvas `o` is drawn on: the one whose order places it among the screens.
engine::Canvas* root_canvas(const engine::Object& o) {
    engine::Canvas* root = nullptr;
    for (const engine::Object* p = &o; p; p = p->parent())
        if (auto* c = p->get_component<engine::Canvas>()) root = c;
    return root;
}

bool is_within(const engine::Object& o, const engine::Object& ancestor) {
    for (const engine::Object* p = &o; p; p = p->parent())
        if (p == &ancestor) return true;
    return false;
}

bool overlaps(const engine::Rect& a, const engine::Rect& b) {
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

bool inside(const engine::Rect& a, const engine::Rect& outer) {
    return a.x >= outer.x && a.y >= outer.y && a.x + a.w <= outer.x + outer.w && a.y + a.h <= outer.y + outer.h;
}

}  // namespace

void PopUp_Base::Set_Buttons(bool on) {
    for (engine::Button* b : Buttons())
        if (b) b->interactable = on;
}

void PopUp_Base::Show_Base() {
    if (engine::Object* root = go_PopUP.get()) root->set_active(true);
    Set_Buttons(true);
    state_ = State::shown;
    Cover_Below();
    engine::CanvasGroup* g = cg_popup.get();
    if (!g) return;
    engine::TweenManager& t = app().tweens();
    tw::stop(t, g);
    if (fade_in.time <= 0) g->alpha = 1;
    else tw::fade(t, *g, 1, fade_in.time).ease(fade_in.ease);
}

void PopUp_Base::Hide_Base() {
    if (state_ == State::hidden) return;
    Set_Buttons(false);
    state_ = State::hiding;
    if (hide_clicks)
        if (AudioManager* am = AudioManager::instance.get()) am->_Play_UI(1);
    engine::CanvasGroup* g = cg_popup.get();
    engine::TweenManager& t = app().tweens();
    if (g) tw::stop(t, g);
    if (!g || fade_out.time <= 0) {
        if (g) g->alpha = 0;
        Finish_Hide();
        return;
    }
    engine::Ref<PopUp_Base> self(this);
    tw::fade(t, *g, 0, fade_out.time).ease(fade_out.ease).on_complete([self] {
        if (PopUp_Base* p = self.get()) p->Finish_Hide();
    });
}

void PopUp_Base::Finish_Hide() {
    // A show that came during the fade has taken the popup back.
    if (state_ != State::hiding) return;
    state_ = State::hidden;
    if (engine::Object* root = go_PopUP.get()) root->set_active(false);
    // What lies under the popup comes back before anyone hears that it closed, so a popup
    // that opens on the announcement finds the screen as the player does.
    Uncover_Below();
    if (On_PopUpLayer())
        if (Screen_Flow* flow = Screen_Flow::instance.get()) flow->Hide_PP_Canvas();
    OnPopUpClose.announce();
}

void PopUp_Base::Cover_Below() {
    if (covering_) return;
    engine::Object* root = go_PopUP.get();
    auto* ui = app().find_module<engine::UiSystem>();
    if (!root || !ui) return;
    covering_ = true;
    auto cover = [this](engine::Object& o, bool hide, bool at_once = false) {
        if (Popup_Cover* c = Popup_Cover::On(o)) {
            c->Add(hide, at_once);
            covered_.push_back({engine::Ref<engine::Object>(&o), hide});
        }
    };
    auto covers = [this](const engine::Object& o) {
        return std::any_of(covered_.begin(), covered_.end(), [&](const Covered& c) { return c.object.get() == &o; });
    };
    engine::Object* card = root->find_child(kCardName);
    const auto* card_rt = card ? card->get_component<engine::RectTransform>() : nullptr;
    const engine::Rect card_rect = card_rt ? card_rt->screen_rect() : engine::Rect{};
    const engine::Canvas* mine = root_canvas(*root);
    // Every button of the screens drawn under the popup's canvas; one the card would only
    // partly hide goes out of sight too (a button wholly under the card is hidden by it).
    for (engine::Button* b : ui->buttons()) {
        engine::Object& o = b->object();
        if (o.is_destroying() || is_within(o, *root)) continue;
        const engine::Canvas* c = root_canvas(o);
        if (!c || c == mine || (mine && c->sort_order > mine->sort_order)) continue;
        const engine::Rect r = ui->screen_rect(*b);
        const bool cut = card_rt && overlaps(r, card_rect) && !inside(r, card_rect);
        // A list's item the card cuts across takes the whole list out of sight (its other
        // items, its selection frame), not a gap in it.
        engine::ScrollRect* list = cut ? ui->scroll_for(o) : nullptr;
        if (list && !covers(list->object())) cover(list->object(), true);
        cover(o, cut && !list);
    }
    // The popups open under this one on the same layer: their cards wait out of sight (and
    // their buttons untouchable) until this one has closed, so no text shows through it.
    if (engine::Object* parent = root->parent())
        for (engine::Object* sibling : parent->children()) {
            if (sibling == root) break;
            const PopUp_Base* p = sibling->get_component<PopUp_Base>();
            if (!p || !p->Is_Open() || sibling->is_destroying()) continue;
            if (engine::Object* other = sibling->find_child(kCardName)) cover(*other, true, true);
        }
}

void PopUp_Base::Uncover_Below() {
    if (!covering_) return;
    covering_ = false;
    for (const Covered& c : covered_)
        if (engine::Object* o = c.object.get(); o && !o->is_destroying())
            if (auto* cover = o->get_component<Popup_Cover>()) cover->Remove(c.hidden);
    covered_.clear();
}

void PopUp_Base::on_destroy() { Uncover_Below(); }

void PopUp_Base::On_Click(const engine::Ref<engine::Button>& b, std::function<void()> fn) {
    engine::Button* button = b.get();
    if (!button) return;
    engine::Ref<PopUp_Base> self(this);
    button->on_click.add(
        [self, fn = std::move(fn)] {
            PopUp_Base* p = self.get();
            if (p && p->state_ == State::shown) fn();
        },
        this);
}

}  // namespace rimshot
