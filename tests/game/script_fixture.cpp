/*
 * Opens a headless session, feeds the script to a driver through string streams and returns its
 * exit code with both captured outputs.
 */
#include "script_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "app/driver.h"
#include "app/options.h"
#include "app/session.h"
#include "game/scene_context.h"
#include "app/game_scenes.h"

namespace script_test {

ScriptRun run_game_script(const std::string& script, const std::string& store) {
    // The final 0 leaves an SDL_VIDEODRIVER already in the environment as it is.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    rimshot::Options o;
    o.headless = true;
    o.store = store;
    o.screen_w = 270;  // every frame is drawn: a small screen of the same shape
    o.screen_h = 480;
    o.screen_given = true;
    rimshot::Session session(o, rimshot::scenes::main_game_hooks());
    std::string err;
    int code = 0;
    // A failed open marks the calling test failed but does not return: the script still runs.
    EXPECT_TRUE(session.open(err, code)) << err;
    std::ostringstream out, errs;
    rimshot::ScenarioDriver driver(session, out, errs);
    std::istringstream in(script);
    ScriptRun r;
    r.code = driver.run(in);
    r.out = out.str();
    r.err = errs.str();
    return r;
}

}  // namespace script_test
