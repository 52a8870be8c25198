#include "app/frame_painter.h"

#include <time.h>

#include <stdexcept>
#include <utility>

#include "core/form.h"
#include "platform/cairo_canvas.h"
#include "scene/gl/renderer.h"
#include "scene/viewport3d.h"

namespace brasa {

struct GlFramePainter::Overlay {
    TControl* root;
    ControlOverlay image;
    int redraws = -1;  // image.redraws() when `version` was given
    std::uint64_t version = 0;
    explicit Overlay(TControl& r) : root(&r), image(r) {}
};

GlFramePainter::GlFramePainter() = default;

GlFramePainter::~GlFramePainter() {
    // GL objects go while their context is current; a window that closed first has taken them already.
    if (window_ && renderer_) window_->makeCurrent();
    renderer_.reset();
}

void GlFramePainter::windowCreated(TForm& form) {
    NativeWindow* window = form.window();
    if (!window || renderer_) return;  // the window system's one context serves every window
    window->makeCurrent();
    if (!failBuild_.empty()) throw std::runtime_error(std::exchange(failBuild_, std::string()));
    renderer_ = std::make_unique<GlRenderer>();
    renderer_->setMeasuring(measuring_);
    window_ = window;
}

void GlFramePainter::windowClosing(TForm& form) {
    if (form.window() != window_) return;
    if (renderer_) window_->makeCurrent();
    renderer_.reset();
    overlays_.clear();
    window_ = nullptr;
}

namespace {
TViewport3D* findViewport(TForm& form) {
    for (TTreeObject* c : form.children())
        if (auto* v = dynamic_cast<TViewport3D*>(c)) return v;
    return nullptr;
}

// CPU time of this thread alone: the driver's own threads do not count.
double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}
}  // namespace

void GlFramePainter::drawFrame(TForm& form) {
    NativeWindow* window = form.window();
    if (!window) throw std::logic_error("GlFramePainter::drawFrame(): the form has no window");
    // Built with the window (windowCreated()); here only for a painter given to the application after its
    // forms were made.
    if (!renderer_) windowCreated(form);
    window->makeCurrent();
    window_ = window;

    const int dw = window->deviceWidth(), dh = window->deviceHeight();
    const float scale = window->deviceScale();
    renderer_->beginFrame(dw, dh, form.backgroundColor());

    TViewport3D* viewport = findViewport(form);
    if (!viewport) return;
    const double t0 = measuring_ ? threadCpuSeconds() : 0;
    list_.clear();
    // The viewport fills the client area; its picture has the window's device size.
    viewport->buildFrame(list_, dw, dh);
    if (!failNext_.empty()) {
        const std::string message = std::move(failNext_);
        failNext_.clear();
        throw std::runtime_error(message);
    }
    const double t1 = measuring_ ? threadCpuSeconds() : 0;
    renderer_->drawScene(list_);
    const double t2 = measuring_ ? threadCpuSeconds() : 0;

    // The viewport's 2D children (the wind bar) go over the picture, each kept as an image until it changes.
    for (TTreeObject* c : viewport->children()) {
        auto* ctl = dynamic_cast<TControl*>(c);
        if (!ctl || !ctl->visible()) continue;
        Overlay* overlay = nullptr;
        for (auto& o : overlays_)
            if (o->root == ctl) overlay = o.get();
        if (!overlay) overlay = overlays_.emplace_back(std::make_unique<Overlay>(*ctl)).get();
        const OverlayImage& img = overlay->image.render(scale, dw, dh);
        if (overlay->image.redraws() != overlay->redraws) {
            overlay->redraws = overlay->image.redraws();
            overlay->version = ++overlayVersions_;
        }
        if (!img.empty())
            renderer_->drawOverlay(img.pixels, img.width, img.height, img.stride, img.x, img.y, overlay->version);
    }
    if (measuring_) times_ = {t1 - t0, t2 - t1, threadCpuSeconds() - t2, renderer_->lastPrepareSeconds()};
}

void GlFramePainter::setMeasuring(bool on) {
    measuring_ = on;
    if (renderer_) renderer_->setMeasuring(on);
}

void GlFramePainter::paintFrame(TForm& form) {
    drawFrame(form);
    form.window()->swapBuffers();
}

}  // namespace brasa
