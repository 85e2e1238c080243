#pragma once
// Graphics that fade with another graphic: drawn with their own colour times the alpha of
// `alpha_source`. The play button's pill follows its label, so when the screen flow fades the
// label the whole button goes with it; the colours themselves stay free for the themes.
#include "engine/core/handle.h"
#include "engine/ui/ui.h"

namespace rimshot {

class Linked_Image : public engine::Image {
public:
    /// The graphic whose alpha this one is drawn with; empty: drawn as a plain image.
    engine::Ref<engine::Graphic> alpha_source;
    void draw(const engine::UiDrawContext& ctx) override;
};

class Linked_Text : public engine::Text {
public:
    engine::Ref<engine::Graphic> alpha_source;
    void draw(const engine::UiDrawContext& ctx) override;
};

}  // namespace rimshot
