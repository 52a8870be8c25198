// The scene classes as a stored description creates and sets them.

#include <gtest/gtest.h>

#include <string>

#include "scene/camera.h"
#include "scene/cylinder.h"
#include "scene/light.h"
#include "scene/material.h"
#include "scene/plane.h"
#include "scene/sphere.h"
#include "scene_fixture.h"

namespace brasa {
namespace {

using testing::SceneFixture;

// Creates scene objects from names and text and checks what comes out: the class behind each name,
// the values the properties end up with and the message a bad line raises. Loading goes through
// the fixture, which then finds components by name; references between objects are written as
// names too and end up as pointers. Numbers outside a property's range are adjusted without an
// error, while unknown properties, wrong enum words and bad references throw a DescriptionError
// that gives the line.
TEST(SceneClasses, RegistryCreatesEachClassByName) {
    ClassRegistry registry;
    registerSceneClasses(registry);
    for (const char* name : {"TDummy", "TPlane", "TSphere", "TCylinder", "TLight", "TCamera", "TViewport3D",
                             "TLightMaterialSource", "TTextureMaterialSource", "TFloatAnimation", "TColorAnimation"}) {
        SCOPED_TRACE(name);
        // The test takes ownership of the created component, so it is freed at the end of each
        // pass. Comparing className() catches a name registered for the wrong class, which the
        // null check alone would miss.
        std::unique_ptr<TComponent> c(registry.create(name));
        ASSERT_NE(c, nullptr);
        EXPECT_STREQ(c->className(), name);
    }
}

TEST(SceneDescription, StoredSceneLoadsWithItsSettings) {
    SceneFixture f;
    f.load();
    EXPECT_EQ(f.viewport->color(), 0x00000000u);
    EXPECT_EQ(f.viewport->align(), TAlignLayout::Client);
    EXPECT_FLOAT_EQ(f.viewport->width(), 454);
    EXPECT_FLOAT_EQ(f.viewport->height(), 593);
    // The viewport builds its design camera rig itself and keeps it in slot 0, so the stored child
    // is found at index 1. The size is asserted first because the next line indexes the list.
    ASSERT_EQ(f.viewport->children3D().size(), 2u);
    EXPECT_EQ(f.viewport->children3D()[1], f.find<TDummy>("dmyScene")) << "the only stored 3D child";

    auto* sol = f.find<TPlane>("sol");
    ASSERT_NE(sol, nullptr);
    EXPECT_FLOAT_EQ(sol->width(), 30);
    EXPECT_FLOAT_EQ(sol->depth(), 0.001f);
    EXPECT_EQ(sol->materialSource(), f.find<TMaterialSource>("textureSol"));

    auto* fond = f.find<TSphere>("fond");
    ASSERT_NE(fond, nullptr);
    EXPECT_EQ(fond->subdivisionsAxes(), 32);
    EXPECT_EQ(fond->subdivisionsHeight(), 32);
    // A sphere has 2 x axes x (height - 1) triangles, here 2 x 32 x 31 = 1984, with three indices
    // each.
    EXPECT_EQ(fond->mesh().indices.size(), 3u * 1984);
    EXPECT_TRUE(fond->twoSide());
    EXPECT_FALSE(fond->hitTest());
    EXPECT_EQ(fond->scale(), (TPoint3D{30, 30, 30}));
    EXPECT_EQ(fond->materialSource(), f.find<TMaterialSource>("texturefond"));

    auto* lumiere = f.find<TLight>("lumiere");
    ASSERT_NE(lumiere, nullptr);
    EXPECT_EQ(lumiere->color(), 0xFFF5F5F5u);
    EXPECT_EQ(lumiere->lightType(), TLightType::Directional);
    EXPECT_TRUE(lumiere->enabled());
    EXPECT_FLOAT_EQ(lumiere->rotationAngle().X, 300);

    auto* buche3 = f.find<TCylinder>("buche3");
    ASSERT_NE(buche3, nullptr);
    EXPECT_EQ(buche3->subdivisionsAxes(), 12);
    EXPECT_FLOAT_EQ(buche3->width(), 0.7f);
    EXPECT_EQ(buche3->materialSource(), f.find<TMaterialSource>("texturebois"));
    EXPECT_TRUE(static_cast<bool>(f.find<TDummy>("dmyBrasa")->onRender()));
}

TEST(SceneDescription, KindSpecificSettings) {
    SceneFixture f;
    // Mixes values inside and outside their ranges. The viewport refers to eye before the text
    // defines it, so a reference cannot be resolved at the moment its line is read.
    f.load(R"(
object viewport: TViewport3D
  Multisample = None
  UsingDesignCamera = False
  Camera = eye
  object p: TPlane
    SubdivisionsWidth = 3
    SubdivisionsHeight = 0
    Depth = 5
    WrapMode = Stretch
  end
  object c: TCylinder
    SubdivisionsAxes = 2
    SubdivisionsCap = 4
    SubdivisionsHeight = 5
  end
  object s: TSphere
    SubdivisionsAxes = 60
    SubdivisionsHeight = 1
  end
  object l: TLight
    Enabled = False
    LightType = Spot
    SpotCutOff = 45
    SpotExponent = 3
  end
  object eye: TCamera
    AngleOfView = 200
  end
end
)");
    auto* p = f.find<TPlane>("p");
    EXPECT_EQ(p->subdivisionsWidth(), 3);
    // The 0 in the text is raised to 1, the smallest count a plane takes.
    EXPECT_EQ(p->subdivisionsHeight(), 1);
    // Depth = 5 loads without an error, yet the plane keeps its own thin depth.
    EXPECT_FLOAT_EQ(p->depth(), 0.001f);
    auto* c = f.find<TCylinder>("c");
    // 2 is raised to 3, the fewest segments that can enclose a volume.
    EXPECT_EQ(c->subdivisionsAxes(), 3);
    EXPECT_EQ(c->subdivisionsCap(), 4);
    EXPECT_EQ(c->subdivisionsHeight(), 5);
    auto* s = f.find<TSphere>("s");
    // 60 comes down to the sphere's upper limit of 50, and the height count of 1 below goes up to
    // 2, which leaves one ring between the poles.
    EXPECT_EQ(s->subdivisionsAxes(), 50);
    EXPECT_EQ(s->subdivisionsHeight(), 2);
    auto* l = f.find<TLight>("l");
    EXPECT_FALSE(l->enabled());
    EXPECT_EQ(l->lightType(), TLightType::Spot);
    EXPECT_FLOAT_EQ(l->spotCutOff(), 45);
    EXPECT_FLOAT_EQ(l->spotExponent(), 3);
    EXPECT_FLOAT_EQ(f.find<TCamera>("eye")->angleOfView(), 179);
    EXPECT_EQ(f.viewport->multisample(), TMultisample::None);
    // This needs both the resolved reference and UsingDesignCamera = False; with the design camera
    // in use, the stored one would be ignored.
    EXPECT_EQ(f.viewport->currentCamera(), f.find<TCamera>("eye"));
}

TEST(SceneDescription, Errors) {
    struct Row {
        const char* name;
        const char* object;  // the object block inside the viewport, or "" for a property of the viewport
        const char* property;
        std::string message;
    } rows[] = {
        {"a cap count on a plane", "object p: TPlane", "SubdivisionsCap = 2",
         "property \"SubdivisionsCap\" of TPlane \"p\": unknown property \"SubdivisionsCap\""},
        {"a width count on a sphere", "object s: TSphere", "SubdivisionsWidth = 2",
         "property \"SubdivisionsWidth\" of TSphere \"s\": unknown property \"SubdivisionsWidth\""},
        {"a camera setting on a light", "object l: TLight", "AngleOfView = 30",
         "property \"AngleOfView\" of TLight \"l\": unknown property \"AngleOfView\""},
        {"an unknown viewport setting", "", "Shadows = True",
         "property \"Shadows\" of TViewport3D \"viewport\": unknown property \"Shadows\""},
        {"another wrap mode", "object c: TCylinder", "WrapMode = Fit",
         "property \"WrapMode\" of TCylinder \"c\": TCylinder::setProperty(): expected WrapMode Stretch, found Fit"},
        {"an unknown light type", "object l: TLight", "LightType = Ambient",
         "property \"LightType\" of TLight \"l\": TLight::setProperty(): expected LightType Directional, Point or "
         "Spot, found Ambient"},
        {"a material that is not one", "object c: TCylinder", "MaterialSource = d",
         "property \"MaterialSource\" of TCylinder \"c\": TCylinder::setProperty(): expected a material source for "
         "MaterialSource, found TDummy \"d\""},
        {"a material nobody defines", "object c: TCylinder", "MaterialSource = nowhere",
         "property \"MaterialSource\" of TCylinder \"c\": no component called \"nowhere\""},
        {"a camera that is not one", "", "Camera = d",
         "property \"Camera\" of TViewport3D \"viewport\": TViewport3D::setProperty(): expected a TCamera for "
         "Camera, found TDummy \"d\""},
        {"an unknown multisample", "", "Multisample = EightSamples",
         "property \"Multisample\" of TViewport3D \"viewport\": TViewport3D::setProperty(): expected Multisample "
         "None, TwoSamples or FourSamples, found EightSamples"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string text = "object viewport: TViewport3D\n";
        int line = 2;
        if (*r.object) {
            text += std::string("  ") + r.object + "\n    " + r.property + "\n  end\n";
            line = 3;
        } else {
            text += std::string("  ") + r.property + "\n";
        }
        text += "  object d: TDummy\n  end\nend\n";
        // A new fixture for each row keeps a load that failed halfway from affecting the next one.
        SceneFixture f;
        try {
            f.load(text.c_str());
            // Not fatal, so the remaining rows still run when one loads unexpectedly.
            ADD_FAILURE() << "loaded without error";
        } catch (const DescriptionError& e) {
            // The whole text is compared, so a change to the reader's prefix, the line count or a
            // setter's wording shows up here.
            EXPECT_EQ(std::string(e.what()), "DescriptionReader::read(): scene line " + std::to_string(line) + ": " +
                                                 r.message);
        }
    }
}

}  // namespace
}  // namespace brasa
