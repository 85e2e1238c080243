#include "modes/levels/PopUp_LevelComplete.h"

#include "engine/core/app.h"

namespace rimshot {

void PopUp_LevelComplete::on_start() {
    On_Click(btn_OK, [this] {
        Hide_Base();
        app().load_scene(kMainScene);
    });
}

}  // namespace rimshot
