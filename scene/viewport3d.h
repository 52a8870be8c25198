#pragma once
// TViewport3D: the 2D control that shows the 3D scene, with its built-in camera rig and the frame walk.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "core/control.h"
#include "scene/math3d.h"
#include "scene/render_list.h"

namespace brasa {

class TCamera;
class TControl3D;
class TDummy;

enum class TMultisample { None, TwoSamples, FourSamples };

// Holds the scene nodes as its 3D children and turns them into one RenderList per frame.
class TViewport3D : public TControl {
public:
    // Picture depth range of the camera's projection, in scene units.
    static constexpr float kNearPlane = 1;
    static constexpr float kFarPlane = 1000;

    TViewport3D();
    static constexpr const char* kClassName = "TViewport3D";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;
    bool getColorProperty(std::string_view path, TAlphaColor& out) const override;
    bool setColorProperty(std::string_view path, TAlphaColor value) override;

    // What each frame is cleared to.
    TAlphaColor color() const { return color_; }
    void setColor(TAlphaColor c);
    TMultisample multisample() const { return multisample_; }
    void setMultisample(TMultisample m);
    bool usingDesignCamera() const { return usingDesignCamera_; }
    void setUsingDesignCamera(bool u);
    // A camera of the scene to draw through when the built-in one is not in use; null for none.
    TCamera* camera() const { return camera_.get(); }
    void setCamera(TCamera* c);
    // The camera frames are drawn through: the built-in one unless UsingDesignCamera is off and a camera is set.
    TCamera* currentCamera() const;

    // The built-in rig: DesignCameraZ holds DesignCameraX (tilted 20 degrees down), which holds DesignCamera.
    TDummy* designCameraZ() const { return designCameraZ_; }
    TDummy* designCameraX() const { return designCameraX_; }
    TCamera* designCamera() const { return designCamera_; }
    // The scene nodes among the children, in drawing order; the rig comes first.
    const std::vector<TControl3D*>& children3D() const { return children3D_; }

    // The update phase of a frame: fires the render events of the visible nodes in the order the walk visits
    // them, each node's handler before its children are visited, so what a handler adds, moves or resizes
    // below its node is in the tree, and in its handlers' reach, before the frame is built.
    void updateFrame() override;
    // Fills `out` with one frame for a drawing area of the given device size: camera, clear colour, lights
    // (every TLight of the scene, in tree order), then the visible nodes' geometry in drawing order. Reads the
    // scene only: nothing in the tree changes while the list is built.
    void buildFrame(RenderList& out, int deviceWidth, int deviceHeight) const;
    // Passes the request to onRepaint, or up the tree when nobody set it.
    void repaint() override;
    std::function<void()> onRepaint;

    TMatrix3D viewMatrix() const;
    // Perspective for a drawing area of width x height pixels; a height of 0 counts as a square.
    TMatrix3D projectionMatrix(float width, float height) const;
    // Window position (x, y from the drawing area's top-left corner, in the units of width and height) and
    // depth (0 at the near plane, 1 at the far one) of a world point.
    TPoint3D project(const TPoint3D& world, float width, float height) const;

protected:
    void childAdded(TTreeObject* child) override;
    void childRemoved(TTreeObject* child) override;

private:
    void fireRenderEvents(TControl3D* node, RenderContext& ctx);
    void walk(const TControl3D* node, RenderContext& ctx) const;

    TAlphaColor color_ = 0xFFFFFFFF;
    TMultisample multisample_ = TMultisample::FourSamples;
    bool usingDesignCamera_ = true;
    // Back to the built-in camera when it goes.
    ComponentLink<TCamera> camera_;
    TDummy* designCameraZ_ = nullptr;
    TDummy* designCameraX_ = nullptr;
    TCamera* designCamera_ = nullptr;
    std::vector<TControl3D*> children3D_;
    // What the render events drew into their context in the last update, each after the node whose event it
    // was: the build puts them in the list right after that node's own geometry. The node is named by its id,
    // never its address: one freed after its event and another made at its address before the build would
    // otherwise be drawn with what the first one's event drew.
    std::vector<std::pair<std::uint64_t, RenderItem>> eventItems_;
};

}  // namespace brasa
