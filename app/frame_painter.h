#pragma once
// GlFramePainter: draws a form's frame into its window: the background, then the form's controls in tree
// order, each 3D viewport in its own rectangle with its 2D children (the wind bar) over it.
//
// One frame, to read in this order. FrameDriver (core/frame_driver.h) is the one way every frame takes:
// update, build, submit, present.
//   1. Update: the animation timer's beat (every 10 ms while an animation runs or the fire burns) reaches
//      TApplication::dispatch() (core/application.cpp), which asks the form for a paint. Requests are coalesced:
//      one paint serves them all. TApplication::processMessages() frees the finished animations and, unless the
//      window is minimised or hidden, serves the request itself with FrameDriver::paint() once the driver's
//      FramePacer (core/frame_pacer.h) says the next frame is due (one a refresh of the display). The paint reads
//      the clock once, the frame's instant, moves the animations to it (the scene's turn), then fires the update
//      (TForm::updateFrame()) of every visible control (a viewport's render events, the flame step,
//      TfPrincipale::AnimerFlammes, then its scene's matrices resolved for the build; a styled control made in
//      code gets its look). A resize is painted the same way from inside the system's event handling
//      (dispatchImmediately()).
//   2. Build, buildFrame() here, which fills one Frame (scene/render_list.h: the seam, plain data): the window's
//      size and background, then the form's controls in tree order; for a viewport, TViewport3D::buildFrame()
//      (scene/viewport3d.cpp) walks the scene, reading it only, and each TShape3D::render() adds a RenderItem
//      with its material resolved to plain data. Then, as a step of its own (drawControlLayers()), each 2D
//      control over a viewport (the wind bar) becomes a RenderLayer: its ControlLayer
//      (platform/control_layer.h) redraws its image with cairo into new pixels, reading the tree only, when the
//      control's count of repaints (TControl::repaints(), read, never reset) moved on since it drew, and the
//      layer shares the image, which no one changes, with an id of its own and the count of its redraws as its
//      version. A control's layer is found again by the control's id (TComponent::objectId(), never given
//      twice), so a control made later at its address gets a new layer; the layers of controls not in the frame
//      go. Last, a painter built on this one adds layers of its own with buildLayers() (the screensaver's
//      frame-rate line).
//   3. Submit, submitFrame() here: first the images of the form's materials that the renderer does not hold,
//      uploaded from their owners (uploadImages(): once each, the owner letting go of its decoded pixels then;
//      the frames name them by id only). Then one call, GlRenderer::draw(frame) (scene/gl/renderer.h), draws the
//      whole frame, decoding nothing: the background; for each viewport the uploads of what it lacks (meshes,
//      and images given by code, by id and version, their data taken from the frame), the CPU frame plan
//      (scene/gl/frame_plan.h), then submit() to GL; each layer, one texture per layer id, uploaded again only
//      when the layer's version or size changed; and last the textures of layers the frame did not draw let go.
//   4. Present: FrameDriver::paint() calls present() (FramePainter's: swapBuffers), counts the frame, and the
//      pacer moves its cadence on and, keeping up, counts the frame's cost from its build to the swap's return
//      to choose the scale the next 3D picture is drawn at (the driver hands it to submitFrame()). Through
//      the frame the renderer lets the driver's threads finish with each batch of drawing before the driver can
//      free its fence, in the one function where the frame changes what it draws into (scene/gl/target_switch.h:
//      the software GL frees them under its threads otherwise). A paint that fails is shown once; failing again
//      on the next frame, it ends the program. Once the paint has ended, the first frame's start-up work runs
//      (FrameDriver::onFirstFrame).
// The tools (brasa-render, brasa-bench) set the clock themselves and take the same way in one call,
// ClockedForm::frame() -> FrameDriver::frame(): tick, then paint, presenting or keeping the picture to read back.
// brasa-screensaver runs the program's own loop, its painter adding the frame-rate line as a layer of its own.
// All of them start the form in one FormHost (app/form_host.h): the window system, the clock, the random source,
// this painter (or one built on it) and the images decoded ahead, each program adding only what is its own.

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
    void windowCreated(NativeWindow& window) override;
    void windowClosing(NativeWindow& window) override;
    // Reads the form into the frame: its viewports into render lists, the controls that go over them into 2D
    // layers, then what buildLayers() adds.
    void buildFrame(const TForm& form) override;
    // The largest 3D picture the last build made, in device pixels: what the frame driver's pacer chooses the
    // picture's scale for.
    PictureSize pictureBuilt() const override;
    // Draws the frame buildFrame() made into the window's back buffer, in one call of the renderer, the 3D
    // pictures at `pictureScale` of their width and height (GlRenderer::setPictureScale()); present()
    // (FramePainter's) swaps it onto the screen.
    void submitFrame(TForm& form, double pictureScale) override;
    // The frame the last buildFrame() made.
    const Frame& frame() const { return frame_; }

    // Thread CPU seconds the last frame spent in each part, filled only while measuring (the benchmark):
    // the scene walk and render list (the flame step before it is the frame driver's to measure); the 3D
    // picture's submission to GL (the driver's work on this thread included); the 2D layers, redrawn when
    // changed and put over the picture.
    // `prepare` is the part of `scene` the renderer spends on its own, turning the list into runs.
    struct PhaseTimes {
        double walk = 0, scene = 0, overlay = 0, prepare = 0;
    };
    // The one switch for timing a frame's parts: the painter's own, its renderer's (handed where to put its times
    // with each frame), and the frame driver's update (it asks measuring()).
    void setMeasuring(bool on) { measuring_ = on; }
    bool measuring() const override { return measuring_; }
    const PhaseTimes& lastTimes() const { return times_; }

    GlRenderer* renderer() const { return renderer_.get(); }
    // The render list of the last viewport built.
    const RenderList& lastFrame() const;
    // The control images kept between frames, one per control drawn over a viewport in the last frame.
    std::size_t controlLayers() const { return controls_.size(); }

protected:
    // Makes the renderer, in the window's context: the one place it is made.
    virtual std::unique_ptr<GlRenderer> makeRenderer();
    // A number no other layer of this painter is named by, for a layer of a painter built on this one.
    std::uint64_t newLayerId() { return ++layerIds_; }
    // Adds the layers of a painter built on this one over everything the form drew: the last part of the build.
    // Their pixels are shared as they are: a layer that changes is drawn into new pixels.
    virtual void buildLayers(const TForm& /*form*/, Frame& /*frame*/) {}

private:
    struct ControlImage;
    // Has the renderer hold every image of the form's materials that the frames name only.
    void uploadImages(TForm& form);
    void drawControlLayers(float scale, int deviceWidth, int deviceHeight);

    std::unique_ptr<GlRenderer> renderer_;
    NativeWindow* window_ = nullptr;
    // The frame being built or drawn; its render lists are kept from frame to frame for their storage.
    Frame frame_;
    // The control each of the frame's steps shows, null for a scene or a layer of buildLayers().
    std::vector<const TControl*> stepControls_;
    std::vector<std::unique_ptr<ControlImage>> controls_;
    std::uint64_t layerIds_ = 0;
    bool measuring_ = false;
    PhaseTimes times_;
};

}  // namespace brasa
