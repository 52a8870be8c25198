// Meshes of the planes, spheres and cylinders: counts, facing, normals, texture coordinates and the fit.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include "scene/cylinder.h"
#include "scene/plane.h"
#include "scene/sphere.h"

namespace brasa {
namespace {

// Builds planes, spheres and cylinders and checks their unit meshes vertex by vertex, then the fit
// matrix that stretches such a mesh to the object's size. The two stages are separate: subdivision
// counts shape the mesh, while width, height and depth act through the fit and leave the mesh
// alone. A shared table of shapes feeds the checks on triangle counts and facing, and the tests
// after it look at each kind's surface and texture coordinates. Y points down here, so y = -0.5 is
// the top.
TPoint3D sum(const TPoint3D& a, const TPoint3D& b, const TPoint3D& c) { return a + b + c; }

// Every vertex matching `where`, with the texture coordinates it carries.
std::vector<MeshVertex> verticesWhere(const Mesh& mesh, const std::function<bool(const MeshVertex&)>& where) {
    // Matches stay in mesh order, which lets callers compare found[i] with the i-th expected
    // texture coordinate. A seam or a rim gives several matches for one position.
    std::vector<MeshVertex> out;
    for (const MeshVertex& v : mesh.vertices)
        if (where(v)) out.push_back(v);
    return out;
}

// Compares each axis by itself, with the difference strictly below eps. Positions on a circle come
// from rounded arithmetic, so an exact comparison could miss the vertex meant.
bool near(const TPoint3D& a, const TPoint3D& b, float eps = 1e-5f) {
    return std::fabs(a.X - b.X) < eps && std::fabs(a.Y - b.Y) < eps && std::fabs(a.Z - b.Z) < eps;
}

// One shape and the triangle count worked out for it by hand. It holds a factory rather than a
// shape, so each test builds its own instance and none sees another's changes.
struct ShapeRow {
    const char* name;
    std::function<std::unique_ptr<TShape3D>()> make;
    size_t triangles;
};

// A plane has two triangles per cell in each of two layers, so 3 x 2 gives 6 x 2 x 2 = 24. A
// sphere has 2 x axes x (height - 1), because the rings at the poles have one triangle per segment
// instead of two. A cylinder cap has one per segment in the middle and two per segment in each
// further ring: for 7 / 3 / 2 the side has 28 and each cap 7 + 28 = 35, 98 in all.
std::vector<ShapeRow> shapeRows() {
    return {
        {"plane 1 x 1", [] { return std::make_unique<TPlane>(); }, 4},
        {"plane 3 x 2",
         [] {
             auto p = std::make_unique<TPlane>();
             p->setSubdivisionsWidth(3);
             p->setSubdivisionsHeight(2);
             return p;
         },
         24},
        {"sphere 16 / 12 (defaults)", [] { return std::make_unique<TSphere>(); }, 2 * 16 * 11},
        {"sphere 32 / 32 (fond)",
         [] {
             auto s = std::make_unique<TSphere>();
             s->setSubdivisionsAxes(32);
             s->setSubdivisionsHeight(32);
             return s;
         },
         1984},
        {"sphere 3 / 2 (smallest)",
         [] {
             auto s = std::make_unique<TSphere>();
             s->setSubdivisionsAxes(3);
             s->setSubdivisionsHeight(2);
             return s;
         },
         6},
        {"cylinder 12 / 1 / 1 (logs)", [] { return std::make_unique<TCylinder>(); }, 24 + 12 + 12},
        {"cylinder 7 / 3 / 2",
         [] {
             auto c = std::make_unique<TCylinder>();
             c->setSubdivisionsAxes(7);
             c->setSubdivisionsCap(3);
             c->setSubdivisionsHeight(2);
             return c;
         },
         2 * 7 * 2 + 2 * (7 + 2 * 7 * 2)},
    };
}

TEST(Meshes, TriangleCounts) {
    for (const ShapeRow& r : shapeRows()) {
        SCOPED_TRACE(r.name);
        const auto shape = r.make();
        // A reference into the shape, which is why the shape is kept in a local for the whole
        // pass.
        const Mesh& mesh = shape->mesh();
        EXPECT_EQ(mesh.indices.size(), r.triangles * 3);
        // An index past the last vertex would make a reader of the mesh run off the array, so the
        // first one ends the test.
        for (std::uint32_t i : mesh.indices) ASSERT_LT(i, mesh.vertices.size());
    }
}

// Seen from its front side a triangle appears clockwise: (B - A) x (C - A) points away from that side,
// and the stored normals point towards it.
TEST(Meshes, EveryTriangleFacesItsNormals) {
    for (const ShapeRow& r : shapeRows()) {
        SCOPED_TRACE(r.name);
        const auto shape = r.make();
        const Mesh& mesh = shape->mesh();
        for (size_t t = 0; t < mesh.indices.size(); t += 3) {
            const MeshVertex& a = mesh.vertices[mesh.indices[t]];
            const MeshVertex& b = mesh.vertices[mesh.indices[t + 1]];
            const MeshVertex& c = mesh.vertices[mesh.indices[t + 2]];
            // For corners (-0.5, -0.5), (0.5, -0.5), (0.5, 0.5) at z = 0 this is (1, 0, 0) x (1,
            // 1, 0) = (0, 0, 1). With front normals of (0, 0, -1) the dot product below is -3, so
            // the triangle passes.
            const TPoint3D winding = (b.position - a.position).cross(c.position - a.position);
            // A triangle without area has no direction, and the facing check after it would say
            // nothing about its winding.
            ASSERT_GT(winding.length(), 1e-6f) << "triangle " << t / 3 << " has no area";
            ASSERT_LT(winding.dot(sum(a.normal, b.normal, c.normal)), 0) << "triangle " << t / 3;
        }
        // Unit length matters apart from direction: the facing check looks at the sign alone and
        // would accept normals of another length.
        for (const MeshVertex& v : mesh.vertices) ASSERT_NEAR(v.normal.length(), 1, 1e-5);
    }
}

TEST(Meshes, SphereSurface) {
    TSphere sphere;
    // Counts divisible by four put vertices exactly on the X and Z axes and on the equator, where
    // the rows below look for them.
    sphere.setSubdivisionsAxes(32);
    sphere.setSubdivisionsHeight(32);
    const Mesh& mesh = sphere.mesh();
    for (const MeshVertex& v : mesh.vertices) {
        ASSERT_NEAR(v.position.length(), 0.5f, 1e-6);
        // The radius is 0.5, so doubling a position gives the unit normal at that point.
        ASSERT_TRUE(near(v.normal, v.position * 2)) << "normals point straight out";
    }
    struct Row {
        const char* name;
        TPoint3D at;
        std::vector<std::pair<float, float>> uv;
    } rows[] = {
        {"+X on the equator: the seam", {0.5f, 0, 0}, {{0, 0.5f}, {1, 0.5f}}},
        {"+Z on the equator", {0, 0, 0.5f}, {{0.25f, 0.5f}}},
        {"-X on the equator", {-0.5f, 0, 0}, {{0.5f, 0.5f}}},
        {"-Z on the equator", {0, 0, -0.5f}, {{0.75f, 0.5f}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The seam on +X has two vertices at one position, u = 0 and u = 1, so that the last
        // segment runs up to 1 instead of back across the whole image. The rows list them in mesh
        // order.
        const auto found = verticesWhere(mesh, [&](const MeshVertex& v) { return near(v.position, r.at); });
        // Has to stop the test on a mismatch, since the loop indexes both lists with one counter.
        ASSERT_EQ(found.size(), r.uv.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_FLOAT_EQ(found[i].u, r.uv[i].first);
            EXPECT_FLOAT_EQ(found[i].v, r.uv[i].second);
        }
    }
    // Each pole has a vertex per segment, centred on its segment's u.
    for (const float y : {-0.5f, 0.5f}) {
        SCOPED_TRACE(y < 0 ? "top pole" : "bottom pole");
        // Compared exactly, unlike the equator points: a pole must be at x = 0 and z = 0 with no
        // rounding left over.
        const auto pole = verticesWhere(mesh, [&](const MeshVertex& v) { return v.position == TPoint3D{0, y, 0}; });
        ASSERT_EQ(pole.size(), 32u);
        for (size_t k = 0; k < pole.size(); ++k) {
            // With 32 segments the first pole vertex has u = 0.5 / 32 = 0.015625 and the last 31.5
            // / 32 = 0.984375. A single shared vertex could carry just one u and would skew the
            // image in the other segments.
            EXPECT_FLOAT_EQ(pole[k].u, (static_cast<float>(k) + 0.5f) / 32);
            EXPECT_FLOAT_EQ(pole[k].v, y < 0 ? 0 : 1);
            EXPECT_EQ(pole[k].normal, (TPoint3D{0, y * 2, 0}));
        }
    }
}

TEST(Meshes, CylinderSideAndCaps) {
    TCylinder cylinder;
    const Mesh& mesh = cylinder.mesh();
    int side = 0, top = 0, bottom = 0;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        // The first corner is enough to sort a triangle, because rim vertices are stored
        // separately for the side and for the cap, each with its own normal.
        const TPoint3D n = mesh.vertices[mesh.indices[t]].normal;
        if (n == TPoint3D{0, 1, 0}) ++top;
        else if (n == TPoint3D{0, -1, 0}) ++bottom;
        else ++side;
    }
    // 12 segments x 1 height step x 2 triangles; each cap is a plain fan of 12.
    EXPECT_EQ(side, 24);
    EXPECT_EQ(top, 12);
    EXPECT_EQ(bottom, 12);

    for (const MeshVertex& v : mesh.vertices) {
        if (v.normal.Y != 0) {
            // Caps: the image projected straight along the axis, the same way on both ends.
            ASSERT_FLOAT_EQ(v.position.Y, v.normal.Y * 0.5f);
            // On the cap at y = -0.5 the rim point at z = 0.5 gets u = 0 + 0.5 and v = 0.5 - 0.5 =
            // 0, as the last row below expects.
            ASSERT_FLOAT_EQ(v.u, v.position.X + 0.5f);
            ASSERT_FLOAT_EQ(v.v, 0.5f - v.position.Z);
        } else {
            // Side normals point straight out from the axis with no Y part, which is also what
            // tells side vertices from cap vertices in this loop.
            ASSERT_TRUE(near(v.normal, {v.position.X * 2, 0, v.position.Z * 2}));
            ASSERT_FLOAT_EQ(v.v, v.position.Y + 0.5f) << "v runs along the axis";
        }
    }
    struct Row {
        const char* name;
        TPoint3D at, normal;
        std::vector<std::pair<float, float>> uv;
    } rows[] = {
        {"+X at y = -0.5: the seam", {0.5f, -0.5f, 0}, {1, 0, 0}, {{0, 0}, {1, 0}}},
        {"+Z at y = +0.5", {0, 0.5f, 0.5f}, {0, 0, 1}, {{0.25f, 1}}},
        {"-X at y = +0.5", {-0.5f, 0.5f, 0}, {-1, 0, 0}, {{0.5f, 1}}},
        {"centre of the y = +0.5 cap", {0, 0.5f, 0}, {0, 1, 0}, {{0.5f, 0.5f}}},
        {"+Z rim of the y = -0.5 cap", {0, -0.5f, 0.5f}, {0, -1, 0}, {{0.5f, 0}}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Position alone is ambiguous on a rim, where side and cap vertices coincide; the normal
        // picks the surface the row means.
        const auto found = verticesWhere(
            mesh, [&](const MeshVertex& v) { return near(v.position, r.at) && near(v.normal, r.normal); });
        ASSERT_EQ(found.size(), r.uv.size());
        for (size_t i = 0; i < found.size(); ++i) {
            EXPECT_NEAR(found[i].u, r.uv[i].first, 1e-6);
            EXPECT_NEAR(found[i].v, r.uv[i].second, 1e-6);
        }
    }
}

TEST(Meshes, PlaneLayers) {
    TPlane plane;
    plane.setSubdivisionsWidth(2);
    const Mesh& mesh = plane.mesh();
    // Two cells across and one down need 3 x 2 = 6 vertices, and each of the two layers has its
    // own set because their normals are opposite.
    ASSERT_EQ(mesh.vertices.size(), 12u);
    for (const MeshVertex& v : mesh.vertices) {
        ASSERT_EQ(v.position.Z, 0);
        ASSERT_FLOAT_EQ(v.u, v.position.X + 0.5f);
        ASSERT_FLOAT_EQ(v.v, v.position.Y + 0.5f);
    }
    // Front triangles face -Z, towards a camera looking along +Z; the back layer answers from behind.
    int front = 0, back = 0;
    for (size_t t = 0; t < mesh.indices.size(); t += 3) {
        const float nz = mesh.vertices[mesh.indices[t]].normal.Z;
        (nz < 0 ? front : back)++;
    }
    EXPECT_EQ(front, 4);
    EXPECT_EQ(back, 4);
    const auto topLeft =
        verticesWhere(mesh, [](const MeshVertex& v) { return v.position == TPoint3D{-0.5f, -0.5f, 0}; });
    // One vertex from each layer. Both layers share z = 0 and the same texture coordinates, so the
    // back shows the image mirrored when seen from behind.
    ASSERT_EQ(topLeft.size(), 2u);
    EXPECT_EQ(topLeft[0].u, 0);
    EXPECT_EQ(topLeft[0].v, 0);
}

TEST(Meshes, SubdivisionCountsAreClamped) {
    struct Row {
        const char* name;
        // Sets a count and reads it back in one call, so one table can serve setters of three
        // different classes.
        std::function<int()> apply;
        int expected;
    };
    // Declared before the table because its lambdas capture them by reference. The rows share
    // these objects, so each leaves its value behind for what follows.
    TSphere sphere;
    TCylinder cylinder;
    TPlane plane;
    const Row rows[] = {
        {"sphere axes 60", [&] { sphere.setSubdivisionsAxes(60); return sphere.subdivisionsAxes(); }, 50},
        {"sphere axes 2", [&] { sphere.setSubdivisionsAxes(2); return sphere.subdivisionsAxes(); }, 3},
        {"sphere height 1", [&] { sphere.setSubdivisionsHeight(1); return sphere.subdivisionsHeight(); }, 2},
        {"sphere height 51", [&] { sphere.setSubdivisionsHeight(51); return sphere.subdivisionsHeight(); }, 50},
        {"cylinder axes 2", [&] { cylinder.setSubdivisionsAxes(2); return cylinder.subdivisionsAxes(); }, 3},
        {"cylinder axes 100", [&] { cylinder.setSubdivisionsAxes(100); return cylinder.subdivisionsAxes(); }, 100},
        {"cylinder cap 0", [&] { cylinder.setSubdivisionsCap(0); return cylinder.subdivisionsCap(); }, 1},
        {"cylinder height -3", [&] { cylinder.setSubdivisionsHeight(-3); return cylinder.subdivisionsHeight(); }, 1},
        {"plane width 0", [&] { plane.setSubdivisionsWidth(0); return plane.subdivisionsWidth(); }, 1},
        {"plane height -1", [&] { plane.setSubdivisionsHeight(-1); return plane.subdivisionsHeight(); }, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(r.apply(), r.expected);
    }
    // Relies on the row order: the last values set on the sphere are 2 axes, stored as 3, and
    // height 51, stored as 50. That gives 2 x 3 x 49 = 294 triangles.
    EXPECT_EQ(sphere.mesh().indices.size(), 3u * 2 * 3 * 49) << "the mesh follows the clamped counts";
}

// A rebuild is a new version of the shape's mesh under the same id, and a new object: the one built before is
// left as it was for whoever holds it (a frame).
TEST(Meshes, CountsRebuildTheMeshSizesDoNot) {
    TCylinder cylinder;
    const Mesh* first = &cylinder.mesh();
    // Copied now, so the comparisons after the rebuild need not read through first, a plain
    // pointer that keeps no mesh alive.
    const std::uint64_t id = first->id, version = first->version;
    EXPECT_NE(id, 0u);
    EXPECT_EQ(id, cylinder.objectId());
    // Sizes take effect through fitMatrix(), so the mesh must remain the very same object; a
    // renderer can then keep what it holds.
    cylinder.setSize(0.7f, 5, 1);
    cylinder.setWidth(3);
    EXPECT_EQ(&cylinder.mesh(), first);
    cylinder.setSubdivisionsAxes(12);  // unchanged
    EXPECT_EQ(&cylinder.mesh(), first);
    EXPECT_EQ(cylinder.mesh().version, version);
    cylinder.setSubdivisionsAxes(16);
    EXPECT_EQ(cylinder.mesh().id, id);
    // The version must grow under an unchanged id, which is how a holder of the old mesh can tell
    // that it is out of date.
    EXPECT_GT(cylinder.mesh().version, version);
    EXPECT_EQ(cylinder.mesh().indices.size(), 3u * (2 * 16 + 16 + 16));
    TCylinder other;
    EXPECT_NE(other.mesh().id, cylinder.mesh().id) << "every mesh has its own id";
}

TEST(PlaneDepth, OnlySetSizeStoresAnotherDepth) {
    TPlane plane;
    EXPECT_FLOAT_EQ(plane.depth(), 0.001f);
    plane.setDepth(5);
    EXPECT_FLOAT_EQ(plane.depth(), 0.001f);
    // The property counts as handled and returns true although the value is not taken, so a
    // description that sets Depth on a plane still loads.
    ASSERT_TRUE(plane.setFloatProperty("Depth", 2));
    EXPECT_FLOAT_EQ(plane.depth(), 0.001f);
    // The one route in this test that changes the depth, and it takes 0 as it is.
    plane.setSize(1, 1, 0);
    EXPECT_EQ(plane.depth(), 0);
    // The flames: a depth of 0 puts the plane at local z = 0.
    const TPoint3D corner = plane.fitMatrix().transformPoint({0.5f, 0.5f, 0});
    EXPECT_EQ(corner, (TPoint3D{0.5f, 0.5f, 0}));
}

// The unit mesh's bounding box is mapped onto Width x Height x Depth around the node's origin.
TEST(Fit, StretchesTheMeshBoxOntoTheObjectBox) {
    struct Row {
        const char* name;
        std::function<std::unique_ptr<TShape3D>()> make;
        // A point of the unit mesh and where the fit must put it. For the 2 x 3 x 4 sphere each
        // axis is simply scaled: 0.3 x 2 = 0.6, -0.5 x 3 = -1.5 and 0.5 x 4 = 2.
        TPoint3D in, out;
    } rows[] = {
        {"fond: unit sphere, plain scaling",
         [] {
             auto s = std::make_unique<TSphere>();
             s->setSubdivisionsAxes(32);
             s->setSubdivisionsHeight(32);
             return s;
         },
         {0.5f, 0, 0}, {0.5f, 0, 0}},
        {"sphere 2 x 3 x 4",
         [] {
             auto s = std::make_unique<TSphere>();
             s->setSize(2, 3, 4);
             return s;
         },
         {0.3f, -0.5f, 0.5f}, {0.6f, -1.5f, 2}},
        {"log: length 5 along Y",
         [] {
             auto c = std::make_unique<TCylinder>();
             c->setHeight(5);
             return c;
         },
         {0.5f, -0.5f, 0}, {0.5f, -2.5f, 0}},
        {"buche3: elliptical section, 0.35 along X",
         [] {
             auto c = std::make_unique<TCylinder>();
             c->setSize(0.7f, 5, 1);
             return c;
         },
         {0.5f, 0.5f, 0}, {0.35f, 2.5f, 0}},
        {"buche3: 0.5 along Z",
         [] {
             auto c = std::make_unique<TCylinder>();
             c->setSize(0.7f, 5, 1);
             return c;
         },
         {0, 0.5f, 0.5f}, {0, 2.5f, 0.5f}},
        {"sol: 30 x 30 at z = -Depth / 2",
         [] {
             auto p = std::make_unique<TPlane>();
             p->setWidth(30);
             p->setHeight(30);
             return p;
         },
         {0.5f, -0.5f, 0}, {15, -15, -0.0005f}},
        {"a size of 0 flattens a sphere",
         [] {
             auto s = std::make_unique<TSphere>();
             s->setWidth(0);
             return s;
         },
         {0.5f, 0.5f, 0.5f}, {0, 0.5f, 0.5f}},
        {"a negative size mirrors",
         [] {
             auto c = std::make_unique<TCylinder>();
             c->setDepth(-2);
             return c;
         },
         {0, 0, 0.5f}, {0, 0, -1}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // The temporary shape lives until the end of this statement, which is long enough because
        // the result is kept as a point of its own.
        const TPoint3D p = r.make()->fitMatrix().transformPoint(r.in);
        EXPECT_NEAR(p.X, r.out.X, 1e-6);
        EXPECT_NEAR(p.Y, r.out.Y, 1e-6);
        EXPECT_NEAR(p.Z, r.out.Z, 1e-6);
    }
}

TEST(Fit, OddCountsAreStretchedUntilTheBoxIsFilled) {
    // Five segments and three rings leave no vertex on -X or on the equator: the box is smaller than 1.
    TSphere sphere;
    sphere.setSubdivisionsAxes(5);
    sphere.setSubdivisionsHeight(3);
    // The fitted box must run from minus half to plus half of each size: 1, 2 and 3 on X, Y and Z.
    sphere.setSize(2, 4, 6);
    // Makes sure the case is a real one: if the mesh already filled the unit box, plain scaling
    // would pass the checks below as well.
    EXPECT_LT(sphere.meshExtent().X, 0.99f);
    const TMatrix3D fit = sphere.fitMatrix();
    // Starts beyond any fitted vertex, so the first one replaces both bounds.
    TPoint3D lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
    for (const MeshVertex& v : sphere.mesh().vertices) {
        const TPoint3D p = fit.transformPoint(v.position);
        lo = {std::min(lo.X, p.X), std::min(lo.Y, p.Y), std::min(lo.Z, p.Z)};
        hi = {std::max(hi.X, p.X), std::max(hi.Y, p.Y), std::max(hi.Z, p.Z)};
    }
    // Both ends are checked because X reaches further on the + side than on the - side: the fit
    // has to centre the box as well as widen it, and a correct width alone could still be off to
    // one side.
    EXPECT_NEAR(lo.X, -1, 1e-5);
    EXPECT_NEAR(hi.X, 1, 1e-5);
    EXPECT_NEAR(lo.Y, -2, 1e-5);
    EXPECT_NEAR(hi.Y, 2, 1e-5);
    EXPECT_NEAR(lo.Z, -3, 1e-5);
    EXPECT_NEAR(hi.Z, 3, 1e-5);
}

}  // namespace
}  // namespace brasa
