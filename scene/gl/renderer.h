#pragma once
// GlRenderer: draws the scene's RenderList with OpenGL 3.3 into the current window, and the 2D layers over it.

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

#include "core/property_value.h"
#include "scene/gl/driver_traits.h"
#include "scene/gl/frame_plan.h"
#include "scene/gl/gl_state.h"
#include "scene/gl/layer_compositor.h"
#include "scene/gl/render_target.h"
#include "scene/gl/scene_pass.h"
#include "scene/gl/target_switch.h"
#include "scene/gl/window_copy.h"
#include "scene/render_list.h"

namespace brasa {

// One frame of the window, built into a Frame (scene/render_list.h), is drawn by one call, then presented:
//
//     renderer.draw(frame);   // the background, each scene's picture and each 2D layer over it, in order
//     window.swapBuffers();   // or renderer.readPixels(...) to read it back instead
//
// The renderer conducts the frame and composes the window: beginFrame() fills the window with the background
// colour, drawScene() has each 3D picture drawn (the scene pass, scene_pass.h) and puts it over the window, the
// layer compositor (layer_compositor.h) lays each 2D layer over it, and endFrame() lets go of the layers not
// drawn.
//
// The 3D picture is drawn offscreen with the samples per pixel the list asks for (4 by default; the driver's
// samplesWhenScaled when it is drawn smaller than the window, see setPictureScale()) and put into the window with
// its transparency, so uncovered pixels show the background: resolved straight there when it fills a window
// still showing only its background and every item in it is opaque, otherwise resolved into a texture and copied
// (window_copy.h). Nothing of a frame is kept past its drawing. Needs its GL context current whenever it is
// called, destroyed included.
//
// A 3D picture may be drawn at fewer pixels than it covers (setPictureScale(), for a large window on a slow
// machine): it is then resolved into a texture of its own size and scaled up into the window (UpscaleFilter);
// the 2D layers over it stay at the window's full resolution. At scale 1 nothing of this happens.
//
// What the renderer does differently on the driver it runs on is read once, when it is made (driver_traits.h).
// Every change of what the frame draws into (the window, the picture, the texture it is resolved into), every
// read-back and every rewrite of a texture an earlier batch drew with goes through the one target switch, and
// only there is the driver settled, on the driver that needs it (target_switch.h).
class GlRenderer {
public:
    // Compiles the shaders and reads the current context's driver (DriverTraits::ofCurrentContext()); throws
    // std::runtime_error with the driver's log when a shader does not compile.
    GlRenderer();
    // The same for a driver told apart: `driver` in place of what the context's says it is.
    explicit GlRenderer(const DriverTraits& driver);
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    // Thread CPU seconds one frame's drawing spent in each part: its scenes, the driver's work on this thread
    // included; of that, what the renderer spent on its own before drawing anything (each scene's uploads looked
    // up and its frame plan made: instances, runs, hidden triangles); and its layers.
    struct DrawTimes {
        double scenes = 0, prepare = 0, layers = 0;
    };

    // Draws `frame` into the window's framebuffer, from the first change of what it draws into to the last,
    // leaving it ready to swap or read back. Each scene's list is drawn into a picture of list.width x
    // list.height device pixels cleared to list.clearColor and put over the window with its top-left corner at
    // the step's (x, y); list.projection maps depth to 0 at the near plane and 1 at the far one. Each layer is
    // blended over the window where it says (GlLayerCompositor::draw(), which refuses pixels fewer than their
    // size and stride say with std::invalid_argument). Timed into `times` when given (the benchmark), not timed
    // otherwise.
    void draw(const Frame& frame, DrawTimes* times = nullptr);

    // Images the frames name only (read from a file) are uploaded here, once, before a frame names them, with
    // the window's context current: drawing never decodes. A new version of `id` takes the old one's place.
    void uploadImage(std::uint64_t id, std::uint64_t version, const Image& pixels) {
        scene_.uploadImage(id, version, pixels);
    }
    bool holdsImage(std::uint64_t id, std::uint64_t version) const { return scene_.holdsImage(id, version); }

    // The window's pixels as drawn so far this frame (read them before swapping): R, G, B, A bytes,
    // top row first, from device pixel (x, y) of the window's top-left corner.
    std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

    // Draw calls the last scene drawn made for its items; consecutive items that share mesh, material and
    // drawing state take one call between them.
    int drawCalls() const { return scene_.drawCalls(); }
    // Draw calls of the last frame: the scenes' runs, the copy of the picture into the window when it is not
    // resolved straight there, and one per layer.
    int frameDrawCalls() const { return sceneDrawCalls_ + copy_.draws(); }
    // The shortcuts the frame plan takes (frame_plan.h), all on by default; off, for comparing pictures.
    void setSwitches(const PlanSwitches& s) { scene_.setSwitches(s); }
    const PlanSwitches& switches() const { return scene_.switches(); }
    // Triangles of single items hidden behind flat opaque ones are left out of the draw (see occlusion.h);
    // on by default, off draws every triangle, for comparing. How many the last drawScene left out.
    void setLeaveOutHidden(bool on) {
        PlanSwitches s = switches();
        s.leaveOutHidden = on;
        setSwitches(s);
    }
    int trianglesLeftOut() const { return scene_.plan().trianglesLeftOut; }
    // The plan the last drawScene submitted.
    const FramePlan& lastPlan() const { return scene_.plan(); }
    // How many times the kept triangles had to be uploaded again since the renderer was made.
    int keptUploads() const { return scene_.keptUploads(); }
    // Textures held for layers, one per id; and how many times a layer's pixels were uploaded since the
    // renderer was made.
    std::size_t layerTextures() const { return layers_.size(); }
    int layerUploads() const { return layers_.uploads(); }
    int samples() const { return target_.samples(); }
    // Width and height of the 3D pictures, as a part of the pixels they cover: 1 (the default) draws them whole;
    // less draws them at that part (rounded, at least one pixel) and scales them up into the window. Taken as
    // it is from the next picture on; values outside (0, 1] are clamped into it.
    void setPictureScale(double scale);
    double pictureScale() const { return pictureScale_; }
    // The filter a picture drawn smaller is scaled up with; by default the driver's (DriverTraits).
    void setUpscaleFilter(UpscaleFilter filter) { upscaleFilter_ = filter; }
    UpscaleFilter upscaleFilter() const { return upscaleFilter_; }
    // The size in device pixels the last 3D picture was drawn at, and whether it was scaled up.
    int lastPictureWidth() const { return pictureWidth_; }
    int lastPictureHeight() const { return pictureHeight_; }
    bool lastPictureScaled() const { return pictureScaled_; }
    // What the renderer knows of its driver, read when it was made.
    const DriverTraits& driver() const { return driver_; }
    // Every turn the frames made to another target (target_switch.h).
    const TargetSwitch& targetSwitch() const { return switch_; }
    const GlMeshCache& meshes() const { return scene_.meshes(); }
    const GlTextureCache& textures() const { return scene_.textures(); }

private:
    void beginFrame(int width, int height, TAlphaColor background);
    void drawScene(const RenderList& list, int x, int y, DrawTimes* times);
    // Draws the prepared scene's picture and puts it into the window.
    void compose(const RenderList& list, int x, int y);
    void endFrame();
    // The one place where the frame changes what it draws into, reads the window back or rewrites what an
    // earlier batch drew with: the target switch settles the driver that needs it (target_switch.h), then this
    // binds what `next` draws into (`picture`: the list the picture is drawn for).
    void turnTo(FrameTarget next, const RenderList* picture = nullptr);
    void checkErrors(const char* where) const;

    DriverTraits driver_;
    TargetSwitch switch_;
    GlStateCache state_;
    GlScenePass scene_;
    GlWindowCopy copy_;
    GlLayerCompositor layers_;
    GlRenderTarget target_;
    UpscaleFilter upscaleFilter_;
    double pictureScale_ = 1;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    bool pictureScaled_ = false;
    int frameWidth_ = 0, frameHeight_ = 0;
    TAlphaColor background_ = 0;
    // Nothing drawn into the window since beginFrame cleared it to background_.
    bool windowClear_ = false;
    // The driver refused to resolve the picture straight into the window once; it is not asked again.
    bool directResolveRefused_ = false;
    // Draw calls the scenes of this frame made for their items.
    int sceneDrawCalls_ = 0;
};

}  // namespace brasa
