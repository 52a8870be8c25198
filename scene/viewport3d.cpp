/*
 * Turns the tree of 3D nodes under a 2D control into one render list per frame, seen through
 * either a built-in camera rig or a camera of the scene. A frame takes two passes in a fixed
 * order. updateFrame runs the nodes' render handlers, stores what they drew in eventItems_ and
 * resolves the matrices; buildFrame then reads the settled tree, and its asserts fail if a matrix
 * it needs is still stale. Both passes start from children3D_, which the child hooks keep in step
 * with the tree. The setters ask for a repaint only when a value really changes.
 */
#include "scene/viewport3d.h"

#include <algorithm>
#include <cassert>

#include "scene/camera.h"
#include "scene/control3d.h"
#include "scene/light.h"
#include "scene/render_list.h"

namespace brasa {

namespace {
// Visibility is not tested here, unlike in walk, so addLight is called on hidden nodes and on the
// camera rig too.
void collectLights(const TControl3D* node, std::vector<RenderLight>& out) {
    assert(node->matricesResolved() && "the frame's update resolves the matrices the build reads");
    node->addLight(out);
    for (const TControl3D* child : node->renderingList()) collectLights(child, out);
}
}  // namespace

TViewport3D::TViewport3D() : camera_([this] { repaint(); }) {
    // The built-in camera rig: it belongs to the viewport, is never stored and never drawn. Its nodes are
    // children without an owner, freed with the viewport.
    designCameraZ_ = new TDummy();
    designCameraZ_->setName("DesignCameraZ");
    designCameraZ_->setParent(this);
    designCameraX_ = new TDummy();
    designCameraX_->setName("DesignCameraX");
    designCameraX_->setParent(designCameraZ_);
    designCameraX_->setRotationAngleX(-20);
    designCamera_ = new TCamera();
    designCamera_->setName("DesignCamera");
    designCamera_->setParent(designCameraX_);
    // The camera sits on an arm of 20 units, so turning either dummy swings it around the rig's
    // centre. With the 20 degree tilt it stands about 6.8 units off the centre's level (20 sin 20)
    // and 18.8 units away along the depth (20 cos 20).
    designCamera_->setPosition({0, 0, -20});
}

void TViewport3D::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Color") setColor(value.asColor());
    else if (name == "UsingDesignCamera") setUsingDesignCamera(value.asBool());
    else if (name == "Multisample") {
        const std::string& m = value.asIdent();
        if (m == "None") setMultisample(TMultisample::None);
        else if (m == "TwoSamples") setMultisample(TMultisample::TwoSamples);
        else if (m == "FourSamples") setMultisample(TMultisample::FourSamples);
        else
            throw DescriptionError("TViewport3D::setProperty(): expected Multisample None, TwoSamples or FourSamples, "
                                   "found " + m);
    } else if (name == "Camera") {
        // Only the camera's name is known at this point, so the type check sits in the callback
        // and a component of the wrong type throws there.
        ctx.resolveLater(value.asIdent(), [this](TComponent* c) {
            auto* camera = dynamic_cast<TCamera*>(c);
            if (!camera)
                throw DescriptionError(std::string("TViewport3D::setProperty(): expected a TCamera for Camera, ") +
                                       "found " + c->className() + " \"" + c->name() + "\"");
            setCamera(camera);
        });
    } else {
        TControl::setProperty(name, value, ctx);
    }
}

bool TViewport3D::getColorProperty(std::string_view path, TAlphaColor& out) const {
    if (path != "Color") return TControl::getColorProperty(path, out);
    out = color_;
    return true;
}

bool TViewport3D::setColorProperty(std::string_view path, TAlphaColor value) {
    if (path != "Color") return TControl::setColorProperty(path, value);
    setColor(value);
    return true;
}

void TViewport3D::setColor(TAlphaColor c) {
    if (c == color_) return;
    color_ = c;
    repaint();
}

void TViewport3D::setMultisample(TMultisample m) {
    if (m == multisample_) return;
    multisample_ = m;
    repaint();
}

void TViewport3D::setUsingDesignCamera(bool u) {
    if (u == usingDesignCamera_) return;
    usingDesignCamera_ = u;
    repaint();
}

// Null is accepted and unsets the link. While the built-in camera is in use the new one is stored,
// but the picture stays the same.
void TViewport3D::setCamera(TCamera* c) {
    if (c == camera_.get()) return;
    camera_ = c;
    repaint();
}

// An empty link falls back to the built-in camera, so the callers here use the result without a
// null check.
TCamera* TViewport3D::currentCamera() const {
    return usingDesignCamera_ || !camera_.get() ? designCamera_ : camera_.get();
}

void TViewport3D::childAdded(TTreeObject* child) {
    TControl::childAdded(child);
    auto* node = dynamic_cast<TControl3D*>(child);
    if (!node) return;
    children3D_.push_back(node);
    // A node that comes from another 3D parent still caches a world matrix built under it. Setting its
    // orientation to itself is the public way to mark the node and its subtree stale.
    node->setQuaternion(node->quaternion());
}

void TViewport3D::childRemoved(TTreeObject* child) {
    TControl::childRemoved(child);
    // Compares plain addresses without a cast, so a child that is no 3D node matches nothing and
    // the list stays as it is.
    children3D_.erase(std::remove(children3D_.begin(), children3D_.end(), child), children3D_.end());
}

void TViewport3D::repaint() {
    if (onRepaint) onRepaint();
    else TControl::repaint();
}

TMatrix3D TViewport3D::viewMatrix() const { return currentCamera()->viewMatrix(); }

TMatrix3D TViewport3D::projectionMatrix(float width, float height) const {
    const float aspect = height == 0 ? 1.0f : width / height;
    return createPerspectiveFovRH(static_cast<float>(currentCamera()->angleOfView() * kDegToRad), aspect, kNearPlane,
                                  kFarPlane);
}

TPoint3D TViewport3D::project(const TPoint3D& world, float width, float height) const {
    // Points are row vectors multiplied from the left, so the view has to come before the
    // projection.
    const TMatrix3D m = viewMatrix() * projectionMatrix(width, height);
    const double p[4] = {world.X, world.Y, world.Z, 1};
    double clip[4];
    for (int j = 0; j < 4; ++j) clip[j] = p[0] * m.m[0][j] + p[1] * m.m[1][j] + p[2] * m.m[2][j] + p[3] * m.m[3][j];
    const double x = clip[0] / clip[3], y = clip[1] / clip[3], z = clip[2] / clip[3];
    // Maps -1 .. 1 to the drawing area and flips Y, which grows upwards in clip space and
    // downwards in the window. In a 400 x 300 area, x = 0.5 and y = 0.5 give (300, 75).
    return {static_cast<float>((1 + x) * width / 2), static_cast<float>((1 - y) * height / 2), static_cast<float>(z)};
}

void TViewport3D::updateFrame() {
    eventItems_.clear();
    // A scratch list for the handlers to draw into; its items are moved over to eventItems_ node
    // by node, and the list itself is never shown.
    RenderList drawn;
    RenderContext ctx(drawn);
    // By index: a handler may add nodes to the lists being walked, and even take some away.
    for (std::size_t i = 0; i < children3D_.size(); ++i)
        if (children3D_[i] != designCameraZ_) fireRenderEvents(children3D_[i], ctx);
    // Last, once nothing moves any more this frame: the matrices the build reads, the camera rig's too.
    for (TControl3D* node : children3D_) node->resolveMatrices();
    currentCamera()->resolveMatrices();  // a camera of the scene may hang outside this viewport
}

void TViewport3D::fireRenderEvents(TControl3D* node, RenderContext& ctx) {
    // A hidden node ends the descent, so the handlers of its whole subtree stay silent as well.
    if (!node->visible()) return;
    if (const auto& onRender = node->onRender()) {
        onRender(node, &ctx);
        // What the handler drew goes with its node, and the context is empty again for the next one.
        for (const RenderItem& item : ctx.list().items) eventItems_.emplace_back(node->objectId(), item);
        // Without this, a node would also be credited with its predecessors' items: after one
        // handler draws two items and the next draws one, the second node would get three.
        ctx.list().items.clear();
    }
    // The children as the handler left them.
    const auto& children = node->renderingList();
    for (std::size_t i = 0; i < children.size(); ++i) fireRenderEvents(children[i], ctx);
}

void TViewport3D::buildFrame(RenderList& out, int deviceWidth, int deviceHeight) const {
    out.clear();
    out.width = deviceWidth;
    out.height = deviceHeight;
    out.samples = multisample_ == TMultisample::None ? 1 : multisample_ == TMultisample::TwoSamples ? 2 : 4;
    out.clearColor = color_;
    const TCamera* cam = currentCamera();
    assert(cam->matricesResolved() && "the frame's update resolves the matrices the build reads");
    out.view = cam->viewMatrix();
    out.projection = projectionMatrix(static_cast<float>(deviceWidth), static_cast<float>(deviceHeight));
    out.eye = cam->eye();
    // Lights are gathered from the whole tree before any geometry is added, so a light late in the
    // tree is already listed when the first node renders.
    for (const TControl3D* node : children3D_) collectLights(node, out.lights);

    RenderContext ctx(out);
    for (const TControl3D* node : children3D_)
        if (node != designCameraZ_) walk(node, ctx);
}

void TViewport3D::walk(const TControl3D* node, RenderContext& ctx) const {
    if (!node->visible()) return;
    assert(node->matricesResolved() && "the frame's update resolves the matrices the build reads");
    node->render(ctx);
    // Items keep the order they were drawn in. Those whose node has been hidden or removed since
    // the update match no visited node and are left out.
    for (const auto& [drawnBy, item] : eventItems_)
        if (drawnBy == node->objectId()) ctx.add(item);
    for (const TControl3D* child : node->renderingList()) walk(child, ctx);
}

}  // namespace brasa
