#include "modes/levels/PopUp_LevelFail.h"

#include "engine/core/app.h"

namespace rimshot {

void PopUp_LevelFail::on_start() {
    On_Click(btn_Cancel, [this] {
        Hide_Base();
        app().load_scene(kMainScene);
    });
    On_Click(btn_Replay, [this] {
        Hide_Base();
        // The scene is built again from nothing: balls hanging, counter at 0.
        app().load_scene(app().scene_index());
    });
}

}  // namespace rimshot
