#pragma once
// The flat icons of the demo scene and the rewarded break: simple filled pictograms (speaker,
// vibration, sun and moon, play, replay, star, trophy, leaderboard, lock, hand, shield) drawn
// from the engine's signed distances, in one colour on transparent.
#include "engine/core/math.h"
#include "engine/gfx/procedural.h"

namespace rimshot::scenes::flat_icons {

enum class Icon {
    SpeakerOn,
    SpeakerOff,
    Vibration,
    Sun,
    Moon,
    Play,
    Replay,
    Star,
    Trophy,
    Leaderboard,
    Lock,
    Hand,
    Shield,
};
/// Every icon, in the order above.
inline constexpr Icon kAll[] = {Icon::SpeakerOn, Icon::SpeakerOff, Icon::Vibration, Icon::Sun,    Icon::Moon,
                                Icon::Play,      Icon::Replay,     Icon::Star,      Icon::Trophy, Icon::Leaderboard,
                                Icon::Lock,      Icon::Hand,       Icon::Shield};

/// One icon in a size × size square, drawn in `color`.
engine::Bitmap icon(Icon which, int size, engine::Color color = {});

}  // namespace rimshot::scenes::flat_icons
