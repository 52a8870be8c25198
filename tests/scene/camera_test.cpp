// The built-in camera rig, the view transform, the projection and where world points land in the window.

#include <gtest/gtest.h>

#include <cmath>

#include "scene/camera.h"
#include "scene/control3d.h"
#include "scene/render_list.h"
#include "scene_fixture.h"

namespace brasa {
namespace {

using testing::SceneFixture;

// Checks the chain that carries a world point to a window pixel: the camera's absolute matrix, the
// view matrix, the perspective projection, then the pixel and its depth. Matrices act on row
// vectors, so translations sit in the fourth row. The figures for the built-in camera follow from
// its place 20 units back along an axis tilted by 20 degrees, seen through a 454 x 593 window. The
// later tests cover which camera is in use, the limits of its angle of view and what happens when
// a chosen camera is deleted.
void expectRowsNear(const TMatrix3D& m, const float (&rows)[4][4], float eps) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(::testing::Message() << "element [" << i << "][" << j << "]");
            EXPECT_NEAR(m.m[i][j], rows[i][j], eps);
        }
}

// The rig is a chain, DesignCameraZ over DesignCameraX over the camera, so a rotation of an outer
// node carries the camera with it. The emptiness check has to end the test, because front() on an
// empty container is undefined.
TEST(DesignCamera, RigIsTheViewportsFirst3DChild) {
    TViewport3D viewport;
    ASSERT_FALSE(viewport.children3D().empty());
    EXPECT_EQ(viewport.children3D().front(), viewport.designCameraZ());
    EXPECT_EQ(viewport.designCameraZ()->name(), "DesignCameraZ");
    EXPECT_EQ(viewport.designCameraX()->parent(), viewport.designCameraZ());
    EXPECT_EQ(viewport.designCamera()->parent(), viewport.designCameraX());
    EXPECT_EQ(viewport.designCamera()->name(), "DesignCamera");
    EXPECT_FLOAT_EQ(viewport.designCameraX()->rotationAngle().X, 340);
    EXPECT_EQ(viewport.designCamera()->position(), (TPoint3D{0, 0, -20}));
    EXPECT_FLOAT_EQ(viewport.designCamera()->angleOfView(), 45);
    EXPECT_EQ(viewport.currentCamera(), viewport.designCamera());
    EXPECT_EQ(viewport.color(), 0xFFFFFFFFu);
    EXPECT_EQ(viewport.multisample(), TMultisample::FourSamples);
    EXPECT_TRUE(viewport.usingDesignCamera());
}

TEST(DesignCamera, AbsoluteMatrixAndViewTransform) {
    TViewport3D viewport;
    // A rotation of 340 degrees about X is -20, with cosine 0.9397 and sine -0.3420. The camera's
    // offset (0, 0, -20) passes through it: -20 x (0.3420, 0.9397) gives the last row's -6.8404
    // and -18.7939.
    const float camera[4][4] = {
        {1, 0, 0, 0}, {0, 0.9397f, -0.3420f, 0}, {0, 0.3420f, 0.9397f, 0}, {0, -6.8404f, -18.7939f, 1}};
    expectRowsNear(viewport.designCamera()->absoluteMatrix(), camera, 1e-4f);
    // View space looks along -Z with Y up, while the camera looks along its +Z and world Y points
    // down, so the Y and Z columns of the inverse are negated. The world origin lands at (0, 0,
    // -20), straight ahead.
    const float view[4][4] = {
        {1, 0, 0, 0}, {0, -0.9397f, -0.3420f, 0}, {0, 0.3420f, -0.9397f, 0}, {0, 0, -20, 1}};
    expectRowsNear(viewport.viewMatrix(), view, 1e-4f);
    const TPoint3D eye = viewport.designCamera()->eye();
    EXPECT_NEAR(eye.X, 0, 1e-5);
    EXPECT_NEAR(eye.Y, -20 * std::sin(20 * kDegToRad), 1e-4);
    EXPECT_NEAR(eye.Z, -20 * std::cos(20 * kDegToRad), 1e-4);
}

TEST(Projection, PerspectiveRows) {
    const TMatrix3D p = createPerspectiveFovRH(static_cast<float>(45 * kDegToRad), 454.0f / 593.0f, 1, 1000);
    // ys is 1 / tan(22.5 degrees), and xs is ys divided by the aspect: 2.41421 x 593 / 454 =
    // 3.15337. The -1 in the third row puts the negated view Z into w for the perspective divide.
    const float ys = 2.41421356f, xs = 3.15337f;
    const float rows[4][4] = {
        {xs, 0, 0, 0}, {0, ys, 0, 0}, {0, 0, 1000.0f / -999.0f, -1}, {0, 0, 1000.0f / -999.0f, 0}};
    expectRowsNear(p, rows, 1e-4f);
}

TEST(Projection, WorldPointsLandOnTheirWindowPixels) {
    TViewport3D viewport;
    struct Row {
        const char* name;
        TPoint3D world;
        float x, y;
    } rows[] = {
        {"the world origin, at the picture's centre", {0, 0, 0}, 227, 296.5f},
        {"the origin of dmyScene", {0, 0, -5}, 227, 376.5f},
        {"one unit to the right", {1, 0, 0}, 262.8f, 296.5f},
    };
    // For (0, 0, -5) the view gives y = -1.7101 at distance 15.3015. Projected, that is 2.41421 x
    // -1.7101 / 15.3015 = -0.2698, and the pixel is 296.5 x (1 + 0.2698) = 376.5, since window Y
    // grows downwards.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const TPoint3D p = viewport.project(r.world, 454, 593);
        EXPECT_NEAR(p.X, r.x, 0.05);
        EXPECT_NEAR(p.Y, r.y, 0.05);
        EXPECT_GT(p.Z, 0);
        EXPECT_LT(p.Z, 1);
    }
}

TEST(Projection, DepthRunsFromNearToFarPlane) {
    TViewport3D viewport;
    const TPoint3D eye = viewport.designCamera()->eye();
    // The camera's +Z axis in world space, the third row of its absolute matrix, so its multiples
    // are distances along the view direction.
    const TPoint3D forward{0, static_cast<float>(std::sin(20 * kDegToRad)),
                           static_cast<float>(std::cos(20 * kDegToRad))};
    EXPECT_NEAR(viewport.project(eye + forward * 1, 454, 593).Z, 0, 1e-4);
    EXPECT_NEAR(viewport.project(eye + forward * 1000, 454, 593).Z, 1, 1e-4);
    // The world origin, 20 units away: (20 f - n f) / (20 (f - n)).
    EXPECT_NEAR(viewport.project({0, 0, 0}, 454, 593).Z, 19000.0 / 19980.0, 1e-5);
}

TEST(Projection, VerticalFieldStaysWhileTheWindowWidens) {
    TViewport3D viewport;
    struct Row {
        const char* name;
        float width, height;
        float xs;
    } rows[] = {
        {"start size", 454, 593, 3.15337f},
        {"twice as wide as tall", 800, 400, 1.20711f},
        {"height 0 counts as square", 454, 0, 2.41421f},
    };
    // A height of 0 would leave width / height undefined; an aspect of 1 stands in, making both
    // scales equal. At 800 x 400 the aspect is 2, and 2.41421 / 2 = 1.20711.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const TMatrix3D p = viewport.projectionMatrix(r.width, r.height);
        EXPECT_NEAR(p.m[1][1], 2.41421356f, 1e-5);
        EXPECT_NEAR(p.m[0][0], r.xs, 1e-4);
    }
    // At the start size the horizontal field of view is 35.19 degrees.
    const double horizontal = 2 * std::atan(1.0 / viewport.projectionMatrix(454, 593).m[0][0]) / kDegToRad;
    EXPECT_NEAR(horizontal, 35.19, 0.01);
}

TEST(Projection, FrameCarriesTheCameraOfItsDeviceSize) {
    TViewport3D viewport;
    RenderList list;
    viewport.updateFrame();
    // 908 x 1186 is exactly twice 454 x 593, so the aspect and with it the whole projection match,
    // although the list records the device size.
    viewport.buildFrame(list, 908, 1186);
    EXPECT_EQ(list.width, 908);
    EXPECT_EQ(list.height, 1186);
    EXPECT_EQ(list.view, viewport.viewMatrix());
    EXPECT_EQ(list.projection, viewport.projectionMatrix(454, 593));
    EXPECT_EQ(list.eye, viewport.designCamera()->eye());

    viewport.buildFrame(list, 454, 0);
    EXPECT_FLOAT_EQ(list.projection.m[0][0], list.projection.m[1][1]);
}

TEST(Camera, AngleOfViewIsHeldTo1Through179) {
    struct Row {
        const char* name;
        float set, stored;
    } rows[] = {{"in range", 90, 90}, {"zero", 0, 1}, {"negative", -30, 1}, {"180", 180, 179}, {"upper end", 179, 179}};
    // The limits keep 1 / tan(angle / 2) usable: it has no finite value at 0 and drops to 0 at
    // 180.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TCamera camera;
        camera.setAngleOfView(r.set);
        EXPECT_FLOAT_EQ(camera.angleOfView(), r.stored);
    }
}

TEST(Camera, AnotherCameraServesOnlyWithoutTheDesignCamera) {
    SceneFixture f;
    f.load();
    auto* camera = new TCamera();
    camera->setParent(f.find<TControl3D>("dmyScene"));
    // Setting a camera does not switch to it; the design camera serves until UsingDesignCamera is
    // turned off.
    f.viewport->setCamera(camera);
    EXPECT_EQ(f.viewport->currentCamera(), f.viewport->designCamera());
    f.viewport->setUsingDesignCamera(false);
    EXPECT_EQ(f.viewport->currentCamera(), camera);
    // The scene's camera stands at dmyScene's origin looking along its +Z.
    EXPECT_EQ(f.viewport->viewMatrix(), camera->viewMatrix());
    const TPoint3D ahead = f.find<TControl3D>("dmyScene")->absoluteMatrix().transformPoint({0, 0, 10});
    const TPoint3D p = f.viewport->project(ahead, 400, 400);
    EXPECT_NEAR(p.X, 200, 1e-3);
    EXPECT_NEAR(p.Y, 200, 1e-3);
}

TEST(Camera, AFreedCameraGivesWayToTheDesignCamera) {
    SceneFixture f;
    f.load();
    auto* camera = new TCamera();
    camera->setParent(f.find<TControl3D>("dmyScene"));
    f.viewport->setCamera(camera);
    f.viewport->setUsingDesignCamera(false);
    ASSERT_EQ(f.viewport->currentCamera(), camera);
    // Deletion must clear the viewport's pointer, or currentCamera() would return a dangling one.
    // The test does not ask for the design camera again, so the fallback has to follow from the
    // camera's absence.
    delete camera;
    EXPECT_EQ(f.viewport->camera(), nullptr);
    EXPECT_EQ(f.viewport->currentCamera(), f.viewport->designCamera());
    EXPECT_EQ(f.viewport->viewMatrix(), f.viewport->designCamera()->viewMatrix());
}

}  // namespace
}  // namespace brasa
