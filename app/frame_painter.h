#pragma once
// GlFramePainter: draws a form's frame into its window: the background, then the form's controls in tree
// order, each 3D viewport in its own rectangle with its 2D children (the wind bar) over it.
//
// One frame, to read in this order. FrameDriver (core/frame_driver.h) is the one way every frame takes:
// update, build, submit, present.
//   1. Update: the animation timer's beat (every 10 ms while an animation runs) reaches TApplication::dispatch()
//      (core/application.cpp), which calls FrameDriver::tick(): the animations move to the clock's time (the
//      scene's turn), and what they change asks the form for a paint. Requests are coalesced: one paint serves
//      them all. TApplication::processMessages() frees the finished animations and, unless the window is
//      minimised or hidden, serves the request: TForm::paintIfRequested() -> FrameDriver::paint(), which first
//      fires the render events (TViewport3D::updateFrame(): the flame step, TfPrincipale::AnimerFlammes). A
//      resize is painted the same way from inside the system's event handling (dispatchImmediately()).
//   2. Build, buildFrame() here: the form's controls in tree order; for a viewport, TViewport3D::buildFrame()
//      (scene/viewport3d.cpp) walks the scene, reading it only, and each TShape3D::render() adds a RenderItem
//      with its material resolved to plain data (scene/render_list.h: the seam). Then, as a step of its own
//      (drawControlLayers()), each 2D control over a viewport (the wind bar) becomes a RenderLayer: its
//      ControlLayer (platform/control_layer.h) redraws its image with cairo only when the control's count of
//      repaints (TControl::repaints(), read, never reset) moved on since it drew,
//      and the layer carries the image with an id of its own and the count of its redraws as its version.
//      A control's layer is found again by a link that turns null as the control is freed, so a control made
//      later at its address gets a new id; the layers of controls not in the frame go. Whoever wraps this
//      painter adds layers of its own over the frame with addLayer() (the screensaver's frame-rate line).
//   3. Submit, submitFrame() here, in drawing order: for each viewport, GlRenderer::drawScene()
//      (scene/gl/renderer.h): the uploads of what it lacks (images, their pixels asked of their sources and let
//      go at once, then meshes), the CPU frame plan (scene/gl/frame_plan.h), then submit() to GL; then its
//      layers, GlRenderer::drawLayer(): one texture per layer id, uploaded again only when the layer's version or
//      size changed. GlRenderer::endFrame() lets go of the textures of layers the frame did not draw.
//   4. Present: FrameDriver::paint() calls present() (FramePainter's: swapBuffers) and counts the frame. Through
//      the frame the renderer lets the driver's threads finish with each batch of drawing before the driver can
//      free its fence (scene/gl/target_switch.h: the software GL frees them under its threads otherwise). A paint
//      that fails is shown once; failing again on the next frame, it ends the program.
// The tools (brasa-render, brasa-bench) set the clock themselves and take the same way in one call,
// ClockedForm::frame() -> FrameDriver::frame(): tick, then paint, presenting or keeping the picture to read back.
// brasa-screensaver runs the program's own loop, its painter adding the frame-rate line as a layer of its own.
// All of them start the form in one FormHost (app/form_host.h): the window system, the clock, the random source,
// this painter (or one around it) and the images decoded ahead, each program adding only what is its own.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/application.h"
#include "scene/render_list.h"

namespace brasa {

class GlRenderer;
class TControl;
class TViewport3D;
class NativeWindow;

class GlFramePainter : public FramePainter {
public:
    GlFramePainter();
    ~GlFramePainter() override;

    // Builds the renderer (compiles the shaders) in the new window's context: a renderer that cannot be
    // built is a start-up fault.
    void windowCreated(TForm& form) override;
    void windowClosing(TForm& form) override;
    // Reads the form's viewports into render lists, and the controls that go over them into 2D layers.
    void buildFrame(TForm& form) override;
    // A number no other layer of this painter is named by, for a layer added with addLayer().
    std::uint64_t newLayerId() { return ++layerIds_; }
    // Adds `layer` over everything built so far in this frame: to be called after buildFrame(), its pixels kept
    // as they are until submitFrame() has drawn it.
    void addLayer(const RenderLayer& layer);
    // Draws what buildFrame() read into the window's back buffer; present() (FramePainter's) swaps it onto the
    // screen.
    void submitFrame(TForm& form) override;

    // Thread CPU seconds the last frame spent in each part, filled only while measuring (the benchmark):
    // the scene walk and render list (the flame step before it is the frame driver's to measure); the 3D
    // picture's submission to GL (the driver's work on this thread included); the 2D layers, redrawn when
    // changed and put over the picture.
    // `prepare` is the part of `scene` the renderer spends on its own, turning the list into runs.
    struct PhaseTimes {
        double walk = 0, scene = 0, overlay = 0, prepare = 0;
    };
    void setMeasuring(bool on);
    const PhaseTimes& lastTimes() const { return times_; }

    GlRenderer* renderer() const { return renderer_.get(); }
    // The render list of the last viewport drawn.
    const RenderList& lastFrame() const;
    // The control images kept between frames, one per control drawn over a viewport in the last frame.
    std::size_t controlLayers() const { return controls_.size(); }
    // Test-only fault switch: the next frame throws this message from inside the paint.
    void failNextFrame(std::string message) { failNext_ = std::move(message); }
    // Test-only fault switch: building the next renderer throws this message, as a shader that does not
    // compile would.
    void failRendererBuild(std::string message) { failBuild_ = std::move(message); }

private:
    // One step of the picture, in drawing order: a viewport's scene in its rectangle, or a 2D layer over what
    // came before it.
    struct Step {
        RenderList* scene = nullptr;  // one of scenes_, or null for a layer
        int x = 0, y = 0;             // the scene's top-left corner in the window, device pixels
        TControl* control = nullptr;  // the control the layer shows, null for one added by addLayer()
        RenderLayer layer;
    };
    struct ControlImage;
    void drawControlLayers(float scale, int deviceWidth, int deviceHeight);
    void drawScene(const RenderList& list, int x, int y);

    std::unique_ptr<GlRenderer> renderer_;
    NativeWindow* window_ = nullptr;
    // The render lists of the frame's viewports, kept from frame to frame for their storage.
    std::vector<RenderList> scenes_;
    std::size_t scenesBuilt_ = 0;
    std::vector<Step> steps_;
    std::vector<std::unique_ptr<ControlImage>> controls_;
    std::uint64_t layerIds_ = 0;
    std::uint64_t frame_ = 0;
    std::string failNext_;
    std::string failBuild_;
    bool measuring_ = false;
    PhaseTimes times_;
};

}  // namespace brasa
