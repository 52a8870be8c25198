/*
 * Checks the text ProgressMeter returns: how a line is laid out, and when update gives a line or
 * an empty string. The timing tests build their expected lines with ProgressMeter::line, whose
 * layout has its own test against literals. Times are passed in as numbers, so nothing waits on a
 * clock.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/render/progress.h"

namespace brasa::render {
namespace {

struct Update {
    int done;
    double at;
    std::string shown;
};

// The updates must go to one meter in order, because its answer depends on what it showed before.
void play(ProgressMeter& meter, const std::vector<Update>& updates) {
    for (const Update& u : updates) {
        SCOPED_TRACE("frame " + std::to_string(u.done) + " at " + std::to_string(u.at));
        EXPECT_EQ(meter.update(u.done, u.at), u.shown);
    }
}

// The bar's 30 cells round down: 299 of 300 makes 29.9 cells and draws 29.
TEST(ProgressMeter, ReportLineShowsBarCountsAndRate) {
    EXPECT_EQ(ProgressMeter::line(0, 300, 0), "[..............................]   0/300 frames  0.0 frames/s");
    EXPECT_EQ(ProgressMeter::line(120, 300, 45.25), "[############..................] 120/300 frames  45.2 frames/s");
    EXPECT_EQ(ProgressMeter::line(299, 300, 9.96), "[#############################.] 299/300 frames  10.0 frames/s");
    EXPECT_EQ(ProgressMeter::line(7, 7, 3), "[##############################] 7/7 frames  3.0 frames/s");
}

TEST(ProgressMeter, RunsUnderASecondPrintNothing) {
    ProgressMeter terminal(10, true, 100.0);
    ProgressMeter log(10, false, 100.0);
    for (int i = 1; i <= 10; ++i) {
        EXPECT_EQ(terminal.update(i, 100.0 + i * 0.099), "");
        EXPECT_EQ(log.update(i, 100.0 + i * 0.099), "");
    }
}

// Frames 21 and 100 each come 0.05 s after a redraw; the last frame is drawn all the same.
TEST(ProgressMeter, TerminalRedrawsOneLineAndClosesItAtTheEnd) {
    ProgressMeter meter(100, true, 10.0);
    play(meter, {
                    {10, 10.5, ""},
                    {20, 11.0, "\r" + ProgressMeter::line(20, 100, 20)},
                    {21, 11.05, ""},  // too soon to redraw
                    {30, 11.2, "\r" + ProgressMeter::line(30, 100, 30 / 1.2)},
                    {100, 11.25, "\r" + ProgressMeter::line(100, 100, 100 / 1.25) + "\n"},
                });
}

// Counted from the line at 1.0, 4.9 s is too soon for another and 5 s is enough.
TEST(ProgressMeter, LogGetsAWholeLineNowAndThenAndTheLastOne) {
    ProgressMeter meter(1000, false, 0.0);
    play(meter, {
                    {50, 0.9, ""},
                    {60, 1.0, ProgressMeter::line(60, 1000, 60) + "\n"},
                    {200, 3.0, ""},
                    {400, 5.9, ""},
                    {410, 6.0, ProgressMeter::line(410, 1000, 410 / 6.0) + "\n"},
                    {999, 7.0, ""},
                    {1000, 7.01, ProgressMeter::line(1000, 1000, 1000 / 7.01) + "\n"},
                });
}

TEST(ProgressMeter, ARunThatCrossesTheSecondOnItsLastFrameReportsOnce) {
    ProgressMeter meter(5, true, 0.0);
    play(meter, {{4, 0.8, ""}, {5, 1.2, "\r" + ProgressMeter::line(5, 5, 5 / 1.2) + "\n"}});
}

}  // namespace
}  // namespace brasa::render
