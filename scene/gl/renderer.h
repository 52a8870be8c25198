#pragma once
// GlRenderer: draws the scene's RenderList with OpenGL 3.3 into the current window, and the 2D layers over it.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "core/property_value.h"
#include "scene/gl/frame_plan.h"
#include "scene/gl/gl_name.h"
#include "scene/gl/layer_textures.h"
#include "scene/gl/mesh_cache.h"
#include "scene/gl/render_target.h"
#include "scene/gl/shader_program.h"
#include "scene/gl/target_switch.h"
#include "scene/gl/texture_cache.h"
#include "scene/render_list.h"

namespace brasa {

// One frame of the window, built into a Frame (scene/render_list.h), is drawn by one call, then presented:
//
//     renderer.draw(frame);   // the background, each scene's picture and each 2D layer over it, in order
//     window.swapBuffers();   // or renderer.readPixels(...) to read it back instead
//
// Inside, draw() takes these steps: beginFrame() fills the window with the background colour, drawScene() puts
// each 3D picture over it, drawLayer() each 2D layer, and endFrame() lets go of the layers not drawn.
//
// The 3D picture is drawn offscreen with the samples per pixel the list asks for (4 by default; one when it is
// drawn smaller than the window, see setPictureScale()) and put into the window with its transparency, so
// uncovered pixels show the background. Meshes and images are uploaded once per id and version, replaced by a new
// version, and dropped when none of the last 120 scenes drawn used them; an image's pixels are asked of the
// frame's source only for its upload and let go once the driver has them. Nothing of a frame is kept past its
// drawing. Each layer keeps a texture of its own, under its id, for as long as every frame draws it. Needs its GL
// context current whenever it is called, destroyed included.
//
// drawScene() works in three steps: it uploads what it lacks (upload(): images, then meshes), plans the frame on
// the CPU (frame_plan.h: instances, runs, blending, hidden triangles), then submits the plan to GL (submit():
// the instances, the target, one instanced call per run, the resolve into the window).
//
// A 3D picture may be drawn at fewer pixels than it covers (setPictureScale(), for a large window on a slow
// machine): it is then resolved into a texture of its own size and scaled up into the window (UpscaleFilter);
// the 2D layers over it stay at the window's full resolution. At scale 1 nothing of this happens.
//
// Every change of what the frame draws into (the window, the picture, the texture it is resolved into), every
// read-back and every rewrite of a texture an earlier batch drew with goes through turnTo(), and only there is
// the driver settled, on the driver that needs it (target_switch.h).
// How a 3D picture drawn at fewer pixels is scaled up into the window.
enum class UpscaleFilter {
    Linear,      // the four nearest texels, blended: one texture read a pixel
    CatmullRom,  // the cubic through the 4 x 4 nearest: sharper, nine texture reads a pixel
};
// The filter for the driver that calls itself `renderer` (glGetString(GL_RENDERER)): linear on the software
// rasterisers, where the cubic costs more than it gives (renderer.cpp), the cubic elsewhere.
UpscaleFilter defaultUpscaleFilter(const char* renderer);

class GlRenderer {
public:
    // Compiles the shaders; throws std::runtime_error with the driver's log when one does not compile.
    GlRenderer();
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
    // blended over the window where it says: its pixels are uploaded into the texture kept for its id when there
    // is none yet, or when its version or size differs from the upload's; otherwise the upload is shown again
    // and the pixels are not read. A layer without pixels or area draws nothing; one whose pixels are fewer than
    // their size and stride say is refused with std::invalid_argument. Timed into `times` when given (the
    // benchmark), not timed otherwise.
    void draw(const Frame& frame, DrawTimes* times = nullptr);

    // The window's pixels as drawn so far this frame (read them before swapping): R, G, B, A bytes,
    // top row first, from device pixel (x, y) of the window's top-left corner.
    std::vector<std::uint8_t> readPixels(int x, int y, int width, int height);

    // Draw calls the last scene drawn made for its items; consecutive items that share mesh, material and
    // drawing state take one call between them.
    int drawCalls() const { return drawCalls_; }
    // Draw calls of the last frame: the scenes' runs, the copy of the picture into the window when it is not
    // resolved straight there, and one per layer.
    int frameDrawCalls() const { return frameDrawCalls_; }
    // The shortcuts the frame plan takes (frame_plan.h), all on by default; off, for comparing pictures.
    void setSwitches(const PlanSwitches& s) { planner_.setSwitches(s); }
    const PlanSwitches& switches() const { return planner_.switches(); }
    // Triangles of single items hidden behind flat opaque ones are left out of the draw (see occlusion.h);
    // on by default, off draws every triangle, for comparing. How many the last drawScene left out.
    void setLeaveOutHidden(bool on) {
        PlanSwitches s = switches();
        s.leaveOutHidden = on;
        setSwitches(s);
    }
    int trianglesLeftOut() const { return plan_.trianglesLeftOut; }
    // The plan the last drawScene submitted.
    const FramePlan& lastPlan() const { return plan_; }
    // How many times the kept triangles had to be uploaded again since the renderer was made.
    int keptUploads() const { return keptUploads_; }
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
    // The filter a picture drawn smaller is scaled up with; by default the driver's (defaultUpscaleFilter()).
    void setUpscaleFilter(UpscaleFilter filter) { upscaleFilter_ = filter; }
    UpscaleFilter upscaleFilter() const { return upscaleFilter_; }
    // The size in device pixels the last 3D picture was drawn at, and whether it was scaled up.
    int lastPictureWidth() const { return pictureWidth_; }
    int lastPictureHeight() const { return pictureHeight_; }
    bool lastPictureScaled() const { return pictureScaled_; }
    // Every turn the frames made to another target (target_switch.h).
    const TargetSwitch& targetSwitch() const { return switch_; }
    const GlMeshCache& meshes() const { return meshes_; }
    const GlTextureCache& textures() const { return textures_; }

private:
    struct SceneUniforms {
        GLint viewProjection, eye, shading, emissive, ambient, diffuse, specular, shininess, textured, texture;
        GLint lightCount, lightKind, lightPosition, lightDirection, lightColor, lightSpot;
    };
    // What GL is known to be set to, so that unchanged state is not set again; -1 unknown.
    struct StateCache {
        int blend = -1, cull = -1, depthTest = -1, depthWrite = -1;
    };
    // What the programs and texture unit 0 are known to hold, so that an unchanged material is not loaded
    // again. Forgotten (forgetBindings()) wherever something else may have changed them: at the start of a
    // frame and of a scene, and after a copy into the window.
    struct Bindings {
        GLuint program = 0;  // 0: unknown
        GLuint texture = 0;  // bound to unit 0; 0: unknown
        bool sceneMaterialKnown = false;
        // What the scene program's material uniforms hold: the material without its image (the renderer keeps
        // no image past the frame that carries it) and whether it had one.
        RenderMaterial sceneMaterial;
        bool sceneTextured = false;
    };

    void beginFrame(int width, int height, TAlphaColor background);
    void drawScene(const RenderList& list, int x, int y, DrawTimes* times);
    void drawLayer(const RenderLayer& layer);
    void endFrame();
    // The one place where the frame changes what it draws into, reads the window back or rewrites what an
    // earlier batch drew with: the target switch settles the driver that needs it (target_switch.h), then this
    // binds what `next` draws into (`picture`: the list the picture is drawn for).
    void turnTo(FrameTarget next, const RenderList* picture = nullptr);
    void upload(const RenderList& list);
    void submit(const RenderList& list, int x, int y);
    void uploadPlan();
    void setBlend(bool on);
    void setCull(bool on);
    void setDepth(bool testAndWrite);
    void setLights(const RenderList& list);
    void useProgram(GLuint program);
    void useMaterial(const RenderMaterial& material);
    void bindTexture(GLuint texture);
    void forgetBindings();
    void pointInstances(const GlMesh& mesh, std::size_t first);
    void copyToWindow(GLuint texture, int x, int y, int width, int height, bool topRowFirst, bool blend);
    void upscaleToWindow(int x, int y, int width, int height, bool blend);
    void checkErrors(const char* where) const;

    TargetSwitch switch_;
    GlProgram scene_;
    GlProgram image_;
    GlProgram copy_;
    // Compiled with the first picture scaled: a window that is never scaled does not pay for it at its start.
    std::optional<GlProgram> upscale_;
    GLint upscaleSourceSize_ = -1;
    GlSampler linearSampler_;
    UpscaleFilter upscaleFilter_ = UpscaleFilter::CatmullRom;
    double pictureScale_ = 1;
    int pictureWidth_ = 0, pictureHeight_ = 0;
    bool pictureScaled_ = false;
    SceneUniforms u_{};
    GLint copyTopRowFirst_ = -1, copyImage_ = -1;
    GLint imageViewProjection_ = -1;
    GlRenderTarget target_;
    GlMeshCache meshes_;
    GlTextureCache textures_;
    GlBuffer instanceBuffer_;
    GLsizeiptr instanceCapacity_ = 0;
    GlVertexArray emptyVertexArray_;
    GlLayerTextures layers_;
    int frameWidth_ = 0, frameHeight_ = 0;
    TAlphaColor background_ = 0;
    // Nothing drawn into the window since beginFrame cleared it to background_.
    bool windowClear_ = false;
    // The driver refused to resolve the picture straight into the window once; it is not asked again.
    bool directResolveRefused_ = false;
    // Scenes drawn since the renderer was made, the clock its mesh and image caches age by: each upload keeps the
    // number of the last scene that drew with it. Not the driver's count of frames (FrameDriver::framesDrawn()):
    // a frame may hold several scenes, or none (a minimised window's), and a test draws scenes of no frame.
    std::uint64_t scenesDrawn_ = 0;
    int drawCalls_ = 0;
    int frameDrawCalls_ = 0;
    StateCache state_;
    Bindings bound_;
    // This frame: each item's upload (null when not drawn) and its measures, then the plan made of them.
    std::vector<const GlMesh*> itemMeshes_;
    std::vector<const MeshFacts*> itemFacts_;
    FramePlanner planner_;
    FramePlan plan_;
    // What the kept-index buffer holds.
    std::vector<std::uint32_t> uploadedIndices_;
    GlBuffer keptIndexBuffer_;
    GLsizeiptr keptIndexCapacity_ = 0;
    int keptUploads_ = 0;
};

}  // namespace brasa
