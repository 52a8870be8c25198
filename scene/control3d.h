#pragma once
// TControl3D: a node of the 3D scene, with its transform, its drawing list and its render event.

#include <functional>
#include <vector>

#include "core/component.h"
#include "scene/math3d.h"

namespace brasa {

class RenderContext;
struct RenderLight;
class TMaterialSource;

enum class TProjection { Camera, Screen };

class TControl3D : public TTreeObject {
public:
    TControl3D() = default;
    ~TControl3D() override;

    const char* className() const override { return "TControl3D"; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;
    void loaded() override;
    bool getFloatProperty(std::string_view path, float& out) const override;
    bool setFloatProperty(std::string_view path, float value) override;

    // ---- transform
    const TPoint3D& position() const { return position_; }
    void setPosition(const TPoint3D& p);
    void setPositionX(float x) { setPosition({x, position_.Y, position_.Z}); }
    void setPositionY(float y) { setPosition({position_.X, y, position_.Z}); }
    void setPositionZ(float z) { setPosition({position_.X, position_.Y, z}); }
    const TPoint3D& scale() const { return scale_; }
    void setScale(const TPoint3D& s);
    const TPoint3D& rotationCenter() const { return rotationCenter_; }
    void setRotationCenter(const TPoint3D& c);

    const TPoint3D& rotationAngle() const { return rotationAngle_; }
    const TPoint3D& savedRotationAngle() const { return savedRotationAngle_; }
    // Turns the node by the change, reduced into [0, 360), about its own (already rotated) axis.
    void setRotationAngleX(float v) { setRotationComponent(0, v); }
    void setRotationAngleY(float v) { setRotationComponent(1, v); }
    void setRotationAngleZ(float v) { setRotationComponent(2, v); }
    void setRotationAngle(const TPoint3D& a);  // X, then Y, then Z
    const TQuaternion3D& quaternion() const { return quaternion_; }
    void setQuaternion(const TQuaternion3D& q);

    // The node's matrix in its parent, and in the world (its own, then its parents' up to the viewport): as the
    // last resolveMatrices() left them while the node and its parents are unchanged since, worked out afresh (and
    // not kept: reading changes nothing) otherwise.
    TMatrix3D localMatrix() const;
    TMatrix3D absoluteMatrix() const;
    // Both matrices kept are up to date with the node and its parents: the frame's build reads them so.
    bool matricesResolved() const { return worldValid_; }
    // Works out and keeps the matrices of this node and of every node below it that changed since: the end of a
    // frame's update (TViewport3D::updateFrame()), so that the build only reads them.
    void resolveMatrices();

    // ---- size and look
    float width() const { return width_; }
    float height() const { return height_; }
    float depth() const { return depth_; }
    virtual void setWidth(float w);
    virtual void setHeight(float h);
    virtual void setDepth(float d);
    // Sets all three sizes at once, with no clamping.
    virtual void setSize(float w, float h, float d);

    bool visible() const { return visible_; }
    void setVisible(bool v);
    float opacity() const { return opacity_; }
    void setOpacity(float o);
    float absoluteOpacity() const;
    bool zWrite() const { return zWrite_; }
    void setZWrite(bool z) { zWrite_ = z; }
    bool twoSide() const { return twoSide_; }
    void setTwoSide(bool t);
    bool opaque() const { return opaque_; }
    bool hitTest() const { return hitTest_; }
    void setHitTest(bool h) { hitTest_ = h; }
    TProjection projection() const { return projection_; }

    // The material this node is drawn with, if it draws anything; null for dummies, lights and cameras.
    virtual TMaterialSource* materialSource() const { return nullptr; }

    // ---- tree
    // The scene-node children in drawing order, re-sorted only when children are added or removed.
    const std::vector<TControl3D*>& renderingList() const { return renderingList_; }
    // The parent when it is a TControl3D, or null for the viewport's own 3D children. Kept by the parent as it
    // takes and lets go of its children: every frame asks it of every node (opacity, stale matrices).
    TControl3D* parent3D() const { return parent3D_; }

    // ---- drawing
    using RenderEvent = std::function<void(TTreeObject* sender, void* context)>;
    void setOnRender(RenderEvent e) { onRender_ = std::move(e); }
    const RenderEvent& onRender() const { return onRender_; }
    // Adds the node's own geometry to the frame; dummies, lights and cameras add nothing.
    virtual void render(RenderContext&) const {}
    // Adds the node's light to the frame's lights; only lights add one.
    virtual void addLight(std::vector<RenderLight>&) const {}

protected:
    void childAdded(TTreeObject* child) override;
    void childRemoved(TTreeObject* child) override;
    void invalidateWorld();
    void invalidateLocal();
    // Size changes are not transforms, but they change the picture.
    void sizeChanged();

private:
    void setRotationComponent(int axis, float v);
    // All three angles are 0 (within 0.0001): the node does not turn.
    bool noRotation() const;
    void rebuildRenderingList();
    // The local matrix from the node's transform.
    TMatrix3D composeLocal() const;

    TPoint3D position_;
    TPoint3D rotationAngle_;
    TPoint3D savedRotationAngle_;
    TQuaternion3D quaternion_;
    TPoint3D scale_{1, 1, 1};
    TPoint3D rotationCenter_;
    float width_ = 1, height_ = 1, depth_ = 1;
    bool visible_ = true;
    float opacity_ = 1;
    bool zWrite_ = true;
    bool twoSide_ = false;
    bool opaque_ = false;
    bool hitTest_ = true;
    TProjection projection_ = TProjection::Camera;
    RenderEvent onRender_;
    std::vector<TControl3D*> renderingList_;
    TControl3D* parent3D_ = nullptr;

    // Kept by resolveMatrices() only; a stale node's subtree is stale too.
    TMatrix3D local_;
    TMatrix3D world_;
    bool localValid_ = false;
    bool worldValid_ = false;
};

// Groups its children; draws nothing.
class TDummy : public TControl3D {
public:
    TDummy() { setHitTest(false); }
    static constexpr const char* kClassName = "TDummy";
    const char* className() const override { return kClassName; }
};

// Reads "(x,y,z,w)"; throws DescriptionError otherwise.
TQuaternion3D parseQuaternion(const std::string& text);

}  // namespace brasa
