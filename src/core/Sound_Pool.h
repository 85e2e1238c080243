#pragma once
// The game's sounds by slot, played on a small pool of sources: a sound never cuts another
// off; when every source is busy it is dropped. The first live pool serves the game.
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace rimshot {

class Sound_Pool : public engine::Component {
public:
    static inline engine::Ref<Sound_Pool> instance;

    /// The clip of each slot (an empty entry is a silent slot).
    std::vector<std::shared_ptr<engine::AudioClip>> clips;
    /// The sources sounds are played on, in the order they are tried.
    std::vector<engine::Ref<engine::AudioSource>> sources;

    void on_create() override;

    /// Plays the slot's clip at `volume` on the first free source; false when it did not start.
    bool Play(int slot, float volume);
};

}  // namespace rimshot
