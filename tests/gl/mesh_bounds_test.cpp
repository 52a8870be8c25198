// The measures of meshes and model matrices the frame plan rests on, and pictures that drawing the items out
// of the list's order would change (the renderer draws them in the list's order).

#include "tests/gl/gl_harness.h"

#include "scene/gl/mesh_bounds.h"

namespace brasa::test {
namespace {

// A closed box of half side `half` around `centre`, its faces turned inwards.
Mesh box(const TPoint3D& centre, float half) {
    Mesh m;
    const float h = half;
    const TPoint3D faces[6][4] = {
        {{-h, -h, -h}, {h, -h, -h}, {h, h, -h}, {-h, h, -h}}, {{-h, -h, h}, {h, -h, h}, {h, h, h}, {-h, h, h}},
        {{-h, -h, -h}, {-h, h, -h}, {-h, h, h}, {-h, -h, h}}, {{h, -h, -h}, {h, h, -h}, {h, h, h}, {h, -h, h}},
        {{-h, -h, -h}, {h, -h, -h}, {h, -h, h}, {-h, -h, h}}, {{-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h}},
    };
    for (const auto& f : faces) {
        const Mesh q = quad(centre + f[0], centre + f[1], centre + f[2], centre + f[3], {0, 0, 1}, {0, 0, 1});
        const auto base = static_cast<std::uint32_t>(m.vertices.size());
        m.vertices.insert(m.vertices.end(), q.vertices.begin(), q.vertices.end());
        for (std::uint32_t i : q.indices) m.indices.push_back(base + i);
    }
    m.id = newObjectId();
    return m;
}

TEST(MeshBoundsTest, RadiusAroundTheCentre) {
    struct Row {
        const char* name;
        Mesh mesh;
        TPoint3D centre;
        float radius;
    };
    const Row rows[] = {
        {"globe", sphere({1, 2, 3}, 5), {1, 2, 3}, 5},
        {"box", box({0, 0, 0}, 2), {0, 0, 0}, 2 * std::sqrt(3.0f)},
        {"flat square", facingQuad({0, 0, 0}, 1), {0, 0, 0}, std::sqrt(2.0f)},
        {"no vertices", Mesh{}, {0, 0, 0}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const MeshBounds b = measureMesh(row.mesh);
        EXPECT_NEAR(b.centre.X, row.centre.X, 1e-5);
        EXPECT_NEAR(b.centre.Y, row.centre.Y, 1e-5);
        EXPECT_NEAR(b.centre.Z, row.centre.Z, 1e-5);
        EXPECT_NEAR(b.radius, row.radius, 1e-4);
        EXPECT_GE(b.radius, row.radius - 1e-6);
    }
}

TEST(MeshBoundsTest, StretchBoundsOfModelMatrices) {
    const TMatrix3D turn = TMatrix3D::rotation(TQuaternion3D::fromAxisAngle({1, 2, 3}, 40));
    struct Row {
        const char* name;
        TMatrix3D model;
        float least, most;
    };
    const Row rows[] = {
        {"identity", TMatrix3D::identity(), 1, 1},
        {"uniform, moved", TMatrix3D::scaling({30, 30, 30}) * TMatrix3D::translation({4, 5, 6}), 30, 30},
        {"uneven, turned", TMatrix3D::scaling({2, 3, 0.5f}) * turn, 0.5f, 3},
        {"flat", TMatrix3D::scaling({1, 1, 0}), 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto [least, most] = stretchBounds(row.model);
        EXPECT_NEAR(least, row.least, 1e-3);
        EXPECT_NEAR(most, row.most, 1e-3);
        EXPECT_LE(least, row.least);
        EXPECT_GE(most, row.most);
    }
}

class DrawOrderPictureTest : public GlTest {};

TEST_F(DrawOrderPictureTest, MovesThatWouldShowAreNotMade) {
    TTextureMaterialSource red, green, halfWhite;
    red.setTexture(solid(1, 1, 255, 0, 0));
    green.setTexture(solid(1, 1, 0, 255, 0));
    halfWhite.setTexture(solid(1, 1, 128, 128, 128, 128));
    // The camera stands inside a box around the origin; the picture's centre looks at its far wall.
    const Mesh room = box({0, 0, 0}, 30);
    const TPoint3D wall = cameraEye() + cameraForward() * 10.0f;
    const Mesh near = facingQuad(wall, 2);
    struct Row {
        const char* name;
        const TMaterialSource* material;
        bool zWrite;
        int r, g, b;
    };
    const Row rows[] = {
        // Half white over the red wall behind it: drawn first, it would show over the transparent clear.
        {"translucent item in the room", &halfWhite, true, 255, 128, 128},
        // Drawn without depth over the wall: drawn first, the wall would cover it.
        {"item drawn without depth", &green, false, 0, 255, 0},
        {"opaque item in the room", &green, true, 0, 255, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RenderList list = cameraList();
        RenderItem r = item(room, &red);
        r.twoSide = true;
        list.items.push_back(r);
        RenderItem n = item(near, row.material);
        n.zWrite = row.zWrite;
        list.items.push_back(n);
        expectColor(draw(harness(), list).at(227, 296), row.r, row.g, row.b);
    }
}

TEST_F(DrawOrderPictureTest, PictureOnTheInsideWallStaysInFront) {
    // Drawn after the room at exactly the depth of its wall: with depth test "less or equal" the later
    // one shows, so the room must not be moved after it.
    TTextureMaterialSource red, green;
    red.setTexture(solid(1, 1, 255, 0, 0));
    green.setTexture(solid(1, 1, 0, 255, 0));
    const Mesh room = box({0, 0, 0}, 5);
    // The far wall is the plane z = 5, facing the camera at the origin's side.
    const Mesh picture = quad({-2, -2, 5}, {2, -2, 5}, {2, 2, 5}, {-2, 2, 5}, {0, 0, -1}, {0, 0, -1});
    RenderList list = cameraList();
    list.eye = {0, 0, -4};
    list.view = TMatrix3D::translation({0, 0, 4}) * TMatrix3D::scaling({1, 1, -1});
    RenderItem r = item(room, &red);
    r.twoSide = true;
    list.items.push_back(r);
    RenderItem p = item(picture, &green);
    p.twoSide = true;
    list.items.push_back(p);
    expectColor(draw(harness(), list).at(227, 296), 0, 255, 0);
}

}  // namespace
}  // namespace brasa::test
