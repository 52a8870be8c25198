#pragma once
// CairoCanvas: the 2D Canvas drawn with cairo into a premultiplied ARGB image at the window's device scale, which
// it hands over finished, as a layer's pixels no one changes (finish()).

#include <cstdint>
#include <memory>

#include "core/canvas.h"
#include "core/image.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace brasa {

class CairoCanvas : public Canvas {
public:
    // An image of deviceWidth x deviceHeight pixels, cleared to transparent, where logical (0, 0) lies at
    // device pixel (originX, originY) and one logical pixel measures `deviceScale` device pixels.
    CairoCanvas(int deviceWidth, int deviceHeight, float deviceScale, int originX = 0, int originY = 0);
    CairoCanvas(const CairoCanvas&) = delete;
    CairoCanvas& operator=(const CairoCanvas&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    float deviceScale() const { return scale_; }
    // Rows top to bottom, `stride` bytes apart; each pixel 4 bytes B, G, R, A, colours premultiplied.
    const std::uint8_t* pixels();
    int stride() const { return pixels_->stride; }
    // Ends the drawing and hands the image over, for whoever takes it to share as data no one changes: drawing
    // on the canvas afterwards reaches nothing (cairo leaves a finished surface alone), and the canvas can still
    // be read.
    std::shared_ptr<const LayerPixels> finish();
    // One device pixel as 0xAARRGGBB with the alpha taken out again, for checks.
    TAlphaColor pixel(int x, int y);
    // Back to transparent, with no translation left.
    void clear();

    void save() override;
    void restore() override;
    void translate(float dx, float dy) override;
    void fill(const TOutline& outline, const TFill& brush) override;
    void stroke(const TOutline& outline, const TStroke& stroke) override;
    // The outline's coverage blurred twice by a box of half the reach (a soft, rounded falloff that ends
    // within the reach), doubled so the halo is strong next to the shape, tinted and faded by `opacity`.
    void glow(const TOutline& outline, TAlphaColor color, float opacity, float reach) override;

private:
    struct SurfaceRelease {
        void operator()(cairo_surface_t* surface) const;
    };
    struct ContextRelease {
        void operator()(cairo_t* cr) const;
    };
    void resetTransform();
    // The memory cairo draws into, outliving the surface and the context that draw there: declared first.
    std::shared_ptr<LayerPixels> pixels_;
    // The context goes first: declared last.
    std::unique_ptr<cairo_surface_t, SurfaceRelease> surface_;
    std::unique_ptr<cairo_t, ContextRelease> cr_;
    int width_, height_;
    float scale_;
    int originX_, originY_;
};

}  // namespace brasa
