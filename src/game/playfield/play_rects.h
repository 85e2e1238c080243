#pragma once
// Where the play stands on the field, for what must keep clear of it: the world rectangles of
// the balls and of the baskets in play.
#include <vector>

#include "engine/core/math.h"

namespace engine {
class App;
}  // namespace engine

namespace rimshot::scenes {

/// Each ball's square and each shown basket's drawn bounds; a basket still growing in counts
/// at its full size (one only just appeared, too small to measure, as a box of a basket's size).
std::vector<engine::Rect> play_rects(engine::App& app);
/// The same, with each ball's square stretched along where its flight takes it within
/// `seconds` (its velocity now): where a text that must stay clear for a while may not go.
std::vector<engine::Rect> play_paths(engine::App& app, float seconds);

}  // namespace rimshot::scenes
