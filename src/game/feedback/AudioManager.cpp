#include "game/feedback/AudioManager.h"

#include "engine/core/app.h"
#include "engine/audio/audio.h"

namespace rimshot {

void AudioManager::on_create() {
    if (!instance) instance = this;
}

void AudioManager::Play_Clip(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (!clip) return;
    std::vector<engine::AudioSource*> pool;
    pool.reserve(a_sources.size());
    for (const auto& s : a_sources) pool.push_back(s.get());
    app().module<engine::AudioSystem>().play_first_free(pool, clip, volume);
}

void AudioManager::_Play(int i, float volume) {
    if (i < 0 || i >= static_cast<int>(clips.size())) return;
    Play_Clip(clips[size_t(i)], volume);
}

void AudioManager::_Play_UI(float volume) { Play_Clip(clip_ui, volume); }

void AudioManager::Multiple_Audio(int index, int count, float min_delay, float max_delay, float vol_min,
                                  float vol_max) {
    if (index < 0 || index >= static_cast<int>(clips.size()) || !clips[size_t(index)]) return;
    // More plays than sources would have to restart a source of this same burst.
    if (count > static_cast<int>(a_sources.size())) count = static_cast<int>(a_sources.size());
    engine::Random& rnd = app().random();
    for (int k = 0; k < count; ++k) {
        engine::AudioSource* s = a_sources[size_t(k)].get();
        const float volume = rnd.range(vol_min, vol_max);
        const float delay = float(k) * rnd.range(min_delay, max_delay);
        if (!s) continue;
        s->set_volume(volume);
        s->set_clip(clips[size_t(index)]);
        s->play_delayed(delay);
    }
}

}  // namespace rimshot
