#pragma once
// FrameRateMeter: frames per second over the last half second or more, as a display mode prints it.

#include <string>

namespace brasa::screensaver {

class FrameRateMeter {
public:
    // Seconds a figure covers at least: shorter would make the printed figure flicker.
    static constexpr double kPeriod = 0.5;

    // Counts a frame shown at `seconds`; returns true when the figure changed.
    bool frameAt(double seconds);
    // Frames per second over the last period; 0 until a period has passed.
    double rate() const { return rate_; }
    // "FPS: 59.9", or "FPS: -" before the first figure.
    std::string text() const;

private:
    bool started_ = false;
    double periodStart_ = 0;
    int frames_ = 0;
    double rate_ = 0;
};

}  // namespace brasa::screensaver
