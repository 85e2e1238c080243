#pragma once
// The contact sounds of the play field, made in code: a knock, a floor contact, a bounce and
// the perfect chime, by the slot numbers the ball plays them on.
#include <memory>
#include <vector>

namespace engine {
class AudioClip;
}

namespace rimshot::scenes {

/// Clips indexed by sound slot; slots the field does not use are empty.
std::vector<std::shared_ptr<engine::AudioClip>> make_core_clips();

}  // namespace rimshot::scenes
