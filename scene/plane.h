#pragma once
// TPlane: a flat rectangle facing -Z, with a back layer so it shows from both sides.

#include "scene/shape3d.h"

namespace brasa {

// A rectangle in the node's XY plane, split into a grid; drawn at local z = -Depth / 2.
class TPlane : public TShape3D {
public:
    // Planes are flat: this is the depth they keep whatever Depth is assigned.
    static constexpr float kPlaneDepth = 0.001f;

    TPlane();
    static constexpr const char* kClassName = "TPlane";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    // Stores kPlaneDepth whatever `d` is; only setSize() can give a plane another depth.
    void setDepth(float d) override;

    int subdivisionsWidth() const { return subdivisionsWidth_; }
    int subdivisionsHeight() const { return subdivisionsHeight_; }
    // Counts of 0 or less become 1; a change rebuilds the mesh.
    void setSubdivisionsWidth(int n);
    void setSubdivisionsHeight(int n);

protected:
    void buildMesh(Mesh& mesh) const override;

private:
    int subdivisionsWidth_ = 1;
    int subdivisionsHeight_ = 1;
};

}  // namespace brasa
