#include "scene/gl/frame_plan.h"

#include "scene/mesh.h"

namespace brasa {

static_assert(sizeof(PlanInstance) == 26 * sizeof(float), "instances are uploaded as tightly packed floats");

MeshFacts measureMeshFacts(const Mesh& mesh) {
    MeshFacts f;
    f.indexCount = mesh.indices.size();
    f.bounds = measureMesh(mesh);
    f.outline = measureFlatOutline(mesh);
    return f;
}

// The inverse transpose scaled by |det|, and unlike the inverse it exists for flat objects: a plane of depth 0
// keeps its normal. The shader's normalisation removes the positive factor.
void normalMatrix(const TMatrix3D& model, float out[9]) {
    const auto& m = model.m;
    float c[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
        }
    }
    const float det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
    const float sign = det < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i * 3 + j] = sign * c[i][j];
}

void FramePlanner::plan(const RenderList& list, const std::vector<const MeshFacts*>& meshes, FramePlan& out) {
    out.instances.clear();
    out.runs.clear();
    out.keptIndices.clear();
    out.trianglesLeftOut = 0;
    out.allSolid = true;
    out.resolveIntoWindow = switches_.resolveIntoWindow;
    occluderCount_ = 0;

    for (std::size_t i = 0; i < list.items.size() && i < meshes.size(); ++i) {
        const MeshFacts* mesh = meshes[i];
        if (!mesh) continue;
        const RenderItem& item = list.items[i];
        // Every colour the scene shader makes has alpha 1 or more before the image and the opacity scale it,
        // so an opaque image (or none) at full opacity gives opaque fragments.
        const bool solid = item.opacity >= 1 && item.material.imageOpaque;
        // Blending a solid fragment gives the very pixel it was given, only slower (it reads each sample back).
        const bool blend = !(item.opaque || (solid && switches_.unblendedSolidRuns));

        PlanInstance& in = out.instances.emplace_back();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) in.model[r * 4 + c] = item.model.m[r][c];
        normalMatrix(item.model, in.normal);
        in.opacity = item.opacity;

        // A flat, solid item that writes depth hides what lies behind it. The occluders are reused for the
        // capacity of their corners.
        if (switches_.leaveOutHidden && solid && item.zWrite && mesh->outline.covers) {
            if (occluderCount_ == occluders_.size()) occluders_.emplace_back();
            if (placeOccluder(mesh->outline, item.model, occluders_[occluderCount_])) ++occluderCount_;
        }

        PlanRun* last = out.runs.empty() ? nullptr : &out.runs.back();
        if (last && last->mesh == mesh && last->twoSide == item.twoSide && last->zWrite == item.zWrite &&
            last->opaque == item.opaque && list.items[last->item].material == item.material) {
            ++last->count;
            last->blend = last->blend || blend;
            last->solid = last->solid && solid;
        } else {
            PlanRun& run = out.runs.emplace_back();
            run.item = i;
            run.mesh = mesh;
            run.twoSide = item.twoSide;
            run.zWrite = item.zWrite;
            run.opaque = item.opaque;
            run.solid = solid;
            run.blend = blend;
            run.first = out.instances.size() - 1;
            run.count = 1;
        }
    }
    for (const PlanRun& run : out.runs) out.allSolid = out.allSolid && run.solid;
    if (switches_.leaveOutHidden) leaveOutHidden(list, out);
}

void FramePlanner::leaveOutHidden(const RenderList& list, FramePlan& out) {
    // Only meshes worth the look: the check visits every vertex once a frame.
    constexpr std::size_t kLeastIndices = 3 * 64;

    if (occluderCount_ == 0) return;

    for (PlanRun& run : out.runs) {
        // One instance only: each instance would hide different triangles. Without the depth test the item
        // would be drawn over the occluder.
        if (run.count != 1 || !run.zWrite || run.mesh->indexCount < kLeastIndices) continue;
        const RenderItem& item = list.items[run.item];
        // Only occluders of a size to hide a good part of it are worth a look at every vertex: the flames, for
        // one, hide next to nothing of the globe.
        const double reach = double(run.mesh->bounds.radius) * stretchBounds(item.model).second;
        nearOccluders_.clear();
        for (std::size_t o = 0; o < occluderCount_; ++o)
            if (occluders_[o].extent >= reach / 8) nearOccluders_.push_back(&occluders_[o]);
        if (nearOccluders_.empty()) continue;
        keepUnhidden(*item.mesh, item.model, nearOccluders_, list, occlusionScratch_, kept_);
        if (kept_.size() == run.mesh->indexCount) continue;
        run.thinned = true;
        run.keptFirst = out.keptIndices.size();
        run.keptCount = kept_.size();
        out.trianglesLeftOut += static_cast<int>((run.mesh->indexCount - run.keptCount) / 3);
        out.keptIndices.insert(out.keptIndices.end(), kept_.begin(), kept_.end());
    }
}

}  // namespace brasa
