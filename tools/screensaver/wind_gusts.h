#pragma once
// WindGusts: the wind wandering on its own within 0..10: it stays where it is for a few seconds, then sways
// smoothly to a new value, and so on. Time comes in as an argument and the randomness from the Random given,
// so a test can replay any stretch exactly.

#include "core/random_source.h"

namespace brasa::screensaver {

class WindGusts {
public:
    static constexpr double kMin = 0, kMax = 10;
    // Seconds the wind stays still between two sways, and how long a sway takes: a base plus a time for each
    // unit of wind it crosses, so a long sway is no faster than a short one.
    static constexpr double kHoldMin = 2, kHoldMax = 6;
    static constexpr double kSwayBase = 1.5, kSwayPerUnit = 0.5;

    // Starts still at `start` (clamped to 0..10) at time `now`.
    WindGusts(double start, double now, Random& random);

    // The wind at `seconds`. Times must not go backwards; a time far ahead plays every sway in between.
    double valueAt(double seconds);

private:
    // Plans the next hold and sway, starting at `from` at time `at`.
    void plan(double from, double at);

    Random& random_;
    double from_ = 5, to_ = 5;
    double swayStart_ = 0, swayEnd_ = 0;  // the hold lasts until swayStart_
};

}  // namespace brasa::screensaver
