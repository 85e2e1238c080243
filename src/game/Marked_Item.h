#pragma once
// An item of a screen that carries a new-item marker, as the markers (the progression's
// Notify_UI) know it: the item's id and its marker. The screen that builds the item keeps
// everything else about it.
#include <string>

#include "engine/core/handle.h"
#include "engine/core/object.h"

namespace rimshot {

struct Marked_Item {
    /// The item's id; its marker's stored key is "notify." and this id.
    std::string id;
    /// The marker: active while it shows.
    engine::Ref<engine::Object> go_notify;

    void Set_NotifyIcon() const {
        if (engine::Object* n = go_notify.get()) n->set_active(true);
    }
    void Remove_NotifyIcon() const {
        if (engine::Object* n = go_notify.get()) n->set_active(false);
    }
};

}  // namespace rimshot
