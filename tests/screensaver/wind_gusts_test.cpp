#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "core/random_source.h"

#include "tests/support/fake_window_system.h"
#include "tools/screensaver/wind_gusts.h"

namespace brasa::screensaver {
namespace {

using test::ScriptedRandom;

// Each leg draws two reals: the next value (times 10), then the hold (2 s + real x 4 s).
TEST(WindGusts, HoldsThenSwaysSmoothlyToTheDrawnValue) {
    ScriptedRandom random;
    random.reals = {0.8, 0.25};  // to 8, after a hold of 3 s; the sway takes 1.5 + 0.5 x 3 = 3 s
    WindGusts gusts(5, 100, random);
    struct Row {
        double at, wind;
    };
    const Row rows[] = {
        {100, 5}, {102, 5}, {103, 5},        // the hold
        {103.75, 5 + 3 * 0.15625},           // a quarter of the sway: smoothstep(0.25) = 0.15625
        {104.5, 6.5},                        // halfway
        {105.25, 5 + 3 * 0.84375},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.at);
        EXPECT_NEAR(gusts.valueAt(r.at), r.wind, 1e-12);
    }
    EXPECT_EQ(random.realsDrawn, 2);
    // The sway ends at rest on 8, and the next leg starts from there.
    random.reals = {0.1, 0.5};  // to 1 after a hold of 4 s
    EXPECT_NEAR(gusts.valueAt(106), 8, 1e-12);
    EXPECT_EQ(random.realsDrawn, 4);
    EXPECT_NEAR(gusts.valueAt(110), 8, 1e-12);
    EXPECT_NEAR(gusts.valueAt(110 + 5), 1, 1e-12);  // the sway of 7 units takes 1.5 + 3.5 = 5 s
}

TEST(WindGusts, StartsFromTheGivenWindClampedToTheBar) {
    for (double start : {-3.0, 0.0, 7.0, 12.0}) {
        SCOPED_TRACE(start);
        ScriptedRandom random;
        WindGusts gusts(start, 0, random);
        EXPECT_EQ(gusts.valueAt(0), std::clamp(start, 0.0, 10.0));
    }
}

// Over hours, with every draw at its extremes as well as in between, the wind stays on the bar and moves
// no faster than a slow sway: the steepest point of a sway of d units over 1.5 + 0.5 d seconds.
TEST(WindGusts, StaysWithinTheBarAndNeverJumps) {
    UniformRandom random(42);
    WindGusts gusts(5, 0, random);
    const double step = 0.01;
    const double maxSpeed = 1.5 * 10 / (WindGusts::kSwayBase + WindGusts::kSwayPerUnit * 10);
    double previous = gusts.valueAt(0), low = previous, high = previous;
    int sways = 0;
    bool moving = false;
    for (double t = step; t < 3 * 3600; t += step) {
        const double v = gusts.valueAt(t);
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 10);
        ASSERT_LE(std::abs(v - previous), maxSpeed * step + 1e-9) << "at " << t << " s";
        if (v != previous && !moving) ++sways;
        moving = v != previous;
        low = std::min(low, v);
        high = std::max(high, v);
        previous = v;
    }
    // Now and then: a sway every 4 to 17 s, so between about 600 and 2700 in three hours.
    EXPECT_GT(sways, 600);
    EXPECT_LT(sways, 2700);
    EXPECT_LT(low, 0.5);
    EXPECT_GT(high, 9.5);
}

TEST(WindGusts, ATimeFarAheadPlaysTheLegsInBetween) {
    ScriptedRandom a, b;
    for (ScriptedRandom* r : {&a, &b}) r->reals = {0.9, 0.0, 0.2, 1.0, 0.6, 0.3, 0.4, 0.7};
    WindGusts stepped(5, 0, a), jumped(5, 0, b);
    for (double t = 0; t < 40; t += 0.5) stepped.valueAt(t);
    EXPECT_EQ(stepped.valueAt(40), jumped.valueAt(40));
    EXPECT_EQ(a.realsDrawn, b.realsDrawn);
}

}  // namespace
}  // namespace brasa::screensaver
