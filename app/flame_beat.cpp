#include "app/flame_beat.h"

#include <cmath>

namespace brasa {

namespace {
// A beat counts once the clock is within this part of a beat of it: a clock moved on by 10 ms at a time adds up
// rounding errors of a few ulps, which must not cost a step.
constexpr double kBeatTolerance = 1e-6;
}  // namespace

int FlameBeat::stepsAt(double seconds) {
    const int steps = owedAt(seconds);
    stepsTaken_ += steps;
    return steps;
}

int FlameBeat::owedAt(double seconds) {
    if (!started_) {
        started_ = true;
        origin_ = seconds;
        beatsTaken_ = 0;
        return 1;
    }
    const double beats = std::floor((seconds - origin_) / kBeatSeconds + kBeatTolerance);
    if (beats < static_cast<double>(beatsTaken_)) {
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
