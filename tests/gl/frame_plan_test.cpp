// The frame plan without GL: which items make runs, what each instance carries, which runs blend, which
// triangles are left out, and that planning a frame like the last allocates nothing.

#include "scene/gl/frame_plan.h"
#include "scene/material.h"
#include "scene/plane.h"
#include "tests/gl/gl_harness.h"
#include "tests/support/allocation_count.h"

namespace brasa::test {
namespace {

// Each item's measures, shared between items whose meshes are one version of one id.
struct Measures {
    // Each measure has its own heap allocation, so the pointers already handed to ofItems stay
    // good when this vector grows.
    std::vector<std::unique_ptr<MeshFacts>> facts;
    // One entry per list item, in list order, so that an entry's index is the item's index. An
    // item with no mesh or no triangles still takes its place, with a null.
    std::vector<const MeshFacts*> ofItems;
    explicit Measures(const RenderList& list) {
        // Grows in step with facts: seen[k] is the key of the mesh that facts[k] measures.
        std::vector<std::pair<std::uint64_t, std::uint64_t>> seen;
        for (const RenderItem& item : list.items) {
            if (!item.mesh || item.mesh->indices.empty()) {
                ofItems.push_back(nullptr);
                continue;
            }
            std::size_t k = 0;
            // The version is part of the key, so two versions of one mesh id are measured apart.
            // Items 0 and 1 with the same id and version both end up pointing at facts[0].
            const std::pair key{item.mesh->id, item.mesh->version};
            while (k < seen.size() && seen[k] != key) ++k;
            if (k == seen.size()) {
                seen.push_back(key);
                facts.push_back(std::make_unique<MeshFacts>(measureMeshFacts(*item.mesh)));
            }
            ofItems.push_back(facts[k].get());
        }
    }
};

// Plans with a planner and a plan made anew, so nothing carries over from one call to the next and
// two plans of a list differ only by the switches or by what changed in the list.
FramePlan planOf(const RenderList& list, const PlanSwitches& switches = {}) {
    // Has to live until plan() has returned, since ofItems points into its facts.
    const Measures m(list);
    FramePlanner planner;
    planner.setSwitches(switches);
    FramePlan plan;
    planner.plan(list, m.ofItems, plan);
    return plan;
}

// A plane's mesh as the scene builds it: two layers, one for each side.
Mesh planeMesh() {
    TPlane p;
    return p.mesh();
}

TEST(FramePlanTest, AlikeNeighboursShareARunAndEveryOtherChangeStartsOne) {
    const Mesh a = facingQuad({0, 0, 0}, 1), b = facingQuad({1, 0, 0}, 1);
    const Mesh empty;
    TLightMaterialSource lit, litToo;
    litToo.setDiffuse(0xFF00FF00);
    RenderList list = cameraList();
    // The x offset is the item's index in the list, which lets the test tell later which item an
    // instance came from. The returned pointer is good only until the next push_back may move the
    // items, so callers use it within the same statement.
    auto add = [&](const Mesh& mesh, const TMaterialSource* material, float opacity = 1) {
        RenderItem it = item(mesh, material, TMatrix3D::translation({static_cast<float>(list.items.size()), 0, 0}));
        it.opacity = opacity;
        list.items.push_back(it);
        return &list.items.back();
    };
    add(a, &lit);
    add(a, &lit);
    add(empty, &lit);        // no triangles: not drawn, and no break in the run
    add(a, &lit, 0.5f);      // opacity is per instance
    add(a, &litToo);         // another material
    add(b, &litToo);         // another mesh
    add(b, &litToo)->twoSide = true;
    add(b, &litToo)->zWrite = false;
    add(b, &litToo)->opaque = true;
    const FramePlan plan = planOf(list);
    struct Run {
        std::size_t item, first, count;
    };
    // A run's item is an index into the list and its first an index into the instances. The empty
    // mesh at list index 2 gets no instance, so the two part by one after it: run 0 covers items
    // 0, 1 and 3 as instances 0 to 2, and run 1 starts at item 4 with instance 3.
    const Run expected[] = {{0, 0, 3}, {4, 3, 1}, {5, 4, 1}, {6, 5, 1}, {7, 6, 1}, {8, 7, 1}};
    ASSERT_EQ(plan.runs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(plan.runs[i].item, expected[i].item);
        EXPECT_EQ(plan.runs[i].first, expected[i].first);
        EXPECT_EQ(plan.runs[i].count, expected[i].count);
    }
    EXPECT_EQ(list.items[plan.runs[0].item].material, lit.renderMaterial());
    // Nine items were added and the empty one is dropped.
    ASSERT_EQ(plan.instances.size(), 8u);
    // Instance 2 is the item at list index 3: moved 3 along X, at half opacity.
    EXPECT_EQ(plan.instances[2].model[12], 3.0f);
    EXPECT_EQ(plan.instances[2].opacity, 0.5f);
    EXPECT_EQ(plan.instances[1].opacity, 1.0f);
}

TEST(FramePlanTest, OnlyRunsOpaqueEverywhereSkipBlending) {
    const Mesh a = facingQuad({0, 0, 0}, 1);
    // noImage is never given a texture; it stands for a material whose image is absent.
    TTextureMaterialSource opaqueImage, halfImage, noImage;
    opaqueImage.setTexture(solid(2, 2, 10, 20, 30));
    halfImage.setTexture(image(2, 1, {0, 255, 0, 255, 0, 0, 255, 128}));
    struct Row {
        const char* name;
        const TMaterialSource* material;
        float opacity;
        bool opaqueFlag;
        // solid says that all the run's fragments are opaque, blend that it is drawn with
        // blending. The two are not plain opposites: the row with the opaque flag has neither.
        bool solid, blend, blendWithTheSwitchOff;
    };
    const Row rows[] = {
        {"an opaque image", &opaqueImage, 1, false, true, false, true},
        {"no material", nullptr, 1, false, true, false, true},
        {"an image material without its image", &noImage, 1, false, true, false, true},
        {"an image with a half-transparent texel", &halfImage, 1, false, false, true, true},
        {"an opaque image at half opacity", &opaqueImage, 0.5f, false, false, true, true},
        // The flag replaces what is behind, whatever the switches.
        {"the opaque flag on a half-transparent item", &halfImage, 0.5f, true, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RenderList list = cameraList();
        RenderItem it = item(a, row.material);
        it.opacity = row.opacity;
        it.opaque = row.opaqueFlag;
        list.items.push_back(it);
        const FramePlan on = planOf(list);
        ASSERT_EQ(on.runs.size(), 1u);
        EXPECT_EQ(on.runs[0].solid, row.solid);
        // With a single run in the plan, the whole frame is solid exactly when that run is.
        EXPECT_EQ(on.allSolid, row.solid);
        EXPECT_EQ(on.runs[0].blend, row.blend);
        PlanSwitches off;
        // Without this shortcut a solid run is blended like the others, so the first three rows
        // turn from false to true while the rest keep their value.
        off.unblendedSolidRuns = false;
        EXPECT_EQ(planOf(list, off).runs[0].blend, row.blendWithTheSwitchOff);
    }
}

TEST(FramePlanTest, TheGlobesTrianglesUnderTheGroundAreLeftOutOnlyWhenAsked) {
    const Mesh plane = planeMesh();
    const Mesh globe = sphere({0, 0, 0}, 25, 32, 32);
    const TMatrix3D ground = TMatrix3D::scaling({52, 52, 1}) * TMatrix3D::rotation(TQuaternion3D::fromAxisAngle({1, 0, 0}, 90));
    RenderList list = cameraList();
    list.items.push_back(item(plane, nullptr, ground));
    RenderItem g = item(globe);
    g.twoSide = true;
    list.items.push_back(g);

    const FramePlan on = planOf(list);
    // The ground and the globe have different meshes, so each is alone in its run, which a run
    // must be to have triangles left out.
    ASSERT_EQ(on.runs.size(), 2u);
    EXPECT_FALSE(on.runs[0].thinned) << "the ground hides nothing of itself";
    ASSERT_TRUE(on.runs[1].thinned);
    // The globe is the only thinned run, so its range of kept indices starts at 0 and spans the
    // whole of keptIndices.
    EXPECT_EQ(on.runs[1].keptFirst, 0u);
    EXPECT_EQ(on.runs[1].keptCount, on.keptIndices.size());
    // Triangles are kept or dropped whole, three indices at a time.
    EXPECT_EQ(on.runs[1].keptCount % 3, 0u);
    EXPECT_GT(on.trianglesLeftOut, 0);
    // Nothing is lost or counted twice: were 100 triangles left out, keptIndices would be 300
    // shorter than the globe's own indices. The ground adds nothing to either side.
    EXPECT_EQ(on.trianglesLeftOut * 3 + static_cast<int>(on.runs[1].keptCount), static_cast<int>(globe.indices.size()));

    PlanSwitches off;
    off.leaveOutHidden = false;
    const FramePlan all = planOf(list, off);
    EXPECT_FALSE(all.runs[1].thinned);
    EXPECT_EQ(all.trianglesLeftOut, 0);
    EXPECT_TRUE(all.keptIndices.empty());

    // A translucent ground hides nothing.
    list.items[0].opacity = 0.5f;
    // The switches are back at their defaults here, so the zero comes from the ground's opacity
    // alone.
    EXPECT_EQ(planOf(list).trianglesLeftOut, 0);
}

TEST(FramePlanTest, ARunOfAlikeItemsIsSolidOnlyIfEveryItemIsAndKeepsEachOpacity) {
    const Mesh a = facingQuad({0, 0, 0}, 1);
    TTextureMaterialSource fire;
    fire.setTexture(solid(1, 1, 255, 200, 0));
    struct Row {
        const char* name;
        std::vector<float> opacities;
        bool opaqueFlag;
        bool solid, blend;
    };
    // The faded item stands first, in the middle and last in turn, so a planner that looked at
    // only one end of the run would fail a row. In the last row the flag turns blending off
    // without making the run solid.
    const Row rows[] = {
        {"all opaque", {1, 1, 1}, false, true, false},
        {"one faded in the middle", {1, 0.5f, 1}, false, false, true},
        {"the first faded", {0.25f, 1, 1}, false, false, true},
        {"the last faded", {1, 1, 0.75f}, false, false, true},
        {"faded, but flagged opaque", {1, 0.5f, 1}, true, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        RenderList list = cameraList();
        for (std::size_t i = 0; i < r.opacities.size(); ++i) {
            // The y offset is the item's place in the run, read back below from model[13] to show
            // that the instances keep the list's order.
            RenderItem it = item(a, &fire, TMatrix3D::translation({0, static_cast<float>(i), 0}));
            it.opacity = r.opacities[i];
            it.opaque = r.opaqueFlag;
            list.items.push_back(it);
        }
        const FramePlan plan = planOf(list);
        ASSERT_EQ(plan.runs.size(), 1u) << "opacity is the instance's, not the run's";
        EXPECT_EQ(plan.runs[0].count, r.opacities.size());
        EXPECT_EQ(plan.runs[0].solid, r.solid);
        EXPECT_EQ(plan.allSolid, r.solid);
        EXPECT_EQ(plan.runs[0].blend, r.blend);
        ASSERT_EQ(plan.instances.size(), r.opacities.size());
        for (std::size_t i = 0; i < r.opacities.size(); ++i) {
            EXPECT_EQ(plan.instances[i].opacity, r.opacities[i]);
            EXPECT_EQ(plan.instances[i].model[13], static_cast<float>(i));
        }
    }
}

TEST(FramePlanTest, RunsOfSeveralInstancesFollowOneAnotherAndAreNeverThinned) {
    // Each instance would hide other triangles: a run of more than one draws every triangle, even behind the
    // ground, where a globe drawn alone loses those under it.
    const Mesh plane = planeMesh();
    const Mesh globe = sphere({0, 0, 0}, 25, 32, 32);
    const Mesh small = sphere({0, 0, 0}, 1, 12, 16);
    RenderList list = cameraList();
    list.items.push_back(
        item(plane, nullptr, TMatrix3D::scaling({52, 52, 1}) * TMatrix3D::rotation(TQuaternion3D::fromAxisAngle({1, 0, 0}, 90))));
    // The x given here is what xs lists further down, one value per instance.
    auto add = [&](const Mesh& mesh, float x) {
        RenderItem it = item(mesh, nullptr, TMatrix3D::translation({x, 0, 0}));
        it.twoSide = true;
        list.items.push_back(it);
    };
    add(globe, 0);
    add(globe, 0.5f);
    add(globe, 1);
    add(small, 2);
    add(small, 3);
    add(globe, 4);
    add(globe, 5);
    add(globe, 6);
    add(globe, 7);
    const FramePlan plan = planOf(list);
    struct Run {
        std::size_t item, first, count;
    };
    // Only neighbours are joined: the globes that come after the small spheres start a run of
    // their own instead of joining the earlier globes. No item is empty, so item and first agree
    // throughout, and the counts 1 + 3 + 2 + 4 give the ten instances.
    const Run expected[] = {{0, 0, 1}, {1, 1, 3}, {4, 4, 2}, {6, 6, 4}};
    ASSERT_EQ(plan.runs.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE("run " + std::to_string(i));
        EXPECT_EQ(plan.runs[i].item, expected[i].item);
        EXPECT_EQ(plan.runs[i].first, expected[i].first);
        EXPECT_EQ(plan.runs[i].count, expected[i].count);
        EXPECT_FALSE(plan.runs[i].thinned);
    }
    ASSERT_EQ(plan.instances.size(), 10u);
    const float xs[] = {0, 0, 0.5f, 1, 2, 3, 4, 5, 6, 7};
    for (std::size_t i = 0; i < plan.instances.size(); ++i) EXPECT_EQ(plan.instances[i].model[12], xs[i]) << i;
    EXPECT_EQ(plan.trianglesLeftOut, 0);
    EXPECT_TRUE(plan.keptIndices.empty());

    // The same globe alone in its run loses the triangles under the ground.
    list.items.resize(2);
    // Only the ground and the globe at x = 0 remain, each a run of one. That same globe lost
    // nothing above, so it was the length of its run that kept its triangles.
    EXPECT_GT(planOf(list).trianglesLeftOut, 0);
}

TEST(FramePlanTest, PlanningAFrameLikeTheLastAllocatesNothing) {
    const Mesh plane = planeMesh();
    const Mesh globe = sphere({0, 0, 0}, 25, 32, 32);
    const Mesh flame = facingQuad({0, 0, 0}, 0.5f);
    TTextureMaterialSource fire;
    fire.setTexture(solid(1, 1, 255, 200, 0));
    RenderList list = cameraList();
    list.items.push_back(item(plane, nullptr,
                              TMatrix3D::scaling({52, 52, 1}) * TMatrix3D::rotation(TQuaternion3D::fromAxisAngle({1, 0, 0}, 90))));
    RenderItem g = item(globe);
    g.twoSide = true;
    list.items.push_back(g);
    // The flames share one mesh and one material and differ only in their matrix, so all twenty
    // fall into one run.
    for (int i = 0; i < 20; ++i)
        list.items.push_back(item(flame, &fire, TMatrix3D::translation({0, static_cast<float>(-i) * 0.1f, 0})));
    // Measured once, outside the counted call. Moving the flames changes neither the meshes nor
    // the number of items, so the measures still fit the second plan.
    const Measures m(list);
    // Unlike in planOf, the planner and the plan are both kept for the second call, so that it can
    // reuse the storage the first one had to allocate.
    FramePlanner planner;
    FramePlan plan;
    planner.plan(list, m.ofItems, plan);
    // Makes sure that this scene takes the path that leaves triangles out, so that the count below
    // covers its storage too.
    ASSERT_GT(plan.trianglesLeftOut, 0);
    // The flames move, as they do each frame; the plan keeps its size.
    for (RenderItem& it : list.items)
        if (it.mesh->id == flame.id) it.model = it.model * TMatrix3D::translation({0, -0.01f, 0});
    // The count covers the planning alone; moving the flames happens before it.
    EXPECT_EQ(allocationsDuring([&] { planner.plan(list, m.ofItems, plan); }), 0);
    // The ground, the globe and the twenty flames together.
    EXPECT_EQ(plan.runs.size(), 3u);
}

}  // namespace
}  // namespace brasa::test
