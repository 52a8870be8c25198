#include "app/form_host.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "app/setup.h"
#include "controls/input.h"
#include "core/application.h"
#include "platform/image_preloader.h"
#include "platform/sdl_window_system.h"

namespace brasa {

FormHost::FormHost(const Settings& settings) {
    // Decoded on a worker while this thread opens the display and loads the GL driver.
    preloader_ = decodeFormImagesAhead();
    if (settings.random) {
        random_ = settings.random;
    } else {
        ownRandom_ = std::make_unique<UniformRandom>(settings.seed ? *settings.seed : seedFromClock());
        random_ = ownRandom_.get();
    }
    if (settings.windows) {
        windows_ = settings.windows;
    } else {
        sdl_ = std::make_unique<SdlWindowSystem>(settings.scale);
        if (settings.windowSystem) {
            ownWindows_ = settings.windowSystem(*sdl_);
            if (!ownWindows_) throw std::logic_error("FormHost: the window system asked for was not made");
            windows_ = ownWindows_.get();
        } else {
            windows_ = sdl_.get();
        }
        if (settings.onDisplay) {
            // With no display SDL quietly falls back to its offscreen driver, and the fire would burn in a window
            // nobody can see or close. Only a driver asked for by name (SDL_VIDEODRIVER=offscreen) may be
            // headless.
            if (sdl_->headless() && !std::getenv("SDL_VIDEODRIVER"))
                throw std::runtime_error("cannot open a display: none found (DISPLAY and WAYLAND_DISPLAY unset or "
                                         "unreachable), SDL fell back to its \"" + sdl_->videoDriver() + "\" driver");
            sdl_->setWindowIcons(decodeWindowIcons());
        }
    }
    if (settings.clock) {
        clock_ = settings.clock;
    } else {
        systemClock_.emplace();
        clock_ = &*systemClock_;
    }
    app_ = std::make_unique<TApplication>(*windows_, *clock_, *random_);
    painter_ = settings.painter ? settings.painter(*clock_) : std::make_unique<GlFramePainter>();
    if (!painter_) throw std::logic_error("FormHost: the painter asked for was not made");
    // A form on the real clock is being watched: its frames keep up with the display, the 3D picture drawn at
    // fewer pixels where the machine cannot draw it whole in time. A form whose pace the caller sets is drawn
    // whole, as the tools that write its pictures need.
    if (!settings.clock) app_->frames().pacer().setKeepingUp(true);
    if (settings.input) input_ = std::make_unique<FormInput>();
    if (settings.formReference) formReference_ = settings.formReference;
    setUpApplication(*app_, preloader_.get());
    app_->setPainter(painter_.get());
    app_->setInputHandler(input_.get());
    app_->frames().onFirstFrame = [this] {
        keepLargeBlocksOffTheHeap();
        if (onFirstFrame_) onFirstFrame_();
    };
    app_->Initialize();
}

FormHost::~FormHost() = default;

TfPrincipale& FormHost::createForm() {
    if (form_) throw std::logic_error("FormHost::createForm(): the main form is already built");
    app_->CreateForm(*formReference_);
    app_->createForms();
    form_ = *formReference_;
    if (!form_) throw std::logic_error("FormHost::createForm(): the main form was not created");
    // The materials hold their images now: decoding anything asked for later on the spot costs nothing until
    // it is asked for, where the preloader would hold a second copy of each image for the whole run.
    app_->images = imageSource(nullptr, app_->assets);
    preloader_.reset();
    releaseEmbeddedFilePages();
    return *form_;
}

void FormHost::run(std::function<void()> onFirstFrame) {
    if (!form_) createForm();
    if (onFirstFrame) onFirstFrame_ = std::move(onFirstFrame);
    app_->Run();
}

}  // namespace brasa
