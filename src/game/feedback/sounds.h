#pragma once
// Every sound of the game, synthesized at start (there are no sound files): the knock of a
// tap, a ball meeting the ground or the ice, a bounce off a wall or a rim, the perfect-mode
// chime, the ice breaking, the fanfare of a new best and the interface click. Each is short and sits in its own range of
// pitch and colour, so that a busy moment still tells its sounds apart.
#include <memory>
#include <string>
#include <vector>

namespace engine {
class App;
class AudioClip;
}  // namespace engine

namespace rimshot::scenes::sounds {

/// The sound slots the play field plays, as the sound manager's clip table holds them.
enum Slot : int {
    kKnock = 0,
    kGround = 1,
    kUnused = 2,  ///< exists in the table; nothing plays it
    kBounce = 3,
    kPerfect = 4,
    kIceBreak = 5,
    kNewBest = 6,  ///< the run passes the best score
    kSlotCount = 7,
};

/// Starts synthesizing every clip on the application's workers, unless that is done or under way.
void prepare(engine::App& app);
/// The clip table by slot (slot 2 is empty). Synthesized once per process (clips never change).
std::vector<std::shared_ptr<engine::AudioClip>> make_game_clips();
/// The interface click.
std::shared_ptr<engine::AudioClip> make_click();

struct NamedClip {
    std::string name;  ///< a file-friendly name ("knock", "click", ...)
    std::shared_ptr<engine::AudioClip> clip;
};
/// Every clip of the game with its name, for rendering them out and checking them.
std::vector<NamedClip> all_clips();

}  // namespace rimshot::scenes::sounds
