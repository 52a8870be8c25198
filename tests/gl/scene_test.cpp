// The renderer fed by the real scene classes: the viewport's camera, planes, globes and the light, built
// as the main form builds them.

#include "tests/gl/gl_harness.h"

#include "scene/light.h"
#include "scene/plane.h"
#include "scene/sphere.h"
#include "scene/viewport3d.h"

namespace brasa::test {
namespace {

class SceneTest : public GlTest {
protected:
    SceneTest() {
        viewport_.setColor(0x00000000);
        scene_ = new TDummy;
        scene_->setParent(&viewport_);
        scene_->setPositionZ(-5);
        scene_->setRotationAngleX(355);
    }
    Pixels frame() {
        RenderList list;
        viewport_.updateFrame();
        viewport_.buildFrame(list, 454, 593);
        return draw(harness(), list);
    }
    // The ground: 30 x 30, turned to lie flat, with a lit white material and no highlight.
    TPlane* addGround() {
        ground_.setTexture(solid(1, 1, 255, 255, 255));
        ground_.setSpecular(0xFF000000);
        auto* sol = new TPlane;
        sol->setParent(scene_);
        sol->setRotationAngleX(90);
        sol->setSize(30, 30, TPlane::kPlaneDepth);
        sol->setMaterialSource(&ground_);
        return sol;
    }
    // The light: whitesmoke, falling 60 degrees below the horizontal, away from the camera.
    TLight* addLight() {
        auto* light = new TLight;
        light->setParent(scene_);
        light->setColor(0xFFF5F5F5);
        light->setPosition({0, -5, -5});
        light->setRotationAngleX(300);
        return light;
    }
    TSphere* addGlobe(bool twoSide) {
        sky_.setTexture(solid(1, 1, 10, 200, 30));
        auto* fond = new TSphere;
        fond->setParent(scene_);
        fond->setScale({30, 30, 30});
        fond->setTwoSide(twoSide);
        fond->setSubdivisionsAxes(32);
        fond->setSubdivisionsHeight(32);
        fond->setMaterialSource(&sky_);
        return fond;
    }

    TViewport3D viewport_;
    TDummy* scene_;
    TLightMaterialSource ground_;
    TTextureMaterialSource sky_;
};

TEST_F(SceneTest, SmallPlaneAtTheOriginLandsInTheMiddle) {
    auto* dot = new TPlane;
    dot->setParent(&viewport_);
    dot->setSize(0.3f, 0.3f, TPlane::kPlaneDepth);
    const auto [x, y] = brightCentre(frame());
    EXPECT_NEAR(x, 227, 0.25);
    EXPECT_NEAR(y, 296.5, 0.25);
}

TEST_F(SceneTest, UpperSideOfTheGroundIsLitAtSixtyDegreesWhateverTheTurn) {
    addGround();
    addLight();
    // 0.125 + 0.961 x 0.866 = 0.958.
    const double lit = 255 * (0x20 / 255.0 + 0xF5 / 255.0 * 0.866025);
    for (float turn : {0.0f, 90.0f, 200.0f}) {
        SCOPED_TRACE("scene turned by " + std::to_string(turn));
        scene_->setRotationAngleY(turn);
        const Pixels p = frame();
        // The ground's middle and a point towards the viewer.
        expectColor(p.at(227, 376), lit, lit, lit);
        expectColor(p.at(227, 500), lit, lit, lit);
    }
}

TEST_F(SceneTest, GlobeIsSeenFromInsideOnlyWhenTwoSided) {
    struct Row {
        const char* name;
        bool twoSide;
        int r, g, b;
    };
    const Row rows[] = {
        // Unlit: the image at full brightness, though the light falls elsewhere.
        {"two-sided: the inside of the far shell", true, 10, 200, 30},
        {"one-sided: culled, the background shows", false, 0x50, 0x50, 0x50},
    };
    addLight();
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TSphere* fond = addGlobe(r.twoSide);
        const Pixels p = frame();
        for (auto [x, y] : {std::pair{227, 100}, std::pair{5, 5}, std::pair{448, 587}, std::pair{227, 296}})
            expectColor(p.at(x, y), r.r, r.g, r.b, 0);
        delete fond;
    }
}

TEST_F(SceneTest, GroundHidesTheLowerGlobe) {
    addGlobe(true);
    addGround();
    addLight();
    const Pixels p = frame();
    const double lit = 255 * (0x20 / 255.0 + 0xF5 / 255.0 * 0.866025);
    // Above the horizon the globe, below it the ground, out to the window's bottom corners.
    expectColor(p.at(227, 60), 10, 200, 30, 0);
    expectColor(p.at(2, 590), lit, lit, lit);
    expectColor(p.at(451, 590), lit, lit, lit);
}

}  // namespace
}  // namespace brasa::test
