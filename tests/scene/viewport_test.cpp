// A frame of the scene: in which order the render events fire, what the read-only walk adds, lights and repaints.

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "scene/camera.h"
#include "scene/cylinder.h"
#include "scene/light.h"
#include "scene/material.h"
#include "scene/mesh.h"
#include "scene/plane.h"
#include "scene/render_list.h"
#include "scene/sphere.h"
#include "scene_fixture.h"

namespace brasa {
namespace {

using testing::SceneFixture;

// A node that writes down when its geometry is added and when its render event fires.
class Probe : public TControl3D {
public:
    // The log is kept by reference and the handler captures `this`, so both must outlive any frame
    // walked. The name is read again when the event fires, not captured.
    Probe(std::string name, std::vector<std::string>& log) : log_(log) {
        setName(std::move(name));
        setOnRender([this](TTreeObject* sender, void* context) {
            EXPECT_EQ(sender, this);
            EXPECT_NE(context, nullptr);
            log_.push_back(this->name() + " event");
        });
    }
    const char* className() const override { return "Probe"; }
    // Allowed in a const method because the log is held by reference: the probe itself stays
    // unchanged. Nothing goes into the context, so a frame made of probes alone has an empty
    // render list and is judged by the log.
    void render(RenderContext&) const override { log_.push_back(name() + " geometry"); }

private:
    // Not owned. Each test declares its log before the viewport, so the log is destroyed after it.
    std::vector<std::string>& log_;
};

// Order of calls is order of siblings: the tests rely on a probe made later under the same parent
// being walked later. None of them deletes the returned node; it is left to the tree.
Probe* probe(const std::string& name, std::vector<std::string>& log, TTreeObject* parent) {
    auto* p = new Probe(name, log);
    p->setParent(parent);
    return p;
}

// The walk takes a node before its children and finishes a subtree before the next sibling: a, a1,
// a2, a2x, b. The events belong to updateFrame() and the geometry to buildFrame(), so all five
// events are logged before the first geometry line.
TEST(FrameWalk, EventsFireInWalkOrderThenTheBuildAddsTheGeometryInTheSameOrder) {
    std::vector<std::string> log;
    TViewport3D viewport;
    Probe* a = probe("a", log, &viewport);
    probe("a1", log, a);
    Probe* a2 = probe("a2", log, a);
    probe("a2x", log, a2);
    probe("b", log, &viewport);

    viewport.updateFrame();
    RenderList list;
    viewport.buildFrame(list, 100, 100);
    const std::vector<std::string> expected = {"a event",    "a1 event",    "a2 event",    "a2x event",
                                               "b event",    "a geometry",  "a1 geometry", "a2 geometry",
                                               "a2x geometry", "b geometry"};
    EXPECT_EQ(log, expected);
}

// "below hidden" is itself visible, yet logs neither line because its parent is not. The walk
// still goes on to the next sibling, so a2 appears in both passes.
TEST(FrameWalk, InvisibleNodesAreSkippedWithTheirSubtree) {
    std::vector<std::string> log;
    TViewport3D viewport;
    Probe* a = probe("a", log, &viewport);
    Probe* hidden = probe("hidden", log, a);
    probe("below hidden", log, hidden);
    probe("a2", log, a);
    Probe* b = probe("b", log, &viewport);
    hidden->setVisible(false);
    b->setVisible(false);

    viewport.updateFrame();
    RenderList list;
    viewport.buildFrame(list, 100, 100);
    const std::vector<std::string> expected = {"a event", "a2 event", "a geometry", "a2 geometry"};
    EXPECT_EQ(log, expected);
}

// The event of dmyBrasa runs during the update, before the list is built, so a child it creates, a
// size it sets and a node it moves must all show in the one frame built afterwards.
TEST(FrameWalk, ChildrenTheEventAddsOrChangesAreDrawnInTheSameFrame) {
    SceneFixture f;
    f.load();
    auto* brasa = f.find<TDummy>("dmyBrasa");
    TPlane* flame = nullptr;
    brasa->setOnRender([&](TTreeObject* sender, void* context) {
        auto* ctx = static_cast<RenderContext*>(context);
        EXPECT_EQ(sender, brasa);
        // The frame is not built yet: the context holds nothing of the scene.
        EXPECT_TRUE(ctx->list().items.empty());
        // Created on the first firing only; a later one would just set the size again.
        if (!flame) {
            flame = new TPlane();
            flame->setParent(brasa);
        }
        flame->setSize(0.5f, 0.5f, 0);
        f.find<TCylinder>("buche2")->setPositionX(3);
    });

    f.viewport->updateFrame();
    RenderList list;
    f.viewport->buildFrame(list, 454, 593);
    ASSERT_NE(flame, nullptr);
    // Five shapes of the stored scene plus the flame. This must hold before the fixed indexes
    // below are used.
    ASSERT_EQ(list.items.size(), 6u);
    // The flame was attached to dmyBrasa last, so it follows sol, fond and the three logs at 0 to
    // 4.
    EXPECT_EQ(list.items[5].mesh.get(), &flame->mesh());
    EXPECT_EQ(list.items[5].model, flame->fitMatrix() * flame->absoluteMatrix());
    // Row 0 of the model is the image of the unit X axis, so its squared length is the width
    // squared: 0.5 x 0.5 = 0.25. A rotation does not alter that length, so the tilt of the scene
    // needs no undoing here.
    EXPECT_FLOAT_EQ(list.items[5].model.m[0][0] * list.items[5].model.m[0][0] +
                        list.items[5].model.m[0][1] * list.items[5].model.m[0][1] +
                        list.items[5].model.m[0][2] * list.items[5].model.m[0][2],
                    0.25f)
        << "the flame is drawn with the size the event gave it";
    // Index 3 is buche2, after sol, fond and buche1.
    auto* buche2 = f.find<TCylinder>("buche2");
    EXPECT_EQ(list.items[3].model, buche2->fitMatrix() * buche2->absoluteMatrix()) << "moved before drawing";
}

TEST(FrameWalk, WhatAnEventDrawsIntoItsContextComesRightAfterItsNodeEveryFrame) {
    std::vector<std::string> log;
    TViewport3D viewport;
    Probe* a = probe("a", log, &viewport);
    probe("a1", log, a);
    auto* shape = new TPlane();
    shape->setParent(&viewport);
    // An empty mesh is enough: the test recognises the event's item by this pointer and never
    // looks at vertices.
    const auto drawnMesh = std::make_shared<const Mesh>();
    // This replaces the logging handler the probe installed in its constructor.
    a->setOnRender([&](TTreeObject*, void* context) {
        RenderItem item;
        item.mesh = drawnMesh;
        static_cast<RenderContext*>(context)->add(item);
    });

    // One list serves every frame on purpose. If a build appended to what the list held, or the
    // items of an earlier update were kept, the second round would find more than two.
    RenderList list;
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame);
        viewport.updateFrame();
        viewport.buildFrame(list, 100, 100);
        // a and a1 add nothing of their own: the event's item, then the plane after a's subtree.
        ASSERT_EQ(list.items.size(), 2u);
        EXPECT_EQ(list.items[0].mesh, drawnMesh);
        EXPECT_EQ(list.items[1].mesh.get(), &shape->mesh());
    }
    // With the handler gone the next update records nothing for a, so only the plane is left.
    a->setOnRender(nullptr);
    viewport.updateFrame();
    viewport.buildFrame(list, 100, 100);
    ASSERT_EQ(list.items.size(), 1u) << "what the event drew lasts one frame";
}

// One node at a time lives in `nodeSlot`: one made after another was freed takes the freed one's address, as the
// heap is free to do.
alignas(std::max_align_t) unsigned char nodeSlot[sizeof(TPlane)];
// Allocation that hands out the same static storage each time. Only one object may be alive at
// once, since a second would be constructed over the first. The slot is sized for TPlane, which
// suffices because this type adds no members.
struct TSlotPlane : TPlane {
    static void* operator new(std::size_t size) {
        // An operator new that may throw must not return null, so a request that does not fit is
        // reported by an exception.
        if (size > sizeof nodeSlot) throw std::bad_alloc();
        return nodeSlot;
    }
    // The destructor has already run by now, and static storage has nothing to give back.
    static void operator delete(void*) {}
};

// A node freed between the update and the build, and another made where it was, is drawn with nothing the first
// one's render event drew.
TEST(FrameWalk, ANodeMadeWhereAFreedOneWasGetsNoneOfItsEventsItems) {
    TViewport3D viewport;
    TSlotPlane* first = new TSlotPlane;
    first->setParent(&viewport);
    const auto drawnMesh = std::make_shared<const Mesh>();
    first->setOnRender([&](TTreeObject*, void* context) {
        RenderItem item;
        item.mesh = drawnMesh;
        static_cast<RenderContext*>(context)->add(item);
    });
    // Fires the first plane's event, so an item is on record for that node before it is freed.
    viewport.updateFrame();
    // Freed while still a child of the viewport, with no update before the build below.
    delete first;
    TSlotPlane* second = new TSlotPlane;
    // The precondition of the whole test: at another address, the new plane could not be mistaken
    // for the old one and the checks below would prove nothing.
    ASSERT_EQ(static_cast<void*>(second), static_cast<void*>(nodeSlot));
    second->setParent(&viewport);
    RenderList list;
    viewport.buildFrame(list, 100, 100);
    // The plane's own shape alone. An item kept under the freed node's address would make it two.
    ASSERT_EQ(list.items.size(), 1u) << "the new plane was drawn with the freed one's event items";
    EXPECT_EQ(list.items[0].mesh.get(), &second->mesh());
    delete second;
}

// The rows stand in walk order, so row i describes item i.
TEST(FrameWalk, ItemsOfTheStoredScene) {
    SceneFixture f;
    f.load();
    RenderList list;
    f.viewport->updateFrame();
    f.viewport->buildFrame(list, 454, 593);
    EXPECT_EQ(list.clearColor, 0x00000000u);
    struct Row {
        const char* node;
        const char* material;
        bool twoSide;
    } rows[] = {{"sol", "textureSol", false},
                {"fond", "texturefond", true},
                {"buche1", "texturebois", false},
                {"buche2", "texturebois", false},
                {"buche3", "texturebois", false}};
    // Fatal, as the loop indexes the list by row.
    ASSERT_EQ(list.items.size(), std::size(rows)) << "dummies, the light and the camera rig add nothing";
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(rows[i].node);
        const RenderItem& item = list.items[i];
        auto* shape = f.find<TShape3D>(rows[i].node);
        EXPECT_EQ(item.mesh.get(), &shape->mesh());
        // Matrices apply left to right: the mesh is first fitted to the shape's size, then placed
        // in the world.
        EXPECT_EQ(item.model, shape->fitMatrix() * shape->absoluteMatrix());
        EXPECT_EQ(item.material, f.find<TMaterialSource>(rows[i].material)->renderMaterial());
        EXPECT_EQ(item.twoSide, rows[i].twoSide);
        EXPECT_FLOAT_EQ(item.opacity, 1);
        EXPECT_TRUE(item.zWrite);
        EXPECT_FALSE(item.opaque);
    }
    // The ground: a 30 x 30 square lying in the scene's XZ plane at y = +Depth / 2 once turned, its back layer
    // facing up (-Y), towards the camera.
    const TMatrix3D solInScene = list.items[0].model * f.find<TDummy>("dmyScene")->absoluteMatrix().inverse();
    // A corner of the unit square, whose half side 0.5 becomes 15 at a size of 30. The 0.0005 in Y
    // is half of a depth of 0.001.
    const TPoint3D corner = solInScene.transformPoint({0.5f, 0.5f, 0});
    EXPECT_NEAR(corner.X, 15, 1e-4);
    EXPECT_NEAR(corner.Y, 0.0005, 1e-5);
    EXPECT_NEAR(corner.Z, 15, 1e-4);
    // The length matters as well as the direction: if the mesh's Z were scaled by the depth of
    // 0.001, this would give -0.001 instead of -1.
    const TPoint3D up = solInScene.transformDirection({0, 0, 1});
    EXPECT_NEAR(up.Y, -1, 1e-6);
}

TEST(FrameWalk, AShapeWhoseMaterialSourceIsFreedDrawsInPlainWhite) {
    SceneFixture f;
    f.load();
    auto* sol = f.find<TShape3D>("sol");
    int repaints = 0;
    // Set after the load, so that only requests made from here on are counted.
    f.viewport->onRepaint = [&] { ++repaints; };
    delete f.find<TMaterialSource>("textureSol");
    EXPECT_EQ(sol->materialSource(), nullptr);
    // At least one: freeing the source may ask for more than one repaint, and the number is not
    // part of the rule.
    EXPECT_GE(repaints, 1);
    RenderList list;
    f.viewport->updateFrame();
    f.viewport->buildFrame(list, 454, 593);
    ASSERT_FALSE(list.items.empty());
    EXPECT_EQ(list.items[0].mesh.get(), &sol->mesh());
    EXPECT_EQ(list.items[0].material.kind, TMaterialKind::Plain);  // no source: drawn in plain white
}

// Covers both passes: a probe hung below the camera would log its event and its geometry, and the
// rig's own node would log its event.
TEST(FrameWalk, TheCameraRigIsNeverDrawn) {
    std::vector<std::string> log;
    TViewport3D viewport;
    probe("under the camera", log, viewport.designCamera());
    viewport.designCameraZ()->setOnRender([&](TTreeObject*, void*) { log.push_back("rig event"); });
    viewport.updateFrame();
    RenderList list;
    viewport.buildFrame(list, 100, 100);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(list.items.empty());
}

TEST(FrameLights, EveryLightOfTheTreeInTreeOrder) {
    SceneFixture f;
    f.load();
    auto* second = new TLight();
    // Hung below dmyBrasa, so it comes after lumiere and before the light attached to the viewport
    // last.
    second->setParent(f.find<TDummy>("dmyBrasa"));
    second->setEnabled(false);
    second->setLightType(TLightType::Spot);
    second->setSpotCutOff(30);
    second->setSpotExponent(2);
    second->setColor(0xFF102030);
    auto* hidden = new TLight();  // a light shines whether or not it is visible
    hidden->setParent(f.viewport);
    hidden->setVisible(false);

    RenderList list;
    f.viewport->updateFrame();
    f.viewport->buildFrame(list, 454, 593);
    // A disabled light is listed too, with its flag cleared, so whoever reads the list must check
    // `enabled`.
    ASSERT_EQ(list.lights.size(), 3u);

    const RenderLight& lumiere = list.lights[0];
    EXPECT_TRUE(lumiere.enabled);
    EXPECT_EQ(lumiere.color, 0xFFF5F5F5u);
    EXPECT_EQ(lumiere.type, TLightType::Directional);
    EXPECT_FLOAT_EQ(lumiere.spotCutOff, 180);
    // +Z of the light turned 300 degrees about X: (0, 0.866, 0.5) in the frame of dmyScene, falling down at 60 degrees.
    const TMatrix3D& scene = f.find<TDummy>("dmyScene")->absoluteMatrix();
    // The inverse takes the scene's own tilt out again, leaving only the light's turn.
    const TPoint3D inScene = scene.inverse().transformDirection(lumiere.direction);
    EXPECT_NEAR(inScene.X, 0, 1e-5);
    EXPECT_NEAR(inScene.Y, 0.8660254, 1e-5);
    EXPECT_NEAR(inScene.Z, 0.5, 1e-5);
    EXPECT_NEAR(lumiere.direction.length(), 1, 1e-5);
    // (0, -5, -5) is where the light stands within dmyScene; the scene's matrix takes it to the
    // world, where the list holds it.
    const TPoint3D position = scene.transformPoint({0, -5, -5});
    EXPECT_NEAR(lumiere.position.Y, position.Y, 1e-5);
    EXPECT_NEAR(lumiere.position.Z, position.Z, 1e-5);

    const RenderLight& spot = list.lights[1];
    EXPECT_FALSE(spot.enabled);
    EXPECT_EQ(spot.type, TLightType::Spot);
    EXPECT_EQ(spot.color, 0xFF102030u);
    EXPECT_FLOAT_EQ(spot.spotCutOff, 30);
    EXPECT_FLOAT_EQ(spot.spotExponent, 2);
    EXPECT_TRUE(list.lights[2].enabled);
}

// The light's Z axis (0, 0, 1) is stretched to (0, 0, 3) by the scale, and the turn of +90 about Y
// carries it onto +X: (3, 0, 0). A normalised direction would read (1, 0, 0).
TEST(FrameLights, DirectionIsNotNormalised) {
    TViewport3D viewport;
    auto* light = new TLight();
    light->setParent(&viewport);
    light->setScale({1, 1, 3});
    light->setRotationAngleY(90);
    RenderList list;
    viewport.updateFrame();
    viewport.buildFrame(list, 10, 10);
    ASSERT_EQ(list.lights.size(), 1u);
    EXPECT_NEAR(list.lights[0].direction.X, 3, 1e-5);
    EXPECT_NEAR(list.lights[0].direction.Y, 0, 1e-5);
    EXPECT_NEAR(list.lights[0].direction.Z, 0, 1e-5);
}

TEST(Repaint, ChangesReachTheCallback) {
    SceneFixture f;
    f.load();
    int requests = 0;
    f.viewport->onRepaint = [&] { ++requests; };
    auto* buche1 = f.find<TCylinder>("buche1");

    struct Row {
        const char* name;
        std::function<void()> change;
    } rows[] = {
        {"position", [&] { buche1->setPositionZ(1); }},
        {"rotation of the scene", [&] { f.find<TDummy>("dmyScene")->setRotationAngleY(3); }},
        {"scale", [&] { buche1->setScale({2, 2, 2}); }},
        {"size", [&] { buche1->setHeight(4); }},
        {"light colour", [&] { f.find<TLight>("lumiere")->setColor(0xFFFF0000); }},
        {"viewport colour", [&] { f.viewport->setColor(0xFF000000); }},
        {"a render event's change", [&] {
             // The count starts before the handler is installed, so one request in all means that
             // neither installing it nor running the update asks for a repaint; only the move
             // does.
             f.find<TDummy>("dmyBrasa")->setOnRender([&](TTreeObject*, void*) { buche1->setPositionX(2); });
             f.viewport->updateFrame();
         }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        requests = 0;
        r.change();
        // Exactly one for each change: setting three scale factors in one call is one request, not
        // three.
        EXPECT_EQ(requests, 1);
    }
}

// The state of every node of a subtree that a frame could show, in walk order.
struct NodeState {
    // Compared by address, so a node replaced by an equal one counts as a change.
    const TControl3D* node;
    TMatrix3D world;
    TPoint3D size;
    bool visible;
    std::size_t children;
    // Compares member by member without tolerance: the slightest drift in a matrix or size is a
    // difference.
    bool operator==(const NodeState&) const = default;
};

// Records a node before its children. The child count is stored as well, so a changed tree shows
// at the parent too.
void collectStates(const TControl3D* node, std::vector<NodeState>& out) {
    out.push_back({node, node->absoluteMatrix(), {node->width(), node->height(), node->depth()}, node->visible(),
                   node->renderingList().size()});
    for (const TControl3D* child : node->renderingList()) collectStates(child, out);
}

std::vector<NodeState> sceneState(const TViewport3D& viewport) {
    std::vector<NodeState> out;
    for (const TControl3D* node : viewport.children3D()) collectStates(node, out);
    return out;
}

TEST(Repaint, BuildingAFrameChangesNothingInTheTree) {
    SceneFixture f;
    f.load();
    auto* brasa = f.find<TDummy>("dmyBrasa");
    // A flame step of its own: it adds a flame each frame and moves every one, as the program's does.
    brasa->setOnRender([&](TTreeObject*, void*) {
        auto* flame = new TPlane();
        flame->setParent(brasa);
        // The loop may run over the live list because it only moves nodes; the new flame was
        // attached before it began.
        for (TControl3D* child : brasa->renderingList())
            if (auto* plane = dynamic_cast<TPlane*>(child)) plane->setPositionY(plane->position().Y - 0.1f);
    });
    int requests = 0;
    f.viewport->onRepaint = [&] { ++requests; };

    RenderList list;
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        // Reset twice a round, so the requests of the update and those of the build are told
        // apart.
        requests = 0;
        f.viewport->updateFrame();
        EXPECT_GT(requests, 0) << "the update moved the flames";
        const std::vector<NodeState> before = sceneState(*f.viewport);
        requests = 0;
        f.viewport->buildFrame(list, 454, 593);
        EXPECT_EQ(requests, 0);
        EXPECT_EQ(sceneState(*f.viewport), before);
        // One flame more each round: 6, 7, then 8 items.
        EXPECT_EQ(list.items.size(), 5u + static_cast<std::size_t>(frame) + 1);
    }
}

TEST(Repaint, AfterARenderEventThrowsTheNextFrameIsWhole) {
    SceneFixture f;
    f.load();
    auto* brasa = f.find<TDummy>("dmyBrasa");
    const auto drawnMesh = std::make_shared<const Mesh>();
    bool fail = true;
    brasa->setOnRender([&](TTreeObject*, void* context) {
        RenderItem item;
        item.mesh = drawnMesh;
        static_cast<RenderContext*>(context)->add(item);
        // exchange() returns the old value and clears the flag, so the first update throws and the
        // second does not. The item is added before the throw, so the failed update has something
        // it could leave behind.
        if (std::exchange(fail, false)) throw std::runtime_error("boom");
    });
    EXPECT_THROW(f.viewport->updateFrame(), std::runtime_error);
    f.viewport->updateFrame();
    RenderList list;
    f.viewport->buildFrame(list, 454, 593);
    ASSERT_EQ(list.items.size(), 6u) << "the event's one item, none left from the update that threw";
    // dmyBrasa draws nothing itself, so the event's item takes its place in the walk: after sol
    // and fond, before the logs.
    EXPECT_EQ(list.items[2].mesh, drawnMesh);
}

TEST(Repaint, WithoutACallbackRequestsGoUpTheTree) {
    struct Root : TTreeObject {
        int requests = 0;
        const char* className() const override { return "Root"; }
        void repaint() override { ++requests; }
    } root;
    auto* viewport = new TViewport3D();
    viewport->setParent(&root);
    auto* node = new TDummy();
    node->setParent(viewport);
    // Building the tree may already have asked for repaints; only the move below is to be counted.
    root.requests = 0;
    node->setPositionX(1);
    // The viewport has no callback here, so the node's single request must pass through it to the
    // root, once.
    EXPECT_EQ(root.requests, 1);
}

}  // namespace
}  // namespace brasa
