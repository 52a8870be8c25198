#include "tools/render/offscreen_scene.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "app/setup.h"
#include "controls/track_bar.h"
#include "core/application.h"
#include "platform/sdl_window_system.h"
#include "scene/gl/renderer.h"

namespace brasa::render {

namespace {
// FloatAnimation1 turns dmyScene by 360 degrees every 20 s.
constexpr double kDegreesPerSecond = 18;
}  // namespace

double secondsToTurn(double degrees) {
    double d = std::fmod(degrees, 360.0);
    if (d < 0) d += 360;
    return d / kDegreesPerSecond;
}

OffscreenScene::OffscreenScene(const RenderOptions& options)
    : fps_(options.fps), clock_(0), random_(options.seed) {
    // SDL reads the driver when it starts; a caller that names one (to watch on a display) keeps it.
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    try {
        windows_ = std::make_unique<SdlWindowSystem>(static_cast<float>(options.scale));
        app_ = std::make_unique<TApplication>(*windows_, clock_, random_);
        // Nothing here waits for the animation timer's events: the clock is ticked once per frame instead.
        app_->animationClock().onActiveChanged = nullptr;
        painter_ = std::make_unique<GlFramePainter>();
        setUpApplication(*app_);
        app_->setPainter(painter_.get());
        app_->Initialize();
        app_->CreateForm(fPrincipale);
        app_->createForms();
        if (!fPrincipale) throw std::logic_error("OffscreenScene: the main form was not created");

        fPrincipale->window()->setClientSize(options.width, options.height);
        fPrincipale->clientResized(options.width, options.height);
        fPrincipale->TrackBar1->setValue(options.wind);

        // The starting angle, reached before the first flame exists.
        startSeconds_ = secondsToTurn(options.turn);
        clock_.set(startSeconds_);
        app_->animationClock().tick();
    } catch (...) {
        painter_.reset();
        app_.reset();
        fPrincipale = nullptr;
        throw;
    }
}

OffscreenScene::~OffscreenScene() {
    // The painter's GL objects go while the form's window and its context still exist.
    painter_.reset();
    app_.reset();
    fPrincipale = nullptr;
    windows_.reset();
}

RgbPicture OffscreenScene::drawNextFrame(bool readBack) {
    ++framesDrawn_;
    // From the start each time rather than adding 1/fps per frame, so no rounding piles up over long runs.
    clock_.set(startSeconds_ + framesDrawn_ / fps_);
    app_->animationClock().tick();
    app_->animationClock().releaseFinished();
    painter_->drawFrame(*fPrincipale);
    app_->countFrame();

    RgbPicture picture;
    if (!readBack) return picture;
    NativeWindow* window = fPrincipale->window();
    picture.width = window->deviceWidth();
    picture.height = window->deviceHeight();
    const std::vector<std::uint8_t> rgba = painter_->renderer()->readPixels(0, 0, picture.width, picture.height);
    // The window is opaque on screen whatever its alpha says, so the files keep colour only.
    picture.rgb.resize(rgba.size() / 4 * 3);
    for (std::size_t i = 0, o = 0; i < rgba.size(); i += 4, o += 3) {
        picture.rgb[o] = rgba[i];
        picture.rgb[o + 1] = rgba[i + 1];
        picture.rgb[o + 2] = rgba[i + 2];
    }
    return picture;
}

}  // namespace brasa::render
