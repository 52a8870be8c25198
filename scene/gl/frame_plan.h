#pragma once
// FramePlan: what the renderer will draw for one RenderList, worked out on the CPU before any GL call, so that
// it can be read and tested without GL. GlScenePass plans, then submits the plan (scene_pass.cpp).
//
// Planning a frame, in order:
//   1. the items worth drawing (a mesh with triangles), in the list's order;
//   2. one instance each (model matrix, normal matrix, opacity), in that order;
//   3. runs: consecutive items alike in mesh, material and drawing state, one instanced draw call each;
//   4. each run's blending: off where every fragment is known opaque (switch unblendedSolidRuns);
//   5. hidden triangles: of a single-item run, those wholly behind a flat opaque item are left out, the rest
//      listed in keptIndices (switch leaveOutHidden; see occlusion.h).
// The plan's own vectors and scratch space keep their capacity from frame to frame: once warm, planning a
// frame like the last allocates nothing.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "scene/gl/mesh_bounds.h"
#include "scene/gl/occlusion.h"
#include "scene/render_list.h"

namespace brasa {

// What the plan needs to know of a mesh, measured once per upload (GlMesh holds one).
struct MeshFacts {
    std::size_t indexCount = 0;
    MeshBounds bounds;
    FlatOutline outline;  // flat meshes that can hide what lies behind them
};
MeshFacts measureMeshFacts(const Mesh& mesh);

// The shortcuts the plan may take, each of which leaves every pixel as it was; all on by default. The
// same-picture tests draw with each off and compare.
struct PlanSwitches {
    // Runs whose fragments are all opaque are drawn without blending (which would give the same pixels, slower).
    bool unblendedSolidRuns = true;
    // Triangles of single items wholly hidden behind flat opaque items are left out of the draw.
    bool leaveOutHidden = true;
    // An all-solid picture that fills a window still showing only its background starts from that background
    // and is resolved straight into the window, saving the pass that would copy it there. Decided at submit
    // (it depends on the window), allowed here.
    bool resolveIntoWindow = true;
};

// What each drawn item carries to the vertex shader, one per instance: uploaded as 26 tightly packed floats.
struct PlanInstance {
    float model[16];
    float normal[9];  // carries normals with the model matrix, up to a positive factor (see normalMatrix())
    float opacity;
};

// A run of consecutive items drawn by one instanced call.
struct PlanRun {
    std::size_t item = 0;  // index in list.items of its first item: its mesh, material and drawing state
    const MeshFacts* mesh = nullptr;  // shared by every item of the run (meshes of equal content share one)
    bool twoSide = false, zWrite = true, opaque = false;
    // Every fragment of the run is known to be opaque.
    bool solid = false;
    // Blended over what is behind; off for the opaque flag, and for solid runs (switch unblendedSolidRuns).
    bool blend = true;
    std::size_t first = 0, count = 0;  // its instances
    // Set when occluders hide some of its triangles: the rest are drawn from keptIndices.
    bool thinned = false;
    std::size_t keptFirst = 0, keptCount = 0;
};

struct FramePlan {
    std::vector<PlanInstance> instances;
    std::vector<PlanRun> runs;
    // The triangles kept of the thinned runs, one run after the other.
    std::vector<std::uint32_t> keptIndices;
    int trianglesLeftOut = 0;
    // Every run is solid: with resolveIntoWindow, the picture may go straight into the window.
    bool allSolid = true;
    bool resolveIntoWindow = true;  // the switch the plan was made under
};

class FramePlanner {
public:
    void setSwitches(const PlanSwitches& s) { switches_ = s; }
    const PlanSwitches& switches() const { return switches_; }

    // Plans `list`. `meshes[i]` is the measure of list.items[i].mesh, or null for an item not to be drawn
    // (no mesh, or one without triangles); items whose measures are the same object may share a run.
    void plan(const RenderList& list, const std::vector<const MeshFacts*>& meshes, FramePlan& out);

private:
    void leaveOutHidden(const RenderList& list, FramePlan& out);

    PlanSwitches switches_;
    // Scratch, kept for its capacity.
    std::vector<Occluder> occluders_;
    std::size_t occluderCount_ = 0;
    std::vector<const Occluder*> nearOccluders_;
    OcclusionScratch occlusionScratch_;
    std::vector<std::uint32_t> kept_;
};

// The matrix that carries normals with a model matrix (the cofactor matrix of its upper 3 x 3, with the sign of
// its determinant), row by row.
void normalMatrix(const TMatrix3D& model, float out[9]);

}  // namespace brasa
