// Where the renderer puts things: the camera's projection, the near and far planes, depth testing and
// which faces are culled.

#include "tests/gl/gl_harness.h"

namespace brasa::test {
namespace {

class ProjectionTest : public GlTest {};

TEST_F(ProjectionTest, WorldPointsLandOnTheirWindowPixels) {
    struct Row {
        const char* name;
        int width, height;
        TPoint3D point;
        double x, y;
    };
    const Row rows[] = {
        {"world origin at the centre", 454, 593, {0, 0, 0}, 227, 296.5},
        {"origin of the turning scene", 454, 593, {0, 0, -5}, 227, 376.5},
        {"one unit to the right", 454, 593, {1, 0, 0}, 262.8, 296.5},
        {"one unit down (+Y) shows lower, a little farther away", 454, 593, {0, 1, 0}, 227, 329.57},
        {"square window: the origin stays central", 300, 300, {0, 0, 0}, 150, 150},
        {"square window: one unit right", 300, 300, {1, 0, 0}, 150 + 18.1, 150},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RenderList list = cameraList(r.width, r.height);
        const Mesh dot = facingQuad(r.point, 0.15f);
        list.items.push_back(item(dot));
        const auto [x, y] = brightCentre(draw(harness(), list));
        EXPECT_NEAR(x, r.x, 0.25);
        EXPECT_NEAR(y, r.y, 0.25);
        // The test's own camera agrees with the figures, so the rows above check the renderer alone.
        const auto [px, py] = project(r.point, r.width, r.height);
        EXPECT_NEAR(px, r.x, 0.1);
        EXPECT_NEAR(py, r.y, 0.1);
    }
}

TEST_F(ProjectionTest, NearAndFarPlanesClipAtTheirDistances) {
    struct Row {
        const char* name;
        float distance;  // from the eye, along the view
        bool shown;
    };
    const Row rows[] = {
        {"just inside the near plane", 0.75f, false},
        {"just beyond the near plane", 1.25f, true},
        {"well inside the range", 20, true},
        {"just before the far plane", 990, true},
        {"beyond the far plane", 1010, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RenderList list = cameraList();
        // Large enough to cover the centre pixel at any of these distances.
        const Mesh square = facingQuad(cameraEye() + cameraForward() * r.distance, r.distance * 0.05f);
        list.items.push_back(item(square));
        const Rgba8 centre = draw(harness(), list).at(227, 296);
        if (r.shown) expectColor(centre, 255, 255, 255, 0);
        else expectColor(centre, 0x50, 0x50, 0x50, 0);
    }
}

TEST_F(ProjectionTest, DepthTestKeepsTheNearestAndLetsEqualDepthsThrough) {
    TTextureMaterialSource red, green;
    red.setTexture(solid(1, 1, 255, 0, 0));
    green.setTexture(solid(1, 1, 0, 255, 0));
    const Mesh nearSquare = facingQuad(cameraForward() * -2.0f, 1);
    const Mesh farSquare = facingQuad({0, 0, 0}, 1);
    const Mesh sameAsFar = facingQuad({0, 0, 0}, 1);

    struct Row {
        const char* name;
        RenderItem first, second;
        int r, g;
    };
    RenderItem nearRedNoDepth = item(nearSquare, &red);
    nearRedNoDepth.zWrite = false;
    RenderItem farGreenNoDepth = item(farSquare, &green);
    farGreenNoDepth.zWrite = false;
    const Row rows[] = {
        {"nearer drawn first stays", item(nearSquare, &red), item(farSquare, &green), 255, 0},
        {"nearer drawn last covers", item(farSquare, &green), item(nearSquare, &red), 255, 0},
        {"equal depth: the later one passes", item(farSquare, &red), item(sameAsFar, &green), 0, 255},
        {"without depth writes the nearer one hides nothing", nearRedNoDepth, item(farSquare, &green), 0, 255},
        {"without depth test the farther one is drawn over", item(nearSquare, &red), farGreenNoDepth, 0, 255},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RenderList list = cameraList();
        list.items = {r.first, r.second};
        expectColor(draw(harness(), list).at(227, 296), r.r, r.g, 0, 0);
    }
}

TEST_F(ProjectionTest, BackFacesAreCulledUnlessTwoSided) {
    // Corners that run clockwise on screen: the top-left, then to the right, then down.
    const TPoint3D a = cameraRight() * -1.0f + cameraDown() * -1.0f;
    const TPoint3D b = a + cameraRight() * 2.0f;
    const TPoint3D c = a + cameraDown() * 2.0f;
    Mesh clockwise, counterClockwise;
    clockwise.vertices = counterClockwise.vertices = {{a, {0, 0, -1}, 0, 0}, {b, {0, 0, -1}, 1, 0}, {c, {0, 0, -1}, 0, 1}};
    clockwise.indices = {0, 1, 2};
    counterClockwise.indices = {0, 2, 1};
    clockwise.id = newObjectId();
    counterClockwise.id = newObjectId();
    // A globe seen from inside shows only its back faces: the eye stands 15.4 from the centre of a
    // globe of radius 15, and the near plane cuts the shell between them away.
    const Mesh globe = sphere({0, 0, -5}, 15);
    const Mesh ball = sphere({0, 0, 0}, 2);

    struct Row {
        const char* name;
        const Mesh* mesh;
        bool twoSide;
        bool shown;
    };
    const Row rows[] = {
        {"clockwise on screen is a front face", &clockwise, false, true},
        {"counter-clockwise is a back face, culled", &counterClockwise, false, false},
        {"two-sided shows the back face", &counterClockwise, true, true},
        {"globe from outside shows its front", &ball, false, true},
        {"globe from inside is culled", &globe, false, false},
        {"two-sided globe from inside shows its far side", &globe, true, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RenderList list = cameraList();
        RenderItem it = item(*r.mesh);
        it.twoSide = r.twoSide;
        list.items.push_back(it);
        // (220, 290) lies inside the triangle, near the centre of the picture.
        const Rgba8 px = draw(harness(), list).at(220, 290);
        if (r.shown) expectColor(px, 255, 255, 255, 0);
        else expectColor(px, 0x50, 0x50, 0x50, 0);
    }
}

}  // namespace
}  // namespace brasa::test
