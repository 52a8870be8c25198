#include "app/frame_painter.h"

#include <stdexcept>

#include "core/form.h"
#include "platform/cairo_canvas.h"
#include "scene/gl/renderer.h"
#include "scene/viewport3d.h"

namespace brasa {

struct GlFramePainter::Overlay {
    TControl* root;
    ControlOverlay image;
    explicit Overlay(TControl& r) : root(&r), image(r) {}
};

GlFramePainter::GlFramePainter() = default;

GlFramePainter::~GlFramePainter() {
    // GL objects go while their context is current.
    if (window_ && renderer_) window_->makeCurrent();
    renderer_.reset();
}

namespace {
TViewport3D* findViewport(TForm& form) {
    for (TFmxObject* c : form.children())
        if (auto* v = dynamic_cast<TViewport3D*>(c)) return v;
    return nullptr;
}
}  // namespace

void GlFramePainter::drawFrame(TForm& form) {
    NativeWindow* window = form.window();
    if (!window) throw std::logic_error("GlFramePainter::drawFrame(): the form has no window");
    window->makeCurrent();
    window_ = window;
    if (!renderer_) renderer_ = std::make_unique<GlRenderer>();

    const int dw = window->deviceWidth(), dh = window->deviceHeight();
    const float scale = window->deviceScale();
    renderer_->beginFrame(dw, dh, form.backgroundColor());

    TViewport3D* viewport = findViewport(form);
    if (!viewport) return;
    list_.clear();
    // The viewport fills the client area; its picture has the window's device size.
    viewport->buildFrame(list_, dw, dh);
    if (!failNext_.empty()) {
        const std::string message = std::move(failNext_);
        failNext_.clear();
        throw std::runtime_error(message);
    }
    renderer_->drawScene(list_);

    // The viewport's 2D children (the wind bar) go over the picture, each kept as an image until it changes.
    for (TFmxObject* c : viewport->children()) {
        auto* ctl = dynamic_cast<TControl*>(c);
        if (!ctl || !ctl->visible()) continue;
        Overlay* overlay = nullptr;
        for (auto& o : overlays_)
            if (o->root == ctl) overlay = o.get();
        if (!overlay) overlay = overlays_.emplace_back(std::make_unique<Overlay>(*ctl)).get();
        const OverlayImage& img = overlay->image.render(scale, dw, dh);
        if (!img.empty()) renderer_->drawOverlay(img.pixels, img.width, img.height, img.stride, img.x, img.y);
    }
}

void GlFramePainter::paintFrame(TForm& form) {
    drawFrame(form);
    form.window()->swapBuffers();
}

}  // namespace brasa
