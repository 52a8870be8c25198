/*
 * Checks that secondsToTurn brings angles, whole turns and negative ones included, into one
 * 20-second turn: -90 degrees counts as 270 and takes 15 s, while 360 gives 0 and not 20.
 */
#include <gtest/gtest.h>

#include "tools/render/offscreen_scene.h"

namespace brasa::render {
namespace {

TEST(OffscreenScene, TurnsAreTakenModuloAWholeTurnAt18DegreesPerSecond) {
    struct Row {
        double degrees, seconds;
    };
    for (const Row& r : {Row{0, 0}, Row{30, 30.0 / 18}, Row{359, 359.0 / 18}, Row{360, 0}, Row{390, 30.0 / 18},
                         Row{-90, 270.0 / 18}, Row{-720, 0}}) {
        SCOPED_TRACE(r.degrees);
        EXPECT_NEAR(secondsToTurn(r.degrees), r.seconds, 1e-12);
        EXPECT_GE(secondsToTurn(r.degrees), 0);
        EXPECT_LT(secondsToTurn(r.degrees), 20);
    }
}

}  // namespace
}  // namespace brasa::render
