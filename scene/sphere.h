#pragma once
// TSphere: a globe of rings and segments around local Y, poles on -Y (top) and +Y (bottom).

#include "scene/shape3d.h"

namespace brasa {

// A globe of diameter 1 in its unit box, stretched to Width x Height x Depth.
class TSphere : public TShape3D {
public:
    TSphere();
    static constexpr const char* kClassName = "TSphere";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    int subdivisionsAxes() const { return subdivisionsAxes_; }
    int subdivisionsHeight() const { return subdivisionsHeight_; }
    // Segments around the axis, held to 3 .. 50; a change rebuilds the mesh.
    void setSubdivisionsAxes(int n);
    // Rings from pole to pole, held to 2 .. 50; a change rebuilds the mesh.
    void setSubdivisionsHeight(int n);

protected:
    void buildMesh(Mesh& mesh) const override;

private:
    int subdivisionsAxes_ = 16;
    int subdivisionsHeight_ = 12;
};

}  // namespace brasa
