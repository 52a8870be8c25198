#include "scene/gl/renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "core/thread_clock.h"
#include "scene/gl/gl_color.h"

namespace brasa {

GlRenderer::GlRenderer() : GlRenderer(DriverTraits::ofCurrentContext()) {}

GlRenderer::GlRenderer(const DriverTraits& driver)
    : driver_(driver),
      switch_(driver.settlesAtTurns),
      scene_(switch_, state_),
      copy_(state_),
      layers_(switch_, copy_),
      upscaleFilter_(driver.upscaleFilter) {
    checkErrors("GlRenderer::GlRenderer()");
}

void GlRenderer::checkErrors(const char* where) const {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    while (glGetError() != GL_NO_ERROR) {
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    throw std::runtime_error(std::string(where) + ": expected no GL error, found " + code);
}

void GlRenderer::beginFrame(int width, int height, TAlphaColor background) {
    frameWidth_ = std::max(width, 0);
    frameHeight_ = std::max(height, 0);
    // Nothing else draws with GL, but the state is not ours between frames: learn it afresh.
    state_.forget();
    // Whatever was drawn since the last frame (a swap, another renderer's frame) is finished with first.
    turnTo(FrameTarget::Window);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const GlColor c = glColorOf(background);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    background_ = background;
    windowClear_ = true;
    sceneDrawCalls_ = 0;
    copy_.startFrame(frameWidth_, frameHeight_);
    layers_.startFrame();
}

void GlRenderer::draw(const Frame& frame, DrawTimes* times) {
    if (times) *times = {};
    beginFrame(frame.width, frame.height, frame.background);
    for (const Frame::Step& step : frame.steps) {
        const double started = times ? threadCpuSeconds() : 0;
        if (step.scene == Frame::Step::kLayer) {
            if (layers_.draw(step.layer)) {
                windowClear_ = false;
                checkErrors("GlRenderer::draw(), a layer");
            }
            if (times) times->layers += threadCpuSeconds() - started;
        } else {
            drawScene(frame.scenes.at(step.scene), step.x, step.y, times);
            if (times) times->scenes += threadCpuSeconds() - started;
        }
    }
    endFrame();
}

void GlRenderer::turnTo(FrameTarget next, const RenderList* picture) {
    switch_.turnTo(next);
    switch (next) {
    case FrameTarget::Window:
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        break;
    case FrameTarget::Picture:
        // Made anew only when its size or samples changed: the old one's batches are finished with by now.
        assert(picture);
        target_.resize(pictureWidth_, pictureHeight_, pictureScaled_ ? driver_.samplesWhenScaled : picture->samples);
        target_.bindForDrawing();
        break;
    case FrameTarget::ReadBack:
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        break;
    case FrameTarget::PictureIntoWindow:  // the render target binds what its resolve reads and draws into
    case FrameTarget::ResolvedPicture:
    case FrameTarget::Upload:  // draws into nothing
        break;
    }
}

void GlRenderer::drawScene(const RenderList& list, int x, int y, DrawTimes* times) {
    const double started = times ? threadCpuSeconds() : 0;
    // A minimised window has nothing to show.
    if (!scene_.prepare(list)) return;
    if (times) times->prepare += threadCpuSeconds() - started;
    compose(list, x, y);
    sceneDrawCalls_ += scene_.drawCalls();
    checkErrors("GlRenderer::drawScene()");
}

void GlRenderer::setPictureScale(double scale) { pictureScale_ = std::clamp(scale, 1e-3, 1.0); }

void GlRenderer::compose(const RenderList& list, int x, int y) {
    // At a scale below 1 the picture is drawn smaller with the same projection: the same view, fewer pixels.
    pictureWidth_ = list.width;
    pictureHeight_ = list.height;
    if (pictureScale_ < 1) {
        pictureWidth_ = std::max(1, static_cast<int>(std::lround(list.width * pictureScale_)));
        pictureHeight_ = std::max(1, static_cast<int>(std::lround(list.height * pictureScale_)));
    }
    pictureScaled_ = pictureWidth_ != list.width || pictureHeight_ != list.height;
    // The picture has a framebuffer of its own, and the buffers an earlier batch drew with are rewritten.
    turnTo(FrameTarget::Picture, &list);
    // The picture is premultiplied, like everything drawn into it. When it fills a window that still shows
    // only its background, and every item in it is opaque, it can start as its clear colour already put
    // over that background and be resolved straight into the window, which saves the pass that would put
    // it there. Where items cover a sample they replace what is behind either way; elsewhere source-over
    // is associative. (With translucent items the two ways would part where a colour exceeds its alpha:
    // the sums saturate at different steps.)
    // A picture scaled up starts from the background on the same terms, and then replaces the window's pixels
    // rather than being blended over them.
    const FramePlan& plan = scene_.plan();
    const bool fills = plan.allSolid && windowClear_ && x == 0 && y == 0 && list.width == frameWidth_ &&
                       list.height == frameHeight_;
    const bool direct = !pictureScaled_ && plan.resolveIntoWindow && fills && !directResolveRefused_;
    const bool opaqueUpscale = pictureScaled_ && fills;
    const GlColor clear = glColorOf(list.clearColor);
    float start[4] = {clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a};
    if (direct || opaqueUpscale) {
        const GlColor b = glColorOf(background_);
        const float under = 1 - clear.a;
        start[0] += under * b.r * b.a;
        start[1] += under * b.g * b.a;
        start[2] += under * b.b * b.a;
        start[3] += under * b.a;
    }
    scene_.draw(list, pictureWidth_, pictureHeight_, start);

    // The picture is read into the window: resolved straight there, or into a texture then copied, blended
    // over what the window shows unless the picture already starts from it.
    bool resolved = false;
    if (pictureScaled_) {
        turnTo(FrameTarget::ResolvedPicture);
        target_.resolve();
        turnTo(FrameTarget::Window);
        copy_.upscale(target_.resolvedTexture(), target_.width(), target_.height(), upscaleFilter_, x, y, list.width,
                      list.height, !opaqueUpscale);
        windowClear_ = false;
        return;
    }
    if (direct) {
        turnTo(FrameTarget::PictureIntoWindow);
        resolved = target_.resolveIntoWindow(0, 0);
        // A refusal draws nothing; the driver is not asked again.
        directResolveRefused_ = !resolved;
    }
    if (resolved) {
        // Drawing goes on into the window, reading from it too.
        turnTo(FrameTarget::Window);
        glViewport(0, 0, frameWidth_, frameHeight_);
    } else {
        turnTo(FrameTarget::ResolvedPicture);
        target_.resolve();
        turnTo(FrameTarget::Window);
        copy_.copy(target_.resolvedTexture(), x, y, list.width, list.height, false, !direct);
    }
    windowClear_ = false;
}

void GlRenderer::endFrame() {
    // The swap, or a read-back, takes the frame's last batch.
    turnTo(FrameTarget::Window);
    layers_.endFrame();
}

std::vector<std::uint8_t> GlRenderer::readPixels(int x, int y, int width, int height) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
    if (rows.empty()) return rows;
    turnTo(FrameTarget::ReadBack);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(x, frameHeight_ - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL gives the bottom row first.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                         rows.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                         rows.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
    checkErrors("GlRenderer::readPixels()");
    return rows;
}

}  // namespace brasa
