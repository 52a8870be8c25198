#pragma once
// PictureScaleChooser: how many of the window's pixels the 3D picture is drawn at, chosen from how long the
// frames it was drawn at took, so that a large window keeps up with the display on a slow machine.
//
// The picture is drawn at one of a ladder of scales (each step about 0.7 of the pixels of the one above, so
// half the pixels two steps down) and scaled up into the window. The chooser steps down when the frames run
// over their budget and back up when the frames leave enough room for the step above, with a wide band
// between the two so that a frame time near either edge does not make it flicker from size to size; a step
// up that the next frames undo doubles the wait before the next try. It never goes below a floor that keeps
// the look: half the window's width and height, and never fewer pixels than the designed window (454 x 593)
// has. A picture no larger than that is always drawn whole.
//
// What it is fed is measured by its owner, once a frame, at the frame's current scale. Plain arithmetic on
// the values given: no clock of its own, the same answers for the same frame times.

#include <cstddef>
#include <vector>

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
    // Frames whose median over the budget lowers the scale.
    static constexpr int kLowerWindow = 5;
    // Frames at least at one scale before it is raised, and the longest this wait grows to.
    static constexpr int kRaiseWait = 30;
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
    double recentMedian(std::size_t count) const;

    double budget_ = 0;
    long pixels_ = 0;
    int step_ = 0;
    int lowestStep_ = 0;
    int settle_ = 0;
    int raiseWait_ = kRaiseWait;
    // Frames counted since the last step up; -1 when the last change was not a step up.
    int sinceRaise_ = -1;
    std::vector<double> frames_;  // the last ones counted at the current step, oldest first
    int counted_ = 0;             // frames counted at the current step
};

}  // namespace brasa
