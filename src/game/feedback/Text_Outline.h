#pragma once
// A soft dark outline drawn under a world text, following its string, size and alpha, so a
// light-coloured plus-score stays readable over the day court's pale field as well as at night.
#include "engine/gfx/gfx.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {
class WorldText;
}

namespace rimshot {

class Text_Outline : public engine::Drawable {
public:
    /// The text outlined (on this object or another); nothing is drawn without it.
    engine::Ref<engine::WorldText> source;
    /// The outline's colour; its alpha follows the text's own alpha, ahead of it as it fades.
    engine::Color color{0, 0, 0, 0.5f};
    /// Width of the outline in world units.
    float width = 0.03f;

    void draw(engine::Renderer& r, const engine::Camera& cam) override;
};

}  // namespace rimshot
