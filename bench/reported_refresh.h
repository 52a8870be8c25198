#pragma once
// ReportedRefreshWindows: SDL's window system, except that its windows report a display refresh rate the caller
// chose. Xvfb's one screen mode has no timings, so its windows report none and the frames are paced at the usual
// rate (core/frame_pacer.h); this shows what the loop does on a display of a given rate.

#include <memory>
#include <string>

#include "core/forwarding_window_system.h"

namespace brasa {
class SdlWindowSystem;
}

namespace brasa::bench {

class ReportedRefreshWindows : public ForwardingWindowSystem {
public:
    ReportedRefreshWindows(SdlWindowSystem& sdl, double hertz);

    std::unique_ptr<NativeWindow> createWindow(const std::string& title, int logicalWidth,
                                               int logicalHeight) override;

private:
    double hertz_;
};

}  // namespace brasa::bench
