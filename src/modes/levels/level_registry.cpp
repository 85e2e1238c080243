// The level registry of the game: one object kept for the whole application, listing every
// level that the levels folder holds and that plays, in play order. A later load of any scene
// finds it running and leaves it in charge.
#include "engine/core/object.h"
#include "modes/levels/Level_Controller.h"
#include "modes/levels/level_files.h"
#include "game/scene_context.h"
#include "modes/levels/levels_scene.h"

namespace rimshot::scenes {

void build_level_registry(MainScene& s) {
    if (Level_Controller::instance) return;
    engine::Object* o = s.app.create_object("_LEVELS_");
    auto* reg = o->add_component<Level_Controller>();
    const Level_Catalog& cat = level_catalog();
    for (const std::string& p : cat.all_problems()) s.app.log().error("levels: " + p);
    for (const Level_Def& l : cat.levels) {
        // A broken level has no record: it reads as locked, and its button as unavailable.
        if (!l.valid()) continue;
        Level_Controller::Level rec;
        rec.ID = l.id_level;
        reg->levels.push_back(std::move(rec));
    }
}

}  // namespace rimshot::scenes
