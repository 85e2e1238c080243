#pragma once
// Every sound of the game, from one small pool of sources: gameplay sounds by slot, and the
// interface click. A sound never cuts another off: when every source is busy, the new one is
// dropped. Muting is not done here; the screen flow sets the master volume, so a muted sound
// still starts and still holds its source until its clip ends.
//
// Slots: 0 the knock of a tap, 1 a contact with the ground or the ice, 2 unused, 3 a bounce
// off a wall or a basket, 4 the perfect-mode chime, 5 the ice breaking.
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

    /// The interface click.
    std::shared_ptr<engine::AudioClip> clip_ui;
    /// The gameplay sounds, by slot (an empty entry plays nothing).
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    /// The pool of players, tried in this order.
    std::vector<engine::Ref<engine::AudioSource>> a_sources;

    void on_create() override;

    /// Plays slot i at `volume` (0..1) on the first source that is not playing.
    void _Play(int i, float volume);
    /// Plays the interface click at `volume` the same way.
    void _Play_UI(float volume);
    /// A staggered burst of slot `index`: source k of the pool (busy or not) plays it at a
    /// volume drawn from [vol_min, vol_max], k × a delay drawn from [min_delay, max_delay]
    /// seconds after the call; the first starts at once. `count` is cut to the pool size.
    void Multiple_Audio(int index, int count, float min_delay, float max_delay, float vol_min, float vol_max);

private:
    void Play_Clip(const std::shared_ptr<engine::AudioClip>& clip, float volume);
};

}  // namespace rimshot
