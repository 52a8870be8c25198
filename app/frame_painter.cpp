#include "app/frame_painter.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/component.h"
#include "core/form.h"
#include "core/thread_clock.h"
#include "platform/control_layer.h"
#include "scene/gl/renderer.h"
#include "scene/material.h"
#include "scene/viewport3d.h"

namespace brasa {

// A control drawn over a viewport, kept as an image from frame to frame under the id of its layer.
struct GlFramePainter::ControlImage {
    // The control's own id, never its address: a control made later where a freed one was is never taken for it
    // (and handed its image). The image of a control not in a frame goes at the end of that frame's build, so
    // the control it draws is always there when it draws.
    std::uint64_t controlId;
    ControlLayer image;
    std::uint64_t layerId;
    // Shown by the frame being built; an image no step of it shows goes once its layers are made.
    bool inFrame = false;
    ControlImage(const TControl& control, std::uint64_t id)
        : controlId(control.objectId()), image(control), layerId(id) {}
};

GlFramePainter::GlFramePainter() = default;

GlFramePainter::~GlFramePainter() {
    // GL objects go while their context is current; a window that closed first has taken them already.
    if (window_ && renderer_) window_->makeCurrent();
    renderer_.reset();
}

void GlFramePainter::windowCreated(NativeWindow& window) {
    if (renderer_) return;  // the window system's one context serves every window
    window.makeCurrent();
    renderer_ = makeRenderer();
    window_ = &window;
}

std::unique_ptr<GlRenderer> GlFramePainter::makeRenderer() { return std::make_unique<GlRenderer>(); }

void GlFramePainter::windowClosing(NativeWindow& window) {
    if (&window != window_) return;
    if (renderer_) window_->makeCurrent();
    renderer_.reset();
    controls_.clear();
    window_ = nullptr;
}

// The frame of the window: the background, then the form's controls in tree order, each over those before it:
// a 3D viewport as its scene's picture in its own rectangle followed by its 2D children; any other control as one
// image of it and everything below it.
void GlFramePainter::buildFrame(const TForm& form) {
    NativeWindow* window = form.window();
    if (!window) throw std::logic_error("GlFramePainter::buildFrame(): the form has no window");
    const int dw = window->deviceWidth(), dh = window->deviceHeight();
    const float scale = window->deviceScale();
    times_ = {};
    const double t0 = measuring_ ? threadCpuSeconds() : 0;
    frame_.width = dw;
    frame_.height = dh;
    // The background style is the window's colour, which the frame starts with.
    frame_.background = form.backgroundColor();
    frame_.steps.clear();
    stepControls_.clear();
    std::size_t scenesBuilt = 0;
    auto addControl = [this](const TControl& control) {
        frame_.addLayer({});
        stepControls_.resize(frame_.steps.size());
        stepControls_.back() = &control;
    };
    for (const TTreeObject* c : form.children()) {
        const auto* control = dynamic_cast<const TControl*>(c);
        if (!control || c == form.background() || !control->visible()) continue;
        const auto* viewport = dynamic_cast<const TViewport3D*>(control);
        if (!viewport) {
            addControl(*control);
            continue;
        }
        // The lists of the last frame are filled again, keeping their storage.
        if (scenesBuilt == frame_.scenes.size()) frame_.scenes.emplace_back();
        const std::size_t scene = scenesBuilt++;
        const DeviceRect r = deviceRect(*viewport, form, scale, dw, dh);
        viewport->buildFrame(frame_.scenes[scene], r.width, r.height);
        frame_.steps.push_back({.scene = scene, .x = r.x, .y = r.y});
        // Its 2D children (the wind bar) go over the picture.
        for (const TTreeObject* child : viewport->children()) {
            const auto* over = dynamic_cast<const TControl*>(child);
            if (over && over->visible()) addControl(*over);
        }
    }
    frame_.scenes.resize(scenesBuilt);
    stepControls_.resize(frame_.steps.size());
    if (measuring_) times_.walk = threadCpuSeconds() - t0;
    drawControlLayers(scale, dw, dh);
    buildLayers(form, frame_);
}

// Each control step's layer: the control's image, drawn again only when something in it changed, under the id
// its first frame gave it; the version is the image's count of redraws, so the renderer uploads it again only
// then.
void GlFramePainter::drawControlLayers(float scale, int dw, int dh) {
    const double t0 = measuring_ ? threadCpuSeconds() : 0;
    for (std::size_t i = 0; i < frame_.steps.size(); ++i) {
        const TControl* control = stepControls_[i];
        if (!control) continue;
        ControlImage* kept = nullptr;
        for (auto& c : controls_)
            if (c->controlId == control->objectId()) kept = c.get();
        if (!kept) kept = controls_.emplace_back(std::make_unique<ControlImage>(*control, newLayerId())).get();
        kept->inFrame = true;
        const LayerImage& img = kept->image.render(scale, dw, dh);
        // The image's pixels are shared, not copied: a frame with the control unchanged allocates nothing here.
        frame_.steps[i].layer = {.id = kept->layerId,
                                 .version = static_cast<std::uint64_t>(kept->image.redraws()),
                                 .pixels = img.pixels,
                                 .x = img.x,
                                 .y = img.y};
    }
    // The images of controls not in this frame (gone from the tree, or hidden) go.
    std::erase_if(controls_, [](const std::unique_ptr<ControlImage>& c) { return !std::exchange(c->inFrame, false); });
    if (measuring_) times_.overlay = threadCpuSeconds() - t0;
}

FramePainter::PictureSize GlFramePainter::pictureBuilt() const {
    // The largest picture sets the scale; the form has one.
    PictureSize largest;
    for (const RenderList& list : frame_.scenes) {
        if (long(list.width) * list.height <= long(largest.width) * largest.height) continue;
        largest = {list.width, list.height};
    }
    return largest;
}

const RenderList& GlFramePainter::lastFrame() const {
    static const RenderList none;
    return frame_.scenes.empty() ? none : frame_.scenes.back();
}

void GlFramePainter::submitFrame(TForm& form, double pictureScale) {
    NativeWindow* window = form.window();
    if (!window) throw std::logic_error("GlFramePainter::submitFrame(): the form has no window");
    // Built with the window (windowCreated()); here only for a painter given to the application after its
    // forms were made.
    if (!renderer_) windowCreated(*window);
    window->makeCurrent();
    window_ = window;

    uploadImages(form);
    renderer_->setPictureScale(pictureScale);
    GlRenderer::DrawTimes drawn;
    renderer_->draw(frame_, measuring_ ? &drawn : nullptr);
    if (measuring_) {
        times_.scene = drawn.scenes;
        times_.overlay += drawn.layers;
        times_.prepare = drawn.prepare;
    }
}

namespace {
template <class Visit>
void eachMaterial(const TComponent& owner, Visit&& visit) {
    for (TComponent* c : owner.components()) {
        if (auto* material = dynamic_cast<TMaterialSource*>(c)) visit(*material);
        eachMaterial(*c, visit);
    }
}
}  // namespace

void GlFramePainter::uploadImages(TForm& form) {
    // The images the frames name only (read from files), each uploaded once, from its owner, one after the
    // other, each owner letting go of its pixels as soon as the renderer holds them: never every image decoded
    // at once with its upload. Done before the frame is drawn, so that drawing never decodes; a renderer made
    // again has them decoded again here.
    eachMaterial(form, [this](TMaterialSource& material) {
        const ImageSource* image = material.image();
        if (!image || image->holdsPixels() || renderer_->holdsImage(image->id(), image->version())) return;
        renderer_->uploadImage(image->id(), image->version(), *material.residentPixels());
        material.pixelsUploaded();
    });
}

}  // namespace brasa
