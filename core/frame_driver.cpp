#include "core/frame_driver.h"

#include "core/application.h"
#include "core/form.h"

namespace brasa {

void FrameDriver::paint(TForm& form) {
    if (!painter_) return;
    painter_->drawFrame(form);
    painter_->present(form);
    drawn(Presenting::Present);
}

void FrameDriver::drawn(Presenting presenting) {
    ++framesDrawn_;
    if (presenting != Presenting::Present || presentedOne_) return;
    presentedOne_ = true;
    if (onFirstFrame) onFirstFrame();
}

void FrameDriver::frame(TForm& form, Presenting presenting) {
    tick();
    releaseFinished();
    if (!painter_) return;
    painter_->drawFrame(form);
    if (presenting == Presenting::Present) painter_->present(form);
    drawn(presenting);
}

}  // namespace brasa
