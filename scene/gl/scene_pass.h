#pragma once
// GlScenePass: draws one scene's RenderList into the 3D picture the renderer has turned to: uploads what the
// list uses, plans it on the CPU, then submits the plan to GL.

#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "core/property_value.h"
#include "scene/gl/frame_plan.h"
#include "scene/gl/gl_name.h"
#include "scene/gl/gl_state.h"
#include "scene/gl/mesh_cache.h"
#include "scene/gl/shader_program.h"
#include "scene/gl/target_switch.h"
#include "scene/gl/texture_cache.h"
#include "scene/render_list.h"

namespace brasa {

// A scene is drawn in two calls, with the renderer's turn to the picture between them:
//
//     if (pass.prepare(list)) {   // uploads what the list lacks (images, then meshes), then plans it
//         ...                     // the renderer turns to the picture, and decides how it starts
//         pass.draw(list, ...);   // the plan's instances, the lights, one instanced call per run
//     }
//
// Meshes and images are uploaded once per id and version, replaced by a new version, and dropped when none of
// the last 120 scenes drawn used them. An item drawn from a mesh replaced later in its own scene still draws the
// version it carries, kept until the scene is drawn; images are drawn by id, so every item of a scene shows the
// last version it carries. An image the frames name only is uploaded by its owner's painter before the frame
// (uploadImage()); one whose pixels ride with the frame is uploaded from them.
class GlScenePass {
public:
    // Compiles the scene's programs; throws std::runtime_error with the driver's log when one does not compile.
    // A new version of an upload, which a batch still queued may read, is first announced to `turns`; `state`
    // is the renderer's, shared with its other passes.
    GlScenePass(TargetSwitch& turns, GlStateCache& state);
    GlScenePass(const GlScenePass&) = delete;
    GlScenePass& operator=(const GlScenePass&) = delete;

    // Starts a scene: uploads what `list` draws that is not uploaded yet, then plans it (plan()). False, with
    // nothing done, for a list without area (a minimised window's), which has nothing to show.
    bool prepare(const RenderList& list);
    // Draws the prepared `list` into the bound picture of width x height device pixels, cleared first to
    // `start` (premultiplied: red, green, blue, alpha), with the same projection whatever its size. Then lets
    // go of what the scene held and, every so often, of the uploads no recent scene used.
    void draw(const RenderList& list, int width, int height, const float start[4]);

    // Uploads image `id` at `version` from `pixels` unless that version is held, outside any frame: the frames
    // after name it only. Throws GlTextureCache::get()'s std::invalid_argument for pixels not of their size.
    void uploadImage(std::uint64_t id, std::uint64_t version, const Image& pixels);
    bool holdsImage(std::uint64_t id, std::uint64_t version) const { return textures_.holds(id, version); }
    // The plan of the last scene prepared.
    const FramePlan& plan() const { return plan_; }
    // Draw calls the last scene drawn made for its items.
    int drawCalls() const { return drawCalls_; }
    void setSwitches(const PlanSwitches& s) { planner_.setSwitches(s); }
    const PlanSwitches& switches() const { return planner_.switches(); }
    // How many times the kept triangles had to be uploaded again since the pass was made.
    int keptUploads() const { return keptUploads_; }
    const GlMeshCache& meshes() const { return meshes_; }
    const GlTextureCache& textures() const { return textures_; }

private:
    struct SceneUniforms {
        GLint viewProjection, eye, shading, emissive, ambient, diffuse, specular, shininess, textured, texture;
        GLint lightCount, lightKind, lightPosition, lightDirection, lightColor, lightSpot;
    };
    // What the programs and texture unit 0 are known to hold, so that an unchanged material is not loaded
    // again. Forgotten (forgetBindings()) at the start of each scene's drawing, and after an upload: between
    // scenes the renderer's other passes change them.
    struct Bindings {
        GLuint program = 0;  // 0: unknown
        GLuint texture = 0;  // bound to unit 0; 0: unknown
        bool sceneMaterialKnown = false;
        // What the scene program's material uniforms hold: the material without its image (the pass keeps
        // no image past the frame that carries it) and whether it had one.
        RenderMaterial sceneMaterial;
        bool sceneTextured = false;
    };

    void upload(const RenderList& list);
    void uploadPlan();
    void setLights(const RenderList& list);
    void useProgram(GLuint program);
    void useMaterial(const RenderMaterial& material);
    void bindTexture(GLuint texture);
    void forgetBindings();
    void pointInstances(const GlMesh& mesh, std::size_t first);

    TargetSwitch& turns_;
    GlStateCache& state_;
    GlProgram scene_;
    GlProgram image_;
    SceneUniforms u_{};
    GLint imageViewProjection_ = -1;
    GlMeshCache meshes_;
    GlTextureCache textures_;
    GlBuffer instanceBuffer_;
    GLsizeiptr instanceCapacity_ = 0;
    // Scenes drawn since the pass was made, the clock its mesh and image caches age by: each upload keeps the
    // number of the last scene that drew with it. Not the driver's count of frames (FrameDriver::framesDrawn()):
    // a frame may hold several scenes, or none (a minimised window's), and a test draws scenes of no frame.
    std::uint64_t scenesDrawn_ = 0;
    int drawCalls_ = 0;
    Bindings bound_;
    // This scene: each item's upload (null when not drawn) and its measures, then the plan made of them. The
    // uploads are held until the next scene starts: a later item may carry a new version of an earlier one's
    // mesh, whose upload the cache then lets go while the earlier item is still to be drawn from it.
    std::vector<std::shared_ptr<const GlMesh>> itemMeshes_;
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
