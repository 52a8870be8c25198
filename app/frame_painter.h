#pragma once
// GlFramePainter: draws a form's frame into its window: the background, then the form's controls in tree
// order, each 3D viewport in its own rectangle with its 2D children (the wind bar) over it.
//
// One frame of the program, to read in this order:
//   1. TApplication::dispatch() (core/application.cpp): the animation timer's tick moves the animations
//      (the scene's turn); what changed asks for a paint.
//   2. TApplication::processMessages() -> TForm::paintIfRequested() -> paintFrame() here -> drawFrame().
//   3. drawViewport(): TViewport3D::buildFrame() (scene/viewport3d.cpp) walks the scene; the render events
//      fire during the walk (the flame step, TfPrincipale::AnimerFlammes), and each TShape3D::render() adds
//      a RenderItem with its material resolved to plain data (scene/render_list.h: the seam).
//   4. GlRenderer::drawScene() (scene/gl/renderer.h): the uploads, the CPU frame plan (scene/gl/frame_plan.h),
//      then submit() to GL; then the 2D overlays (drawOverlay()), and paintFrame() presents (swapBuffers).
// The tools (brasa-render, brasa-bench) drive the same frame through ClockedForm::tick() and draw().

#include <cstdint>
#include <memory>
#include <vector>

#include "core/application.h"
#include "scene/render_list.h"

namespace brasa {

class GlRenderer;
class ControlOverlay;
class TControl;
class TViewport3D;
class NativeWindow;

class GlFramePainter : public FramePainter {
public:
    GlFramePainter();
    ~GlFramePainter() override;

    void paintFrame(TForm& form) override;
    // Builds the renderer (compiles the shaders) in the new window's context: a renderer that cannot be
    // built is a start-up fault.
    void windowCreated(TForm& form) override;
    void windowClosing(TForm& form) override;
    // Draws the frame into the window's back buffer without presenting it (for reading pixels back).
    void drawFrame(TForm& form);

    // Thread CPU seconds the last frame spent in each part, filled only while measuring (the benchmark):
    // the flame step, scene walk and render list; the 3D picture's submission to GL (the driver's work on
    // this thread included); the 2D bar, redrawn when changed and put over the picture.
    // `prepare` is the part of `scene` the renderer spends on its own, turning the list into runs.
    struct PhaseTimes {
        double walk = 0, scene = 0, overlay = 0, prepare = 0;
    };
    void setMeasuring(bool on);
    const PhaseTimes& lastTimes() const { return times_; }

    GlRenderer* renderer() const { return renderer_.get(); }
    // The render list of the last viewport drawn.
    const RenderList& lastFrame() const { return list_; }
    // The 2D images kept between frames, one per control drawn as an overlay in the last frame.
    std::size_t overlays() const { return overlays_.size(); }
    // Test-only fault switch: the next frame throws this message from inside the paint.
    void failNextFrame(std::string message) { failNext_ = std::move(message); }
    // Test-only fault switch: building the next renderer throws this message, as a shader that does not
    // compile would.
    void failRendererBuild(std::string message) { failBuild_ = std::move(message); }

private:
    void drawViewport(TForm& form, TViewport3D& viewport, float scale, int deviceWidth, int deviceHeight);
    void drawOverlay(TControl& control, float scale, int deviceWidth, int deviceHeight);

    std::unique_ptr<GlRenderer> renderer_;
    NativeWindow* window_ = nullptr;
    RenderList list_;
    struct Overlay;
    std::vector<std::unique_ptr<Overlay>> overlays_;
    // Numbers each overlay image drawn, so the renderer can tell a new image from one it already holds.
    std::uint64_t overlayVersions_ = 0;
    std::uint64_t frame_ = 0;
    std::string failNext_;
    std::string failBuild_;
    bool measuring_ = false;
    PhaseTimes times_;
};

}  // namespace brasa
