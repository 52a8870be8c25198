#pragma once
// SystemClock: the real high-resolution clock the animations are advanced by.

#include <chrono>

#include "core/clock.h"

namespace brasa {

// Seconds since the clock was made, from a monotonic clock, so changes of the wall time never make the
// animations jump or stall.
class SystemClock : public Clock {
public:
    SystemClock() : start_(std::chrono::steady_clock::now()) {}
    double nowSeconds() override {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_;
};

}  // namespace brasa
