#pragma once
// What an open popup does to the interface under it: the buttons of the screens below take no
// presses while it is up, and a button its card would cut across fades out, so no button ever
// shows half under a card; a popup below it on the same layer keeps its card out of sight
// until the one above has closed. Each covered object carries one of these, counting the
// popups over it: it comes back when the last of them has closed.
#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class CanvasGroup;
class Object;
}  // namespace engine

namespace rimshot {

class Popup_Cover : public engine::Component {
public:
    static constexpr float kFadeTime = 0.2f;

    /// The cover of `o`, made on first use with a group of its own; nullptr when `o` already
    /// carries a group that something else drives (it is then left alone).
    static Popup_Cover* On(engine::Object& o);

    /// One more popup over the object; `hide` when it is to be out of sight as well, `at_once`
    /// when it goes without a fade (a popup's card under another that is fading in).
    void Add(bool hide, bool at_once = false);
    /// One popup less (the one that added with `hide` says so again).
    void Remove(bool hide);

    bool Covered() const { return covers_ > 0; }
    bool Hidden() const { return hides_ > 0; }

private:
    void Apply(bool at_once = false);
    engine::Ref<engine::CanvasGroup> group_;
    int covers_ = 0;
    int hides_ = 0;
};

}  // namespace rimshot
