#pragma once
// Every sound of the game, synthesized when it is first needed (there are no sound files): the knock of a
// tap, a ball meeting the ground or the ice, a bounce off a wall or a rim, the perfect-mode
// chime, the ice breaking, the fanfare of a new best, a ball off the rim and through a basket
// (and its brighter perfect-mode twin), the airy swish of a clean one through the net alone, the combo steps that climb a major triad, a booster caught, the game
// over, a level passed or failed, a challenge reached, a skin unlocked, a wrong tap, the
// slowed look coming on and going, and the interface click. Each is short and sits in its own
// range of pitch and colour, so that a busy moment still tells its sounds apart.
//
// The mix: every clip peaks at kPeakCeiling (-1.5 dBFS) or below, so none clips and none
// reaches -1 dBFS even after 16-bit rounding; and its loudness, the RMS of the clip over its
// length, lies between kLoudnessFloorDb and kLoudnessCeilingDb, so that no clip drowns
// another at the same volume (the slots' play volumes then set each moment's place in the
// mix).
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
    kNewBest = 6,        ///< the run passes the best score
    kBasket = 7,         ///< a ball through a basket
    kBasketPerfect = 8,  ///< a ball through a basket in perfect mode
    kCombo1 = 9,         ///< the combo steps, rising: kCombo1 + step - 1
    kCombo2 = 10,
    kCombo3 = 11,
    kBooster = 12,     ///< a ball catches a booster
    kGameOver = 13,    ///< the run is over
    kLevelPass = 14,   ///< a level passed
    kLevelFail = 15,   ///< a level failed
    kChallenge = 16,   ///< a skin challenge reached
    kSkinUnlock = 17,  ///< a skin unlocked
    kWrongTap = 18,    ///< a press outside the tap area
    kSlowIn = 19,      ///< the slowed look comes on
    kSlowOut = 20,     ///< the slowed look goes
    kSwish = 21,       ///< a clean basket: nothing but net
    kSlotCount = 22,
};
/// The combo steps there are clips for (a higher step plays the highest).
constexpr int kComboSteps = 3;

/// The mix's limits (see above): the highest peak any clip may have, as a sample value, and
/// the band of its RMS level in dBFS.
constexpr float kPeakCeiling = 0.8414f;  // -1.5 dBFS
constexpr float kLoudnessFloorDb = -18.f;
constexpr float kLoudnessCeilingDb = -11.f;

/// Starts synthesizing every clip on the application's workers, unless that is done or under way
/// (a game that can sound asks for it once its device is open; a run that plays none never does).
void prepare(engine::App& app);
/// One slot's clip, made here (or waited for, when the workers make it) the first time it is asked
/// for; nullptr for the empty slot 2 and any slot out of range. Made once per process (clips never
/// change).
std::shared_ptr<engine::AudioClip> game_clip(int slot);
/// The clip table by slot (slot 2 is empty; every other slot holds its clip): every clip made.
std::vector<std::shared_ptr<engine::AudioClip>> make_game_clips();
/// The interface click.
std::shared_ptr<engine::AudioClip> make_click();
/// How many of the process's clips have been made so far (the interface click among them).
int clips_made();

struct NamedClip {
    std::string name;  ///< a file-friendly name ("knock", "click", ...)
    std::shared_ptr<engine::AudioClip> clip;
};
/// Every clip of the game with its name, for rendering them out and checking them.
std::vector<NamedClip> all_clips();

}  // namespace rimshot::scenes::sounds
