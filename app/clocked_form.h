#pragma once
// ClockedForm: the program's main form in a window of its own, on a clock the caller sets, for tools that draw
// frames at their own pace instead of the message loop's (the headless renderer, the benchmark). Nothing waits
// for the animation timer: each frame the caller moves the clock and calls frame(), which takes the application's
// FrameDriver down the same road a frame of the program takes.

#include <cstdint>
#include <memory>

#include "app/form_host.h"
#include "core/clock.h"
#include "core/frame_driver.h"

namespace brasa {

class SdlWindowSystem;
class TApplication;
class GlFramePainter;
class TfPrincipale;

class ClockedForm {
public:
    // Starts SDL (on the driver SDL_VIDEODRIVER names, or SDL's own choice) at `scale` device pixels a logical
    // one, and creates the main form, hidden, with the clock at 0. Throws what the window system or the form's
    // loading throws, with nothing left behind.
    ClockedForm(float scale, std::uint64_t seed);
    ~ClockedForm();
    ClockedForm(const ClockedForm&) = delete;
    ClockedForm& operator=(const ClockedForm&) = delete;

    // Runs the animations at the clock's time as a tick of the message loop would, then frees the finished ones,
    // drawing nothing (to set the scene where the first frame starts).
    void tick();
    // One frame at the clock's time: the tick, then the frame drawn (flame step, scene walk, picture, bar) and
    // presented, or kept in the back buffer for the caller to read back.
    void frame(FrameDriver::Presenting presenting);

    ManualClock& clock() { return clock_; }
    TApplication& application() { return host_.application(); }
    SdlWindowSystem& windows() { return host_.sdlWindows(); }
    const SdlWindowSystem& windows() const { return host_.sdlWindows(); }
    GlFramePainter& painter() { return *painter_; }
    TfPrincipale& form() { return *form_; }
    const TfPrincipale& form() const { return *form_; }

private:
    // Declared before the host, which keeps the clock and hands out the painter.
    ManualClock clock_;
    GlFramePainter* painter_ = nullptr;
    FormHost host_;
    TfPrincipale* form_ = nullptr;
};

}  // namespace brasa
