#include "scene/gl/scene_pass.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <utility>

#include "scene/gl/gl_color.h"
#include "scene/gl/shaders.h"
#include "scene/mesh.h"

namespace brasa {

namespace {

// The caches age by scenes drawn (GlScenePass::scenesDrawn_), not by frames: uploads no scene has used in this
// many scenes are dropped, looked for once every kSweepEveryScenes scenes.
constexpr std::uint64_t kKeepUnusedScenes = 120;
constexpr std::uint64_t kSweepEveryScenes = 60;

void uniformColor(GLint location, TAlphaColor c) {
    const GlColor f = glColorOf(c);
    glUniform4f(location, f.r, f.g, f.b, f.a);
}

// Whether the scene program's material uniforms would be loaded with the same values for `a` as they hold for
// `b`, textured or not.
bool sameSceneUniforms(const RenderMaterial& a, const RenderMaterial& b, bool bTextured) {
    if (a.kind != b.kind || (a.image != nullptr) != bTextured) return false;
    if (a.kind != TMaterialKind::Lit) return true;
    return a.emissive == b.emissive && a.ambient == b.ambient && a.diffuse == b.diffuse && a.specular == b.specular &&
           a.shininess == b.shininess;
}

}  // namespace

GlScenePass::GlScenePass(TargetSwitch& turns, GlStateCache& state)
    : turns_(turns),
      state_(state),
      scene_("scene", shaders::kSceneVertex, shaders::kSceneFragment),
      image_("image", shaders::kImageVertex, shaders::kImageFragment) {
    u_.viewProjection = scene_.uniform("uViewProjection");
    u_.eye = scene_.uniform("uEye");
    u_.shading = scene_.uniform("uShading");
    u_.emissive = scene_.uniform("uEmissive");
    u_.ambient = scene_.uniform("uAmbient");
    u_.diffuse = scene_.uniform("uDiffuse");
    u_.specular = scene_.uniform("uSpecular");
    u_.shininess = scene_.uniform("uShininess");
    u_.textured = scene_.uniform("uTextured");
    u_.texture = scene_.uniform("uTexture");
    u_.lightCount = scene_.uniform("uLightCount");
    u_.lightKind = scene_.uniform("uLightKind");
    u_.lightPosition = scene_.uniform("uLightPosition");
    u_.lightDirection = scene_.uniform("uLightDirection");
    u_.lightColor = scene_.uniform("uLightColor");
    u_.lightSpot = scene_.uniform("uLightSpot");
    imageViewProjection_ = image_.uniform("uViewProjection");

    glUseProgram(scene_.id());
    glUniform1i(u_.texture, 0);
    glUseProgram(image_.id());
    glUniform1i(image_.uniform("uTexture"), 0);
    glUseProgram(0);

    instanceBuffer_.make();
    keptIndexBuffer_.make();
}

bool GlScenePass::prepare(const RenderList& list) {
    drawCalls_ = 0;
    if (list.width <= 0 || list.height <= 0) return false;
    ++scenesDrawn_;
    upload(list);
    planner_.plan(list, itemFacts_, plan_);
    return true;
}

// Everything the list draws that this pass does not hold yet, in one place before anything is drawn.
void GlScenePass::upload(const RenderList& list) {
    // Images first: an image read from a file is uploaded by its owner before the frame is drawn (uploadImage()),
    // so drawing never decodes; one given by code carries its pixels, uploaded here when this version is not.
    // A new version of an image or a mesh takes the place of an upload that a batch still queued may read.
    bool replaced = false;
    const auto replacing = [this, &replaced] {
        if (!std::exchange(replaced, true)) turns_.turnTo(FrameTarget::Upload);
    };
    bool uploadedImage = false;
    for (const RenderItem& item : list.items) {
        const RenderMaterial& m = item.material;
        if (!m.image || textures_.holds(m.image->id(), m.image->version())) continue;
        if (textures_.holdsOtherVersion(m.image->id(), m.image->version())) replacing();
        textures_.get(m.image->id(), m.image->version(), *m.image->pixels(), scenesDrawn_);
        uploadedImage = true;
    }
    // An upload leaves its texture bound to unit 0.
    if (uploadedImage) forgetBindings();
    // Then the meshes: the plan reads each mesh's measures off its upload, and alike meshes share one.
    itemMeshes_.clear();
    itemFacts_.clear();
    for (const RenderItem& item : list.items) {
        const bool drawn = item.mesh && !item.mesh->indices.empty();
        if (drawn && !replaced && meshes_.holdsOtherVersion(*item.mesh)) replacing();
        itemMeshes_.push_back(drawn ? meshes_.get(*item.mesh, scenesDrawn_) : nullptr);
        itemFacts_.push_back(drawn ? &itemMeshes_.back()->facts : nullptr);
    }
}

void GlScenePass::uploadImage(std::uint64_t id, std::uint64_t version, const Image& pixels) {
    if (textures_.holds(id, version)) return;
    if (textures_.holdsOtherVersion(id, version)) turns_.turnTo(FrameTarget::Upload);
    // Counted as used by the scene drawn next, which names it: it is not dropped as unused before then.
    textures_.get(id, version, pixels, scenesDrawn_ + 1);
    forgetBindings();
}

void GlScenePass::uploadPlan() {
    // The hidden part changes only when the view of it does: most frames upload no kept indices.
    if (!plan_.keptIndices.empty() && plan_.keptIndices != uploadedIndices_) {
        ++keptUploads_;
        glBindVertexArray(0);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, keptIndexBuffer_.id());
        const auto bytes = static_cast<GLsizeiptr>(plan_.keptIndices.size() * sizeof(std::uint32_t));
        keptIndexCapacity_ = std::max(bytes, keptIndexCapacity_);
        // Orphaned rather than overwritten: the last frame may still be drawing from it.
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, keptIndexCapacity_, nullptr, GL_DYNAMIC_DRAW);
        glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes, plan_.keptIndices.data());
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        uploadedIndices_ = plan_.keptIndices;
    }

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    const auto bytes = static_cast<GLsizeiptr>(plan_.instances.size() * sizeof(PlanInstance));
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // Orphan last frame's data rather than wait for the GPU to finish reading it.
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, plan_.instances.data());
}

void GlScenePass::draw(const RenderList& list, int width, int height, const float start[4]) {
    // The buffers an earlier batch drew with are rewritten: the renderer has turned to the picture before.
    uploadPlan();
    glViewport(0, 0, width, height);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glClearColor(start[0], start[1], start[2], start[3]);
    glClearDepth(1.0);
    state_.setDepthWrite(true);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthFunc(GL_LEQUAL);
    // The projection maps the scene as GL expects (window rows from the bottom, y up), so a triangle that
    // appears clockwise on screen is clockwise to GL too: those are the front faces.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    forgetBindings();
    const TMatrix3D viewProjection = list.view * list.projection;
    useProgram(image_.id());
    glUniformMatrix4fv(imageViewProjection_, 1, GL_FALSE, &viewProjection.m[0][0]);
    useProgram(scene_.id());
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, &viewProjection.m[0][0]);
    glUniform3f(u_.eye, list.eye.X, list.eye.Y, list.eye.Z);
    setLights(list);

    for (const PlanRun& run : plan_.runs) {
        state_.setCull(!run.twoSide);
        state_.setDepth(run.zWrite);
        state_.setBlend(run.blend);
        useMaterial(list.items[run.item].material);
        const GlMesh& mesh = *itemMeshes_[run.item];
        glBindVertexArray(mesh.vertexArray);
        pointInstances(mesh, run.first);
        if (run.thinned) {
            if (run.keptCount == 0) continue;  // wholly hidden
            // The element buffer binding belongs to the vertex array: put the mesh's own back after.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, keptIndexBuffer_.id());
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(run.keptCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(run.keptFirst * sizeof(std::uint32_t)),
                                    static_cast<GLsizei>(run.count));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, mesh.indexBuffer);
        } else {
            glDrawElementsInstanced(GL_TRIANGLES, mesh.indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(run.count));
        }
        ++drawCalls_;
    }
    glBindVertexArray(0);
    // The renderer's other passes use programs and textures of their own.
    forgetBindings();

    if (scenesDrawn_ % kSweepEveryScenes == 0 && scenesDrawn_ > kKeepUnusedScenes) {
        meshes_.dropUnusedSince(scenesDrawn_ - kKeepUnusedScenes);
        textures_.dropUnusedSince(scenesDrawn_ - kKeepUnusedScenes);
    }
}

void GlScenePass::setLights(const RenderList& list) {
    int kinds[shaders::kMaxLights] = {};
    float positions[shaders::kMaxLights * 3] = {};
    float directions[shaders::kMaxLights * 3] = {};
    float colors[shaders::kMaxLights * 3] = {};
    float spots[shaders::kMaxLights * 2] = {};
    int n = 0;
    // Only enabled lights count, the first eight of them in list order.
    for (const RenderLight& light : list.lights) {
        if (!light.enabled) continue;
        if (n == shaders::kMaxLights) break;
        kinds[n] = light.type == TLightType::Directional ? 0 : light.type == TLightType::Point ? 1 : 2;
        positions[n * 3] = light.position.X;
        positions[n * 3 + 1] = light.position.Y;
        positions[n * 3 + 2] = light.position.Z;
        directions[n * 3] = light.direction.X;
        directions[n * 3 + 1] = light.direction.Y;
        directions[n * 3 + 2] = light.direction.Z;
        const GlColor c = glColorOf(light.color);
        colors[n * 3] = c.r;
        colors[n * 3 + 1] = c.g;
        colors[n * 3 + 2] = c.b;
        // A cut-off of 180 degrees or more is no cone at all.
        spots[n * 2] = light.spotCutOff >= 180 ? -2.0f
                                               : static_cast<float>(std::cos(light.spotCutOff * kDegToRad));
        spots[n * 2 + 1] = light.spotExponent;
        ++n;
    }
    glUniform1i(u_.lightCount, n);
    if (n == 0) return;
    glUniform1iv(u_.lightKind, n, kinds);
    glUniform3fv(u_.lightPosition, n, positions);
    glUniform3fv(u_.lightDirection, n, directions);
    glUniform3fv(u_.lightColor, n, colors);
    glUniform2fv(u_.lightSpot, n, spots);
}

void GlScenePass::useProgram(GLuint program) {
    if (program == bound_.program) return;
    glUseProgram(program);
    bound_.program = program;
}

void GlScenePass::forgetBindings() { bound_ = Bindings{}; }

void GlScenePass::bindTexture(GLuint texture) {
    if (texture == bound_.texture) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_.texture = texture;
}

void GlScenePass::useMaterial(const RenderMaterial& material) {
    if (material.kind == TMaterialKind::Image && material.image) {
        // An image shown as stored goes through the program made for it, which has no material uniforms.
        useProgram(image_.id());
    } else {
        useProgram(scene_.id());
        if (!bound_.sceneMaterialKnown || !sameSceneUniforms(material, bound_.sceneMaterial, bound_.sceneTextured)) {
            if (material.kind == TMaterialKind::Lit) {
                glUniform1i(u_.shading, 0);
                uniformColor(u_.emissive, material.emissive);
                uniformColor(u_.ambient, material.ambient);
                uniformColor(u_.diffuse, material.diffuse);
                uniformColor(u_.specular, material.specular);
                glUniform1f(u_.shininess, static_cast<float>(std::max(material.shininess, 0)));
            } else {
                // No material at all is plain white.
                glUniform1i(u_.shading, 1);
            }
            glUniform1i(u_.textured, material.image ? 1 : 0);
            bound_.sceneMaterial = material;
            bound_.sceneMaterial.image = nullptr;
            bound_.sceneTextured = material.image != nullptr;
            bound_.sceneMaterialKnown = true;
        }
    }
    if (material.image) bindTexture(textures_.get(material.image->id(), scenesDrawn_));
}

void GlScenePass::pointInstances(const GlMesh& mesh, std::size_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(PlanInstance));
    const std::size_t base = first * sizeof(PlanInstance);
    auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    if (!mesh.instanceAttributesReady) {
        for (GLuint i = shaders::kModelRows; i <= shaders::kOpacity; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        mesh.instanceAttributesReady = true;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_.id());
    for (GLuint row = 0; row < 4; ++row)
        glVertexAttribPointer(shaders::kModelRows + row, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(PlanInstance, model) + row * 4 * sizeof(float)));
    for (GLuint row = 0; row < 3; ++row)
        glVertexAttribPointer(shaders::kNormalRows + row, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(PlanInstance, normal) + row * 3 * sizeof(float)));
    glVertexAttribPointer(shaders::kOpacity, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(PlanInstance, opacity)));
}

}  // namespace brasa
