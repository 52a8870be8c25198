// The pacer takes the display's refresh where it makes sense and 60 Hz where it does not, saying so once; it
// keeps frames on the display's cadence; and it alone chooses the 3D picture's scale.

#include "core/frame_pacer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "tests/support/fake_window_system.h"

namespace brasa {
namespace {

struct Pacer : ::testing::Test {
    ManualClock clock{10.0};
    test::FakeWindow window{454, 593};
    FramePacer pacer{clock};
    std::vector<std::string> said;
    Pacer() {
        pacer.say = [this](const std::string& text) { said.push_back(text); };
    }
};

TEST_F(Pacer, TheRefreshIsKeptFrom24To500HzAndAnythingElseIs60) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* name;
        double reported, paced;
        bool said;
    };
    const Row rows[] = {
        {"none reported", 0, 60, false},
        {"59.95 Hz", 59.95, 59.95, false},
        {"24 Hz", 24, 24, false},
        {"500 Hz", 500, 500, false},
        {"144 Hz", 144, 144, false},
        {"23.9 Hz", 23.9, 60, true},
        {"500.5 Hz", 500.5, 60, true},
        {"1 Hz", 1, 60, true},
        {"1000 Hz", 1000, 60, true},
        {"-60 Hz", -60, 60, true},
        {"not a number", kNaN, 60, true},
        {"infinite", kInf, 60, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        FramePacer fresh(clock);
        std::vector<std::string> told;
        fresh.say = [&](const std::string& text) { told.push_back(text); };
        window.refresh = r.reported;
        fresh.readRefresh(&window);
        EXPECT_EQ(fresh.hertz(), r.paced);
        EXPECT_DOUBLE_EQ(fresh.chooser().budget(), 1 / r.paced);
        EXPECT_EQ(told.size(), r.said ? 1u : 0u);
    }
    // No window at all: the usual rate.
    pacer.readRefresh(nullptr);
    EXPECT_EQ(pacer.hertz(), 60);
}

TEST_F(Pacer, AnAbsurdReportIsSaidOnceWhateverComesAfter) {
    for (double hertz : {1000.0, 1000.0, 60.0, 1.0, 0.0, 2000.0}) {
        window.refresh = hertz;
        pacer.readRefresh(&window);
    }
    ASSERT_EQ(said.size(), 1u);
    EXPECT_EQ(said[0], "the display reports a refresh rate of 1000 Hz, outside 24 to 500; frames are paced at 60 Hz");
    EXPECT_EQ(pacer.hertz(), 60);
}

// One frame a refresh from when frames begin, read anew each time it is asked; a frame begun half a refresh late
// starts the cadence again.
TEST_F(Pacer, FramesAreDueOnceARefreshFromWhenTheyBegin) {
    window.refresh = 50;  // 20 ms
    EXPECT_EQ(pacer.secondsUntilDue(&window), 0) << "nothing presented yet";
    EXPECT_EQ(pacer.frameBegins(&window), 10.0);
    EXPECT_EQ(pacer.frameSeconds(), 10.0);
    clock.advance(0.005);  // drawing took 5 ms
    pacer.presented();
    EXPECT_NEAR(pacer.secondsUntilDue(&window), 0.015, 1e-12);
    clock.set(10.023);  // woke 3 ms late: the cadence holds
    EXPECT_EQ(pacer.secondsUntilDue(&window), 0);
    pacer.frameBegins(&window);
    pacer.presented();
    EXPECT_NEAR(pacer.secondsUntilDue(&window), 0.017, 1e-12);
    clock.set(10.055);  // 15 ms late, more than half a refresh: anew from here
    pacer.frameBegins(&window);
    pacer.presented();
    EXPECT_NEAR(pacer.secondsUntilDue(&window), 0.020, 1e-12);
    // The display changes mode: its new refresh counts from the next frame.
    window.refresh = 25;
    clock.set(10.075);
    pacer.frameBegins(&window);
    pacer.presented();
    EXPECT_NEAR(pacer.secondsUntilDue(&window), 0.040, 1e-12);
}

// Not keeping up, the picture is drawn at the scale set (whole by default) however slow the frames; keeping up,
// the chooser's scale, fed the time from each frame's build to its swap.
TEST_F(Pacer, ThePictureScaleIsTheChoosersOnlyWhileKeepingUp) {
    const auto slowFrames = [this](int n) {
        for (int i = 0; i < n; ++i) {
            pacer.frameBegins(&window);
            clock.advance(0.5);  // the update, not counted
            pacer.buildBegins();
            pacer.pictureIs(1920, 1080);
            clock.advance(0.1);
            pacer.presented();
        }
    };
    slowFrames(50);
    EXPECT_EQ(pacer.pictureScale(), 1.0);
    pacer.setPictureScale(0.75);
    EXPECT_EQ(pacer.pictureScale(), 0.75);
    pacer.setKeepingUp(true);
    EXPECT_EQ(pacer.pictureScale(), 1.0) << "nothing counted yet";
    slowFrames(50);
    EXPECT_EQ(pacer.pictureScale(), 0.5);
    EXPECT_EQ(pacer.chooser().scale(), 0.5);
}

}  // namespace
}  // namespace brasa
