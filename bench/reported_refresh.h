#pragma once
// ReportedRefreshWindows: SDL's window system, except that its windows report a display refresh rate the caller
// chose. Xvfb's one screen mode has no timings, so its windows report none and the message loop presents a frame
// every beat of the animation timer; this shows what the loop does on a display of a given rate.

#include <memory>
#include <string>

#include "core/window_system.h"

namespace brasa {
class SdlWindowSystem;
}

namespace brasa::bench {

class ReportedRefreshWindows : public WindowSystem {
public:
    ReportedRefreshWindows(SdlWindowSystem& sdl, double hertz) : sdl_(sdl), hertz_(hertz) {}

    std::unique_ptr<NativeWindow> createWindow(const std::string& title, int logicalWidth,
                                               int logicalHeight) override;
    WindowEvent waitEvent() override;
    bool waitEventFor(int milliseconds, WindowEvent& out) override;
    bool pollEvent(WindowEvent& out) override;
    void wake() override;
    void startTimer(int id, int periodMs) override;
    void stopTimer(int id) override;
    void showError(const std::string& title, const std::string& text) override;
    void setImmediateHandler(std::function<void(const WindowEvent&)> handler) override;

private:
    SdlWindowSystem& sdl_;
    double hertz_;
};

}  // namespace brasa::bench
