#include "bench/bench_scene.h"

#include <epoxy/gl.h>

#include <stdexcept>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "app/setup.h"
#include "core/application.h"
#include "platform/image_preloader.h"
#include "platform/sdl_window_system.h"
#include "scene/material.h"

namespace brasa::bench {

BenchScene::BenchScene(std::uint64_t seed) : clock_(0), random_(seed) {
    try {
        // As the program starts: the images decode while the window system and the driver come up.
        const std::unique_ptr<ImagePreloader> images = decodeFormImagesAhead();
        windows_ = std::make_unique<SdlWindowSystem>(1.0f);
        app_ = std::make_unique<TApplication>(*windows_, clock_, random_);
        // The clock is ticked once per frame here; nothing waits for the animation timer's events.
        app_->animationClock().onActiveChanged = nullptr;
        painter_ = std::make_unique<GlFramePainter>();
        setUpApplication(*app_, images.get());
        app_->setPainter(painter_.get());
        app_->Initialize();
        app_->CreateForm(fPrincipale);
        app_->createForms();
        app_->images = nullptr;  // the preloader goes at the end of this block
        if (!fPrincipale) throw std::logic_error("BenchScene: the main form was not created");
        fPrincipale->show();
        app_->animationClock().tick();
    } catch (...) {
        painter_.reset();
        app_.reset();
        fPrincipale = nullptr;
        throw;
    }
}

BenchScene::~BenchScene() {
    // The painter's GL objects go while the form's window and its context still exist.
    painter_.reset();
    app_.reset();
    fPrincipale = nullptr;
    windows_.reset();
}

void BenchScene::drawFrame() {
    clock_.advance(kFrameSeconds);
    app_->animationClock().tick();
    app_->animationClock().releaseFinished();
    painter_->paintFrame(*fPrincipale);
    app_->countFrame();
}

void BenchScene::pumpEvents() {
    WindowEvent e;
    while (windows_->pollEvent(e)) {
    }
}

void BenchScene::finish() { glFinish(); }

NativeWindow& BenchScene::window() { return *fPrincipale->window(); }

const Image& BenchScene::backgroundImage() const {
    const Image* image = fPrincipale->texturefond->texture();
    if (!image) throw std::logic_error("BenchScene: the background sphere has no image");
    return *image;
}

const char* BenchScene::videoDriver() const { return windows_->videoDriver().c_str(); }

}  // namespace brasa::bench
