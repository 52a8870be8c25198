#include "tools/render/offscreen_scene.h"

#include <cmath>
#include <cstdlib>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "controls/track_bar.h"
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

namespace {
// SDL reads the driver when it starts; a caller that names one (to watch on a display) keeps it.
float offscreenScale(const RenderOptions& options) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    return static_cast<float>(options.scale);
}
}  // namespace

OffscreenScene::OffscreenScene(const RenderOptions& options)
    : fps_(options.fps), form_(offscreenScale(options), options.seed) {
    TfPrincipale& form = form_.form();
    form.window()->setClientSize(options.width, options.height);
    form.clientResized(options.width, options.height);
    form.TrackBar1->setValue(options.wind);

    // The starting angle, reached before the first flame exists.
    startSeconds_ = secondsToTurn(options.turn);
    form_.clock().set(startSeconds_);
    form_.tick();
}

RgbPicture OffscreenScene::drawNextFrame(bool readBack) {
    ++framesDrawn_;
    // From the start each time rather than adding 1/fps per frame, so no rounding piles up over long runs.
    form_.clock().set(startSeconds_ + framesDrawn_ / fps_);
    form_.frame(FrameDriver::Presenting::KeepInBackBuffer);

    return readBack ? this->readBack() : RgbPicture{};
}

RgbPicture OffscreenScene::drawAgain(double pictureScale) {
    // The frame the painter kept from the last paint, submitted again: the same frame, not one built anew, so
    // the two pictures differ by the scale alone.
    GlFramePainter& painter = form_.painter();
    painter.submitFrame(form_.form(), pictureScale);
    return readBack();
}

RgbPicture OffscreenScene::readBack() {
    RgbPicture picture;
    NativeWindow* window = form_.form().window();
    picture.width = window->deviceWidth();
    picture.height = window->deviceHeight();
    const std::vector<std::uint8_t> rgba = form_.painter().renderer()->readPixels(0, 0, picture.width, picture.height);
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
