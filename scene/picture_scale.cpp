#include "scene/picture_scale.h"

#include <algorithm>
#include <cmath>

namespace brasa {

namespace {
// Each step draws 2^(-1/2) of the pixels of the one above: 2^(-1/4) of its width and height.
constexpr double kStepExponent = -0.25;
// A step up is undone this soon (frames counted): it was taken too early.
constexpr int kUndoneWithin = 60;
// Frames kept for the medians.
constexpr std::size_t kKeptFrames = 60;
}  // namespace

double PictureScaleChooser::scaleOfStep(int n) { return std::pow(2.0, kStepExponent * n); }

void PictureScaleChooser::setBudget(double seconds) {
    if (seconds == budget_) return;
    budget_ = seconds;
    startAfresh();
    if (budget_ <= 0) moveTo(0);
}

void PictureScaleChooser::setPicture(int width, int height) {
    const long pixels = static_cast<long>(std::max(width, 0)) * std::max(height, 0);
    if (pixels == pixels_) return;
    pixels_ = pixels;
    const double least =
        pixels_ <= kWholePixels ? 1.0 : std::max(kLeastScale, std::sqrt(double(kWholePixels) / double(pixels_)));
    lowestStep_ = 0;
    // The small tolerance keeps a floor that falls on a step (half the width: step 4) reachable.
    while (scaleOfStep(lowestStep_ + 1) >= least - 1e-9) ++lowestStep_;
    startAfresh();
    moveTo(std::min(step_, lowestStep_));
    settle_ = kSettleFrames;
}

void PictureScaleChooser::startAfresh() {
    raiseWait_ = kRaiseWait;
    sinceRaise_ = -1;
    frames_.clear();
    counted_ = 0;
}

double PictureScaleChooser::scale() const { return scaleOfStep(step_); }
double PictureScaleChooser::floor() const { return scaleOfStep(lowestStep_); }

void PictureScaleChooser::moveTo(int step) {
    if (step == step_) return;
    step_ = step;
    frames_.clear();
    counted_ = 0;
    settle_ = kSettleFrames;
}

double PictureScaleChooser::recentMedian(std::size_t count) const {
    std::vector<double> recent(frames_.end() - static_cast<std::ptrdiff_t>(count), frames_.end());
    std::nth_element(recent.begin(), recent.begin() + static_cast<std::ptrdiff_t>(count / 2), recent.end());
    return recent[count / 2];
}

void PictureScaleChooser::frameTook(double seconds) {
    if (budget_ <= 0 || lowestStep_ == 0) return;
    if (settle_ > 0) {
        --settle_;
        return;
    }
    if (frames_.size() == kKeptFrames) frames_.erase(frames_.begin());
    frames_.push_back(seconds);
    ++counted_;
    if (sinceRaise_ >= 0) ++sinceRaise_;

    // Lower on the median of a few frames: one frame the machine held up lowers nothing, a run of slow ones
    // does, and at once.
    if (frames_.size() >= kLowerWindow && step_ < lowestStep_ && recentMedian(kLowerWindow) > budget_) {
        // A step up taken shortly before was too early: wait twice as long before the next.
        if (sinceRaise_ >= 0 && sinceRaise_ <= kUndoneWithin) raiseWait_ = std::min(raiseWait_ * 2, kLongestRaiseWait);
        sinceRaise_ = -1;
        moveTo(step_ + 1);
        return;
    }
    // Raise on a long run whose median leaves room for the step's pixels: the frame's time is taken to grow with
    // them, which overstates it (part of it does not depend on the picture's size), so a step up is taken only
    // with room to spare.
    if (step_ > 0 && counted_ >= raiseWait_) {
        const double grown = scaleOfStep(step_ - 1) / scaleOfStep(step_);
        const double median = recentMedian(std::min(frames_.size(), static_cast<std::size_t>(kRaiseWait)));
        if (median * grown * grown <= kRaiseRoom * budget_) {
            moveTo(step_ - 1);
            sinceRaise_ = 0;
        }
    }
}

}  // namespace brasa
