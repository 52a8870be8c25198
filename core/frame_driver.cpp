#include "core/frame_driver.h"

#include "core/application.h"
#include "core/form.h"

namespace brasa {

void FrameDriver::paint(TForm& form) {
    if (!painter_) return;
    painter_->drawFrame(form);
    painter_->present(form);
    presented();
}

void FrameDriver::presented() {
    if (++framesDrawn_ == 1 && onFirstFrame) onFirstFrame();
}

void FrameDriver::frame(TForm& form, Presenting presenting) {
    tick();
    releaseFinished();
    if (!painter_) return;
    painter_->drawFrame(form);
    if (presenting == Presenting::Present) painter_->present(form);
    presented();
}

}  // namespace brasa
