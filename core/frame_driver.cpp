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
    animations_.tickTo(pacer_.frameBegins(form.window()));
    paintFrame(form, presenting);
}

void FrameDriver::frame(TForm& form, Presenting presenting) {
    animations_.tickTo(pacer_.frameBegins(form.window()));
    releaseFinished();
    paintFrame(form, presenting);
}

void FrameDriver::update(TForm& form) {
    animations_.tickTo(pacer_.frameBegins(form.window()));
    form.updateFrame();
}

double FrameDriver::secondsUntilDue(const TForm& form) { return pacer_.secondsUntilDue(form.window()); }

void FrameDriver::paintFrame(TForm& form, Presenting presenting) {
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

        const bool measuring = painter_->measuring();
        const double t0 = measuring ? threadCpuSeconds() : 0;
        form.updateFrame();
        if (measuring) updateSeconds_ = threadCpuSeconds() - t0;
        pacer_.buildBegins();
        painter_->buildFrame(form);
        const FramePainter::PictureSize picture = painter_->pictureBuilt();
        pacer_.pictureIs(picture.width, picture.height);
        painter_->submitFrame(form, pacer_.pictureScale());
        if (presenting == Presenting::Present) {
            painter_->present(form);
            pacer_.presented();
        }
        ++framesDrawn_;
    }
    // The start's own work runs once the paint has ended: a repaint it asks for is served by the next one.
    if (presenting == Presenting::Present && !std::exchange(presentedOne_, true) && onFirstFrame) onFirstFrame();
}

}  // namespace brasa
