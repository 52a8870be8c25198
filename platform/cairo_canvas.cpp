#include "platform/cairo_canvas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>


namespace brasa {

namespace {

double channel(TAlphaColor c, int shift) { return ((c >> shift) & 0xFF) / 255.0; }

void setSourceColor(cairo_t* cr, TAlphaColor c) {
    cairo_set_source_rgba(cr, channel(c, 16), channel(c, 8), channel(c, 0), channel(c, 24));
}

// cairo draws in fixed point: a coordinate beyond about 8 million device pixels wraps around, and a control that
// large (Width = 3e9) or that far (Position.X = 1e30) would land anywhere. Only what lies on the image is seen, so
// an edge beyond it moves in to this far outside it: far enough that no corner, line width or blur next to the
// image changes.
constexpr double kReachBeyondImage = 65536;

// Controls only translate, so the matrix is a scale and an offset, which can be as large as a place in the layout.
// A shape that reaches beyond that is taken to device pixels in double, cut to within reach of the image `cr`
// draws on, and laid down with the scale alone; any other is laid down as it is.
void addPath(cairo_t* cr, const TOutline& o) {
    cairo_new_path(cr);
    if (!(o.rect.width() > 0) || !(o.rect.height() > 0)) return;  // empty, or not a number
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_surface_t* target = cairo_get_target(cr);
    const double width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const double rawLeft = m.x0 + o.rect.Left * m.xx, rawRight = m.x0 + o.rect.Right * m.xx;
    const double rawTop = m.y0 + o.rect.Top * m.yy, rawBottom = m.y0 + o.rect.Bottom * m.yy;
    const auto cut = [](double v, double extent) {
        return std::clamp(v, -kReachBeyondImage, extent + kReachBeyondImage);
    };
    const double left = cut(rawLeft, width), right = cut(rawRight, width);
    const double top = cut(rawTop, height), bottom = cut(rawBottom, height);
    if (!(right > left) || !(bottom > top)) return;
    const bool asItIs = left == rawLeft && right == rawRight && top == rawTop && bottom == rawBottom;
    cairo_save(cr);
    double x = o.rect.Left, y = o.rect.Top, w = o.rect.width(), h = o.rect.height();
    if (!asItIs) {
        cairo_identity_matrix(cr);
        cairo_scale(cr, m.xx, m.yy);
        x = left / m.xx;
        y = top / m.yy;
        w = (right - left) / m.xx;
        h = (bottom - top) / m.yy;
    }
    switch (o.kind) {
    case TOutline::Kind::Rectangle: cairo_rectangle(cr, x, y, w, h); break;
    case TOutline::Kind::RoundRect: {
        // The corners of the whole shape: those beyond the image stay beyond it.
        const double whole = std::min(double(o.rect.width()), double(o.rect.height())) / 2;
        const double r = std::clamp(double(o.radius), 0.0, std::min({whole, w / 2, h / 2}));
        const auto has = [&](unsigned corner) { return (o.corners & corner) != 0 && r > 0; };
        constexpr double pi = std::numbers::pi;
        cairo_move_to(cr, x + (has(kCornerTopLeft) ? r : 0), y);
        if (has(kCornerTopRight)) cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
        else cairo_line_to(cr, x + w, y);
        if (has(kCornerBottomRight)) cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
        else cairo_line_to(cr, x + w, y + h);
        if (has(kCornerBottomLeft)) cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
        else cairo_line_to(cr, x, y + h);
        if (has(kCornerTopLeft)) cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
        else cairo_line_to(cr, x, y);
        cairo_close_path(cr);
        break;
    }
    case TOutline::Kind::Ellipse:
        // One reaching that far beyond the image is the ellipse within the reach: near the image its curve is
        // flatter than the whole shape's would be, which cairo could not draw at all.
        cairo_save(cr);
        cairo_translate(cr, x + w / 2, y + h / 2);
        cairo_scale(cr, w / 2, h / 2);
        cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
        cairo_restore(cr);  // the path stays; only the transform it was built with goes
        cairo_close_path(cr);
        break;
    }
    cairo_restore(cr);  // the path stays, in device pixels
}

void check(cairo_status_t status, const char* where) {
    if (status != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string(where) + ": cairo failed: " + cairo_status_to_string(status));
}

// One pass of a box blur of radius r along rows (step 1) or columns (step = row length).
void boxBlur(std::vector<float>& v, int w, int h, int r, bool rows) {
    if (r <= 0) return;
    const int lines = rows ? h : w, len = rows ? w : h;
    const int step = rows ? 1 : w, lineStep = rows ? w : 1;
    std::vector<float> line(static_cast<size_t>(len)), prefix(static_cast<size_t>(len) + 1);
    for (int l = 0; l < lines; ++l) {
        float* base = v.data() + static_cast<size_t>(l) * lineStep;
        prefix[0] = 0;
        for (int i = 0; i < len; ++i) prefix[static_cast<size_t>(i) + 1] = prefix[static_cast<size_t>(i)] + base[i * step];
        for (int i = 0; i < len; ++i) {
            const int a = std::max(0, i - r), b = std::min(len, i + r + 1);
            line[static_cast<size_t>(i)] = (prefix[static_cast<size_t>(b)] - prefix[static_cast<size_t>(a)]) / float(2 * r + 1);
        }
        for (int i = 0; i < len; ++i) base[i * step] = line[static_cast<size_t>(i)];
    }
}

}  // namespace

CairoCanvas::CairoCanvas(int w, int h, float scale, int originX, int originY)
    : width_(std::max(1, w)), height_(std::max(1, h)), scale_(scale), originX_(originX), originY_(originY) {
    if (!(scale > 0)) throw std::invalid_argument("CairoCanvas::CairoCanvas(): expected a device scale above 0, found " + std::to_string(scale));
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_ARGB32, width_);
    if (stride < 0)
        throw std::invalid_argument("CairoCanvas::CairoCanvas(): expected a width cairo can draw, found " +
                                    std::to_string(w));
    // The pixels are ours, so that the finished image can be handed on without a copy (finish()).
    pixels_ = std::make_shared<LayerPixels>();
    pixels_->width = width_;
    pixels_->height = height_;
    pixels_->stride = stride;
    pixels_->bgra.resize(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height_));
    // Owned from the moment they are made: a check that throws leaves nothing behind.
    surface_.reset(cairo_image_surface_create_for_data(pixels_->bgra.data(), CAIRO_FORMAT_ARGB32, width_, height_,
                                                       stride));
    check(cairo_surface_status(surface_.get()), "CairoCanvas::CairoCanvas()");
    cr_.reset(cairo_create(surface_.get()));
    check(cairo_status(cr_.get()), "CairoCanvas::CairoCanvas()");
    clear();
}

void CairoCanvas::SurfaceRelease::operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }

void CairoCanvas::ContextRelease::operator()(cairo_t* cr) const { cairo_destroy(cr); }

void CairoCanvas::resetTransform() {
    cairo_identity_matrix(cr_.get());
    cairo_translate(cr_.get(), -originX_, -originY_);
    cairo_scale(cr_.get(), scale_, scale_);
}

void CairoCanvas::clear() {
    cairo_save(cr_.get());
    cairo_identity_matrix(cr_.get());
    cairo_set_operator(cr_.get(), CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr_.get());
    cairo_restore(cr_.get());
    resetTransform();
}

const std::uint8_t* CairoCanvas::pixels() {
    cairo_surface_flush(surface_.get());
    return pixels_->bgra.data();
}

std::shared_ptr<const LayerPixels> CairoCanvas::finish() {
    // Finishing writes out whatever drawing cairo still holds, then lets the surface draw no more.
    cairo_surface_finish(surface_.get());
    return pixels_;
}

TAlphaColor CairoCanvas::pixel(int x, int y) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        throw std::out_of_range("CairoCanvas::pixel(): expected a pixel inside " + std::to_string(width_) + " x " +
                                std::to_string(height_) + ", found " + std::to_string(x) + ", " + std::to_string(y));
    const std::uint8_t* p = pixels() + static_cast<size_t>(y) * stride() + static_cast<size_t>(x) * 4;
    const unsigned a = p[3];
    if (a == 0) return 0;
    auto un = [a](unsigned c) { return std::min(255u, (c * 255 + a / 2) / a); };
    return (a << 24) | (un(p[2]) << 16) | (un(p[1]) << 8) | un(p[0]);
}

void CairoCanvas::save() { cairo_save(cr_.get()); }
void CairoCanvas::restore() { cairo_restore(cr_.get()); }
void CairoCanvas::translate(float dx, float dy) { cairo_translate(cr_.get(), dx, dy); }

void CairoCanvas::fill(const TOutline& o, const TFill& brush) {
    if (brush.Kind == TFillKind::None) return;
    addPath(cr_.get(), o);
    if (brush.Kind == TFillKind::Solid || brush.Points.empty()) {
        setSourceColor(cr_.get(), brush.Color);
        cairo_fill(cr_.get());
        return;
    }
    // Cairo's linear gradient is the same rule: projection on the start-stop line, padded beyond its ends.
    const TRect2D& r = o.rect;
    cairo_pattern_t* p = cairo_pattern_create_linear(
        r.Left + brush.StartPosition.X * r.width(), r.Top + brush.StartPosition.Y * r.height(),
        r.Left + brush.StopPosition.X * r.width(), r.Top + brush.StopPosition.Y * r.height());
    cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
    for (const TGradientStop& g : brush.Points)
        cairo_pattern_add_color_stop_rgba(p, g.Offset, channel(g.Color, 16), channel(g.Color, 8), channel(g.Color, 0),
                                          channel(g.Color, 24));
    cairo_set_source(cr_.get(), p);
    cairo_fill(cr_.get());
    cairo_pattern_destroy(p);
}

void CairoCanvas::stroke(const TOutline& o, const TStroke& s) {
    if (s.Kind == TFillKind::None || s.Thickness <= 0) return;
    addPath(cr_.get(), o);
    setSourceColor(cr_.get(), s.Color);
    cairo_set_line_width(cr_.get(), s.Thickness);
    cairo_stroke(cr_.get());
}

void CairoCanvas::glow(const TOutline& o, TAlphaColor color, float opacity, float reach) {
    if (opacity <= 0 || reach <= 0) return;
    cairo_matrix_t m;
    cairo_get_matrix(cr_.get(), &m);  // controls only translate, so this is a scale and an offset
    const double sx = m.xx, sy = m.yy;
    // Two box passes of radius r reach 2r, which stays within the reach.
    const int r = clampedPixel(std::floor(reach * std::min(sx, sy) / 2), 0, 1 << 16);
    // Only the coverage within the blur's reach of the image can tint it: a shape far larger than the image
    // (a control 3e9 pixels wide) is drawn as far as that, no further, to the same pixels.
    const int margin = 2 * r + 1;
    const int x0 = clampedPixel(std::floor(m.x0 + (o.rect.Left - reach) * sx), -margin, width_ + margin);
    const int y0 = clampedPixel(std::floor(m.y0 + (o.rect.Top - reach) * sy), -margin, height_ + margin);
    const int x1 = clampedPixel(std::ceil(m.x0 + (o.rect.Right + reach) * sx), -margin, width_ + margin);
    const int y1 = clampedPixel(std::ceil(m.y0 + (o.rect.Bottom + reach) * sy), -margin, height_ + margin);
    const int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;

    // The shape's coverage, drawn alone at device resolution.
    const std::unique_ptr<cairo_surface_t, SurfaceRelease> maskOwner(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    cairo_surface_t* mask = maskOwner.get();
    check(cairo_surface_status(mask), "CairoCanvas::glow()");
    {
        const std::unique_ptr<cairo_t, ContextRelease> mc(cairo_create(mask));
        cairo_translate(mc.get(), m.x0 - x0, m.y0 - y0);
        cairo_scale(mc.get(), sx, sy);
        addPath(mc.get(), o);
        cairo_set_source_rgba(mc.get(), 0, 0, 0, 1);
        cairo_fill(mc.get());
    }
    cairo_surface_flush(mask);

    std::uint8_t* data = cairo_image_surface_get_data(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    std::vector<float> v(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) v[static_cast<size_t>(y) * w + x] = data[y * stride + x] / 255.0f;
    for (int pass = 0; pass < 2; ++pass) {
        boxBlur(v, w, h, r, true);
        boxBlur(v, w, h, r, false);
    }
    const float strength = opacity * float(channel(color, 24));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float a = std::min(1.0f, 2 * v[static_cast<size_t>(y) * w + x]) * strength;
            data[y * stride + x] = static_cast<std::uint8_t>(std::lround(a * 255));
        }
    cairo_surface_mark_dirty(mask);

    cairo_save(cr_.get());
    cairo_identity_matrix(cr_.get());
    cairo_set_source_rgb(cr_.get(), channel(color, 16), channel(color, 8), channel(color, 0));
    cairo_mask_surface(cr_.get(), mask, x0, y0);
    cairo_restore(cr_.get());
}

}  // namespace brasa
