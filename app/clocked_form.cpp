#include "app/clocked_form.h"

#include <stdexcept>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "app/setup.h"
#include "core/application.h"
#include "platform/image_preloader.h"
#include "platform/sdl_window_system.h"

namespace brasa {

ClockedForm::ClockedForm(float scale, std::uint64_t seed) : clock_(0), random_(seed) {
    try {
        // As the program starts: the images decode while the window system and the driver come up.
        const std::unique_ptr<ImagePreloader> images = decodeFormImagesAhead();
        windows_ = std::make_unique<SdlWindowSystem>(scale);
        app_ = std::make_unique<TApplication>(*windows_, clock_, random_);
        app_->animationClock().onActiveChanged = nullptr;
        painter_ = std::make_unique<GlFramePainter>();
        setUpApplication(*app_, images.get());
        app_->setPainter(painter_.get());
        app_->Initialize();
        app_->CreateForm(form_);
        app_->createForms();
        app_->images = imageSource(nullptr, app_->assets);  // the preloader goes at the end of this block
        if (!form_) throw std::logic_error("ClockedForm: the main form was not created");
    } catch (...) {
        painter_.reset();
        app_.reset();
        form_ = nullptr;
        throw;
    }
}

ClockedForm::~ClockedForm() {
    // The painter's GL objects go while the form's window and its context still exist.
    painter_.reset();
    app_.reset();
    form_ = nullptr;
    windows_.reset();
}

void ClockedForm::tick() {
    app_->frames().tick();
    app_->frames().releaseFinished();
}

void ClockedForm::frame(FrameDriver::Presenting presenting) { app_->frames().frame(*form_, presenting); }

}  // namespace brasa
