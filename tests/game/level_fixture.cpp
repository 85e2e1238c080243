/*
 * Runs the real game for level tests: it points the game at a folder of levels, launches the main
 * scene, opens a level from there and steps frames while watching the level's controller and
 * popups. open_levels() must come before load(), and load() before anything that reads the level.
 * The folder setting outlives the object, so the destructor puts the earlier one back. Waits are
 * counted in frames, 60 to a second.
 */
#include "level_fixture.h"

#include <gtest/gtest.h>

#include <string_view>

#include "modes/levels/PopUp_LevelComplete.h"
#include "modes/levels/PopUp_LevelFail.h"
#include "modes/levels/level_files.h"
#include "game/scene_context.h"
#include "app/game_scenes.h"
#include "modes/levels/levels_scene.h"

namespace level_test {

Levels::Levels(std::string dir) : previous_dir_(rimshot::scenes::level_dir()) {
    rimshot::scenes::set_level_dir(std::move(dir));
}

Levels::~Levels() {
    // Closed first, so the folder does not change under a running game.
    close();
    rimshot::scenes::set_level_dir(previous_dir_);
}

void Levels::open_levels(int w, int h) {
    // Stored before open(), so the launch already finds it.
    store.set_int("tutorial_passed", 1);
    open(w, h);
    rimshot::scenes::register_scenes(*app);
}

void Levels::load(int index) {
    // The menu goes first, as on the way through the levels screen.
    rimshot::scenes::leave_menu(*app);
    for (int i = 0; i < 120 && !rimshot::scenes::menu_gone(*app); ++i) frames(1);
    EXPECT_TRUE(rimshot::scenes::open_level(*app, index));
    // The load at the end of this frame builds the scene; the next frame starts its parts.
    frames(2);
}

bool Levels::in_level() const {
    const rimshot::_Game_Controller_* gc = rimshot::_Game_Controller_::instance.get();
    return gc && gc->mode_name() && std::string_view(gc->mode_name()) == "level";
}

rimshot::Game_Controller_1& Levels::level() const {
    EXPECT_TRUE(in_level());
    return *static_cast<rimshot::Game_Controller_1*>(rimshot::_Game_Controller_::instance.get());
}

void Levels::touch() { tap({float(app->screen_width()) / 2, float(app->screen_height()) / 2}); }

bool Levels::popup(const char* cls) const {
    // Checked first because level() fails the test when no level is loaded.
    if (!in_level()) return false;
    const rimshot::Game_Controller_1& gc = level();
    if (std::string_view(cls) == "PopUp_LevelComplete") return gc.pp_Complete && gc.pp_Complete->Is_Shown();
    if (std::string_view(cls) == "PopUp_LevelFail") return gc.pp_Fail && gc.pp_Fail->Is_Shown();
    return false;
}

bool Levels::wait_popup(const char* cls, float seconds) {
    // The default 3 seconds make at most 180 frames.
    for (int i = 0; i < int(seconds * 60) && !popup(cls); ++i) frames(1);
    return popup(cls);
}

bool Levels::press(const char* name, float seconds) {
    for (int i = 0; i < int(seconds * 60); ++i) {
        if (click(name)) return true;
        frames(1);
    }
    return false;
}

bool Levels::wait_end(float seconds) {
    // Leaving the level also ends the wait, and the result is then false.
    for (int i = 0; i < int(seconds * 60) && in_level() && !level().session_end; ++i) frames(1);
    return in_level() && level().session_end;
}

int Levels::stored(const std::string& id) const { return int(store.get_int(id)); }

}  // namespace level_test
