#pragma once
// The calls the progression makes into the skins screen, wired in one place: the one place that
// decides what a click on a skin button does.
namespace engine {
class App;
}

namespace rimshot {
class Skin_UI;
}

namespace rimshot::progression_links {

/// A skin button was clicked: the skins screen selects an unlocked skin or opens the
/// challenge popup of a locked one.
void select_skin(engine::App& app, Skin_UI& skin_ui);

}  // namespace rimshot::progression_links
