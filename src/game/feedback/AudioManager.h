#pragma once
// Every sound of the game, from one small pool of sources: gameplay sounds by slot, and the
// interface click. A sound never cuts another off: when every source is busy, the new one is
// dropped. Muting is not done here; the screen flow sets the master volume, so a muted sound
// still starts and still holds its source until its clip ends.
//
// The play field calls _Play for its own contacts (the knock, the ground, a bounce, the
// perfect chime, the ice); every other moment (a basket, clean or rim-and-in, and its combo
// step, a booster, a
// wrong tap, the slowed look, the game over, a level's result, a challenge, a skin) the sound
// manager hears on the game's events hub and plays itself. From the game-over sound (or a
// level's result) until the next run or level starts the field is quiet: the balls still
// bouncing on a finished field make no sound, while the interface and the progression's
// moments (a challenge reached, a skin unlocked) still sound.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace rimshot {

class AudioManager : public engine::Component {
public:
    /// The first live sound manager; a later one leaves it in charge.
    static inline engine::Ref<AudioManager> instance;

    /// The interface click (made on its first play when empty).
    std::shared_ptr<engine::AudioClip> clip_ui;
    /// The gameplay sounds, by slot: an empty entry is made when its slot first plays (the empty
    /// slot 2 stays empty and plays nothing), so a run that plays no sound synthesizes none.
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    /// The pool of players, tried in this order.
    std::vector<engine::Ref<engine::AudioSource>> a_sources;
    /// The run (or level) is over: the field's sounds do not play until the next one starts.
    bool field_quiet = false;

    // The play volume of each moment's clip: the clips are levelled alike (see sounds.h),
    // these set how far forward each moment sits in the mix.
    static constexpr float kVolBasket = 0.75f;
    static constexpr float kVolSwish = 0.75f;
    static constexpr float kVolCombo = 0.55f;
    static constexpr float kVolBooster = 0.7f;
    static constexpr float kVolWrongTap = 0.5f;
    static constexpr float kVolSlow = 0.45f;
    static constexpr float kVolGameOver = 0.8f;
    static constexpr float kVolLevelResult = 0.8f;
    static constexpr float kVolChallenge = 0.8f;
    static constexpr float kVolSkinUnlock = 0.8f;

    /// Starts listening for the game's moments; with a sound device open, has every clip made
    /// on the workers meanwhile, so that no first play waits for its synthesis.
    void on_create() override;

    /// Slot i's clip, made now if it is not yet (nullptr for an empty slot or one out of range).
    const std::shared_ptr<engine::AudioClip>& Clip(int i);
    /// The interface click, made now if it is not yet.
    const std::shared_ptr<engine::AudioClip>& Clip_UI();

    /// Plays slot i at `volume` (0..1) on the first source that is not playing; a sound of the
    /// field, so nothing while the field is quiet.
    void _Play(int i, float volume);
    /// Plays the interface click at `volume` the same way (the interface is never quiet).
    void _Play_UI(float volume);
    /// A staggered burst of slot `index`: source k of the pool (busy or not) plays it at a
    /// volume drawn from [vol_min, vol_max], k × a delay drawn from [min_delay, max_delay]
    /// seconds after the call; the first starts at once. `count` is cut to the pool size.
    void Multiple_Audio(int index, int count, float min_delay, float max_delay, float vol_min, float vol_max);

private:
    void Play_Clip(const std::shared_ptr<engine::AudioClip>& clip, float volume);
    /// Slot i whatever the field's state (the progression's moments).
    void Play_Slot(int i, float volume);

    // The moments heard on the events hub.
    void On_RunStart();
    void On_RunEnd(int32_t score, bool light);
    void On_LevelStart();
    void On_LevelResult(bool passed);
    void On_Basket(bool perfect, int32_t combo, bool clean);
    void On_BoosterCaught();
    void On_WrongTap();
    void On_SlowMotion(bool on);
    void On_ChallengeReached();
    void On_SkinUnlocked();

    /// The frame a challenge's sound last started: the skin it unlocks in that same frame is
    /// heard in the challenge's bell, not in a second sound over it.
    uint64_t challenge_frame_ = UINT64_MAX;
};

}  // namespace rimshot
