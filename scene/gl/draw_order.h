#pragma once
// The order the renderer draws a frame's items in. The list's order, except that an item around the others
// (the globe the scene stands in) goes after the items that follow it while they lie wholly inside its
// hollow: drawn last, its hidden pixels fail the depth test before they are shaded. The picture stays the
// same because two opaque, depth-tested items can only swap where they are at the same depth, and nothing
// inside a hollow is at the depth of its walls.

#include <cstddef>
#include <vector>

#include "scene/gl/mesh_bounds.h"
#include "scene/render_list.h"

namespace brasa {

struct OrderedItem {
    const RenderItem* item;
    const MeshBounds* bounds;  // of item->mesh, in the mesh's own coordinates
    bool solid;                // every fragment it makes is opaque
};

// Fills `order` with indices into `items`, each once.
void drawingOrder(const std::vector<OrderedItem>& items, const RenderList& list, std::vector<std::size_t>& order);

// How far apart along a line of sight two surfaces must be, up to `distance` from the eye of `list`
// towards `towards`, for the depth buffer to tell them apart with room to spare; infinite when the
// projection gives no usable depth there.
double depthSeparation(const RenderList& list, const TPoint3D& towards, double distance);

// Bounds of the factors by which the linear part of `model` stretches lengths: no direction is stretched
// less than the first or more than the second.
std::pair<float, float> stretchBounds(const TMatrix3D& model);

}  // namespace brasa
