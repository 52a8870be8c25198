#pragma once
// Triangles hidden behind a flat opaque item (the ground under the globe) are left out of the draw. A
// triangle wholly on the far side of the item's plane, whose shadow from the eye falls inside the item's
// outline, can only ever fail the depth test: the item covers every sample of it, nearer by more than the
// depth buffer can blur, whichever of the two is drawn first. Leaving it out changes no pixel and saves
// rasterising it.

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "scene/math3d.h"

namespace brasa {

struct Mesh;
struct RenderList;

// The outline of a flat mesh whose triangles cover it from both sides (a plane with its two layers, so
// that culling either side leaves it whole): convex, corners in order, in the mesh's coordinates.
// `covers` is false for any other mesh.
struct FlatOutline {
    bool covers = false;
    std::vector<TPoint3D> corners;
};

// Measures once per mesh; flat meshes of more than a few dozen triangles a side are not considered.
FlatOutline measureFlatOutline(const Mesh& mesh);

// A flat outline placed in the world for one frame.
struct Occluder {
    std::vector<TPoint3D> corners;
    TPoint3D normal;  // unit
    double offset = 0;  // the plane: normal . p + offset = 0
    double extent = 0;  // the outline's smaller side, for the margins
};

// False when the model matrix flattens the outline to nothing.
bool placeOccluder(const FlatOutline& outline, const TMatrix3D& model, Occluder& out);

// Working space of keepUnhidden(), kept from call to call for its capacity.
struct OcclusionScratch {
    std::vector<double> world;  // x, y, z per vertex
    std::vector<std::uint8_t> hiddenBy;
};

// Fills `kept` with the triangles (three indices each) of `mesh`, placed by `model`, that no occluder
// hides from the camera of `list`, in their own order.
void keepUnhidden(const Mesh& mesh, const TMatrix3D& model, std::span<const Occluder* const> occluders,
                  const RenderList& list, OcclusionScratch& scratch, std::vector<std::uint32_t>& kept);
// The same with scratch space of its own.
void keepUnhidden(const Mesh& mesh, const TMatrix3D& model, const std::vector<Occluder>& occluders,
                  const RenderList& list, std::vector<std::uint32_t>& kept);

// How far apart along a line of sight two surfaces must be, up to `distance` from the eye of `list`
// towards `towards`, for the depth buffer to tell them apart with room to spare; infinite when the
// projection gives no usable depth there.
double depthSeparation(const RenderList& list, const TPoint3D& towards, double distance);

}  // namespace brasa
