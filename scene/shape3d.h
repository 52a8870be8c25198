#pragma once
// TShape3D: base of the scene objects that draw a triangle mesh (planes, spheres, cylinders).

#include <cstdint>
#include <memory>
#include <string>

#include "scene/control3d.h"
#include "scene/mesh.h"

namespace brasa {

class TMaterialSource;

// How the unit mesh is fitted to the object's box; only stretching is supported.
enum class TMeshWrapMode { Stretch };

// A scene node drawn as a mesh built once in a unit box and stretched to Width x Height x Depth when drawn.
class TShape3D : public TControl3D {
public:
    TShape3D();
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    TMaterialSource* materialSource() const override { return materialSource_; }
    void setMaterialSource(TMaterialSource* m);
    TMeshWrapMode wrapMode() const { return TMeshWrapMode::Stretch; }

    // The mesh as built last; a new build is a new object (under this shape's id, the next version).
    const Mesh& mesh() const { return *mesh_; }
    // Smallest corner and extent of the mesh's vertex positions, kept with the mesh.
    const TPoint3D& meshMin() const { return meshMin_; }
    const TPoint3D& meshExtent() const { return meshExtent_; }
    // Maps the mesh's bounding box onto the box of Width x Height x Depth centred on the node's origin;
    // an axis along which the mesh is flat keeps its scale and is only moved.
    TMatrix3D fitMatrix() const;

    // Adds the mesh, fitted and placed in the world, with this node's material and drawing state.
    void render(RenderContext& ctx) const override;

protected:
    // Fills `mesh` for the current subdivision counts (vertices and indices only).
    virtual void buildMesh(Mesh& mesh) const = 0;
    // Builds the mesh anew as the next version, so renderers replace their upload. Derived constructors call it
    // once their counts are set, and setters whenever a count changes.
    void rebuildMesh();

private:
    // Drawn in plain white once the material source is gone.
    ComponentLink<TMaterialSource> materialSource_;
    // Shared with the frames that draw it, which keep it whole after a rebuild here.
    std::shared_ptr<const Mesh> mesh_;
    TPoint3D meshMin_;
    TPoint3D meshExtent_;
};

}  // namespace brasa
