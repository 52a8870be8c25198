// Math conventions, the turning rule and the transform cache of scene nodes.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "scene/camera.h"
#include "scene/control3d.h"
#include "scene/cylinder.h"
#include "scene/viewport3d.h"
#include "scene_fixture.h"

namespace brasa {
namespace {

using testing::SceneFixture;

constexpr float kEps = 1e-5f;

void expectPointNear(const TPoint3D& actual, const TPoint3D& expected, float eps = kEps) {
    EXPECT_NEAR(actual.X, expected.X, eps);
    EXPECT_NEAR(actual.Y, expected.Y, eps);
    EXPECT_NEAR(actual.Z, expected.Z, eps);
}

void expectMatrixNear(const TMatrix3D& actual, const TMatrix3D& expected, float eps = kEps) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
            SCOPED_TRACE(::testing::Message() << "element [" << i << "][" << j << "]");
            EXPECT_NEAR(actual.m[i][j], expected.m[i][j], eps);
        }
}

TQuaternion3D qX(double a) { return TQuaternion3D::fromAxisAngle({1, 0, 0}, a); }
TQuaternion3D qY(double a) { return TQuaternion3D::fromAxisAngle({0, 1, 0}, a); }
TQuaternion3D qZ(double a) { return TQuaternion3D::fromAxisAngle({0, 0, 1}, a); }

TEST(Rotation, RightHandRuleAboutEachAxis) {
    struct Row {
        const char* name;
        TQuaternion3D q;
        TPoint3D in, out;
    } rows[] = {
        {"+90 about X carries +Y onto +Z", qX(90), {0, 1, 0}, {0, 0, 1}},
        {"+90 about X carries +Z onto -Y", qX(90), {0, 0, 1}, {0, -1, 0}},
        {"+90 about Y carries +Z onto +X", qY(90), {0, 0, 1}, {1, 0, 0}},
        {"+90 about Z carries +X onto +Y", qZ(90), {1, 0, 0}, {0, 1, 0}},
        {"-20 about X is 340 about X", qX(-20), {0, 0, 1}, {0, 0.34202014f, 0.93969262f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        expectPointNear(TMatrix3D::rotation(r.q).transformDirection(r.in), r.out);
    }
}

TEST(Rotation, MatrixRowsAreTheImagesOfTheAxes) {
    // +90 about X: rows (1,0,0), (0,0,1), (0,-1,0); an unnormalised quaternion gives the same matrix.
    TMatrix3D expected;
    expected.m[1][1] = 0, expected.m[1][2] = 1;
    expected.m[2][1] = -1, expected.m[2][2] = 0;
    expectMatrixNear(TMatrix3D::rotation(qX(90)), expected);
    const TQuaternion3D q = qX(90);
    expectMatrixNear(TMatrix3D::rotation({q.X * 3, q.Y * 3, q.Z * 3, q.W * 3}), expected);
}

TEST(Rotation, ProductTurnsByRightFactorFirst) {
    const TQuaternion3D a = qX(30), b = qZ(50);
    const TMatrix3D ma = TMatrix3D::rotation(a), mb = TMatrix3D::rotation(b);
    expectMatrixNear(TMatrix3D::rotation(a * b), mb * ma);
    // The factors do not commute, so the order above is a real check.
    EXPECT_GT(std::fabs((ma * mb).m[0][2] - (mb * ma).m[0][2]), 0.1f);
    const TPoint3D v{0.3f, -0.7f, 0.2f};
    expectPointNear(TMatrix3D::rotation(a * b).transformDirection(v),
                    ma.transformDirection(mb.transformDirection(v)));
}

// The first log: its stored orientation is qZ(90) x qX(45), which its stored angles applied in stored order
// (X, then Z) would not give.
TEST(Orientation, StoredOrientationOfTheFirstLogDecidesItsAxes) {
    SceneFixture f;
    f.load();
    auto* buche1 = f.find<TCylinder>("buche1");
    ASSERT_NE(buche1, nullptr);
    const TMatrix3D& local = buche1->localMatrix();
    expectPointNear(local.transformDirection({1, 0, 0}), {0, 1, 0});
    expectPointNear(local.transformDirection({0, 1, 0}), {-0.70710678f, 0, 0.70710678f});
    // dmyBrasa adds no rotation, so the frame of dmyScene sees the same axes.
    const TMatrix3D inScene = buche1->absoluteMatrix() * f.find<TDummy>("dmyScene")->absoluteMatrix().inverse();
    expectPointNear(inScene.transformDirection({0, 1, 0}), {-0.70710678f, 0, 0.70710678f});

    TCylinder byAngles;
    byAngles.setRotationAngleX(45);
    byAngles.setRotationAngleZ(90);
    expectPointNear(byAngles.localMatrix().transformDirection({0, 1, 0}), {-1, 0, 0});
}

TEST(Orientation, TurningRule) {
    struct Step {
        int axis;
        float value;
    };
    struct Row {
        const char* name;
        std::vector<Step> steps;
        TQuaternion3D orientation;
        TPoint3D angles, saved;
    } rows[] = {
        {"turns about one axis add up", {{1, 10}, {1, 25}}, qY(25), {0, 25, 0}, {0, 25, 0}},
        // A fall from 359.5 to 0.5 is a forward turn of 1 degree: 360.5 in all, not 0.5 (-359).
        {"359.5 to 0.5 turns by +1", {{1, 359.5f}, {1, 0.5f}}, qY(360.5), {0, 0.5f, 0}, {0, 0.5f, 0}},
        {"a whole turn more turns nothing", {{1, 30}, {1, 390}}, qY(30), {0, 390, 0}, {0, 30, 0}},
        {"a negative angle reads reduced", {{0, -20}}, qX(340), {340, 0, 0}, {-20, 0, 0}},
        {"turns about other axes follow in the node's own frame", {{0, 45}, {2, 90}}, qX(45) * qZ(90), {45, 0, 90},
         {45, 0, 90}},
    };
    const char* axes = "XYZ";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TDummy node;
        for (const Step& s : r.steps) {
            SCOPED_TRACE(::testing::Message() << "RotationAngle." << axes[s.axis] << " = " << s.value);
            ASSERT_TRUE(node.setFloatProperty(std::string("RotationAngle.") + axes[s.axis], s.value));
        }
        const TQuaternion3D& q = node.quaternion();
        EXPECT_NEAR(q.X, r.orientation.X, kEps);
        EXPECT_NEAR(q.Y, r.orientation.Y, kEps);
        EXPECT_NEAR(q.Z, r.orientation.Z, kEps);
        EXPECT_NEAR(q.W, r.orientation.W, kEps);
        expectPointNear(node.rotationAngle(), r.angles);
        expectPointNear(node.savedRotationAngle(), r.saved);
    }
}

TEST(Orientation, AllZeroAnglesMeanNoRotationWhateverWasStored) {
    TCylinder node;
    node.setQuaternion({0.270598113536835f, 0.27059805393219f, 0.653281450271606f, 0.653281509876251f});
    node.setPosition({1, 2, 3});
    TMatrix3D expected = TMatrix3D::translation({1, 2, 3});
    EXPECT_EQ(node.localMatrix(), expected);
    EXPECT_EQ(node.quaternion(), TQuaternion3D::identity());

    // Back to zero after a turn: the orientation and the saved angles are reset too.
    TDummy turned;
    turned.setRotationAngleY(40);
    turned.setRotationAngleY(0);
    EXPECT_EQ(turned.localMatrix(), TMatrix3D::identity());
    EXPECT_EQ(turned.savedRotationAngle(), (TPoint3D{0, 0, 0}));
}

TEST(Orientation, OnlyAnglesWithinATenThousandthOfADegreeCountAsNone) {
    // A flame's spin starts with angles of a few thousandths of a degree: those turn it. The matrix element
    // that shows the turn is sin(angle): row 1, column 2 for a turn about X, row 0, column 1 about Z.
    struct Row {
        const char* name;
        int axis;
        float angle;
        bool turns;
    };
    const Row rows[] = {
        {"0.005 on X", 0, 0.005f, true},     {"0.005 on Z", 2, 0.005f, true},
        {"0.0002 on X", 0, 0.0002f, true},   {"0.00005 on X: none", 0, 0.00005f, false},
        {"0.00009 on Z: none", 2, 0.00009f, false},
    };
    const char* axes = "XYZ";
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        TDummy node;
        ASSERT_TRUE(node.setFloatProperty(std::string("RotationAngle.") + axes[r.axis], r.angle));
        const TMatrix3D& m = node.localMatrix();
        const float shown = r.axis == 0 ? m.m[1][2] : m.m[0][1];
        const double expected = r.turns ? std::sin(double(r.angle) * 3.14159265358979323846 / 180) : 0.0;
        EXPECT_NEAR(shown, expected, 1e-8);
        if (r.turns) EXPECT_NE(shown, 0.0f);
        else EXPECT_EQ(node.quaternion(), TQuaternion3D::identity());
    }
}

TEST(Orientation, ReadingTheMatrixChangesNothing) {
    // The reset of a node without angles happens as it changes, not when someone reads its transform.
    const TQuaternion3D stored{0.270598113536835f, 0.27059805393219f, 0.653281450271606f, 0.653281509876251f};
    TCylinder node;
    node.setRotationAngleY(40);
    node.setRotationAngleY(0);
    node.setQuaternion(stored);
    const TQuaternion3D before = node.quaternion();
    const TPoint3D savedBefore = node.savedRotationAngle();
    const TCylinder& seen = node;
    (void)seen.localMatrix();
    (void)seen.absoluteMatrix();
    EXPECT_EQ(node.quaternion(), before);
    EXPECT_EQ(node.savedRotationAngle(), savedBefore);
    EXPECT_EQ(before, TQuaternion3D::identity());
    EXPECT_EQ(savedBefore, (TPoint3D{0, 0, 0}));
}

// The update resolves every matrix; a change makes the node and its subtree stale, and only the next update
// keeps them again: reading a stale node gives its matrix worked out afresh and keeps nothing.
TEST(TransformCache, GoesStaleDownTheTreeAndIsResolvedByTheUpdate) {
    SceneFixture f;
    f.load();
    const char* scene[] = {"dmyScene", "sol", "fond", "lumiere", "dmyBrasa", "buche1", "buche2", "buche3"};
    TCamera* camera = f.viewport->designCamera();
    f.viewport->updateFrame();
    for (const char* n : scene) EXPECT_TRUE(f.find<TControl3D>(n)->matricesResolved()) << n;
    EXPECT_TRUE(camera->matricesResolved()) << "the camera rig is resolved with the scene";

    f.find<TDummy>("dmyScene")->setRotationAngleY(10);
    for (const char* n : scene) EXPECT_FALSE(f.find<TControl3D>(n)->matricesResolved()) << n;
    EXPECT_TRUE(camera->matricesResolved()) << "the camera rig does not hang below the scene";

    auto* buche1 = f.find<TCylinder>("buche1");
    const TMatrix3D world = buche1->absoluteMatrix();
    EXPECT_FALSE(buche1->matricesResolved()) << "reading keeps nothing";
    EXPECT_FALSE(f.find<TControl3D>("dmyScene")->matricesResolved()) << "nor on the way up";
    const TMatrix3D fromLocals = buche1->localMatrix() * f.find<TControl3D>("dmyBrasa")->localMatrix() *
                                 f.find<TControl3D>("dmyScene")->localMatrix();
    expectMatrixNear(world, fromLocals);

    f.viewport->updateFrame();
    for (const char* n : scene) EXPECT_TRUE(f.find<TControl3D>(n)->matricesResolved()) << n;
    EXPECT_EQ(buche1->absoluteMatrix(), world) << "the matrix kept is the one worked out afresh";

    // A leaf's change leaves its parent and siblings alone.
    buche1->setPositionX(2);
    EXPECT_FALSE(buche1->matricesResolved());
    EXPECT_TRUE(f.find<TControl3D>("buche2")->matricesResolved());
    EXPECT_TRUE(f.find<TControl3D>("dmyBrasa")->matricesResolved());
    f.viewport->updateFrame();
    EXPECT_EQ(buche1->absoluteMatrix(), buche1->localMatrix() * f.find<TControl3D>("dmyBrasa")->absoluteMatrix());
    EXPECT_EQ(buche1->localMatrix().transformPoint({}).X, 2);
}

// A node resolved on its own under a stale parent resolves the parent first: kept below a stale node, its
// matrix would miss the parent's next change.
TEST(TransformCache, ResolvingUnderAStaleParentResolvesTheParentFirst) {
    SceneFixture f;
    f.load();
    auto* scene = f.find<TControl3D>("dmyScene");
    auto* buche1 = f.find<TCylinder>("buche1");
    f.viewport->updateFrame();
    scene->setPositionX(3);
    buche1->resolveMatrices();
    EXPECT_TRUE(scene->matricesResolved());
    scene->setPositionX(4);
    EXPECT_FALSE(buche1->matricesResolved()) << "the parent's change reaches the node";
    const TMatrix3D fresh = buche1->absoluteMatrix();
    f.viewport->updateFrame();
    EXPECT_EQ(buche1->absoluteMatrix(), fresh);
}

// The update resolves the camera the frames are drawn through wherever it hangs, even outside the viewport.
TEST(TransformCache, TheUpdateResolvesTheCameraItDrawsThroughWhereverItHangs) {
    TViewport3D viewport;
    TDummy elsewhere;
    auto* camera = new TCamera();
    camera->setParent(&elsewhere);
    camera->setPositionZ(-7);
    viewport.setUsingDesignCamera(false);
    viewport.setCamera(camera);
    ASSERT_FALSE(camera->matricesResolved());
    viewport.updateFrame();
    EXPECT_TRUE(camera->matricesResolved());
    EXPECT_TRUE(elsewhere.matricesResolved()) << "resolved from the top, its parent first";
    expectPointNear(camera->absoluteMatrix().transformPoint({}), {0, 0, -7});
    EXPECT_TRUE(viewport.designCamera()->matricesResolved());
}

TEST(TransformCache, MovingANodeUpToTheViewportDropsItsOldParentFromItsMatrix) {
    SceneFixture f;
    f.load();
    auto* node = new TDummy();
    node->setParent(f.find<TControl3D>("dmyScene"));
    node->setPosition({1, 0, 0});
    auto* child = new TDummy();
    child->setParent(node);
    f.viewport->updateFrame();
    expectPointNear(child->absoluteMatrix().transformPoint({}), {1, 0, -5});

    node->setParent(f.viewport);
    f.viewport->updateFrame();
    EXPECT_EQ(node->absoluteMatrix(), node->localMatrix());
    expectPointNear(child->absoluteMatrix().transformPoint({}), {1, 0, 0});
}

// The parent above is kept as nodes are taken and let go; the opacity and the matrix read it every frame.
TEST(TransformCache, ANodeKnowsItsParentAboveThroughEveryMove) {
    SceneFixture f;
    f.load();
    auto* scene = f.find<TControl3D>("dmyScene");
    auto* half = new TDummy();
    half->setOpacity(0.5f);
    half->setParent(scene);
    auto* node = new TDummy();
    node->setOpacity(0.5f);
    node->setParent(half);
    EXPECT_EQ(node->parent3D(), half);
    EXPECT_FLOAT_EQ(node->absoluteOpacity(), 0.25f * scene->absoluteOpacity());

    // Its parent moving up keeps it where it is.
    half->setParent(f.viewport);
    EXPECT_EQ(half->parent3D(), nullptr);
    EXPECT_EQ(node->parent3D(), half);
    EXPECT_FLOAT_EQ(node->absoluteOpacity(), 0.25f);

    struct Move {
        const char* what;
        std::function<void()> move;
        TControl3D* above;
        float opacity;
    };
    const Move moves[] = {
        {"up to the viewport", [&] { node->setParent(f.viewport); }, nullptr, 0.5f},
        {"inserted under a node", [&] { half->insertChild(node, 0); }, half, 0.25f},
        {"taken out of the tree", [&] { node->setParent(nullptr); }, nullptr, 0.5f},
        {"under the scene again", [&] { node->setParent(scene); }, scene, 0.5f * scene->absoluteOpacity()},
    };
    for (const Move& m : moves) {
        m.move();
        EXPECT_EQ(node->parent3D(), m.above) << m.what;
        EXPECT_FLOAT_EQ(node->absoluteOpacity(), m.opacity) << m.what;
    }
    delete half;
    EXPECT_EQ(node->parent3D(), scene) << "a freed sibling changes nothing";
}

// FloatAnimation1 turns dmyScene about its own Y by writing RotationAngle.Y, 18 degrees a second.
TEST(SceneTurn, OneTurnEvery20SecondsBackToTheStartingPose) {
    SceneFixture f;
    f.load();
    auto* scene = f.find<TDummy>("dmyScene");
    const TMatrix3D start = scene->absoluteMatrix();
    // At rest the scene's own Y axis keeps its fixed tilt of 355 degrees about X.
    expectPointNear(start.transformDirection({0, 1, 0}), {0, 0.99619470f, -0.08715574f});

    // Ticks of 1/80 s are exact in binary, so the written angles are exact too.
    float highest = 0;
    auto advance = [&](int ticks) {
        for (int i = 0; i < ticks; ++i) {
            f.time.advance(0.0125);
            f.clock.tick();
            highest = std::max(highest, scene->rotationAngle().Y);
        }
    };
    advance(400);  // 5 s: a quarter turn
    EXPECT_FLOAT_EQ(scene->rotationAngle().Y, 90);
    // Seen from above the turn is clockwise: the far side (+Z) moves to the right (+X).
    expectPointNear(scene->absoluteMatrix().transformPoint({0, 0, 1}), {1, 0, -5});
    expectMatrixNear(scene->absoluteMatrix(), TMatrix3D::rotation(qY(90)) * TMatrix3D::rotation(qX(355)) *
                                                  TMatrix3D::translation({0, 0, -5}));

    advance(1200);  // 20 s: the time falls back to 0 and 0 is written, a small forward turn
    EXPECT_EQ(scene->rotationAngle().Y, 0);
    EXPECT_LT(highest, 360);
    expectMatrixNear(scene->absoluteMatrix(), start, 1e-4f);
}

}  // namespace
}  // namespace brasa
