// How lit materials are shaded: per-vertex light from the material's colours and the enabled lights,
// times the texture and the opacity per pixel.

#include "tests/gl/gl_harness.h"

namespace brasa::test {
namespace {

constexpr TAlphaColor kWhitesmoke = 0xFFF5F5F5;
constexpr TAlphaColor kNoSpecular = 0xFF000000;

RenderLight directional(const TPoint3D& direction, TAlphaColor color = 0xFFFFFFFF, bool enabled = true) {
    RenderLight l;
    l.type = TLightType::Directional;
    l.direction = direction;
    l.color = color;
    l.enabled = enabled;
    return l;
}

// The ground's light: 60 degrees below the horizontal, away from the camera.
const TPoint3D kDownAndAway{0, 0.866025f, 0.5f};
// From the middle of the picture towards the eye.
TPoint3D towardEye() { return -cameraForward(); }
// A unit vector at n . l = -0.1 to the eye direction, turned towards +X.
TPoint3D justPastEdgeOn() {
    const TPoint3D n = towardEye();
    return n * -0.1f + TPoint3D{1, 0, 0} * std::sqrt(0.99f);
}

struct Material {
    TAlphaColor diffuse = 0xFFFFFFFF, ambient = 0xFF202020, emissive = 0x00000000, specular = kNoSpecular;
    int shininess = 30;
    // A 1 x 1 texture of this colour (R, G, B, A); none when R is -1.
    int texel[4] = {-1, 0, 0, 255};
};

struct Row {
    const char* name;
    Material material;
    std::vector<RenderLight> lights;
    TPoint3D normal;  // the vertex normal, in the world
    double r, g, b;   // expected window pixel, over the 0x505050 background
};

class LightingTest : public GlTest {
protected:
    void check(const Row& r) {
        SCOPED_TRACE(r.name);
        TLightMaterialSource m;
        m.setDiffuse(r.material.diffuse);
        m.setAmbient(r.material.ambient);
        m.setEmissive(r.material.emissive);
        m.setSpecular(r.material.specular);
        m.setShininess(r.material.shininess);
        const int* t = r.material.texel;
        if (t[0] >= 0)
            m.setTexture(solid(1, 1, static_cast<std::uint8_t>(t[0]), static_cast<std::uint8_t>(t[1]),
                               static_cast<std::uint8_t>(t[2]), static_cast<std::uint8_t>(t[3])));
        // Small, so the direction to the eye is the same at every corner.
        const Mesh square = facingQuad({0, 0, 0}, 0.25f, r.normal);
        RenderList list = cameraList();
        list.lights = r.lights;
        list.items.push_back(item(square, &m));
        expectColor(draw(harness(), list).at(227, 296), r.r, r.g, r.b);
    }
};

TEST_F(LightingTest, DiffuseFollowsTheAngleToTheLight) {
    const double ambient = 0x20 / 255.0, smoke = 0xF5 / 255.0;
    const Row rows[] = {
        // 0.125 + 0.961 x 0.866 = 0.958 in each channel.
        {"upper side of the ground", {}, {directional(kDownAndAway, kWhitesmoke)}, {0, -1, 0},
         255 * (ambient + smoke * 0.866025), 255 * (ambient + smoke * 0.866025), 255 * (ambient + smoke * 0.866025)},
        {"a white texture changes nothing", {.texel = {255, 255, 255, 255}},
         {directional(kDownAndAway, kWhitesmoke)}, {0, -1, 0}, 244.2, 244.2, 244.2},
        {"the texture multiplies each channel", {.texel = {128, 64, 255, 255}},
         {directional(kDownAndAway, kWhitesmoke)}, {0, -1, 0}, 244.2 * 128 / 255, 244.2 * 64 / 255, 244.2},
        {"the light's direction is used as given, not made unit length", {},
         {directional(kDownAndAway * 0.5f, kWhitesmoke)}, {0, -1, 0}, 255 * (ambient + smoke * 0.433013),
         255 * (ambient + smoke * 0.433013), 255 * (ambient + smoke * 0.433013)},
        {"diffuse and light colours multiply", {.diffuse = 0xFF80FF40},
         {directional({0, 1, 0}, 0xFFFF8000)}, {0, -1, 0}, 32 + 128, 32 + 128, 32},
        {"underside of the ground keeps only the ambient", {.texel = {200, 100, 50, 255}},
         {directional(kDownAndAway, kWhitesmoke)}, {0, 1, 0}, 200 * ambient, 100 * ambient, 50 * ambient},
        {"claNull diffuse: no diffuse light, still opaque", {.diffuse = 0x00000000},
         {directional(kDownAndAway, kWhitesmoke)}, {0, -1, 0}, 32, 32, 32},
        {"a lit sum above 1 is capped at the vertex, before the texture",
         {.ambient = 0xFFA0A0A0, .emissive = 0xFFA0A0A0, .texel = {128, 128, 128, 255}},
         {directional({0, 1, 0}, 0xFF000000)}, {0, -1, 0}, 128, 128, 128},
    };
    for (const Row& r : rows) check(r);
}

TEST_F(LightingTest, HighlightOnlyWhereTheLightFallsOnTheFace) {
    const Material shiny{.diffuse = 0xFF404040, .specular = 0xFF303030, .shininess = 30};
    Material shinyNoAlpha = shiny;
    shinyNoAlpha.specular = 0x00303030;
    const Material broad{.diffuse = 0xFF000000, .specular = 0xFFFFFFFF, .shininess = 1};
    const Row rows[] = {
        // Light from the eye onto a face turned to the eye: n . l = n . h = 1.
        {"full highlight: ambient + diffuse + specular", shiny, {directional(-towardEye())}, towardEye(),
         32 + 64 + 48, 32 + 64 + 48, 32 + 64 + 48},
        {"the specular colour's alpha does not hide it", shinyNoAlpha, {directional(-towardEye())}, towardEye(),
         32 + 64 + 48, 32 + 64 + 48, 32 + 64 + 48},
        {"the light's colour scales the diffuse part, not the highlight", shiny,
         {directional(-towardEye(), 0xFF808080)}, towardEye(), 32 + 64 * 128 / 255.0 + 48,
         32 + 64 * 128 / 255.0 + 48, 32 + 64 * 128 / 255.0 + 48},
        // n . h would be 0.67 here, but the light falls on the back of the face.
        {"no highlight when n . l is below 0", broad, {directional(-justPastEdgeOn())}, towardEye(), 32, 32, 32},
    };
    for (const Row& r : rows) check(r);
}

TEST_F(LightingTest, OnlyTheFirstEightEnabledLightsCount) {
    // Eight lights that add nothing, then a white one from the eye.
    std::vector<RenderLight> eightDark(8, directional(-towardEye(), 0xFF000000));
    std::vector<RenderLight> ninthLit = eightDark;
    ninthLit.push_back(directional(-towardEye()));
    // A disabled light takes no place: the white one is the eighth enabled light.
    std::vector<RenderLight> disabledFirst(1, directional(-towardEye(), 0xFF000000, false));
    disabledFirst.insert(disabledFirst.end(), 7, directional(-towardEye(), 0xFF000000));
    disabledFirst.push_back(directional(-towardEye()));
    const Material dim{.diffuse = 0xFF404040};
    const Row rows[] = {
        {"a ninth light has no effect", dim, ninthLit, towardEye(), 32, 32, 32},
        {"a disabled light takes no place among the eight", dim, disabledFirst, towardEye(), 32 + 64, 32 + 64,
         32 + 64},
        {"a disabled light does not shine", dim,
         {directional(-towardEye(), 0xFFFFFFFF, false), directional(-towardEye(), 0xFF000000)}, towardEye(), 32, 32,
         32},
        {"two lights add up", dim, {directional(-towardEye()), directional(-towardEye())}, towardEye(),
         32 + 128, 32 + 128, 32 + 128},
    };
    for (const Row& r : rows) check(r);
}

TEST_F(LightingTest, WithoutAnEnabledLightEmissivePlusAmbientIsCappedOnlyWhenWritten) {
    const Material glowing{.ambient = 0xFFA0A0A0, .emissive = 0xFFA0A0A0, .texel = {128, 128, 128, 255}};
    const Material plain{.ambient = 0xFF202020, .emissive = 0x00302010};
    // Alpha is 1 + the ambient's alpha, which keeps a half-transparent texel opaque...
    const Material halfTexel{.texel = {255, 255, 255, 128}};
    const double sum = 2 * 0xA0 / 255.0;  // 1.255, times the texture's 0.502
    const Row rows[] = {
        {"emissive + ambient", plain, {}, {0, -1, 0}, 0x20 + 0x30, 0x20 + 0x20, 0x20 + 0x10},
        {"the sum above 1 is multiplied by the texture first", glowing, {}, {0, -1, 0}, 255 * sum * 128 / 255,
         255 * sum * 128 / 255, 255 * sum * 128 / 255},
        {"a disabled light is no light", glowing, {directional({0, 1, 0}, 0xFFFFFFFF, false)}, {0, -1, 0},
         255 * sum * 128 / 255, 255 * sum * 128 / 255, 255 * sum * 128 / 255},
        {"ambient alpha keeps a half-transparent texel opaque", halfTexel, {}, {0, -1, 0}, 32, 32, 32},
        // ...while a lit vertex has alpha 1 and the texel's 0.5 lets the background through.
        {"lit, the half-transparent texel shows the background", halfTexel,
         {directional({0, -1, 0}, 0xFF000000)}, {0, -1, 0}, 32 + 80 * 127 / 255.0, 32 + 80 * 127 / 255.0,
         32 + 80 * 127 / 255.0},
    };
    for (const Row& r : rows) check(r);
}

TEST_F(LightingTest, NormalsFollowTheInverseTransposeOfTheModelMatrix) {
    TLightMaterialSource m;
    m.setDiffuse(0xFF808080);
    m.setSpecular(kNoSpecular);
    struct NormalRow {
        const char* name;
        TMatrix3D model;
        TPoint3D normal;  // in the object
        TPoint3D light;   // direction
        double value;     // expected in each channel
    };
    const double diffuse = 128 / 255.0, ambient = 32 / 255.0;
    const NormalRow rows[] = {
        // (0.707, -0.707, 0) stretched 4 times along X leans to (0.243, -0.970, 0), not to (0.970, -0.243, 0).
        {"stretched along X", TMatrix3D::scaling({4, 1, 1}), {0.707107f, -0.707107f, 0}, {0, 1, 0},
         255 * (ambient + diffuse * 0.970143)},
        // A flat object (depth 0, like a flame) has no inverse, but its normal still turns with it:
        // (0, 0, -1) turned 60 degrees about Y faces (-0.866, 0, -0.5).
        {"flat and turned",
         TMatrix3D::scaling({1, 1, 0}) * TMatrix3D::rotation(TQuaternion3D::fromAxisAngle({0, 1, 0}, 60)),
         {0, 0, -1}, {1, 0, 0}, 255 * (ambient + diffuse * 0.866025)},
        {"mirrored along X, the normal flips with the object", TMatrix3D::scaling({-1, 1, 1}), {1, 0, 0}, {1, 0, 0},
         255 * (ambient + diffuse)},
    };
    for (const NormalRow& r : rows) {
        SCOPED_TRACE(r.name);
        // A square in the object's XY plane that faces the camera once transformed.
        const bool mirrored = r.model.m[0][0] < 0;
        const Mesh square = quad({-0.3f, -0.3f, 0}, {0.3f, -0.3f, 0}, {0.3f, 0.3f, 0}, {-0.3f, 0.3f, 0}, r.normal,
                                 mirrored ? TPoint3D{0, 0, 1} : TPoint3D{0, 0, -1});
        RenderList list = cameraList();
        list.lights = {directional(r.light)};
        list.items.push_back(item(square, &m, r.model));
        expectColor(draw(harness(), list).at(227, 296), r.value, r.value, r.value);
    }
}

}  // namespace
}  // namespace brasa::test
