#include "tools/screensaver/wind_gusts.h"

#include <algorithm>
#include <cmath>

namespace brasa::screensaver {

WindGusts::WindGusts(double start, double now, Random& random) : random_(random) {
    plan(std::clamp(start, kMin, kMax), now);
}

void WindGusts::plan(double from, double at) {
    from_ = from;
    to_ = kMin + random_.real() * (kMax - kMin);
    swayStart_ = at + kHoldMin + random_.real() * (kHoldMax - kHoldMin);
    swayEnd_ = swayStart_ + kSwayBase + kSwayPerUnit * std::abs(to_ - from_);
}

double WindGusts::valueAt(double seconds) {
    while (seconds >= swayEnd_) plan(to_, swayEnd_);
    if (seconds <= swayStart_) return from_;
    // Smoothstep: the sway leaves and reaches its values at rest, so the wind never jerks. It stays between
    // its two ends, and both are within 0..10.
    const double t = (seconds - swayStart_) / (swayEnd_ - swayStart_);
    const double eased = t * t * (3 - 2 * t);
    return from_ + (to_ - from_) * eased;
}

}  // namespace brasa::screensaver
