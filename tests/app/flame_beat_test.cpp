// The fire's beat owes steps only for times that make sense: a clock that gives no number, or one thrown so far
// that its beats cannot be counted, takes no step and the beat starts again from the next sane time.

#include "app/flame_beat.h"

#include <gtest/gtest.h>

#include <limits>

namespace brasa {
namespace {

TEST(FlameBeat, AClockThatMakesNoSenseTakesNoStepAndTheBeatStartsAgainAfterIt) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        double absurd;
    };
    const Row rows[] = {
        {"not a number", std::numeric_limits<double>::quiet_NaN()},
        {"infinite", kInf},
        {"minus infinite", -kInf},
        {"1e17 s on: a frame at 1e-17 frames a second", 1e17},
        {"the largest double", std::numeric_limits<double>::max()},
        {"the most negative double", -std::numeric_limits<double>::max()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FlameBeat beat;
        EXPECT_EQ(beat.stepsAt(5.0), 1);
        EXPECT_EQ(beat.stepsAt(5.02), 2);
        EXPECT_EQ(beat.stepsAt(r.absurd), 0);
        EXPECT_EQ(beat.stepsAt(r.absurd), 0) << "twice";
        EXPECT_EQ(beat.stepsTaken(), 3);
        // Back to a sane time: it is where the beats count from, owing nothing; the next beat owes one.
        EXPECT_EQ(beat.stepsAt(7.0), 0);
        EXPECT_EQ(beat.stepsAt(7.005), 0);
        EXPECT_EQ(beat.stepsAt(7.01), 1);
        EXPECT_EQ(beat.stepsAt(7.05), 4);
        EXPECT_EQ(beat.stepsTaken(), 8);
    }
}

TEST(FlameBeat, ALongStallWithinCountableTimeCatchesUpTheMostStepsAndKeepsTheBeat) {
    struct Row {
        const char* name;
        double stall;
    };
    for (const Row& r : {Row{"a night suspended", 8 * 3600.0}, Row{"a thousand years", 1000 * 3.15576e7}}) {
        SCOPED_TRACE(r.name);
        FlameBeat beat;
        EXPECT_EQ(beat.stepsAt(0.0), 1);
        EXPECT_EQ(beat.stepsAt(r.stall + 0.0005), FlameBeat::kMostStepsAtOnce);
        // The beats let go are gone, and the next beat falls where the first step set it.
        EXPECT_EQ(beat.stepsAt(r.stall + 0.0095), 0);
        EXPECT_EQ(beat.stepsAt(r.stall + 0.0105), 1);
    }
}

}  // namespace
}  // namespace brasa
