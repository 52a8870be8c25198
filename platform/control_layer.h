#pragma once
// ControlLayer: a subtree of controls (the wind bar) kept as a cairo image and redrawn only when something in
// it changed, for the renderer to lay over the 3D picture. Each redraw is a new image: the one before stays as it
// was for any frame that still carries it.

#include <cstdint>
#include <memory>

#include "platform/cairo_canvas.h"

namespace brasa {

class TControl;

// Draws `root` and everything below it into a new image of the client area, logicalWidth x logicalHeight
// logical pixels at `deviceScale` (each side rounded up to a whole device pixel).
std::unique_ptr<CairoCanvas> renderControlTree(const TControl& root, int logicalWidth, int logicalHeight,
                                               float deviceScale);

// Whole device pixels of a window, from its top left corner.
struct DeviceRect {
    int x = 0, y = 0, width = 0, height = 0;
};

// The device pixels of a window of `deviceWidth` x `deviceHeight` that `control` covers: its place in the client
// area scaled, widened to whole pixels and clipped to the window, however far outside it the control lies.
// Reaching the client area's right or bottom edge, it reaches the window's (the logical size, scaled, can fall a
// pixel short of the drawable).
DeviceRect deviceRect(const TControl& control, const TControl& client, float deviceScale, int deviceWidth,
                      int deviceHeight);

// A drawn control subtree and where it goes in the window, in device pixels.
struct LayerImage {
    // Null when the subtree draws nothing inside the client area.
    std::shared_ptr<const LayerPixels> pixels;
    int x = 0, y = 0;
    int width() const { return pixels ? pixels->width : 0; }
    int height() const { return pixels ? pixels->height : 0; }
    bool empty() const { return !pixels; }
};

class ControlLayer {
public:
    // `root` is drawn at its place in the client area with everything below it; it must outlive this.
    explicit ControlLayer(const TControl& root) : root_(root) {}

    // Whether the kept image is out of date: something in the subtree asked for a repaint since it was drawn.
    bool dirty() const;
    // The subtree's image, clipped to the client area (in device pixels), drawn again into new pixels only when
    // dirty or when the scale or the client size changed. The reference is valid until the next call; the
    // pixels it shares, for as long as anyone holds them.
    const LayerImage& render(float deviceScale, int clientDeviceWidth, int clientDeviceHeight);
    // How many times the image was drawn: a new count, new pixels.
    int redraws() const { return redraws_; }

private:
    const TControl& root_;
    LayerImage image_;
    float scale_ = 0;
    int clientWidth_ = -1, clientHeight_ = -1;
    int redraws_ = 0;
    std::uint64_t drawnAtRepaints_ = 0;  // root_.repaints() when the image was drawn
};

}  // namespace brasa
