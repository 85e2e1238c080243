#pragma once
// An invisible press area on a canvas: it draws nothing but still takes the UI's hit tests, so
// it can serve as a button's area or block presses from reaching what lies below it.
#include "engine/ui/ui_graphic.h"

namespace rimshot {

class Hit_Zone : public engine::Graphic {
public:
    bool draws_pixels() const override { return false; }
    /// Its mesh is always empty.
    void draw(const engine::UiDrawContext& ctx) override;
};

}  // namespace rimshot
