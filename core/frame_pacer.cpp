#include "core/frame_pacer.h"

#include <cstdio>
#include <utility>

#include "core/window_system.h"

namespace brasa {

namespace {
// The refresh rates taken as the display reports them: from the slowest film rate to the fastest displays made.
constexpr double kLeastHertz = 24;
constexpr double kMostHertz = 500;
// Any other report, or none: the most common rate.
constexpr double kUsualHertz = 60;
}  // namespace

FramePacer::FramePacer(Clock& clock) : clock_(clock), hertz_(kUsualHertz) { chooser_.setBudget(1 / hertz_); }

void FramePacer::readRefresh(const NativeWindow* window) {
    const double reported = window ? window->refreshRate() : 0;
    if (reported == reported_) return;
    reported_ = reported;
    const bool kept = reported >= kLeastHertz && reported <= kMostHertz;
    // None reported is common (Xvfb, remote desktops) and says nothing wrong; any other number is the display's
    // own error, told once.
    if (!kept && reported != 0 && !std::exchange(toldOfAbsurd_, true)) {
        char text[160];
        std::snprintf(text, sizeof text,
                      "the display reports a refresh rate of %g Hz, outside %g to %g; frames are paced at %g Hz",
                      reported, kLeastHertz, kMostHertz, kUsualHertz);
        if (say) say(text);
        else std::fprintf(stderr, "brasa: %s\n", text);
    }
    hertz_ = kept ? reported : kUsualHertz;
    chooser_.setBudget(1 / hertz_);
}

double FramePacer::secondsUntilDue(const NativeWindow* window) {
    readRefresh(window);
    const double now = clock_.nowSeconds();
    if (!cadenceStarted_ || now >= nextDue_) return 0;
    return nextDue_ - now;
}

double FramePacer::frameBegins(const NativeWindow* window) {
    readRefresh(window);
    frameSeconds_ = clock_.nowSeconds();
    return frameSeconds_;
}

void FramePacer::buildBegins() { buildBegan_ = keepingUp_ ? clock_.nowSeconds() : -1; }

void FramePacer::presented() {
    const double refresh = 1 / hertz_;
    const double began = frameSeconds_;
    if (cadenceStarted_ && began >= nextDue_ && began - nextDue_ < refresh / 2) nextDue_ += refresh;
    else nextDue_ = began + refresh;
    cadenceStarted_ = true;
    if (keepingUp_ && buildBegan_ >= 0) chooser_.frameTook(clock_.nowSeconds() - buildBegan_);
    buildBegan_ = -1;
}

}  // namespace brasa
