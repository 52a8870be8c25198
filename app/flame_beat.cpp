#include "app/flame_beat.h"

#include <cmath>

namespace brasa {

namespace {
// A beat counts once the clock is within this part of a beat of it: a clock moved on by 10 ms at a time adds up
// rounding errors of a few ulps, which must not cost a step.
constexpr double kBeatTolerance = 1e-6;
// Beats from the origin beyond which a time makes no sense (some 2.8 million years): past it a double no longer
// counts whole beats exactly, and the count would soon leave what a long long holds.
constexpr double kMostBeats = 9007199254740992.0;  // 2^53
}  // namespace

int FlameBeat::stepsAt(double seconds) {
    const int steps = owedAt(seconds);
    stepsTaken_ += steps;
    return steps;
}

int FlameBeat::owedAt(double seconds) {
    // A clock that gives no number owes nothing; the beat counts afresh from the next time that is one.
    if (!std::isfinite(seconds)) {
        rebase_ = true;
        return 0;
    }
    if (!started_) {
        started_ = true;
        origin_ = seconds;
        beatsTaken_ = 0;
        return 1;
    }
    const double beats = std::floor((seconds - origin_) / kBeatSeconds + kBeatTolerance);
    // Set back before the last step, too far either way to count, or after a time that was no number: the beats
    // count from here on, and none is owed.
    if (rebase_ || !(beats >= static_cast<double>(beatsTaken_)) || !(beats < kMostBeats)) {
        rebase_ = false;
        origin_ = seconds;
        beatsTaken_ = 0;
        return 0;
    }
    const double owed = beats - static_cast<double>(beatsTaken_);
    if (owed >= kMostStepsAtOnce) {
        beatsTaken_ = static_cast<long long>(beats);
        return kMostStepsAtOnce;
    }
    beatsTaken_ += static_cast<long long>(owed);
    return static_cast<int>(owed);
}

}  // namespace brasa
