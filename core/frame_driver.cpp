#include "core/frame_driver.h"

#include <utility>

#include "core/form.h"
#include "core/thread_clock.h"

namespace brasa {

void FramePainter::present(TForm& form) {
    if (NativeWindow* window = form.window()) window->swapBuffers();
}

void FrameDriver::paint(TForm& form, Presenting presenting) {
    if (!painter_ || painting_) return;
    {
        // Ends the paint and serves the form's request however the phases end: a paint that throws is not tried
        // again until something asks for one.
        struct Under {
            FrameDriver& driver;
            TForm& form;
            explicit Under(FrameDriver& d, TForm& f) : driver(d), form(f) { driver.painting_ = true; }
            ~Under() {
                form.clearRepaintRequest();
                driver.painting_ = false;
            }
        } under(*this, form);

        // The cadence counts from when frames begin: a frame that takes long to draw does not push the next one
        // later.
        const double began = animations_.clock().nowSeconds();
        const bool measuring = painter_->measuring();
        const double t0 = measuring ? threadCpuSeconds() : 0;
        form.updateFrame();
        if (measuring) updateSeconds_ = threadCpuSeconds() - t0;
        painter_->buildFrame(form);
        painter_->submitFrame(form);
        if (presenting == Presenting::Present) {
            painter_->present(form);
            presented(began);
        }
        ++framesDrawn_;
    }
    // The start's own work runs once the paint has ended: a repaint it asks for is served by the next one.
    if (presenting == Presenting::Present && !std::exchange(presentedOne_, true) && onFirstFrame) onFirstFrame();
}

double FrameDriver::secondsUntilPresent(double now) const {
    if (refreshSeconds_ <= 0 || !cadenceStarted_ || now >= nextPresent_) return 0;
    return nextPresent_ - now;
}

void FrameDriver::presented(double began) {
    cadenceStarted_ = true;
    // On the cadence while the frames keep up with it, so that a frame begun a little late (the loop woke late)
    // does not make every later one late and the frames come at the display's rate, not below it; a frame begun
    // half a refresh late or more, or off the cadence (at once for a resize), starts it anew. Either way the n-th
    // frame after the cadence started begins n refreshes after it or later.
    if (began >= nextPresent_ && began - nextPresent_ < refreshSeconds_ / 2) nextPresent_ += refreshSeconds_;
    else nextPresent_ = began + refreshSeconds_;
}

void FrameDriver::frame(TForm& form, Presenting presenting) {
    tick();
    releaseFinished();
    paint(form, presenting);
}

}  // namespace brasa
