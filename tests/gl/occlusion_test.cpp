// Triangles hidden behind a flat opaque item are left out: which meshes can hide others, which triangles
// they hide, and pictures that must stay the same with and without leaving them out.

#include "tests/gl/gl_harness.h"

#include "scene/gl/occlusion.h"
#include "scene/plane.h"

namespace brasa::test {
namespace {

// A plane's mesh as the scene builds it: two layers, one for each side.
Mesh planeMesh(int across = 1, int down = 1) {
    TPlane p;
    p.setSubdivisionsWidth(across);
    p.setSubdivisionsHeight(down);
    return p.mesh();
}

// The ground: a plane turned to lie in Y = 0 (Y points down), `half` each way from the origin.
TMatrix3D groundModel(float half) {
    return TMatrix3D::scaling({2 * half, 2 * half, 1}) *
           TMatrix3D::rotation(TQuaternion3D::fromAxisAngle({1, 0, 0}, 90));
}

TEST(FlatOutlineTest, OnlyFlatMeshesCoveredFromBothSidesHide) {
    Mesh oneLayer = planeMesh();
    oneLayer.indices.resize(oneLayer.indices.size() / 2);
    Mesh holed = planeMesh(2, 2);
    holed.indices.erase(holed.indices.begin() + 3, holed.indices.begin() + 6);
    Mesh doubled = planeMesh();
    // The same triangle twice and its neighbour gone: the areas add up, the outline is not covered.
    std::copy(doubled.indices.begin(), doubled.indices.begin() + 3, doubled.indices.begin() + 3);
    struct Row {
        const char* name;
        Mesh mesh;
        bool covers;
        std::size_t corners;
    };
    const Row rows[] = {
        {"a plane", planeMesh(), true, 4},
        {"a finer plane", planeMesh(4, 3), true, 4},
        {"a plane of one layer", oneLayer, false, 0},
        {"a plane with a hole", holed, false, 0},
        {"a plane with a triangle twice", doubled, false, 0},
        {"a globe", sphere({0, 0, 0}, 1, 6, 8), false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const FlatOutline o = measureFlatOutline(row.mesh);
        EXPECT_EQ(o.covers, row.covers);
        EXPECT_EQ(o.corners.size(), row.corners);
    }
}

TEST(OcclusionTest, TrianglesWhollyInTheGroundsShadowAreLeftOut) {
    const Mesh plane = planeMesh();
    Occluder ground;
    ASSERT_TRUE(placeOccluder(measureFlatOutline(plane), groundModel(15), ground));
    // Small triangles around `at`, in a plane parallel to the ground.
    auto triangleAt = [](const TPoint3D& at, float size) {
        Mesh m;
        m.vertices = {{at, {0, -1, 0}, 0, 0}, {at + TPoint3D{size, 0, 0}, {0, -1, 0}, 1, 0},
                      {at + TPoint3D{0, 0, size}, {0, -1, 0}, 0, 1}};
        m.indices = {0, 1, 2};
        return m;
    };
    struct Row {
        const char* name;
        TPoint3D at;
        float size;
        TPoint3D eye;  // of the camera looking at the origin
        bool leftOut;
    };
    const TPoint3D above = cameraEye(), below{0, 6.84f, -18.8f};
    const Row rows[] = {
        {"under the ground", {0, 3, 0}, 1, above, true},
        {"just under the ground, too near its depth", {0, 1e-5f, 0}, 1, above, false},
        {"on the ground", {0, 0, 0}, 1, above, false},
        {"over the ground", {0, -3, 0}, 1, above, false},
        {"under the ground, seen past its far edge", {0, 0.5f, 40}, 1, above, false},
        {"straddling the edge of its shadow", {14.9f, 0.01f, 0}, 3, above, false},
        {"under the ground, the camera under it too", {0, 3, 0}, 1, below, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RenderList list = cameraList();
        list.eye = row.eye;
        if (row.eye == below) {
            // The same camera mirrored under the ground.
            list.view = TMatrix3D::scaling({1, -1, 1}) * cameraView();
        }
        const Mesh t = triangleAt(row.at, row.size);
        std::vector<std::uint32_t> kept;
        keepUnhidden(t, TMatrix3D::identity(), {ground}, list, kept);
        EXPECT_EQ(kept.empty(), row.leftOut);
    }
}

// A triangle is left out only when all three of its corners are hidden: one corner in sight, whichever of the
// three it is, keeps it, though the other two are deep in the ground's shadow.
TEST(OcclusionTest, ATriangleWithAnyCornerInSightIsKept) {
    Occluder ground;
    ASSERT_TRUE(placeOccluder(measureFlatOutline(planeMesh()), groundModel(15), ground));
    const TPoint3D hidden[3] = {{0, 3, 0}, {1, 3, 0}, {0, 3, 1}};
    const TPoint3D inSight{60, 3, 0};  // under the ground too, but far past its edge
    for (int seen = -1; seen < 3; ++seen) {
        SCOPED_TRACE(seen < 0 ? std::string("no corner in sight") : "corner " + std::to_string(seen) + " in sight");
        Mesh m;
        for (int i = 0; i < 3; ++i) m.vertices.push_back({i == seen ? inSight : hidden[i], {0, -1, 0}, 0, 0});
        m.indices = {0, 1, 2};
        std::vector<std::uint32_t> kept;
        keepUnhidden(m, TMatrix3D::identity(), {ground}, cameraList(), kept);
        if (seen < 0) {
            EXPECT_TRUE(kept.empty());
        } else {
            EXPECT_EQ(kept, (std::vector<std::uint32_t>{0, 1, 2}));
        }
    }
}

class OcclusionPictureTest : public GlTest {};

TEST_F(OcclusionPictureTest, PicturesAreTheSameWithTheHiddenTrianglesLeftOut) {
    TTextureMaterialSource sky, earth;
    sky.setTexture(image(2, 2, {40, 90, 200, 255, 200, 220, 255, 255, 10, 30, 80, 255, 90, 200, 90, 255}));
    earth.setTexture(image(2, 2, {120, 80, 40, 255, 60, 40, 20, 255, 90, 60, 30, 255, 150, 110, 60, 255}));
    const Mesh plane = planeMesh();
    // The camera, 20 from the origin, stands inside the globe.
    const Mesh globe = sphere({0, 0, 0}, 25, 32, 32);
    struct Row {
        const char* name;
        float groundHalf;
        bool groundTwoSided;
        bool leftOut;
    };
    const Row rows[] = {
        {"ground wider than the globe", 26, false, true},
        // Only the lower globe's middle lies in the shadow of a smaller ground; the rest shows around it.
        {"ground narrower than the globe", 12, false, true},
        {"two-sided ground", 26, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RenderList list = cameraList();
        RenderItem g = item(plane, &earth, groundModel(row.groundHalf));
        g.twoSide = row.groundTwoSided;
        list.items.push_back(g);
        RenderItem s = item(globe, &sky);
        s.twoSide = true;
        list.items.push_back(s);
        GlRenderer& r = harness().renderer();
        r.setLeaveOutHidden(false);
        const Pixels all = draw(harness(), list);
        EXPECT_EQ(r.trianglesLeftOut(), 0);
        r.setLeaveOutHidden(true);
        const Pixels thinned = draw(harness(), list);
        EXPECT_EQ(r.trianglesLeftOut() > 0, row.leftOut);
        EXPECT_EQ(thinned.rgba, all.rgba);
    }
}

}  // namespace
}  // namespace brasa::test
