#pragma once
// TCylinder: a tube along local Y closed by two flat caps.

#include "scene/shape3d.h"

namespace brasa {

// A tube of diameter 1 and length 1 in its unit box, stretched to Width x Height x Depth.
class TCylinder : public TShape3D {
public:
    TCylinder();
    static constexpr const char* kClassName = "TCylinder";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    int subdivisionsAxes() const { return subdivisionsAxes_; }
    int subdivisionsCap() const { return subdivisionsCap_; }
    int subdivisionsHeight() const { return subdivisionsHeight_; }
    // Segments around the axis, at least 3; a change rebuilds the mesh.
    void setSubdivisionsAxes(int n);
    // Rings of each cap, at least 1; a change rebuilds the mesh.
    void setSubdivisionsCap(int n);
    // Rows along the axis, at least 1; a change rebuilds the mesh.
    void setSubdivisionsHeight(int n);

protected:
    void buildMesh(Mesh& mesh) const override;

private:
    int subdivisionsAxes_ = 12;
    int subdivisionsCap_ = 1;
    int subdivisionsHeight_ = 1;
};

}  // namespace brasa
