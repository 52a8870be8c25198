/*
 * Wraps the SDL window system so that its windows report a chosen refresh rate. The system creates
 * the real window through its forwarding base, then hands it to a wrapper that answers the rate
 * query itself.
 */
#include "bench/reported_refresh.h"

#include "platform/sdl_window_system.h"

namespace brasa::bench {

namespace {

// SDL's window, as it is, but for the refresh rate it reports.
class ReportedRefreshWindow final : public ForwardingWindow {
public:
    ReportedRefreshWindow(std::unique_ptr<NativeWindow> window, double hertz)
        : ForwardingWindow(std::move(window)), hertz_(hertz) {}
    // Returns the rate as given, with no special case for 0.
    double refreshRate() const override { return hertz_; }

private:
    double hertz_;
};

}  // namespace

ReportedRefreshWindows::ReportedRefreshWindows(SdlWindowSystem& sdl, double hertz)
    : ForwardingWindowSystem(sdl), hertz_(hertz) {}

std::unique_ptr<NativeWindow> ReportedRefreshWindows::createWindow(const std::string& title, int logicalWidth,
                                                                   int logicalHeight) {
    // The base class must be named here: a plain createWindow() would call this override again
    // without end. The wrapper takes ownership of the real window.
    return std::make_unique<ReportedRefreshWindow>(ForwardingWindowSystem::createWindow(title, logicalWidth,
                                                                                        logicalHeight),
                                                   hertz_);
}

}  // namespace brasa::bench
