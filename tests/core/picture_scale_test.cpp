#include "core/picture_scale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "tests/support/allocation_count.h"

namespace brasa {
namespace {

constexpr double kBudget = 1.0 / 60;

// A chooser for a 1920 x 1080 picture on a 60 Hz display.
PictureScaleChooser fullScreen() {
    PictureScaleChooser c;
    c.setBudget(kBudget);
    c.setPicture(1920, 1080);
    return c;
}

// Feeds `n` frames whose time is `cost(scale)` at the scale they were drawn at: the picture's share grows with
// its pixels, the rest does not, as on a machine that draws the whole picture too slowly.
template <typename Cost>
void run(PictureScaleChooser& c, int n, Cost cost, std::vector<int>* steps = nullptr) {
    for (int i = 0; i < n; ++i) {
        c.frameTook(cost(c.scale()));
        if (steps) steps->push_back(c.step());
    }
}

// Changes of step in a run of steps.
int changes(const std::vector<int>& steps) {
    int n = 0;
    for (std::size_t i = 1; i < steps.size(); ++i) n += steps[i] != steps[i - 1];
    return n;
}

TEST(PictureScaleChooser, TheLadderHalvesThePixelsEveryTwoSteps) {
    EXPECT_DOUBLE_EQ(PictureScaleChooser::scaleOfStep(0), 1.0);
    EXPECT_NEAR(PictureScaleChooser::scaleOfStep(2), std::sqrt(0.5), 1e-12);
    EXPECT_NEAR(PictureScaleChooser::scaleOfStep(4), 0.5, 1e-12);
}

TEST(PictureScaleChooser, TheFloorKeepsTheLookAndSmallPicturesAreDrawnWhole) {
    struct Row {
        const char* name;
        int width, height;
        double floor;
    };
    const Row rows[] = {
        {"the designed window", 454, 593, 1.0},
        {"smaller", 200, 100, 1.0},
        {"a few pixels more than designed: never below them", 460, 600, 1.0},
        {"1280 x 720: no fewer pixels than the designed window", 1280, 720, PictureScaleChooser::scaleOfStep(3)},
        {"1920 x 1080: half the width and height", 1920, 1080, 0.5},
        {"3840 x 2160: still half", 3840, 2160, 0.5},
        {"none", 0, 0, 1.0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PictureScaleChooser c;
        c.setBudget(kBudget);
        c.setPicture(r.width, r.height);
        EXPECT_NEAR(c.floor(), r.floor, 1e-12);
        EXPECT_GE(double(r.width) * c.floor() * r.height * c.floor(),
                  std::min(double(r.width) * r.height, double(PictureScaleChooser::kWholePixels)) - 1);
        // However slow the frames, never below the floor.
        run(c, 400, [](double) { return 1.0; });
        EXPECT_NEAR(c.scale(), r.floor, 1e-12);
    }
}

TEST(PictureScaleChooser, ARunOfSlowFramesLowersTheScaleAndFastOnesRaiseItBack) {
    PictureScaleChooser c = fullScreen();
    EXPECT_EQ(c.scale(), 1.0);
    // 36 ms at full size, of which 30 grow with the pixels: the frame fits at about a third of them.
    const auto slow = [](double s) { return 0.006 + 0.030 * s * s; };
    // Far over at steps 0 and 1 (a few frames each), a fifth over at step 2 (two blocks).
    run(c, 200, slow);
    EXPECT_LT(c.scale(), 1.0);
    EXPECT_LE(slow(c.scale()), kBudget) << "settled at a scale whose frames do not fit";
    EXPECT_GT(slow(PictureScaleChooser::scaleOfStep(c.step() - 1)), kBudget * PictureScaleChooser::kRaiseRoom)
        << "settled lower than it needed to";
    // The machine becomes fast (a game ended beside it): the picture goes back to whole, one step at a time.
    run(c, 600, [](double s) { return 0.002 + 0.004 * s * s; });
    EXPECT_EQ(c.scale(), 1.0);
}

TEST(PictureScaleChooser, FramesThatFitKeepThePictureWhole) {
    PictureScaleChooser c = fullScreen();
    std::vector<int> steps;
    // A GPU: 3 ms at full size, and one frame in twenty held up by the machine.
    int i = 0;
    run(c, 1000, [&i](double) { return ++i % 20 == 0 ? 0.050 : 0.003; }, &steps);
    EXPECT_EQ(changes(steps), 0);
    EXPECT_EQ(c.scale(), 1.0);
}

TEST(PictureScaleChooser, AFewSlowFramesLowerNothing) {
    PictureScaleChooser c = fullScreen();
    // Two slow frames in every five: the median fits.
    int i = 0;
    run(c, 500, [&i](double) { return ++i % 5 < 2 ? 0.040 : 0.010; });
    EXPECT_EQ(c.scale(), 1.0);
}

TEST(PictureScaleChooser, FramesNearTheBudgetDoNotFlickerBetweenSizes) {
    struct Row {
        const char* name;
        double fixed, perPixel;  // seconds at full size
    };
    // Costs that put the budget on or near each step, where a chooser without hysteresis would go to and fro.
    const Row rows[] = {
        {"fits just at step 1", 0.004, 0.0125 / PictureScaleChooser::scaleOfStep(1) / PictureScaleChooser::scaleOfStep(1)},
        {"just over at step 2", 0.004, 0.0130 / 0.5},
        {"half fixed", 0.008, 0.018},
        {"mostly pixels", 0.001, 0.030},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        PictureScaleChooser c = fullScreen();
        std::vector<int> steps;
        const auto cost = [&r](double s) { return r.fixed + r.perPixel * s * s; };
        run(c, 3000, cost, &steps);
        // Once settled (a few changes on the way down at most), it stays.
        EXPECT_LE(changes(steps), c.lowestStep() + 1);
        const std::vector<int> lastThousand(steps.end() - 1000, steps.end());
        EXPECT_EQ(changes(lastThousand), 0);
        EXPECT_LE(cost(c.scale()), kBudget + 1e-12);
    }
}

TEST(PictureScaleChooser, AStepUpThatTheFramesUndoWaitsLongerEachTime) {
    PictureScaleChooser c = fullScreen();
    // A machine that misjudges: at step 1 and above the frames are slow, at step 2 they look fast enough to
    // step up. Each step up is undone; the waits between the tries double.
    const auto cost = [](double s) { return s > 0.75 ? 0.030 : 0.004; };
    std::vector<int> steps;
    run(c, 4000, cost, &steps);
    std::vector<int> raisedAt;
    for (std::size_t i = 1; i < steps.size(); ++i)
        if (steps[i] < steps[i - 1]) raisedAt.push_back(static_cast<int>(i));
    ASSERT_GE(raisedAt.size(), 4u);
    // Longer each time, until the longest wait.
    EXPECT_GT(raisedAt[2] - raisedAt[1], raisedAt[1] - raisedAt[0]);
    EXPECT_GT(raisedAt[3] - raisedAt[2], raisedAt[2] - raisedAt[1]);
    for (std::size_t k = 2; k < raisedAt.size(); ++k) {
        EXPECT_GE(raisedAt[k] - raisedAt[k - 1], raisedAt[k - 1] - raisedAt[k - 2]) << "try " << k;
        EXPECT_LE(raisedAt[k] - raisedAt[k - 1], PictureScaleChooser::kLongestRaiseWait + 20) << "try " << k;
    }
    // Fewer tries than a fixed wait would make.
    EXPECT_LT(raisedAt.size(), 4000u / PictureScaleChooser::kRaiseWait / 4);
}

TEST(PictureScaleChooser, ANewSizeOrBudgetStartsAfreshWithinItsBounds) {
    PictureScaleChooser c = fullScreen();
    run(c, 200, [](double) { return 1.0; });
    EXPECT_EQ(c.scale(), 0.5);
    // Back to the designed size: drawn whole at once, whatever the frames did before.
    c.setPicture(454, 593);
    EXPECT_EQ(c.scale(), 1.0);
    run(c, 200, [](double) { return 1.0; });
    EXPECT_EQ(c.scale(), 1.0);
    // Full screen at 1280 x 720 from the lowest step at 1920 x 1080: no lower than that size's own floor.
    c.setPicture(1920, 1080);
    run(c, 200, [](double) { return 1.0; });
    c.setPicture(1280, 720);
    EXPECT_EQ(c.step(), c.lowestStep());
    EXPECT_GT(c.scale(), 0.5);
    // No budget (nothing to keep up with): whole.
    c.setBudget(0);
    EXPECT_EQ(c.scale(), 1.0);
    run(c, 200, [](double) { return 1.0; });
    EXPECT_EQ(c.scale(), 1.0);
}

TEST(PictureScaleChooser, TheFirstFramesAfterAChangeAreNotCounted) {
    PictureScaleChooser c = fullScreen();
    // The frames that make the new buffers are slow; the ones after fit.
    for (int k = 0; k < PictureScaleChooser::kSettleFrames; ++k) c.frameTook(1.0);
    run(c, PictureScaleChooser::kLowerWindow * 4, [](double) { return 0.010; });
    EXPECT_EQ(c.scale(), 1.0);
}

// A loaded machine: each frame's time is its cost at the scale drawn, varied by up to 40 % either way, seeded.
// The cost falls between two steps: over the budget at the upper one, within it at the lower. Once settled, in
// 18 000 frames (five minutes at 60 Hz), the scale changes at most once: a change is seen (the sharpness) and
// makes new targets, and one in five minutes is not noticed, where the frames' own noise must never make it go
// to and fro. It settles at the step where the frames fit, and from then on allocates nothing.
TEST(PictureScaleChooser, UnderNoisyFrameTimesItSettlesAndHoldsStill) {
    struct Row {
        const char* name;
        double between;  // where on the ladder a frame takes the budget, as a step
    };
    const Row rows[] = {
        {"a quarter of the way from step 1 to step 2", 1.25},
        {"halfway between steps 1 and 2", 1.5},
        {"three quarters of the way from step 1 to step 2", 1.75},
        {"halfway between steps 2 and 3", 2.5},
        {"three quarters of the way from step 3 to step 4", 3.75},
    };
    constexpr int kFrames = 20000, kSettling = 2000;
    for (const Row& r : rows) {
        for (const std::uint64_t seed : {1u, 2u, 3u}) {
            SCOPED_TRACE(std::string(r.name) + ", seed " + std::to_string(seed));
            PictureScaleChooser c = fullScreen();
            std::mt19937_64 random(seed);
            const double fits = PictureScaleChooser::scaleOfStep(0) * std::pow(2.0, -0.25 * r.between);
            const auto cost = [&](double s) {
                const double noise = 2 * static_cast<double>(random() >> 11) * 0x1p-53 - 1;  // -1 to 1
                return kBudget * (s / fits) * (s / fits) * (1 + 0.4 * noise);
            };
            std::vector<int> steps;
            steps.reserve(kFrames);
            run(c, kSettling, cost, &steps);
            EXPECT_EQ(c.step(), static_cast<int>(std::ceil(r.between))) << "settled where the frames fit";
            const long allocated = test::allocationsDuring([&] { run(c, kFrames - kSettling, cost, &steps); });
            EXPECT_EQ(allocated, 0);
            const std::vector<int> settled(steps.begin() + kSettling - 1, steps.end());
            EXPECT_LE(changes(settled), 1);
            EXPECT_LE(changes(steps), c.lowestStep()) << "on the way down, no step taken twice";
        }
    }
}

}  // namespace
}  // namespace brasa
