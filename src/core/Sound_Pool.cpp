/*
 * Plays a slot's clip by handing the audio system the pool's sources in their order, and keeps one
 * pool as the shared instance.
 */
#include "core/Sound_Pool.h"

#include "engine/app.h"
#include "engine/audio.h"

namespace rimshot {

void Sound_Pool::on_create() {
    if (!instance) instance = this;
}

bool Sound_Pool::Play(int slot, float volume) {
    // The range test comes first, since a negative slot cast to size_t would index far past the
    // end.
    if (slot < 0 || slot >= static_cast<int>(clips.size()) || !clips[size_t(slot)]) return false;
    std::vector<engine::AudioSource*> pool;
    pool.reserve(sources.size());
    for (auto& s : sources) pool.push_back(s.get());
    return app().module<engine::AudioSystem>().play_first_free(pool, clips[size_t(slot)], volume);
}

}  // namespace rimshot
