#pragma once
// PictureScaleChooser: how many of the window's pixels the 3D picture is drawn at, chosen from how long the
// frames it was drawn at took, so that a large window keeps up with the display on a slow machine.
//
// The picture is drawn at one of a ladder of scales (each step about 0.7 of the pixels of the one above, so
// half the pixels two steps down) and scaled up into the window. Each change of scale makes new targets and
// changes the picture's sharpness where everyone sees it, so the chooser changes seldom and holds still under
// frame times that vary from frame to frame (a loaded machine): it steps down at once when the frames run far
// over their budget (the window went full screen), and otherwise only on the median of a whole block of frames
// over the budget, two blocks in a row; it steps back up only when a block's frames leave enough room for the
// step above, with a wide band between the two. A step down that comes after a step up, however long after, undoes it: the next try waits
// twice as long. It never goes below a floor that keeps the look: half the window's width and height, and never
// fewer pixels than the designed window (454 x 593) has. A picture no larger than that is always drawn whole.
//
// What it is fed is measured by its owner, once a frame, at the frame's current scale. Plain arithmetic on
// the values given: no clock of its own, the same answers for the same frame times.

#include <array>
#include <cstddef>

namespace brasa {

class PictureScaleChooser {
public:
    // The designed window's pixels: a picture of this many or fewer is never scaled.
    static constexpr long kWholePixels = 454L * 593L;
    // Least width and height scale, whatever the pixels.
    static constexpr double kLeastScale = 0.5;
    // Frames measured after a change of scale or size that are not counted: the driver makes the new buffers
    // and its first frame on them pays for that.
    static constexpr int kSettleFrames = 3;
    // Frames whose median far over the budget (kFarOver of it) lowers the scale at once.
    static constexpr int kLowerWindow = 5;
    static constexpr double kFarOver = 1.5;
    // Frames in a block. Two blocks in a row whose medians are over the budget lower the scale: the median of a
    // block does not swing with the noise of single frames as the median of a few does, and two in a row are
    // seldom over by chance. A raise is looked at once a block, on the block's median.
    static constexpr int kBlockFrames = 60;
    // Frames at least at one scale before it is raised (whole blocks), and the longest this wait grows to.
    static constexpr int kRaiseWait = 60;
    static constexpr int kLongestRaiseWait = 960;
    // A step up is taken when the frames' median, grown by the step's pixels, would stay under this part of
    // the budget.
    static constexpr double kRaiseRoom = 0.8;

    // Seconds a frame may take; 0 or less: any time, the picture drawn whole.
    void setBudget(double seconds);
    double budget() const { return budget_; }
    // The 3D picture's size in device pixels at full resolution. A new size keeps the scale where it can and
    // starts its measures again.
    void setPicture(int width, int height);

    // One frame drawn at the current scale took `seconds`, from its start to its end on screen.
    void frameTook(double seconds);

    // Width and height scale of the picture: 1 drawn whole, down to floor().
    double scale() const;
    // The lowest scale the picture's size allows.
    double floor() const;
    // Steps below whole: 0 is whole.
    int step() const { return step_; }
    int lowestStep() const { return lowestStep_; }
    // The scale of step `n` of the ladder.
    static double scaleOfStep(int n);

private:
    // A new budget or size: the measures and the waits start again.
    void startAfresh();
    void moveTo(int step);
    // The median of the last `count` frames kept (at most kBlockFrames), without allocating.
    double recentMedian(int count) const;

    double budget_ = 0;
    long pixels_ = 0;
    int step_ = 0;
    int lowestStep_ = 0;
    int settle_ = 0;
    int raiseWait_ = kRaiseWait;
    // The last change was a step up: a step down from here undoes it.
    bool lastRaised_ = false;
    // The last kBlockFrames frames counted at the current step, oldest first from `next_` on.
    std::array<double, kBlockFrames> frames_{};
    int kept_ = 0, next_ = 0;
    // Frames counted at the current step, up to the longest wait (no more is ever asked of it), and since the
    // last block was looked at.
    int counted_ = 0;
    int inBlock_ = 0;
    // The last block's median was over the budget.
    bool blockOver_ = false;
    mutable std::array<double, kBlockFrames> scratch_{};
};

}  // namespace brasa
