// The frame as a whole: clearing, putting the picture over the window's background, blending, the 2D
// layers, drawing runs of alike items in one call, uploads, and failures.

#include "tests/gl/gl_harness.h"

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scene/gl/shader_program.h"
#include "scene/viewport3d.h"

namespace brasa::test {
namespace {

class RendererTest : public GlTest {};

// Buffer and vertex array names made and deleted while it lives, seen through libepoxy's entry points.
class GlNameLedger {
public:
    GlNameLedger() {
        // Called once, so that the entry points hold the driver's functions and not epoxy's resolvers,
        // which would put the driver's back over ours on their first call.
        GLuint n = 0;
        glGenBuffers(1, &n);
        glDeleteBuffers(1, &n);
        glGenVertexArrays(1, &n);
        glDeleteVertexArrays(1, &n);
        realGenBuffers_ = std::exchange(epoxy_glGenBuffers, &genBuffers);
        realDeleteBuffers_ = std::exchange(epoxy_glDeleteBuffers, &deleteBuffers);
        realGenVertexArrays_ = std::exchange(epoxy_glGenVertexArrays, &genVertexArrays);
        realDeleteVertexArrays_ = std::exchange(epoxy_glDeleteVertexArrays, &deleteVertexArrays);
        live_.clear();
        made_ = 0;
    }
    ~GlNameLedger() {
        epoxy_glGenBuffers = realGenBuffers_;
        epoxy_glDeleteBuffers = realDeleteBuffers_;
        epoxy_glGenVertexArrays = realGenVertexArrays_;
        epoxy_glDeleteVertexArrays = realDeleteVertexArrays_;
    }
    // Names made and not deleted, as "buffer 3" or "vertex array 1".
    static const std::vector<std::string>& live() { return live_; }
    static int made() { return made_; }

private:
    static void note(const char* kind, GLsizei n, const GLuint* names, bool made) {
        for (GLsizei i = 0; i < n; ++i) {
            if (names[i] == 0) continue;
            const std::string name = std::string(kind) + " " + std::to_string(names[i]);
            if (made) {
                live_.push_back(name);
                ++made_;
            } else {
                std::erase(live_, name);
            }
        }
    }
    static void EPOXY_CALLSPEC genBuffers(GLsizei n, GLuint* names) {
        realGenBuffers_(n, names);
        note("buffer", n, names, true);
    }
    static void EPOXY_CALLSPEC deleteBuffers(GLsizei n, const GLuint* names) {
        note("buffer", n, names, false);
        realDeleteBuffers_(n, names);
    }
    static void EPOXY_CALLSPEC genVertexArrays(GLsizei n, GLuint* names) {
        realGenVertexArrays_(n, names);
        note("vertex array", n, names, true);
    }
    static void EPOXY_CALLSPEC deleteVertexArrays(GLsizei n, const GLuint* names) {
        note("vertex array", n, names, false);
        realDeleteVertexArrays_(n, names);
    }
    static inline std::vector<std::string> live_;
    static inline int made_ = 0;
    static inline PFNGLGENBUFFERSPROC realGenBuffers_ = nullptr;
    static inline PFNGLDELETEBUFFERSPROC realDeleteBuffers_ = nullptr;
    static inline PFNGLGENVERTEXARRAYSPROC realGenVertexArrays_ = nullptr;
    static inline PFNGLDELETEVERTEXARRAYSPROC realDeleteVertexArrays_ = nullptr;
};

TEST_F(RendererTest, AStartThatFailsAtItsLastCheckLeavesNoBufferOrVertexArrayBehind) {
    harness().use(64, 64);
    GlNameLedger ledger;
    // An error left by whoever used the context before: the renderer finds it at its last check.
    glBindBuffer(GL_TEXTURE_2D, 0);
    try {
        GlRenderer renderer;
        ADD_FAILURE() << "the renderer started with a GL error pending";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "GlRenderer::GlRenderer(): expected no GL error, found 0x0500");
    }
    EXPECT_GE(GlNameLedger::made(), 3) << "two buffers and a vertex array, at least";
    EXPECT_EQ(GlNameLedger::live(), std::vector<std::string>{});
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(RendererTest, UncoveredPixelsShowTheClearColourOverTheBackground) {
    struct Row {
        const char* name;
        TAlphaColor clear;
        int r, g, b;
    };
    const Row rows[] = {
        {"transparent shows the background", 0x00000000, 0x50, 0x50, 0x50},
        {"transparent colour bytes count for nothing", 0x00FF8040, 0x50, 0x50, 0x50},
        {"opaque white hides it", 0xFFFFFFFF, 255, 255, 255},
        // 0.5 red over the background: 128 + 80 x 0.498 in red, 80 x 0.498 elsewhere.
        {"half-transparent red", 0x80FF0000, 168, 40, 40},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RenderList list = cameraList();
        list.clearColor = r.clear;
        const Pixels p = draw(harness(), list);
        for (auto [x, y] : {std::pair{0, 0}, std::pair{453, 0}, std::pair{0, 592}, std::pair{453, 592}, std::pair{227, 296}})
            expectColor(p.at(x, y), r.r, r.g, r.b);
    }
}

TEST_F(RendererTest, ItemsBlendPremultipliedUnlessOpaque) {
    TTextureMaterialSource red;
    red.setTexture(solid(1, 1, 255, 0, 0));
    const Mesh back = facingQuad({0, 0, 0}, 1);
    const Mesh front = facingQuad(cameraForward() * -1.0f, 0.5f);
    struct Row {
        const char* name;
        float opacity;
        bool opaque;
        bool redBehind;
        int r, g, b;
    };
    const Row rows[] = {
        {"half white over red", 0.5f, false, true, 255, 128, 128},
        // Blending off: the half-transparent white replaces the red, then shows the background.
        {"opaque flag replaces what is behind", 0.5f, true, true, 168, 168, 168},
        {"half white over the transparent picture, over the background", 0.5f, false, false, 168, 168, 168},
        {"fully transparent leaves the red", 0, false, true, 255, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RenderList list = cameraList();
        if (r.redBehind) list.items.push_back(item(back, &red));
        RenderItem white = item(front);
        white.opacity = r.opacity;
        white.opaque = r.opaque;
        list.items.push_back(white);
        expectColor(draw(harness(), list).at(227, 296), r.r, r.g, r.b);
    }
}

// GL's state is not the renderer's between frames: whatever set it since, the next frame draws as the last.
TEST_F(RendererTest, StateSetBetweenFramesChangesNothingDrawn) {
    TTextureMaterialSource red;
    red.setTexture(solid(1, 1, 255, 0, 0));
    const Mesh back = facingQuad({0, 0, 0}, 1);
    const Mesh front = facingQuad(cameraForward() * -1.0f, 0.5f);
    RenderList list = cameraList(64, 64);
    list.items.push_back(item(back, &red));
    list.items.push_back(item(front));
    list.items.back().opacity = 0.5f;
    // Half-transparent white, premultiplied.
    const auto half = layerPixels(8, 8, std::vector<std::uint8_t>(8 * 8 * 4, 0x80));
    const brasa::Frame frames[] = {brasa::Frame::ofScene(list, kBackground), [&] {
        brasa::Frame layerOnly{.width = 64, .height = 64, .background = kBackground};
        layerOnly.addLayer({.id = 5, .version = 1, .pixels = half, .x = 4, .y = 4});
        return layerOnly;
    }()};
    GlRenderer& r = harness().use(64, 64);
    for (const brasa::Frame& frame : frames) {
        r.draw(frame);
        const std::vector<std::uint8_t> first = r.readPixels(0, 0, 64, 64);
        // Left as nothing in a frame would leave it.
        glDisable(GL_BLEND);
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        glEnable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        r.draw(frame);
        EXPECT_EQ(r.readPixels(0, 0, 64, 64), first);
    }
}

TEST_F(RendererTest, SceneAndOverlayGoWhereTheyAreAskedFromTheTopLeft) {
    GlRenderer& r = harness().use(500, 650);
    brasa::Frame frame{.width = 500, .height = 650, .background = 0xFF102030};
    // A 100 x 80 picture whose left half holds a white square.
    RenderList list = cameraList(100, 80);
    const Mesh square = facingQuad(cameraRight() * -3.0f, 2);
    list.items.push_back(item(square));
    frame.addScene(list, 20, 30);
    // A 4 x 2 overlay of premultiplied B, G, R, A with padded rows: opaque red, opaque green, half-transparent
    // blue (0.5 premultiplied), nothing; then opaque white, black, and two transparent pixels.
    const auto overlay = layerPixels(4, 2,
                                     {
                                         0, 0, 255, 255, 0, 255, 0, 255, 128, 0, 0, 128, 0, 0, 0, 0, 9, 9, 9, 9,
                                         255, 255, 255, 255, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 0, 9, 9, 9, 9,
                                     },
                                     20);
    frame.addLayer({.id = 1, .version = 1, .pixels = overlay, .x = 400, .y = 600});
    r.draw(frame);
    const Pixels p{500, 650, r.readPixels(0, 0, 500, 650)};

    struct Row {
        const char* name;
        int x, y;
        int r, g, b;
    };
    const auto [sx, sy] = project(cameraRight() * -3.0f, 100, 80);
    const Row rows[] = {
        {"window corner outside the picture", 0, 0, 0x10, 0x20, 0x30},
        {"picture's transparent corner", 20, 30, 0x10, 0x20, 0x30},
        {"white square inside the picture", 20 + static_cast<int>(sx), 30 + static_cast<int>(sy), 255, 255, 255},
        {"just past the picture's right edge", 120, 70, 0x10, 0x20, 0x30},
        {"overlay red", 400, 600, 255, 0, 0},
        {"overlay green", 401, 600, 0, 255, 0},
        {"overlay half blue", 402, 600, 0x08, 0x10, 0x18 + 128},
        {"overlay transparent", 403, 600, 0x10, 0x20, 0x30},
        {"overlay second row white", 400, 601, 255, 255, 255},
        {"overlay black", 401, 601, 0, 0, 0},
        {"below the overlay", 400, 602, 0x10, 0x20, 0x30},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        expectColor(p.at(row.x, row.y), row.r, row.g, row.b);
    }
}

// Each layer keeps a texture of its own under its id: frame after frame, a layer whose version and size stay
// is shown from its upload (its pixels are not read again), a changed one is uploaded alone, and the texture of
// a layer left out of a frame goes, so coming back it is uploaded afresh whatever its version.
TEST_F(RendererTest, LayersKeepATextureEachAndUploadOnlyWhatChanged) {
    constexpr int kW = 16, kH = 8;
    constexpr TAlphaColor kBack = 0xFF505050;
    GlRenderer& r = harness().use(kW, kH);
    struct Layer {
        std::uint64_t id;
        int x, width;
        TAlphaColor colour;  // of every pixel of the layer's pixels in this frame
        std::uint64_t version;
    };
    struct Shown {
        int x;
        TAlphaColor colour;
    };
    struct Frame {
        const char* name;
        std::vector<Layer> layers;
        std::vector<Shown> shown;  // on row 4
        std::size_t textures;
        int uploads;  // in this frame
    };
    const Frame frames[] = {
        {"two layers", {{1, 3, 1, 0xFFFF0000, 1}, {2, 8, 1, 0xFF00FF00, 1}}, {{3, 0xFFFF0000}, {8, 0xFF00FF00}}, 2, 2},
        // Each owner vouches that its version is still the same picture: the uploads made are shown.
        {"both unchanged, pixels of another colour under the same versions",
         {{1, 3, 1, 0xFF0000FF, 1}, {2, 8, 1, 0xFF0000FF, 1}}, {{3, 0xFFFF0000}, {8, 0xFF00FF00}}, 2, 0},
        {"the first one's new version", {{1, 3, 1, 0xFF0000FF, 2}, {2, 8, 1, 0xFFFFFFFF, 1}},
         {{3, 0xFF0000FF}, {8, 0xFF00FF00}}, 2, 1},
        {"the second one left out", {{1, 3, 1, 0xFF0000FF, 2}}, {{3, 0xFF0000FF}, {8, kBack}}, 1, 0},
        {"the second one back under its old version", {{1, 3, 1, 0xFF0000FF, 2}, {2, 8, 1, 0xFFFFFFFF, 1}},
         {{3, 0xFF0000FF}, {8, 0xFFFFFFFF}}, 2, 1},
        {"the first one wider under the same version", {{1, 3, 2, 0xFFFFFF00, 2}, {2, 8, 1, 0xFFFFFFFF, 1}},
         {{3, 0xFFFFFF00}, {4, 0xFFFFFF00}, {8, 0xFFFFFFFF}}, 2, 1},
        {"none", {}, {{3, kBack}, {8, kBack}}, 0, 0},
    };
    for (const Frame& f : frames) {
        SCOPED_TRACE(f.name);
        const int uploadsBefore = r.layerUploads();
        brasa::Frame frame{.width = kW, .height = kH, .background = kBack};
        for (const Layer& l : f.layers) {
            std::vector<std::uint8_t> px;
            for (int i = 0; i < l.width; ++i)
                px.insert(px.end(), {static_cast<std::uint8_t>(l.colour & 0xFF), static_cast<std::uint8_t>(l.colour >> 8),
                                     static_cast<std::uint8_t>(l.colour >> 16), static_cast<std::uint8_t>(l.colour >> 24)});
            frame.addLayer({.id = l.id, .version = l.version, .pixels = layerPixels(l.width, 1, std::move(px)),
                            .x = l.x, .y = 4});
        }
        r.draw(frame);
        const Pixels p{kW, kH, r.readPixels(0, 0, kW, kH)};
        for (const Shown& s : f.shown) {
            SCOPED_TRACE("x " + std::to_string(s.x));
            expectColor(p.at(s.x, 4), (s.colour >> 16) & 0xFF, (s.colour >> 8) & 0xFF, s.colour & 0xFF);
        }
        EXPECT_EQ(r.layerTextures(), f.textures);
        EXPECT_EQ(r.layerUploads() - uploadsBefore, f.uploads);
    }
}

TEST_F(RendererTest, PictureFollowsTheSizeOfEachFrame) {
    const Mesh square = facingQuad({0, 0, 0}, 0.15f);
    for (auto [w, h] : {std::pair{454, 593}, std::pair{200, 120}, std::pair{454, 593}, std::pair{640, 480}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        RenderList list = cameraList(w, h);
        list.items.push_back(item(square));
        const auto [x, y] = brightCentre(draw(harness(), list));
        EXPECT_NEAR(x, w / 2.0, 0.25);
        EXPECT_NEAR(y, h / 2.0, 0.25);
    }
    EXPECT_EQ(harness().renderer().samples(), 4);
}

TEST_F(RendererTest, TheViewportsMultisampleDecidesTheSmoothingOfEdges) {
    // A white square turned 30 degrees in the picture: smoothed edges leave pixels between white and the
    // background; without samples every pixel is one or the other.
    const Mesh square = facingQuad({0, 0, 0}, 2);
    const TMatrix3D turn = TMatrix3D::rotation(TQuaternion3D::fromAxisAngle(cameraForward(), 30));
    struct Row {
        const char* name;
        TMultisample multisample;
        int samples;
        bool smooth;
    } rows[] = {
        {"none", TMultisample::None, 0, false},
        {"two", TMultisample::TwoSamples, 2, true},
        {"four", TMultisample::FourSamples, 4, true},
        {"none again", TMultisample::None, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TViewport3D viewport;
        viewport.setColor(0x00000000);
        viewport.setMultisample(row.multisample);
        RenderList list;
        viewport.updateFrame();
        viewport.buildFrame(list, 454, 593);
        list.items.push_back(item(square, nullptr, turn));
        const Pixels p = draw(harness(), list);
        int between = 0, white = 0;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const int r = p.at(x, y).r;
                between += r > 0x50 + 2 && r < 253;
                white += r >= 253;
            }
        EXPECT_GT(white, 1000);
        EXPECT_LT(white, p.width * p.height / 2);
        EXPECT_EQ(between > 0, row.smooth) << between << " pixels between white and the background";
        EXPECT_EQ(harness().renderer().samples(), row.samples);
    }
}

TEST_F(RendererTest, AlikeConsecutiveItemsShareOneDrawCall) {
    TTextureMaterialSource red, green;
    red.setTexture(solid(1, 1, 255, 0, 0));
    green.setTexture(solid(1, 1, 0, 255, 0));
    // Flames are each their own plane, built alike: equal meshes under different ids.
    std::vector<Mesh> planes;
    for (int i = 0; i < 98; ++i) planes.push_back(facingQuad({0, 0, 0}, 0.1f));
    auto row = [&](int n, const TTextureMaterialSource* every, const TTextureMaterialSource* odd, bool splitState) {
        RenderList list = cameraList();
        for (int i = 0; i < n; ++i) {
            RenderItem it = item(planes[i], i % 2 && odd ? odd : every,
                                 TMatrix3D::translation({static_cast<float>(i % 14) * 0.5f - 3.25f,
                                                         static_cast<float>(i / 14) * 0.5f - 1.5f, 0}));
            it.twoSide = splitState && i >= n / 2;
            list.items.push_back(it);
        }
        return list;
    };
    struct Row {
        const char* name;
        RenderList list;
        int calls;
    };
    const Row rows[] = {
        {"98 alike flames", row(98, &red, nullptr, false), 1},
        {"materials alternating", row(10, &red, &green, false), 10},
        {"drawing state changing halfway", row(10, &red, nullptr, true), 2},
        {"nothing to draw", row(0, &red, nullptr, false), 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const Pixels p = draw(harness(), r.list);
        EXPECT_EQ(harness().renderer().drawCalls(), r.calls);
        // Every item is drawn at its own place with its own material.
        for (std::size_t i = 0; i < r.list.items.size(); ++i) {
            const auto [x, y] = project(r.list.items[i].model.transformPoint({0, 0, 0}));
            const bool isGreen = r.list.items[i].material == green.renderMaterial();
            expectColor(p.at(static_cast<int>(x), static_cast<int>(y)), isGreen ? 0 : 255, isGreen ? 255 : 0, 0, 0);
        }
    }
}

TEST_F(RendererTest, InstancesKeepTheirOwnOpacityAndNormals) {
    // Three alike items in one call, each with its own opacity and turn, lit by a light from the eye.
    TLightMaterialSource lit;
    lit.setSpecular(0xFF000000);
    lit.setAmbient(0xFF000000);
    RenderList list = cameraList();
    RenderLight light;
    light.direction = cameraForward();
    list.lights.push_back(light);
    const Mesh a = quad({-0.3f, -0.3f, 0}, {0.3f, -0.3f, 0}, {0.3f, 0.3f, 0}, {-0.3f, 0.3f, 0}, -cameraForward(), {0, 0, -1});
    const Mesh b = a, c = a;
    RenderItem first = item(a, &lit, TMatrix3D::translation({-2, 0, 0}));
    RenderItem second = item(b, &lit);
    second.opacity = 0.5f;
    // Turned 60 degrees about Y, its normal with it.
    RenderItem third = item(c, &lit, TMatrix3D::rotation(TQuaternion3D::fromAxisAngle({0, 1, 0}, 60)) *
                                         TMatrix3D::translation({2, 0, 0}));
    list.items = {first, second, third};
    const Pixels p = draw(harness(), list);
    EXPECT_EQ(harness().renderer().drawCalls(), 1);
    auto at = [&](const TPoint3D& world) {
        const auto [x, y] = project(world);
        return p.at(static_cast<int>(x), static_cast<int>(y));
    };
    expectColor(at({-2, 0, 0}), 255, 255, 255);
    expectColor(at({0, 0, 0}), 128 + 40, 128 + 40, 128 + 40);
    // Its normal, turned with it, meets the light at cos 60 degrees.
    const TPoint3D n = TMatrix3D::rotation(TQuaternion3D::fromAxisAngle({0, 1, 0}, 60)).transformDirection(-cameraForward());
    const double k = n.dot(-cameraForward());
    expectColor(at({2, 0, 0}), 255 * k, 255 * k, 255 * k);
}

TEST_F(RendererTest, UploadsAreKeptWhileUsedAndDroppedLongAfter) {
    TTextureMaterialSource m;
    m.setTexture(solid(1, 1, 0, 255, 0));
    const Mesh kept = facingQuad({0, 0, 0}, 1);
    const Mesh dropped = sphere({3, 0, 0}, 1, 6, 8);
    RenderList both = cameraList(64, 64);
    both.items = {item(kept, &m), item(dropped)};
    draw(harness(), both);
    GlRenderer& r = harness().renderer();
    const std::size_t ids = r.meshes().ids();
    const std::size_t textures = r.textures().size();

    RenderList one = cameraList(64, 64);
    one.items = {item(kept, &m)};
    draw(harness(), one);
    EXPECT_EQ(r.meshes().ids(), ids) << "an upload unused for one frame is kept";
    for (int i = 0; i < 200; ++i) draw(harness(), one);
    EXPECT_EQ(r.meshes().ids(), 1u) << "only the mesh still drawn is left";
    EXPECT_LE(r.textures().size(), textures);
    EXPECT_EQ(r.textures().size(), 1u);

    // Coming back after being dropped uploads it again.
    expectColor(draw(harness(), both).at(32, 32), 0, 255, 0, 0);
    EXPECT_EQ(r.meshes().ids(), 2u);
}

TEST_F(RendererTest, NothingIsDroppedAndUploadedAgainBeforeTheKeepPeriodHasPassed) {
    // A renderer of its own, whose frames are counted from its start.
    harness().use(64, 64);
    GlRenderer fresh;
    TTextureMaterialSource m;
    m.setTexture(solid(1, 1, 0, 255, 0));
    const Mesh quad = facingQuad({0, 0, 0}, 1);
    RenderList list = cameraList(64, 64);
    list.items = {item(quad, &m)};
    const brasa::Frame frame1 = brasa::Frame::ofScene(list, kBackground);
    const std::size_t meshUploads = [&] {
        fresh.draw(frame1);
        return fresh.meshes().uploads();
    }();
    for (int frame = 2; frame <= 250; ++frame) {
        fresh.draw(frame1);
        // A drop after this frame's drawing would show here, and the next frame would upload it again.
        ASSERT_EQ(fresh.meshes().ids(), 1u) << "frame " << frame;
        ASSERT_EQ(fresh.textures().size(), 1u) << "frame " << frame;
        ASSERT_EQ(fresh.meshes().uploads(), meshUploads) << "frame " << frame;
    }
}

// Sync objects made and deleted while it lives, seen through libepoxy's entry points as GlNameLedger sees names.
class GlSyncLedger {
public:
    GlSyncLedger() {
        GLsync s = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glDeleteSync(s);
        realFence_ = std::exchange(epoxy_glFenceSync, &fence);
        realDelete_ = std::exchange(epoxy_glDeleteSync, &remove);
        live_ = made_ = 0;
    }
    ~GlSyncLedger() {
        epoxy_glFenceSync = realFence_;
        epoxy_glDeleteSync = realDelete_;
    }
    static int live() { return live_; }
    static int made() { return made_; }

private:
    static GLsync EPOXY_CALLSPEC fence(GLenum condition, GLbitfield flags) {
        GLsync s = realFence_(condition, flags);
        if (s) ++live_, ++made_;
        return s;
    }
    static void EPOXY_CALLSPEC remove(GLsync s) {
        if (s) --live_;
        realDelete_(s);
    }
    static inline int live_ = 0;
    static inline int made_ = 0;
    static inline PFNGLFENCESYNCPROC realFence_ = nullptr;
    static inline PFNGLDELETESYNCPROC realDelete_ = nullptr;
};

TEST_F(RendererTest, TheDriversObjectsStayFlatFromFrameToFrame) {
    GlRenderer& r = harness().use(64, 64);
    TTextureMaterialSource m;
    m.setTexture(solid(1, 1, 0, 255, 0));
    const Mesh quad = facingQuad({0, 0, 0}, 1);
    RenderList list = cameraList(64, 64);
    list.items = {item(quad, &m)};
    const auto px = layerPixels(8, 2, std::vector<std::uint8_t>(8 * 4 * 2, 0xFF));
    GlSyncLedger ledger;
    for (int frame = 1; frame <= 5; ++frame) {
        SCOPED_TRACE(frame);
        brasa::Frame f = brasa::Frame::ofScene(list, kBackground);
        f.addLayer({.id = 9, .version = static_cast<std::uint64_t>(frame), .pixels = px, .x = 4, .y = 4});
        r.draw(f);
        r.readPixels(0, 0, 64, 64);
        EXPECT_EQ(GlSyncLedger::live(), 0) << "sync objects left behind";
    }
    // Not a count of settles (how often the driver is settled is the renderer's business): that the ledger saw
    // the ones made, so the count of those left behind means something.
    EXPECT_GT(GlSyncLedger::made(), 0) << "the frames settle the driver through sync objects";
}

// Leaves a GL error behind each instanced draw while it lives, as a driver's refusal of a scene's call would.
class DrawErrorPlanter {
public:
    DrawErrorPlanter() {
        // Once, so that the entry point holds the driver's function and not epoxy's resolver.
        glGetError();
        real_ = std::exchange(epoxy_glDrawElementsInstanced, &drawAndErr);
    }
    ~DrawErrorPlanter() { epoxy_glDrawElementsInstanced = real_; }

private:
    static void EPOXY_CALLSPEC drawAndErr(GLenum mode, GLsizei count, GLenum type, const void* indices,
                                          GLsizei instances) {
        real_(mode, count, type, indices, instances);
        glBindBuffer(GL_TEXTURE_2D, 0);  // GL_INVALID_ENUM
    }
    static inline PFNGLDRAWELEMENTSINSTANCEDPROC real_ = nullptr;
};

// An error the scene's drawing left is reported as the scene's on every way its picture takes into the window,
// the straight resolve included, which reads the driver's error queue for its own refusal.
TEST_F(RendererTest, AnErrorTheSceneLeftIsReportedOnEveryWayIntoTheWindow) {
    const Mesh quad = facingQuad({0, 0, 0}, 1);
    struct Row {
        const char* name;
        float opacity;
        double scale;
        bool direct;  // resolved straight into the window
    };
    const Row rows[] = {
        {"opaque, resolved straight into the window", 1, 1, true},
        {"translucent, resolved then copied", 0.5f, 1, false},
        {"drawn smaller and scaled up", 1, 0.5, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        GlRenderer& r = harness().use(64, 64);
        RenderList list = cameraList(64, 64);
        list.items.push_back(item(quad));
        list.items.back().opacity = row.opacity;
        r.setPictureScale(row.scale);
        // The way is the one meant.
        r.draw(Frame::ofScene(list, kBackground));
        EXPECT_EQ(r.frameDrawCalls() - r.drawCalls() == 0, row.direct);
        {
            DrawErrorPlanter planter;
            try {
                r.draw(Frame::ofScene(list, kBackground));
                ADD_FAILURE() << "the scene's error was not reported";
            } catch (const std::runtime_error& e) {
                EXPECT_STREQ(e.what(), "GlRenderer::drawScene(): expected no GL error, found 0x0500");
            }
        }
        r.setPictureScale(1);
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
        // The next frame is drawn whole again.
        EXPECT_NO_THROW(r.draw(Frame::ofScene(list, kBackground)));
    }
}

TEST_F(RendererTest, FailuresSayWhatWasExpected) {
    Mesh noId = facingQuad({0, 0, 0}, 1);
    noId.id = 0;
    RenderList list = cameraList(64, 64);
    list.items.push_back(item(noId));
    try {
        draw(harness(), list);
        ADD_FAILURE() << "a mesh without an id was drawn";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "GlMeshCache::get(): expected a mesh with an id, found id 0 (4 vertices)");
    }

    // Indices the driver would read past the vertices with, or that leave a triangle unfinished, are refused
    // where the mesh is uploaded, saying which mesh and what was found; the same mesh, mended, is drawn.
    struct IndexRow {
        const char* name;
        std::vector<std::uint32_t> indices;
        std::string error;  // after "GlMeshCache::get(): "; empty: drawn
    };
    const IndexRow indexRows[] = {
        {"an index one past the last vertex", {0, 1, 2, 0, 2, 4}, "expected indices below 4, the mesh's vertices, "
                                                                  "found 4 at index 5"},
        {"an index far past", {0, 1, 2, 0, 4000000000u, 3}, "expected indices below 4, the mesh's vertices, found "
                                                            "4000000000 at index 4"},
        {"a triangle left unfinished", {0, 1, 2, 0, 2}, "expected whole triangles, 3 indices each, found 5 indices"},
        {"a lone index", {0}, "expected whole triangles, 3 indices each, found 1 indices"},
        {"whole triangles within the vertices", {0, 1, 2, 0, 2, 3}, ""},
    };
    for (const IndexRow& row : indexRows) {
        SCOPED_TRACE(row.name);
        Mesh broken = facingQuad({0, 0, 0}, 1);
        broken.indices = row.indices;
        RenderList one = cameraList(64, 64);
        one.items.push_back(item(broken));
        try {
            const Pixels p = draw(harness(), one);
            EXPECT_EQ(row.error, "") << "a mesh the driver would read past was drawn";
            expectColor(p.at(32, 32), 255, 255, 255, 0);
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), "GlMeshCache::get(): " + row.error + " (mesh " + std::to_string(broken.id) + ")");
        }
    }
    // A refused version leaves the renderer fine, and its id is drawn once a mended version comes.
    {
        Mesh square = facingQuad({0, 0, 0}, 1);
        Mesh broken = square;
        broken.indices.pop_back();
        RenderList one = cameraList(64, 64);
        one.items.push_back(item(broken));
        EXPECT_THROW(draw(harness(), one), std::invalid_argument);
        square.version = broken.version + 1;
        one.items = {item(square)};
        expectColor(draw(harness(), one).at(32, 32), 255, 255, 255, 0);
    }

    // A layer of two rows two pixels wide: its rows take 8 bytes, may be padded to more, and must all be there.
    struct StrideRow {
        int stride;
        std::size_t bytes;
        std::string error;  // empty: drawn
    };
    const std::string tooNarrow =
        "GlLayerCompositor::draw(): expected a stride of at least 8 bytes and a multiple of 4, ";
    const StrideRow strides[] = {
        {6, 24, tooNarrow + "found 6 (layer 3)"},
        {4, 24, tooNarrow + "found 4 (layer 3)"},
        {0, 24, tooNarrow + "found 0 (layer 3)"},
        {10, 24, tooNarrow + "found 10 (layer 3)"},
        {12, 20, "GlLayerCompositor::draw(): expected 24 bytes, 2 rows 12 bytes apart, found 20 (layer 3)"},
        {8, 8, "GlLayerCompositor::draw(): expected 16 bytes, 2 rows 8 bytes apart, found 8 (layer 3)"},
        {8, 16, ""},
        {12, 24, ""},
    };
    // A layer without area draws nothing, keeps no texture and reads none of its pixels.
    for (const auto& [width, height] : {std::pair{0, 2}, std::pair{2, 0}, std::pair{-1, 2}}) {
        SCOPED_TRACE(std::to_string(width) + " x " + std::to_string(height));
        brasa::Frame frame{.width = 64, .height = 64};
        frame.addLayer({.id = 4, .version = 1, .pixels = layerPixels(width, height, {}, 8)});
        GlRenderer& r = harness().use(64, 64);
        EXPECT_NO_THROW(r.draw(frame));
        EXPECT_EQ(r.frameDrawCalls(), 0);
        EXPECT_EQ(r.layerTextures(), 0u);
    }
    std::uint64_t version = 0;
    for (const StrideRow& row : strides) {
        SCOPED_TRACE(std::to_string(row.bytes) + " bytes, rows " + std::to_string(row.stride) + " apart");
        brasa::Frame frame{.width = 64, .height = 64};
        frame.addLayer({.id = 3,
                        .version = ++version,
                        .pixels = layerPixels(2, 2, std::vector<std::uint8_t>(row.bytes), row.stride)});
        try {
            harness().use(64, 64).draw(frame);
            EXPECT_EQ(row.error, "") << "pixels their rows cannot be read from were taken";
        } catch (const std::invalid_argument& e) {
            EXPECT_EQ(e.what(), row.error);
        }
    }

    const char* vertex = "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n";
    const char* fragment = "#version 330 core\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
    const char* broken = "#version 330 core\nvoid main() { undeclared = 1.0; }\n";
    struct Row {
        const char* name;
        const char* vertex;
        const char* fragment;
        const char* prefix;
    };
    const Row rows[] = {
        {"vertex stage", broken, fragment, "GlProgram(broken): cannot compile the vertex shader: "},
        {"fragment stage", vertex, broken, "GlProgram(broken): cannot compile the fragment shader: "},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            GlProgram program("broken", r.vertex, r.fragment);
            ADD_FAILURE() << "a broken shader compiled";
        } catch (const std::runtime_error& e) {
            const std::string what = e.what();
            EXPECT_EQ(what.rfind(r.prefix, 0), 0u) << what;
            // The driver's log follows, naming the culprit.
            EXPECT_NE(what.find("undeclared"), std::string::npos) << what;
        }
    }
    // The renderer is still fine afterwards.
    RenderList fine = cameraList(64, 64);
    EXPECT_NO_THROW(draw(harness(), fine));
}

}  // namespace
}  // namespace brasa::test
