/*
 * Averages the frame rate over stretches of at least kPeriod: frameAt counts and closes a stretch,
 * and text words the latest figure.
 */
#include "tools/screensaver/frame_rate.h"

#include <cstdio>

namespace brasa::screensaver {

bool FrameRateMeter::frameAt(double seconds) {
    // The first frame only opens the period, so frames_ counts the gaps between frames: 30 gaps in
    // 0.5 s give 60.
    if (!started_) {
        started_ = true;
        periodStart_ = seconds;
        frames_ = 0;
        return false;
    }
    ++frames_;
    const double elapsed = seconds - periodStart_;
    if (elapsed < kPeriod) return false;
    rate_ = frames_ / elapsed;
    periodStart_ = seconds;
    frames_ = 0;
    return true;
}

std::string FrameRateMeter::text() const {
    if (rate_ <= 0) return "FPS: -";
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "FPS: %.1f", rate_);
    return buffer;
}

}  // namespace brasa::screensaver
