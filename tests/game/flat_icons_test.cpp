// The flat icons of the demo scene and the rewarded break, drawn from the engine's shapes.
#include <gtest/gtest.h>

#include "game/art/flat_icons.h"

namespace {

TEST(FlatIcons, EveryIconHasInkAndAClearBorder) {
    using rimshot::scenes::flat_icons::Icon;
    for (Icon i : rimshot::scenes::flat_icons::kAll) {
        const engine::Bitmap img = rimshot::scenes::flat_icons::icon(i, 96);
        int opaque = 0, partial = 0;
        for (int y = 0; y < 96; ++y)
            for (int x = 0; x < 96; ++x) {
                const float a = img.alpha_at(x, y);
                opaque += a > 0.99f;
                partial += a > 0.01f && a < 0.99f;
            }
        SCOPED_TRACE(int(i));
        EXPECT_GT(opaque, 96 * 96 / 20);     // visible ink
        EXPECT_LT(opaque, 96 * 96 * 3 / 4);  // and not a filled square
        EXPECT_GT(partial, 40);              // anti-aliased rims
        EXPECT_FLOAT_EQ(img.alpha_at(0, 0), 0.f);
        EXPECT_FLOAT_EQ(img.alpha_at(95, 95), 0.f);
    }
}

}  // namespace
