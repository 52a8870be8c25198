/*
 * Keeps a shape's mesh together with its bounding box and turns both into one render item per
 * render() call. rebuildMesh() has the derived class fill a new mesh, numbers it, measures it and
 * swaps it in; fitMatrix() later uses that box to stretch the mesh to the current size. Resizing
 * therefore needs no rebuild, while a change of vertices must go through rebuildMesh() so that
 * mesh, box and version stay in step.
 */
#include "scene/shape3d.h"

#include <algorithm>
#include <utility>

#include "scene/material.h"
#include "scene/render_list.h"

namespace brasa {

namespace {
// Below this extent an axis counts as flat: stretching it would blow rounding noise up to the full size.
constexpr float kFlatExtent = 0.0001f;

float fitScale(float size, float extent) { return extent > kFlatExtent ? size / extent : 1.0f; }
}  // namespace

// The empty mesh of version 0 gives rebuildMesh() a version to count from, so the first build is
// version 1. It cannot be built here, as buildMesh() is still pure virtual.
TShape3D::TShape3D()
    : materialSource_([this] { repaint(); }), mesh_(std::make_shared<const Mesh>()) {}

void TShape3D::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "MaterialSource") {
        // Material sources are usually listed after the objects that use them.
        ctx.resolveLater(value.asIdent(), [this](TComponent* c) {
            auto* m = dynamic_cast<TMaterialSource*>(c);
            if (!m)
                throw DescriptionError(std::string(className()) +
                                       "::setProperty(): expected a material source for MaterialSource, found " +
                                       c->className() + " \"" + c->name() + "\"");
            setMaterialSource(m);
        });
    } else if (name == "WrapMode") {
        const std::string& mode = value.asIdent();
        if (mode != "Stretch")
            throw DescriptionError(std::string(className()) + "::setProperty(): expected WrapMode Stretch, found " +
                                   mode);
    } else {
        TControl3D::setProperty(name, value, ctx);
    }
}

void TShape3D::setMaterialSource(TMaterialSource* m) {
    if (m == materialSource_.get()) return;
    materialSource_ = m;
    repaint();
}

void TShape3D::rebuildMesh() {
    auto mesh = std::make_shared<Mesh>();
    buildMesh(*mesh);
    mesh->id = objectId();
    mesh->version = mesh_->version + 1;

    TPoint3D lo, hi;
    // Starting from a real vertex keeps the origin out of the box unless the mesh reaches it; an
    // empty mesh leaves both corners at zero.
    if (!mesh->vertices.empty()) lo = hi = mesh->vertices.front().position;
    for (const MeshVertex& v : mesh->vertices) {
        lo = {std::min(lo.X, v.position.X), std::min(lo.Y, v.position.Y), std::min(lo.Z, v.position.Z)};
        hi = {std::max(hi.X, v.position.X), std::max(hi.Y, v.position.Y), std::max(hi.Z, v.position.Z)};
    }
    meshMin_ = lo;
    meshExtent_ = hi - lo;
    mesh_ = std::move(mesh);
    repaint();
}

TMatrix3D TShape3D::fitMatrix() const {
    // p' = (p - min) * scale - size / 2, axis by axis, as one scaling followed by one translation.
    const TPoint3D size{width(), height(), depth()};
    const TPoint3D s{fitScale(size.X, meshExtent_.X), fitScale(size.Y, meshExtent_.Y),
                     fitScale(size.Z, meshExtent_.Z)};
    // An axis spanning -0.5 to 0.5 at size 4 has scale 4 and moves by 2 - 2 = 0; a plane's flat Z
    // at depth 0.001 has scale 1 and moves by -0.0005.
    const TPoint3D t{-meshMin_.X * s.X - size.X / 2, -meshMin_.Y * s.Y - size.Y / 2,
                     -meshMin_.Z * s.Z - size.Z / 2};
    return TMatrix3D::scaling(s) * TMatrix3D::translation(t);
}

void TShape3D::render(RenderContext& ctx) const {
    RenderItem item;
    item.mesh = mesh_;
    item.model = fitMatrix() * absoluteMatrix();
    if (materialSource_) item.material = materialSource_->renderMaterial();
    item.opacity = absoluteOpacity();
    item.twoSide = twoSide();
    item.zWrite = zWrite();
    item.opaque = opaque();
    ctx.add(std::move(item));
}

}  // namespace brasa
