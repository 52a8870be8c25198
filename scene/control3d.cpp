/*
 * Places a node in the 3D tree and keeps two matrices for it, one to its parent and one to the
 * world. Changes of position, scale or rotation end in invalidateLocal(), which marks the node and
 * its subtree stale; resolveMatrices() computes and stores what is stale, while the const readers
 * compute it afresh and store nothing. Both rely on one rule: below a stale node everything is
 * stale. Angles are folded into a quaternion one turn at a time, so the orientation depends on the
 * order in which they are set.
 */
#include "scene/control3d.h"

#include <cmath>
#include <cstdio>

namespace brasa {

namespace {
// Returns a reference, so callers can change one axis of a copy and hand the whole point to a
// setter.
float& component(TPoint3D& p, int axis) { return axis == 0 ? p.X : axis == 1 ? p.Y : p.Z; }

// Reduces an angle into [0, 360) in extended precision, as every turn does.
float reduceAngle(long double d) {
    // 725 becomes 5; -90 stays -90 here and becomes 270 on the next line.
    d = d - 360.0L * std::trunc(d / 360.0L);
    if (d < 0) d += 360.0L;
    float f = static_cast<float>(d);
    if (f >= 360.0f) f = 0.0f;  // a tiny negative remainder may round up to 360
    return f;
}

bool setAxisByName(std::string_view key, std::string_view prefix, int& axis) {
    // "Scale.Y" has the 5 letters of its prefix plus 2, and yields axis 1. On a mismatch the axis
    // is left untouched, so names can be tried one after another.
    if (key.size() != prefix.size() + 2 || key.substr(0, prefix.size()) != prefix || key[prefix.size()] != '.')
        return false;
    const char c = key.back();
    if (c < 'X' || c > 'Z') return false;
    axis = c - 'X';
    return true;
}
}  // namespace

TQuaternion3D parseQuaternion(const std::string& text) {
    float v[4];
    int used = 0;
    // sscanf() returns 4 even when the closing bracket is missing. The %n is reached only after
    // the bracket, so `used` stays 0 in that case and the length check fails; it also rejects text
    // after the bracket.
    if (std::sscanf(text.c_str(), " (%f ,%f ,%f ,%f ) %n", &v[0], &v[1], &v[2], &v[3], &used) != 4 ||
        static_cast<size_t>(used) != text.size())
        throw DescriptionError("expected an orientation \"(X,Y,Z,W)\", found \"" + text + "\"");
    return {v[0], v[1], v[2], v[3]};
}

TControl3D::~TControl3D() = default;

void TControl3D::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    int axis = 0;
    if (setAxisByName(name, "Position", axis)) {
        TPoint3D p = position_;
        component(p, axis) = value.asFloat();
        setPosition(p);
    } else if (setAxisByName(name, "RotationAngle", axis)) {
        setRotationComponent(axis, value.asFloat());
    } else if (setAxisByName(name, "Scale", axis)) {
        TPoint3D s = scale_;
        component(s, axis) = value.asFloat();
        setScale(s);
    } else if (setAxisByName(name, "RotationCenter", axis)) {
        TPoint3D c = rotationCenter_;
        component(c, axis) = value.asFloat();
        setRotationCenter(c);
    } else if (name == "Quanternion") {
        setQuaternion(parseQuaternion(value.asString()));
    } else if (name == "Width") setWidth(value.asFloat());
    else if (name == "Height") setHeight(value.asFloat());
    else if (name == "Depth") setDepth(value.asFloat());
    else if (name == "Visible") setVisible(value.asBool());
    else if (name == "Opacity") setOpacity(value.asFloat());
    else if (name == "ZWrite") zWrite_ = value.asBool();
    else if (name == "TwoSide") setTwoSide(value.asBool());
    else if (name == "Opaque") opaque_ = value.asBool();
    else if (name == "HitTest") hitTest_ = value.asBool();
    else if (name == "Projection") {
        const std::string& p = value.asIdent();
        if (p == "Camera") projection_ = TProjection::Camera;
        else if (p == "Screen") throw DescriptionError("the Screen projection is not supported");
        else throw DescriptionError("expected Camera or Screen, found " + p);
    } else if (name == "OnRender") {
        onRender_ = ctx.findMethod(value.asIdent());
    } else {
        TTreeObject::setProperty(name, value, ctx);
    }
}

void TControl3D::loaded() { invalidateLocal(); }

// Paths not known here return false and leave `out` unchanged. RotationCenter is among them: it
// can be set through setProperty() only.
bool TControl3D::getFloatProperty(std::string_view path, float& out) const {
    int axis = 0;
    TPoint3D p;
    if (setAxisByName(path, "RotationAngle", axis)) p = rotationAngle_;
    else if (setAxisByName(path, "Position", axis)) p = position_;
    else if (setAxisByName(path, "Scale", axis)) p = scale_;
    else if (path == "Width") return out = width_, true;
    else if (path == "Height") return out = height_, true;
    else if (path == "Depth") return out = depth_, true;
    else if (path == "Opacity") return out = opacity_, true;
    else return false;
    out = component(p, axis);
    return true;
}

bool TControl3D::setFloatProperty(std::string_view path, float value) {
    int axis = 0;
    if (setAxisByName(path, "RotationAngle", axis)) setRotationComponent(axis, value);
    else if (setAxisByName(path, "Position", axis)) {
        TPoint3D p = position_;
        component(p, axis) = value;
        setPosition(p);
    } else if (setAxisByName(path, "Scale", axis)) {
        TPoint3D s = scale_;
        component(s, axis) = value;
        setScale(s);
    } else if (path == "Width") setWidth(value);
    else if (path == "Height") setHeight(value);
    else if (path == "Depth") setDepth(value);
    else if (path == "Opacity") setOpacity(value);
    else return false;
    return true;
}

void TControl3D::setPosition(const TPoint3D& p) {
    if (p == position_) return;
    position_ = p;
    invalidateLocal();
}

void TControl3D::setScale(const TPoint3D& s) {
    if (s == scale_) return;
    scale_ = s;
    invalidateLocal();
}

void TControl3D::setRotationCenter(const TPoint3D& c) {
    if (c == rotationCenter_) return;
    rotationCenter_ = c;
    invalidateLocal();
}

void TControl3D::setRotationAngle(const TPoint3D& a) {
    // Each axis is a turn of its own, applied in the order X, Y, Z; an axis whose angle is
    // unchanged adds none.
    setRotationComponent(0, a.X);
    setRotationComponent(1, a.Y);
    setRotationComponent(2, a.Z);
}

void TControl3D::setRotationComponent(int axis, float v) {
    float& current = component(rotationAngle_, axis);
    if (v == current) return;
    current = v;
    // Only the difference from the angle last folded in is turned. With 350 folded in, setting 370
    // turns by 20, remembers 370 and stores 10 as the angle; setting 20 next gives -350, which is
    // a turn by 10.
    const float d = reduceAngle(static_cast<long double>(v) - component(savedRotationAngle_, axis));
    // Whole turns change only the angle that reads back: from 0 to 360 the orientation and the
    // matrices stay as they are.
    if (d == 0) return;
    const TPoint3D axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    quaternion_ = quaternion_ * TQuaternion3D::fromAxisAngle(axes[axis], d);
    component(savedRotationAngle_, axis) = v;
    current = reduceAngle(v);
    invalidateLocal();
}

void TControl3D::setQuaternion(const TQuaternion3D& q) {
    // Lasts only while some angle is set, since invalidateLocal() otherwise restores the identity.
    // The angles are not derived from it, and later angle changes turn on from this orientation.
    quaternion_ = q;
    invalidateLocal();
}

void TControl3D::invalidateLocal() {
    // No angle set means no rotation, whatever orientation was stored. Settled here, as the node changes, so
    // that reading its matrix never changes it.
    if (noRotation()) {
        quaternion_ = TQuaternion3D::identity();
        // The remembered angles are cleared with the orientation, so the next turn is measured
        // from zero.
        savedRotationAngle_ = {};
    }
    localValid_ = false;
    invalidateWorld();
    repaint();
}

bool TControl3D::noRotation() const {
    const TPoint3D& a = rotationAngle_;
    return std::fabs(a.X) < 0.0001f && std::fabs(a.Y) < 0.0001f && std::fabs(a.Z) < 0.0001f;
}

TMatrix3D TControl3D::composeLocal() const {
    // Vectors are rows, so the leftmost matrix acts first: scale, then rotation, then position.
    TMatrix3D m = TMatrix3D::scaling(scale_);
    // With no angle nothing turns: the orientation was reset to the identity as the node changed.
    if (noRotation()) {
        // scaling and translation only
    } else if (rotationCenter_ == TPoint3D{}) {
        m = m * TMatrix3D::rotation(quaternion_);
    } else {
        // The centre is moved to the origin, the turn made, and the centre moved back. This comes
        // after scaling, so the centre is measured in scaled units.
        m = m * TMatrix3D::translation(-rotationCenter_) * TMatrix3D::rotation(quaternion_) *
            TMatrix3D::translation(rotationCenter_);
    }
    return m * TMatrix3D::translation(position_);
}

TMatrix3D TControl3D::localMatrix() const { return localValid_ ? local_ : composeLocal(); }

void TControl3D::invalidateWorld() {
    // Repeated changes between two resolves therefore walk the subtree only once.
    if (!worldValid_) return;  // a stale node's subtree is already stale
    worldValid_ = false;
    for (TControl3D* child : renderingList_) child->invalidateWorld();
}

TMatrix3D TControl3D::absoluteMatrix() const {
    if (worldValid_) return world_;
    const TControl3D* p = parent3D();
    // Climbs until it meets an ancestor whose matrix is kept, or the root. Nothing is stored, so
    // each call on a stale node repeats the climb.
    return p ? localMatrix() * p->absoluteMatrix() : localMatrix();
}

void TControl3D::resolveMatrices() {
    // Kept under a stale parent, the node would miss the parent's next change (invalidateWorld() stops at a
    // stale node): the parent resolves first, and this node with its subtree.
    if (parent3D_ && !parent3D_->worldValid_) {
        parent3D_->resolveMatrices();
        return;
    }
    if (!worldValid_) {
        // When only an ancestor moved, the local matrix is still good and just the product is
        // redone.
        if (!localValid_) {
            local_ = composeLocal();
            localValid_ = true;
        }
        // Parents first: the walk comes down from the viewport, so the parent's is kept already.
        world_ = parent3D_ ? local_ * parent3D_->absoluteMatrix() : local_;
        worldValid_ = true;
    }
    // Visited even when this node was already valid, because a child that moved by itself is stale
    // under a valid parent.
    for (TControl3D* child : renderingList_) child->resolveMatrices();
}

void TControl3D::setWidth(float w) {
    if (w == width_) return;
    width_ = w;
    sizeChanged();
}

void TControl3D::setHeight(float h) {
    if (h == height_) return;
    height_ = h;
    sizeChanged();
}

void TControl3D::setDepth(float d) {
    if (d == depth_) return;
    depth_ = d;
    sizeChanged();
}

void TControl3D::setSize(float w, float h, float d) {
    // Checked together, so a change of all three calls sizeChanged() once.
    if (w == width_ && h == height_ && d == depth_) return;
    width_ = w;
    height_ = h;
    depth_ = d;
    sizeChanged();
}

// The size plays no part in composeLocal(), so no matrix goes stale.
void TControl3D::sizeChanged() { repaint(); }

void TControl3D::setVisible(bool v) {
    if (v == visible_) return;
    visible_ = v;
    repaint();
}

void TControl3D::setOpacity(float o) {
    if (o == opacity_) return;
    opacity_ = o;
    repaint();
}

float TControl3D::absoluteOpacity() const {
    const TControl3D* p = parent3D();
    // Multiplied up the tree on every call: 0.5 inside a parent of 0.5 gives 0.25. Nothing is
    // cached, so setOpacity() has no subtree to invalidate.
    return p ? opacity_ * p->absoluteOpacity() : opacity_;
}

void TControl3D::setTwoSide(bool t) {
    if (t == twoSide_) return;
    twoSide_ = t;
    repaint();
}

void TControl3D::childAdded(TTreeObject* child) {
    if (auto* c = dynamic_cast<TControl3D*>(child)) {
        c->parent3D_ = this;
        c->worldValid_ = true;  // force the walk below to reach its subtree
        // The subtree's world matrices were computed without this parent, so they must be computed
        // again.
        c->invalidateWorld();
        rebuildRenderingList();
    }
}

void TControl3D::childRemoved(TTreeObject* child) {
    // A child being freed comes here as a bare tree object, its own part already gone: nothing to clear.
    if (auto* c = dynamic_cast<TControl3D*>(child)) c->parent3D_ = nullptr;
    // Done even when the cast fails: the list holds plain pointers, and one to a freed child must
    // not stay in it.
    rebuildRenderingList();
}

void TControl3D::rebuildRenderingList() {
    // Every drawn pixel of this program is opaque and depth-tested, so insertion order serves as drawing order.
    renderingList_.clear();
    // Children that are not 3D controls are left out, so the matrix walks never meet them.
    for (TTreeObject* c : children())
        if (auto* n = dynamic_cast<TControl3D*>(c)) renderingList_.push_back(n);
}

}  // namespace brasa
