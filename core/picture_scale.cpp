#include "core/picture_scale.h"

#include <algorithm>
#include <cmath>

namespace brasa {

namespace {
// Each step draws 2^(-1/2) of the pixels of the one above: 2^(-1/4) of its width and height.
constexpr double kStepExponent = -0.25;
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
    lastRaised_ = false;
    kept_ = next_ = counted_ = inBlock_ = 0;
    blockOver_ = false;
}

double PictureScaleChooser::scale() const { return scaleOfStep(step_); }
double PictureScaleChooser::floor() const { return scaleOfStep(lowestStep_); }

void PictureScaleChooser::moveTo(int step) {
    if (step == step_) return;
    step_ = step;
    kept_ = next_ = counted_ = inBlock_ = 0;
    blockOver_ = false;
    settle_ = kSettleFrames;
}

double PictureScaleChooser::recentMedian(int count) const {
    // The last `count` frames end just before `next_`, in the ring.
    for (int i = 0; i < count; ++i) scratch_[i] = frames_[(next_ - 1 - i + kBlockFrames) % kBlockFrames];
    const auto end = scratch_.begin() + count;
    std::nth_element(scratch_.begin(), scratch_.begin() + count / 2, end);
    return scratch_[count / 2];
}

void PictureScaleChooser::frameTook(double seconds) {
    if (budget_ <= 0 || lowestStep_ == 0) return;
    if (settle_ > 0) {
        --settle_;
        return;
    }
    frames_[next_] = seconds;
    next_ = (next_ + 1) % kBlockFrames;
    kept_ = std::min(kept_ + 1, kBlockFrames);
    counted_ = std::min(counted_ + 1, kLongestRaiseWait);
    inBlock_ = std::min(inBlock_ + 1, kBlockFrames);

    const bool blockDone = inBlock_ == kBlockFrames;
    if (blockDone) inBlock_ = 0;

    // Lower at once on the median of a few frames far over the budget: one frame the machine held up lowers
    // nothing, a run of slow ones does. Otherwise on the medians of two whole blocks in a row over it: frames a
    // little over the budget one time in three (a loaded machine) lower nothing.
    if (step_ < lowestStep_) {
        const bool farOver = kept_ >= kLowerWindow && recentMedian(kLowerWindow) > kFarOver * budget_;
        bool blocksOver = false;
        if (blockDone) {
            const bool over = recentMedian(kBlockFrames) > budget_;
            blocksOver = over && blockOver_;
            blockOver_ = over;
        }
        if (farOver || blocksOver) {
            // Whenever it comes, a step down after a step up undoes it: wait twice as long before the next.
            if (lastRaised_) raiseWait_ = std::min(raiseWait_ * 2, kLongestRaiseWait);
            lastRaised_ = false;
            moveTo(step_ + 1);
            return;
        }
    }
    // Raise, once a block, on a long run whose median leaves room for the step's pixels: the frame's time is taken
    // to grow with them, which overstates it (part of it does not depend on the picture's size), so a step up is
    // taken only with room to spare.
    if (step_ > 0 && blockDone && counted_ >= raiseWait_) {
        const double grown = scaleOfStep(step_ - 1) / scaleOfStep(step_);
        if (recentMedian(kBlockFrames) * grown * grown <= kRaiseRoom * budget_) {
            moveTo(step_ - 1);
            lastRaised_ = true;
        }
    }
}

}  // namespace brasa
