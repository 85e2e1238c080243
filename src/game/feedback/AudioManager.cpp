/*
 * Turns events from the game's hub, and direct calls, into sounds on one shared pool of sources.
 * The handlers registered in on_create pick a slot and a volume. Field sounds go through _Play,
 * which drops them while field_quiet is set; Play_Slot ignores that flag. Both fetch the clip
 * through Clip and finish in Play_Clip, while Multiple_Audio skips the flag and drives the sources
 * itself.
 */
#include "game/feedback/AudioManager.h"

#include <algorithm>

#include "engine/audio/audio.h"
#include "engine/core/app.h"
#include "game/Game_Events.h"
#include "game/feedback/sounds.h"

namespace rimshot {

namespace sounds = scenes::sounds;

void AudioManager::on_create() {
    // A second manager leaves before subscribing, otherwise each event would be sounded twice.
    if (instance) return;
    instance = this;
    Game_Events& events = app().module<Game_Events>();
    events.OnRunStart.add(this, &AudioManager::On_RunStart);
    events.OnRunEnd.add(this, &AudioManager::On_RunEnd);
    events.OnLevelStart.add(this, &AudioManager::On_LevelStart);
    events.OnLevelResult.add(this, &AudioManager::On_LevelResult);
    events.OnBasket.add(this, &AudioManager::On_Basket);
    events.OnBoosterCaught.add(this, &AudioManager::On_BoosterCaught);
    events.OnWrongTap.add(this, &AudioManager::On_WrongTap);
    events.OnSlowMotion.add(this, &AudioManager::On_SlowMotion);
    events.OnChallengeReached.add(this, &AudioManager::On_ChallengeReached);
    events.OnSkinUnlocked.add(this, &AudioManager::On_SkinUnlocked);
    // Only where a sound can be heard: a headless run keeps its workers for what it draws.
    if (app().module<engine::AudioSystem>().backend() == engine::AudioSystem::Backend::Mixer) sounds::prepare(app());
}

const std::shared_ptr<engine::AudioClip>& AudioManager::Clip(int i) {
    // The result is a reference, so "no clip" needs an object that outlives the call.
    static const std::shared_ptr<engine::AudioClip> none;
    if (i < 0 || i >= static_cast<int>(clips.size())) return none;
    std::shared_ptr<engine::AudioClip>& c = clips[size_t(i)];
    // The reference returned points into `clips`: resizing that vector while holding it would
    // leave it dangling.
    if (!c) c = sounds::game_clip(i);
    return c;
}

const std::shared_ptr<engine::AudioClip>& AudioManager::Clip_UI() {
    if (!clip_ui) clip_ui = sounds::make_click();
    return clip_ui;
}

void AudioManager::Play_Clip(const std::shared_ptr<engine::AudioClip>& clip, float volume) {
    if (!clip) return;
    std::vector<engine::AudioSource*> pool;
    pool.reserve(a_sources.size());
    for (const auto& s : a_sources) pool.push_back(s.get());
    app().module<engine::AudioSystem>().play_first_free(pool, clip, volume);
}

void AudioManager::Play_Slot(int i, float volume) { Play_Clip(Clip(i), volume); }

void AudioManager::_Play(int i, float volume) {
    // Tested before Clip is called, so a dropped sound does not cause its clip to be made either.
    if (field_quiet) return;
    Play_Slot(i, volume);
}

void AudioManager::_Play_UI(float volume) { Play_Clip(Clip_UI(), volume); }

void AudioManager::Multiple_Audio(int index, int count, float min_delay, float max_delay, float vol_min,
                                  float vol_max) {
    const std::shared_ptr<engine::AudioClip>& clip = Clip(index);
    if (!clip) return;
    // More plays than sources would have to restart a source of this same burst.
    if (count > static_cast<int>(a_sources.size())) count = static_cast<int>(a_sources.size());
    engine::Random& rnd = app().random();
    for (int k = 0; k < count; ++k) {
        engine::AudioSource* s = a_sources[size_t(k)].get();
        // Both draws come before the null test, so a missing source uses up as many random numbers
        // as a present one.
        const float volume = rnd.range(vol_min, vol_max);
        // The delay is drawn afresh for each source, so starts can swap order: with a range of
        // 0.05 to 0.2, k = 1 drawing 0.2 starts at 0.2 s, k = 2 drawing 0.05 at 0.1 s.
        const float delay = float(k) * rnd.range(min_delay, max_delay);
        if (!s) continue;
        s->set_volume(volume);
        s->set_clip(clip);
        s->play_delayed(delay);
    }
}

// ---------------------------------------------------------------- moments

void AudioManager::On_RunStart() { field_quiet = false; }

void AudioManager::On_RunEnd(int32_t, bool) {
    // Must come before the flag is set, or _Play would drop it. If a level's result has already
    // quieted the field, this sound is dropped too.
    _Play(sounds::kGameOver, kVolGameOver);
    field_quiet = true;
}

void AudioManager::On_LevelStart() { field_quiet = false; }

void AudioManager::On_LevelResult(bool passed) {
    _Play(passed ? sounds::kLevelPass : sounds::kLevelFail, kVolLevelResult);
    field_quiet = true;
}

void AudioManager::On_Basket(bool perfect, int32_t combo, bool clean) {
    if (perfect) {
        // Perfect mode holds the combo at its top: the bright swish alone says so.
        _Play(sounds::kBasketPerfect, kVolBasket);
        return;
    }
    // Nothing but net: the airy swish; off the rim and in: the basket's own sound.
    _Play(clean ? sounds::kSwish : sounds::kBasket, clean ? kVolSwish : kVolBasket);
    // Combo 1 plays kCombo1 itself, combo 3 the slot two further on; beyond kComboSteps the last
    // step repeats.
    if (combo >= 1) _Play(sounds::kCombo1 + std::min(combo, sounds::kComboSteps) - 1, kVolCombo);
}

void AudioManager::On_BoosterCaught() { _Play(sounds::kBooster, kVolBooster); }

void AudioManager::On_WrongTap() { _Play(sounds::kWrongTap, kVolWrongTap); }

void AudioManager::On_SlowMotion(bool on) { _Play(on ? sounds::kSlowIn : sounds::kSlowOut, kVolSlow); }

void AudioManager::On_ChallengeReached() {
    Play_Slot(sounds::kChallenge, kVolChallenge);
    challenge_frame_ = app().time().frame;
}

void AudioManager::On_SkinUnlocked() {
    // Works only when the challenge's event comes first within the frame; in the other order both
    // sounds start.
    if (challenge_frame_ == app().time().frame) return;
    Play_Slot(sounds::kSkinUnlock, kVolSkinUnlock);
}

}  // namespace rimshot
