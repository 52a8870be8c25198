// The renderer's shortcuts against the long way round: runs whose fragments are all opaque are drawn
// without blending, and an opaque picture that fills a window still showing only its background starts
// from that background and is resolved straight into the window. Neither may change a pixel, and each
// must step aside where it would. Each is a switch of the frame plan (PlanSwitches): the pictures are
// drawn with each switch off too.

#include <algorithm>
#include <cstdlib>

#include "scene/plane.h"
#include "tests/gl/gl_harness.h"

namespace brasa::test {
namespace {

class FrameShortcutsTest : public GlTest {};

constexpr int kWidth = 120, kHeight = 90;
// Where the picture goes when it does not fill its window, which takes the long way: copied with blending.
constexpr int kOffsetX = 7, kOffsetY = 5;

Pixels drawFillingTheWindow(GlHarness& h, const RenderList& list) {
    GlRenderer& r = h.use(kWidth, kHeight);
    r.draw(Frame::ofScene(list, kBackground));
    return {kWidth, kHeight, r.readPixels(0, 0, kWidth, kHeight)};
}

Pixels drawInsideALargerWindow(GlHarness& h, const RenderList& list) {
    GlRenderer& r = h.use(kWidth + 2 * kOffsetX, kHeight + 2 * kOffsetY);
    Frame frame{.width = kWidth + 2 * kOffsetX, .height = kHeight + 2 * kOffsetY, .background = kBackground};
    frame.addScene(list, kOffsetX, kOffsetY);
    r.draw(frame);
    return {kWidth, kHeight, r.readPixels(kOffsetX, kOffsetY, kWidth, kHeight)};
}

TEST_F(FrameShortcutsTest, PicturesAreTheSameAsTheLongWayRound) {
    TTextureMaterialSource opaqueImage;
    opaqueImage.setTexture(image(2, 2, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 0, 255}));
    TTextureMaterialSource halfImage;
    halfImage.setTexture(image(2, 1, {0, 255, 0, 255, 0, 0, 255, 128}));
    TLightMaterialSource lit;
    lit.setTexture(solid(1, 1, 200, 150, 100));
    const Mesh back = facingQuad({0, 0, 0}, 6);
    const Mesh front = facingQuad(cameraForward() * -1.0f, 4);
    const Mesh small = facingQuad(cameraForward() * -2.0f, 1.5f);
    struct Row {
        const char* name;
        TAlphaColor clear;
        const TMaterialSource* backMaterial;
        const TMaterialSource* frontMaterial;
        float frontOpacity;
        bool frontOpaqueFlag;
    };
    const Row rows[] = {
        {"opaque images over a transparent clear", 0x00000000, &opaqueImage, &lit, 1, false},
        // The clear colour shows at the edges, between the samples of the items.
        {"opaque images over a half-transparent clear", 0x80FF0000, &opaqueImage, &lit, 1, false},
        {"opaque images over an opaque clear", 0xFF2040A0, &lit, &opaqueImage, 1, false},
        {"opaque images with the opaque flag", 0x80FF0000, &lit, &opaqueImage, 1, true},
        // Its texels are brighter than their alpha: resolved before or after the background, the sums
        // saturate differently at the edges, so this picture must take the long way.
        {"an image with a half-transparent texel", 0x80FF0000, &halfImage, &lit, 1, false},
        {"an opaque image at half opacity", 0x80FF0000, &lit, &opaqueImage, 0.5f, false},
        // Written without blending although not opaque: it replaces what is behind, background included.
        {"the opaque flag on a half-transparent item", 0x00000000, &opaqueImage, &halfImage, 0.5f, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RenderList list = cameraList(kWidth, kHeight);
        list.clearColor = row.clear;
        list.items.push_back(item(back, row.backMaterial));
        RenderItem f = item(front, row.frontMaterial);
        f.opacity = row.frontOpacity;
        f.opaque = row.frontOpaqueFlag;
        list.items.push_back(f);
        list.items.push_back(item(small, &lit));
        const Pixels shortcut = drawFillingTheWindow(harness(), list);
        const Pixels longWay = drawInsideALargerWindow(harness(), list);
        int worst = 0, atX = 0, atY = 0;
        for (int y = 0; y < kHeight; ++y) {
            for (int x = 0; x < kWidth; ++x) {
                const Rgba8 a = shortcut.at(x, y), b = longWay.at(x, y);
                const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (d > worst) worst = d, atX = x, atY = y;
            }
        }
        EXPECT_LE(worst, 1) << "at (" << atX << ", " << atY << ")";
    }
}

TEST_F(FrameShortcutsTest, OnlyImagesOpaqueEverywhereSkipBlending) {
    TTextureMaterialSource red;
    red.setTexture(solid(1, 1, 255, 0, 0));
    const Mesh back = facingQuad({0, 0, 0}, 2);
    const Mesh front = facingQuad(cameraForward() * -1.0f, 1);
    struct Row {
        const char* name;
        std::shared_ptr<const Image> frontImage;
        int r, g, b;
    };
    const Row rows[] = {
        {"opaque white replaces the red", solid(2, 2, 255, 255, 255), 255, 255, 255},
        // Premultiplied half white over red: one transparent texel among opaque ones keeps blending on.
        {"half-transparent white blends with it", image(1, 2, {128, 128, 128, 128, 128, 128, 128, 128}), 255, 128, 128},
        {"a fully transparent image leaves it", solid(1, 1, 0, 0, 0, 0), 255, 0, 0},
    };
    TTextureMaterialSource front_image;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same material each time: a new image must be looked at afresh.
        front_image.setTexture(row.frontImage);
        RenderList list = cameraList();
        list.items.push_back(item(back, &red));
        list.items.push_back(item(front, &front_image));
        expectColor(draw(harness(), list).at(227, 296), row.r, row.g, row.b);
    }
}

TEST_F(FrameShortcutsTest, FrameDrawCallsCountEveryPass) {
    const Mesh a = facingQuad({-2, 0, 0}, 1), b = facingQuad({2, 0, 0}, 1);
    const auto overlay = layerPixels(1, 1, {255, 255, 255, 255});
    struct Row {
        const char* name;
        int x;  // where the picture goes
        bool withOverlay;
        bool halfOpaqueFlag;  // an item that replaces what is behind without being opaque
        int calls;
    };
    const Row rows[] = {
        {"two runs resolved straight into the window", 0, false, false, 2},
        {"two runs and an overlay", 0, true, false, 3},
        {"two runs copied into the window when they do not fill it", kOffsetX, false, false, 3},
        {"two runs copied over the background when one is translucent", 0, false, true, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const int windowWidth = kWidth + 2 * row.x;
        GlRenderer& r = harness().use(windowWidth, kHeight);
        RenderList list = cameraList(kWidth, kHeight);
        list.items.push_back(item(a));
        RenderItem second = item(b);
        second.opacity = row.halfOpaqueFlag ? 0.5f : 1.0f;
        second.opaque = row.halfOpaqueFlag;
        list.items.push_back(second);
        Frame frame{.width = windowWidth, .height = kHeight, .background = kBackground};
        frame.addScene(list, row.x, 0);
        if (row.withOverlay) frame.addLayer({.id = 1, .pixels = overlay});
        r.draw(frame);
        EXPECT_EQ(r.drawCalls(), 2);
        EXPECT_EQ(r.frameDrawCalls(), row.calls);
    }
}

TEST_F(FrameShortcutsTest, ImageAndLitItemsTakeTurnsWithTheirOwnLooks) {
    // Image materials go through a program of their own: going back and forth between the two, each item
    // must still get its own image, colours and opacity.
    TTextureMaterialSource blue, yellowHalf;
    blue.setTexture(solid(1, 1, 0, 0, 255));
    yellowHalf.setTexture(solid(1, 1, 255, 255, 0));
    TLightMaterialSource grey;  // no light: emissive + ambient
    grey.setEmissive(0xFF404040);
    grey.setAmbient(0xFF202020);
    grey.setTexture(solid(1, 1, 255, 255, 255));
    TTextureMaterialSource red;
    red.setTexture(solid(1, 1, 255, 0, 0));
    const Mesh back = facingQuad({0, 0, 0}, 6);
    struct Cell {
        const TMaterialSource* material;
        float opacity;
        int r, g, b;
    };
    // Left to right; each square over the red back, the yellow one half transparent.
    const Cell cells[] = {
        {&blue, 1, 0, 0, 255},   {&grey, 1, 0x60, 0x60, 0x60},       {&yellowHalf, 0.5f, 255, 128, 0},
        {&grey, 1, 0x60, 0x60, 0x60}, {&blue, 1, 0, 0, 255},
    };
    std::vector<Mesh> squares;
    for (int i = 0; i < 5; ++i) squares.push_back(facingQuad(cameraForward() * -1.0f + cameraRight() * (static_cast<float>(i) * 2.0f - 4), 0.5f));
    RenderList list = cameraList();
    list.items.push_back(item(back, &red));
    for (int i = 0; i < 5; ++i) {
        RenderItem it = item(squares[i], cells[i].material);
        it.opacity = cells[i].opacity;
        list.items.push_back(it);
    }
    const Pixels p = draw(harness(), list);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE("square " + std::to_string(i));
        const auto [x, y] = project(cameraForward() * -1.0f + cameraRight() * (static_cast<float>(i) * 2.0f - 4));
        expectColor(p.at(static_cast<int>(x), static_cast<int>(y)), cells[i].r, cells[i].g, cells[i].b);
    }
}

TEST_F(FrameShortcutsTest, FirstRunKeepsTheNearestUnlessFlat) {
    // The first run is drawn without reading the depth buffer only when it is one flat item: within any
    // other first run the nearest surface must still win, whatever its place in the run.
    const TPoint3D nearCentre = cameraForward() * -2.0f, farCentre{0, 0, 0};
    // One mesh of two squares, the near one first: lit from the camera's side on the near square only.
    const Mesh nearSquare = facingQuad(nearCentre, 1, -cameraForward());
    const Mesh farSquare = facingQuad(farCentre, 3, cameraForward());
    Mesh both = nearSquare;
    for (const MeshVertex& v : farSquare.vertices) both.vertices.push_back(v);
    for (std::uint32_t i : farSquare.indices) both.indices.push_back(i + 4);
    both.id = newObjectId();
    TLightMaterialSource lit;
    lit.setEmissive(0xFF000000);
    lit.setAmbient(0xFF000000);
    lit.setDiffuse(0xFFFFFFFF);
    lit.setSpecular(0x00000000);
    RenderLight light;
    light.direction = cameraForward();
    {
        SCOPED_TRACE("one item of two squares");
        RenderList list = cameraList();
        list.lights.push_back(light);
        list.items.push_back(item(both, &lit));
        const Pixels p = draw(harness(), list);
        EXPECT_GT(p.at(227, 296).r, 200);  // the near square, lit
    }
    {
        // Two instances of one square: the half-transparent near one first, the opaque far one after.
        SCOPED_TRACE("two instances of one square");
        const Mesh square = facingQuad({0, 0, 0}, 1);
        RenderList list = cameraList();
        RenderItem nearItem = item(square, nullptr, TMatrix3D::translation(nearCentre));
        nearItem.opacity = 0.5f;
        list.items.push_back(nearItem);
        list.items.push_back(item(square, nullptr, TMatrix3D::scaling({3, 3, 3})));
        GlRenderer& r = harness().use(list.width, list.height);
        r.draw(Frame::ofScene(list, kBackground));
        ASSERT_EQ(r.drawCalls(), 1);
        // Half white over the transparent picture, over the background: the far square stays hidden.
        expectColor(Pixels{list.width, list.height, r.readPixels(0, 0, list.width, list.height)}.at(227, 296),
                    168, 168, 168);
    }
}

TEST_F(FrameShortcutsTest, EachSwitchOffGivesTheSamePicture) {
    // The scene's kinds of items: a flat ground, a globe around the camera, lit and image squares, one
    // half transparent in the second scene.
    TTextureMaterialSource sky, earth, halfImage;
    sky.setTexture(image(2, 2, {40, 90, 200, 255, 200, 220, 255, 255, 10, 30, 80, 255, 90, 200, 90, 255}));
    earth.setTexture(image(2, 2, {120, 80, 40, 255, 60, 40, 20, 255, 90, 60, 30, 255, 150, 110, 60, 255}));
    halfImage.setTexture(image(2, 1, {0, 255, 0, 255, 0, 0, 255, 128}));
    TLightMaterialSource lit;
    lit.setTexture(solid(1, 1, 200, 150, 100));
    TPlane groundPlane;
    const Mesh plane = groundPlane.mesh();
    const Mesh globe = sphere({0, 0, 0}, 25, 32, 32);
    const Mesh square = facingQuad(cameraForward() * -2.0f, 0.5f);
    const TMatrix3D ground =
        TMatrix3D::scaling({40, 40, 1}) * TMatrix3D::rotation(TQuaternion3D::fromAxisAngle({1, 0, 0}, 90));
    RenderLight light;
    light.direction = cameraForward();
    for (const bool translucent : {false, true}) {
        SCOPED_TRACE(translucent ? "with a translucent square" : "all opaque");
        RenderList list = cameraList(kWidth, kHeight);
        list.clearColor = 0x80FF0000;
        list.lights.push_back(light);
        list.items.push_back(item(plane, &earth, ground));
        RenderItem g = item(globe, &sky);
        g.twoSide = true;
        list.items.push_back(g);
        list.items.push_back(item(square, &lit, TMatrix3D::translation({-1, 0, 0})));
        list.items.push_back(item(square, translucent ? &halfImage : &earth, TMatrix3D::translation({1, 0, 0})));
        GlRenderer& r = harness().use(kWidth, kHeight);
        const PlanSwitches on;
        r.setSwitches(on);
        const Pixels reference = drawFillingTheWindow(harness(), list);
        EXPECT_GT(r.trianglesLeftOut(), 0);
        EXPECT_EQ(r.frameDrawCalls(), r.drawCalls() + (translucent ? 1 : 0)) << "resolved straight in when opaque";
        struct Row {
            const char* name;
            PlanSwitches switches;
            int tolerance;
        };
        PlanSwitches blended = on, everything = on, copied = on, none;
        blended.unblendedSolidRuns = false;
        everything.leaveOutHidden = false;
        copied.resolveIntoWindow = false;
        none.unblendedSolidRuns = none.leaveOutHidden = none.resolveIntoWindow = false;
        // Resolved before or after the background, the clear colour's sums may round one level apart.
        const Row rows[] = {{"solid runs blended", blended, 0},
                            {"hidden triangles drawn", everything, 0},
                            {"copied into the window", copied, 1},
                            {"every switch off", none, 1}};
        for (const Row& row : rows) {
            SCOPED_TRACE(row.name);
            r.setSwitches(row.switches);
            const Pixels p = drawFillingTheWindow(harness(), list);
            if (!row.switches.resolveIntoWindow) {
                EXPECT_EQ(r.frameDrawCalls(), r.drawCalls() + 1);
            }
            if (!row.switches.leaveOutHidden) {
                EXPECT_EQ(r.trianglesLeftOut(), 0);
            }
            int worst = 0;
            for (std::size_t i = 0; i < p.rgba.size(); ++i)
                worst = std::max(worst, std::abs(int(p.rgba[i]) - int(reference.rgba[i])));
            EXPECT_LE(worst, row.tolerance);
        }
        r.setSwitches(on);
    }
}

}  // namespace
}  // namespace brasa::test
