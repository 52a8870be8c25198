#include "platform/control_layer.h"

#include <algorithm>
#include <cmath>

#include "core/control.h"

namespace brasa {

std::unique_ptr<CairoCanvas> renderControlTree(const TControl& root, int logicalWidth, int logicalHeight, float scale) {
    auto canvas = std::make_unique<CairoCanvas>(static_cast<int>(std::ceil(static_cast<float>(logicalWidth) * scale - 1e-4f)),
                                                static_cast<int>(std::ceil(static_cast<float>(logicalHeight) * scale - 1e-4f)), scale);
    const TPoint2D o = root.absoluteOrigin();
    canvas->translate(o.X - root.left(), o.Y - root.top());
    root.paintTree(*canvas);
    return canvas;
}

DeviceRect deviceRect(const TControl& control, const TControl& client, float scale, int dw, int dh) {
    const TRect2D r = control.absoluteRect();
    const int x0 = clampedPixel(std::floor(double(r.Left) * scale), 0, dw);
    const int y0 = clampedPixel(std::floor(double(r.Top) * scale), 0, dh);
    const int x1 = r.Right >= client.width() ? dw : clampedPixel(std::ceil(double(r.Right) * scale), 0, dw);
    const int y1 = r.Bottom >= client.height() ? dh : clampedPixel(std::ceil(double(r.Bottom) * scale), 0, dh);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

namespace {

void unite(TRect2D& acc, bool& any, const TRect2D& r) {
    if (r.width() <= 0 || r.height() <= 0) return;
    if (!any) {
        acc = r;
        any = true;
        return;
    }
    acc = {std::min(acc.Left, r.Left), std::min(acc.Top, r.Top), std::max(acc.Right, r.Right),
           std::max(acc.Bottom, r.Bottom)};
}

// Everything the subtree may draw on, in client coordinates: the rectangles of its visible controls
// (children may reach beyond their parents) widened by their effects.
void paintedArea(const TControl& c, TRect2D& acc, bool& any) {
    if (!c.visible()) return;
    unite(acc, any, c.absoluteRect().inflated(c.paintOverhang()));
    for (TTreeObject* child : c.children())
        if (auto* ctl = dynamic_cast<TControl*>(child)) paintedArea(*ctl, acc, any);
}

}  // namespace

bool ControlLayer::dirty() const { return redraws_ == 0 || root_.repaints() != drawnAtRepaints_; }

const LayerImage& ControlLayer::render(float scale, int clientW, int clientH) {
    if (!dirty() && scale == scale_ && clientW == clientWidth_ && clientH == clientHeight_) return image_;
    scale_ = scale;
    clientWidth_ = clientW;
    clientHeight_ = clientH;
    drawnAtRepaints_ = root_.repaints();
    ++redraws_;

    TRect2D area;
    bool any = false;
    paintedArea(root_, area, any);
    const int x0 = clampedPixel(std::floor(double(area.Left) * scale), 0, clientW);
    const int y0 = clampedPixel(std::floor(double(area.Top) * scale), 0, clientH);
    const int x1 = clampedPixel(std::ceil(double(area.Right) * scale), 0, clientW);
    const int y1 = clampedPixel(std::ceil(double(area.Bottom) * scale), 0, clientH);
    if (!any || x1 <= x0 || y1 <= y0) {
        image_ = {};
        return image_;
    }
    // Never drawn over in place: a frame built before may still carry the last image. Only a change in the
    // subtree draws it again, so a frame that shows it unchanged makes nothing new.
    CairoCanvas canvas(x1 - x0, y1 - y0, scale, x0, y0);
    const TPoint2D o = root_.absoluteOrigin();
    canvas.translate(o.X - root_.left(), o.Y - root_.top());
    root_.paintTree(canvas);
    image_ = {canvas.finish(), x0, y0};
    return image_;
}

}  // namespace brasa
