#include "core/frame_driver.h"

#include <utility>

#include "core/application.h"
#include "core/form.h"
#include "core/thread_clock.h"

namespace brasa {

void FrameDriver::paint(TForm& form, Presenting presenting) {
    if (!painter_) return;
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

        const double t0 = measuring_ ? threadCpuSeconds() : 0;
        form.updateFrame();
        if (measuring_) updateSeconds_ = threadCpuSeconds() - t0;
        painter_->buildFrame(form);
        painter_->submitFrame(form);
        if (presenting == Presenting::Present) painter_->present(form);
        ++framesDrawn_;
    }
    // The start's own work runs once the paint has ended: a repaint it asks for is served by the next one.
    if (presenting == Presenting::Present && !std::exchange(presentedOne_, true) && onFirstFrame) onFirstFrame();
}

void FrameDriver::frame(TForm& form, Presenting presenting) {
    tick();
    releaseFinished();
    paint(form, presenting);
}

}  // namespace brasa
