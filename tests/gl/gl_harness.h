#pragma once
// What the renderer tests share: one offscreen window system, GL context and renderer for the whole run,
// the viewport's built-in camera, hand-made meshes and images, and reading pixels back.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/image.h"
#include "core/object_id.h"
#include "platform/sdl_window_system.h"
#include "scene/gl/renderer.h"
#include "scene/material.h"
#include "scene/math3d.h"
#include "scene/mesh.h"
#include "scene/render_list.h"

namespace brasa::test {

// The window background the picture is put over.
constexpr TAlphaColor kBackground = 0xFF505050;

// One window system, context and renderer for every test: making a context costs a good part of a second.
class GlHarness {
public:
    // Made on first use and kept until the process ends. Shutting SDL down would unload the GL driver, and a
    // leak checker would then blame the memory the driver still holds on whoever asked for it.
    static GlHarness& get() {
        static GlHarness* harness = new GlHarness;
        return *harness;
    }

    // Makes the window of width x height device pixels current (one per size, made on first use).
    GlRenderer& use(int width, int height) {
        makeCurrent(width, height);
        return *renderer_;
    }
    GlRenderer& renderer() { return *renderer_; }
    // The window of width x height device pixels, made current.
    NativeWindow& window(int width, int height) {
        makeCurrent(width, height);
        return *windows_[{width, height}];
    }
    SdlWindowSystem& system() { return *system_; }

private:
    GlHarness() {
        // No display is needed, or wanted: the tests must see the same pixels everywhere.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        system_ = std::make_unique<SdlWindowSystem>(1.0f);
        makeCurrent(64, 64);
        renderer_ = std::make_unique<GlRenderer>();
    }

    void makeCurrent(int width, int height) {
        auto& w = windows_[{width, height}];
        if (!w) w = system_->createWindow("Brasa tests", width, height);
        w->makeCurrent();
    }

    std::unique_ptr<SdlWindowSystem> system_;
    std::map<std::pair<int, int>, std::unique_ptr<NativeWindow>> windows_;
    std::unique_ptr<GlRenderer> renderer_;
};

// Fails the test clearly when no GL 3.3 context can be had, rather than skipping it.
class GlTest : public ::testing::Test {
protected:
    void SetUp() override {
        try {
            harness_ = &GlHarness::get();
        } catch (const std::exception& e) {
            FAIL() << "no offscreen OpenGL 3.3 core context for the renderer tests: " << e.what();
        }
    }
    GlHarness& harness() { return *harness_; }

private:
    GlHarness* harness_ = nullptr;
};

// ---- the viewport's built-in camera: 20 units from the origin, 20 degrees above the plane Y = 0

inline const double kTilt = 20 * kDegToRad;
inline TPoint3D cameraEye() {
    return {0, static_cast<float>(-20 * std::sin(kTilt)), static_cast<float>(-20 * std::cos(kTilt))};
}
// Unit directions of the picture in the world: right, down, and into the picture.
inline TPoint3D cameraRight() { return {1, 0, 0}; }
inline TPoint3D cameraDown() {
    return {0, static_cast<float>(std::cos(kTilt)), static_cast<float>(-std::sin(kTilt))};
}
inline TPoint3D cameraForward() {
    return {0, static_cast<float>(std::sin(kTilt)), static_cast<float>(std::cos(kTilt))};
}

inline TMatrix3D cameraView() {
    // Camera space: x right, y up the picture, z towards the viewer.
    const TPoint3D x = cameraRight(), y = -cameraDown(), z = -cameraForward(), e = cameraEye();
    TMatrix3D v;
    v.m[0][0] = x.X, v.m[0][1] = y.X, v.m[0][2] = z.X;
    v.m[1][0] = x.Y, v.m[1][1] = y.Y, v.m[1][2] = z.Y;
    v.m[2][0] = x.Z, v.m[2][1] = y.Z, v.m[2][2] = z.Z;
    v.m[3][0] = -x.dot(e), v.m[3][1] = -y.dot(e), v.m[3][2] = -z.dot(e);
    return v;
}

// Vertical field of view 45 degrees, near 1, far 1000, depth 0 .. 1.
inline TMatrix3D cameraProjection(int width, int height) {
    const float n = 1, f = 1000;
    const float aspect = height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f;
    const float ys = static_cast<float>(1 / std::tan(22.5 * kDegToRad));
    TMatrix3D p;
    p.m[0][0] = ys / aspect;
    p.m[1][1] = ys;
    p.m[2][2] = f / (n - f);
    p.m[2][3] = -1;
    p.m[3][2] = n * f / (n - f);
    p.m[3][3] = 0;
    return p;
}

// A list for a picture of width x height seen through the built-in camera, cleared to transparent.
inline RenderList cameraList(int width = 454, int height = 593) {
    RenderList list;
    list.width = width;
    list.height = height;
    list.clearColor = 0x00000000;
    list.view = cameraView();
    list.projection = cameraProjection(width, height);
    list.eye = cameraEye();
    return list;
}

// Window position (from the top-left corner) of a world point.
inline std::pair<double, double> project(const TPoint3D& p, int width = 454, int height = 593) {
    const TMatrix3D vp = cameraView() * cameraProjection(width, height);
    double clip[4];
    for (int j = 0; j < 4; ++j)
        clip[j] = double(p.X) * vp.m[0][j] + double(p.Y) * vp.m[1][j] + double(p.Z) * vp.m[2][j] + vp.m[3][j];
    return {(1 + clip[0] / clip[3]) * width / 2, (1 - clip[1] / clip[3]) * height / 2};
}

// ---- meshes

// A quad with corners a, b, c, d in order around it, texture coordinates (0, 0), (1, 0), (1, 1), (0, 1)
// and every normal `normal`. Its triangles are wound so that their front side is the side `front` points
// to (the lighting normal can be chosen apart from the facing).
inline Mesh quad(const TPoint3D& a, const TPoint3D& b, const TPoint3D& c, const TPoint3D& d, const TPoint3D& normal,
                 const TPoint3D& front) {
    Mesh m;
    m.vertices = {{a, normal, 0, 0}, {b, normal, 1, 0}, {c, normal, 1, 1}, {d, normal, 0, 1}};
    // The front side of (A, B, C) is opposite to (B - A) x (C - A).
    const bool asListed = (b - a).cross(c - a).dot(front) < 0;
    m.indices = asListed ? std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3} : std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2};
    m.id = newObjectId();
    return m;
}

// A square of half side `half` around `centre`, facing the camera, with its top-left corner at texture
// coordinate (0, 0) as seen on screen.
inline Mesh facingQuad(const TPoint3D& centre, float half, const TPoint3D& normal) {
    const TPoint3D r = cameraRight() * half, d = cameraDown() * half;
    return quad(centre - r - d, centre + r - d, centre + r + d, centre - r + d, normal, -cameraForward());
}
inline Mesh facingQuad(const TPoint3D& centre, float half) { return facingQuad(centre, half, -cameraForward()); }

// A globe of `radius` around `centre` with outward normals and outward front faces.
inline Mesh sphere(const TPoint3D& centre, float radius, int rings = 24, int segments = 32) {
    Mesh m;
    for (int j = 0; j <= rings; ++j) {
        const double phi = M_PI * j / rings;
        for (int k = 0; k <= segments; ++k) {
            const double theta = 2 * M_PI * k / segments;
            const TPoint3D n{static_cast<float>(std::sin(phi) * std::cos(theta)), static_cast<float>(-std::cos(phi)),
                             static_cast<float>(std::sin(phi) * std::sin(theta))};
            m.vertices.push_back({centre + n * radius, n, static_cast<float>(k) / static_cast<float>(segments),
                                  static_cast<float>(j) / static_cast<float>(rings)});
        }
    }
    for (int j = 0; j < rings; ++j) {
        for (int k = 0; k < segments; ++k) {
            const std::uint32_t a = j * (segments + 1) + k, b = a + 1, c = a + segments + 1, d = c + 1;
            for (auto [p, q, r] : {std::tuple{a, c, d}, std::tuple{a, d, b}}) {
                const TPoint3D P = m.vertices[p].position, Q = m.vertices[q].position, R = m.vertices[r].position;
                const TPoint3D out = (P + Q + R) * (1.0f / 3) - centre;
                if ((Q - P).cross(R - P).dot(out) < 0) m.indices.insert(m.indices.end(), {p, q, r});
                else m.indices.insert(m.indices.end(), {p, r, q});
            }
        }
    }
    m.id = newObjectId();
    return m;
}

inline RenderItem item(const Mesh& mesh, const TMaterialSource* material = nullptr,
                       const TMatrix3D& model = TMatrix3D::identity()) {
    RenderItem it;
    it.mesh = std::make_shared<const Mesh>(mesh);
    // The material as the scene resolves it when it builds the list.
    if (material) it.material = material->renderMaterial();
    it.model = model;
    return it;
}

// ---- images

inline std::shared_ptr<const Image> image(int width, int height, std::vector<std::uint8_t> rgba) {
    auto img = std::make_shared<Image>();
    img->width = width;
    img->height = height;
    img->rgba = std::move(rgba);
    return img;
}
inline std::shared_ptr<const Image> solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                                          std::uint8_t a = 255) {
    std::vector<std::uint8_t> px;
    for (int i = 0; i < width * height; ++i) px.insert(px.end(), {r, g, b, a});
    return image(width, height, std::move(px));
}
// A 2D layer's pixels: `bgra` holds `height` rows, `stride` bytes apart, or width * 4 when not given.
inline std::shared_ptr<const LayerPixels> layerPixels(int width, int height, std::vector<std::uint8_t> bgra,
                                                      int stride) {
    return std::make_shared<const LayerPixels>(
        LayerPixels{.width = width, .height = height, .stride = stride, .bgra = std::move(bgra)});
}
inline std::shared_ptr<const LayerPixels> layerPixels(int width, int height, std::vector<std::uint8_t> bgra) {
    return layerPixels(width, height, std::move(bgra), width * 4);
}

// ---- reading the window back

struct Rgba8 {
    int r, g, b, a;
};

struct Pixels {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    Rgba8 at(int x, int y) const {
        const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

// Draws `list` as a window of its own size over `background` and reads the window back.
inline Pixels draw(GlHarness& h, const RenderList& list, TAlphaColor background = kBackground) {
    GlRenderer& r = h.use(list.width, list.height);
    r.draw(Frame::ofScene(list, background));
    return {list.width, list.height, r.readPixels(0, 0, list.width, list.height)};
}

// The coverage-weighted centre of the pixels brighter than the background, in window coordinates (pixel
// (i, j) covers [i, i + 1] x [j, j + 1]); the shape must be white on the background.
inline std::pair<double, double> brightCentre(const Pixels& p) {
    double sx = 0, sy = 0, sw = 0;
    for (int y = 0; y < p.height; ++y) {
        for (int x = 0; x < p.width; ++x) {
            const double w = (p.at(x, y).r - 80) / (255.0 - 80);
            if (w <= 0) continue;
            sx += (x + 0.5) * w;
            sy += (y + 0.5) * w;
            sw += w;
        }
    }
    return sw > 0 ? std::pair{sx / sw, sy / sw} : std::pair{-1.0, -1.0};
}

// Expects a pixel within `tolerance` of (r, g, b) in each channel.
inline void expectColor(const Rgba8& got, double r, double g, double b, double tolerance = 1.01) {
    EXPECT_NEAR(got.r, r, tolerance);
    EXPECT_NEAR(got.g, g, tolerance);
    EXPECT_NEAR(got.b, b, tolerance);
}

}  // namespace brasa::test
