#include "scene/gl/renderer.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/thread_clock.h"
#include "scene/gl/shaders.h"
#include "scene/mesh.h"

namespace brasa {

namespace {

// The caches age by scenes drawn (GlRenderer::scenesDrawn_), not by frames: uploads no scene has used in this
// many scenes are dropped, looked for once every kSweepEveryScenes scenes.
constexpr std::uint64_t kKeepUnusedScenes = 120;
constexpr std::uint64_t kSweepEveryScenes = 60;

struct Rgba {
    float r, g, b, a;
};

Rgba toFloats(TAlphaColor c) {
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

void uniformColor(GLint location, TAlphaColor c) {
    const Rgba f = toFloats(c);
    glUniform4f(location, f.r, f.g, f.b, f.a);
}

}  // namespace

GlRenderer::GlRenderer()
    : scene_("scene", shaders::kSceneVertex, shaders::kSceneFragment),
      image_("image", shaders::kImageVertex, shaders::kImageFragment),
      copy_("copy", shaders::kCopyVertex, shaders::kCopyFragment) {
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
    copyTopRowFirst_ = copy_.uniform("uTopRowFirst");
    upscaleFilter_ = defaultUpscaleFilter(reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    copyImage_ = copy_.uniform("uImage");

    imageViewProjection_ = image_.uniform("uViewProjection");

    glUseProgram(scene_.id());
    glUniform1i(u_.texture, 0);
    glUseProgram(image_.id());
    glUniform1i(image_.uniform("uTexture"), 0);
    glUseProgram(copy_.id());
    glUniform1i(copyImage_, 0);
    glUseProgram(0);

    instanceBuffer_.make();
    keptIndexBuffer_.make();
    // Core profile draws need a vertex array bound even when the shader makes its own vertices.
    emptyVertexArray_.make();
    checkErrors("GlRenderer::GlRenderer()");
}

void GlRenderer::checkErrors(const char* where) const {
    const GLenum error = glGetError();
    if (error == GL_NO_ERROR) return;
    while (glGetError() != GL_NO_ERROR) {
    }
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", error);
    throw std::runtime_error(std::string(where) + ": expected no GL error, found " + code);
}

void GlRenderer::setBlend(bool on) {
    if (state_.blend == static_cast<int>(on)) return;
    on ? glEnable(GL_BLEND) : glDisable(GL_BLEND);
    state_.blend = on;
}

void GlRenderer::setCull(bool on) {
    if (state_.cull == static_cast<int>(on)) return;
    on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    state_.cull = on;
}

void GlRenderer::setDepth(bool testAndWrite) {
    if (state_.depthTest != static_cast<int>(testAndWrite)) {
        testAndWrite ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
        state_.depthTest = testAndWrite;
    }
    if (state_.depthWrite != static_cast<int>(testAndWrite)) {
        glDepthMask(testAndWrite ? GL_TRUE : GL_FALSE);
        state_.depthWrite = testAndWrite;
    }
}

void GlRenderer::beginFrame(int width, int height, TAlphaColor background) {
    frameWidth_ = std::max(width, 0);
    frameHeight_ = std::max(height, 0);
    // Nothing else draws with GL, but the state is not ours between frames: learn it afresh.
    state_ = StateCache{};
    forgetBindings();
    // Whatever was drawn since the last frame (a swap, another renderer's frame) is finished with first.
    turnTo(FrameTarget::Window);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Rgba c = toFloats(background);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    background_ = background;
    windowClear_ = true;
    frameDrawCalls_ = 0;
    layers_.startFrame();
}

void GlRenderer::draw(const Frame& frame, DrawTimes* times) {
    if (times) *times = {};
    beginFrame(frame.width, frame.height, frame.background);
    for (const Frame::Step& step : frame.steps) {
        const double started = times ? threadCpuSeconds() : 0;
        if (step.scene == Frame::Step::kLayer) {
            drawLayer(step.layer);
            if (times) times->layers += threadCpuSeconds() - started;
        } else {
            drawScene(frame.scenes.at(step.scene), step.x, step.y, times);
            if (times) times->scenes += threadCpuSeconds() - started;
        }
    }
    endFrame();
}

void GlRenderer::turnTo(FrameTarget next, const RenderList* picture) {
    switch_.turnTo(next);
    switch (next) {
    case FrameTarget::Window:
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        break;
    case FrameTarget::Picture:
        // Made anew only when its size or samples changed: the old one's batches are finished with by now.
        // A picture drawn smaller than the window takes one sample a pixel: scaling it up through the linear
        // filter smooths its edges about as much as the samples would (frame 150 at 1920 x 1080, against the
        // whole 4-sample picture: SSIM 0.9551 with one sample, 0.9552 with four, at 0.59 of the width; alike at
        // 0.5 to 0.84 and at 1280 x 720), while on the software rasteriser the four samples cost about a third
        // of such a frame (the message loop at 1920 x 1080: 40 frames a second at 0.5 with four samples, 58
        // with one, 57 at 0.59 with one). The time saved buys a larger picture, which is what brings it
        // closer to the whole one.
        assert(picture);
        target_.resize(pictureWidth_, pictureHeight_, pictureScaled_ ? 1 : picture->samples);
        target_.bindForDrawing();
        break;
    case FrameTarget::ReadBack:
        glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
        break;
    case FrameTarget::PictureIntoWindow:  // the render target binds what its resolve reads and draws into
    case FrameTarget::ResolvedPicture:
    case FrameTarget::Upload:  // draws into nothing
        break;
    }
}

void GlRenderer::setLights(const RenderList& list) {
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
        const Rgba c = toFloats(light.color);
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

void GlRenderer::useProgram(GLuint program) {
    if (program == bound_.program) return;
    glUseProgram(program);
    bound_.program = program;
}

void GlRenderer::forgetBindings() { bound_ = Bindings{}; }

void GlRenderer::bindTexture(GLuint texture) {
    if (texture == bound_.texture) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    bound_.texture = texture;
}

namespace {
// Whether the scene program's material uniforms would be loaded with the same values for `a` as they hold for
// `b`, textured or not.
bool sameSceneUniforms(const RenderMaterial& a, const RenderMaterial& b, bool bTextured) {
    if (a.kind != b.kind || (a.image != nullptr) != bTextured) return false;
    if (a.kind != TMaterialKind::Lit) return true;
    return a.emissive == b.emissive && a.ambient == b.ambient && a.diffuse == b.diffuse && a.specular == b.specular &&
           a.shininess == b.shininess;
}
}  // namespace

void GlRenderer::useMaterial(const RenderMaterial& material) {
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

void GlRenderer::pointInstances(const GlMesh& mesh, std::size_t first) {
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

void GlRenderer::drawScene(const RenderList& list, int x, int y, DrawTimes* times) {
    drawCalls_ = 0;
    if (list.width <= 0 || list.height <= 0) return;  // a minimised window has nothing to show
    ++scenesDrawn_;
    const double started = times ? threadCpuSeconds() : 0;
    upload(list);
    planner_.plan(list, itemFacts_, plan_);
    if (times) times->prepare += threadCpuSeconds() - started;

    submit(list, x, y);

    if (scenesDrawn_ % kSweepEveryScenes == 0 && scenesDrawn_ > kKeepUnusedScenes) {
        meshes_.dropUnusedSince(scenesDrawn_ - kKeepUnusedScenes);
        textures_.dropUnusedSince(scenesDrawn_ - kKeepUnusedScenes);
    }
    checkErrors("GlRenderer::drawScene()");
}

// Everything the list draws that this renderer does not hold yet, in one place before anything is drawn.
void GlRenderer::upload(const RenderList& list) {
    // Images first: each one's pixels are asked of the frame's source only when this version is not uploaded,
    // and freed here as soon as the driver has them (unless the source holds them: given by code, or carried by
    // the first frame after they were decoded).
    // A new version of an image or a mesh takes the place of an upload that a batch still queued may read.
    bool replaced = false;
    const auto replacing = [this, &replaced] {
        if (!std::exchange(replaced, true)) turnTo(FrameTarget::Upload);
    };
    bool uploadedImage = false;
    for (const RenderItem& item : list.items) {
        const RenderMaterial& m = item.material;
        if (!m.image || textures_.holds(m.image->id(), m.image->version())) continue;
        if (textures_.holdsOtherVersion(m.image->id(), m.image->version())) replacing();
        const std::shared_ptr<const Image> pixels = m.image->pixels();
        textures_.get(m.image->id(), m.image->version(), *pixels, scenesDrawn_);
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
        const GlMesh* mesh = drawn ? &meshes_.get(*item.mesh, scenesDrawn_) : nullptr;
        itemMeshes_.push_back(mesh);
        itemFacts_.push_back(mesh ? &mesh->facts : nullptr);
    }
}

void GlRenderer::uploadPlan() {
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

UpscaleFilter defaultUpscaleFilter(const char* renderer) {
    // The software rasterisers draw a plain texture copy through a fast path of their own, far cheaper than any
    // shader that computes its own texture coordinates: on llvmpipe the cubic pass over a 1920 x 1080 window
    // cost more than drawing the 3D picture at half the pixels saved (bench/README.md), where the linear copy
    // lets the picture keep more pixels for the same time, which looks closer to whole.
    if (!renderer) return UpscaleFilter::CatmullRom;
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(renderer, name)) return UpscaleFilter::Linear;
    return UpscaleFilter::CatmullRom;
}

void GlRenderer::setPictureScale(double scale) { pictureScale_ = std::clamp(scale, 1e-3, 1.0); }

void GlRenderer::submit(const RenderList& list, int x, int y) {
    // At a scale below 1 the picture is drawn smaller with the same projection: the same view, fewer pixels.
    pictureWidth_ = list.width;
    pictureHeight_ = list.height;
    if (pictureScale_ < 1) {
        pictureWidth_ = std::max(1, static_cast<int>(std::lround(list.width * pictureScale_)));
        pictureHeight_ = std::max(1, static_cast<int>(std::lround(list.height * pictureScale_)));
    }
    pictureScaled_ = pictureWidth_ != list.width || pictureHeight_ != list.height;
    // The picture has a framebuffer of its own, and the buffers an earlier batch drew with are rewritten.
    turnTo(FrameTarget::Picture, &list);
    uploadPlan();
    glViewport(0, 0, pictureWidth_, pictureHeight_);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_FRAMEBUFFER_SRGB);
    // The picture is premultiplied, like everything drawn into it. When it fills a window that still shows
    // only its background, and every item in it is opaque, it can start as its clear colour already put
    // over that background and be resolved straight into the window, which saves the pass that would put
    // it there. Where items cover a sample they replace what is behind either way; elsewhere source-over
    // is associative. (With translucent items the two ways would part where a colour exceeds its alpha:
    // the sums saturate at different steps.)
    // A picture scaled up starts from the background on the same terms, and then replaces the window's pixels
    // rather than being blended over them.
    const bool fills = plan_.allSolid && windowClear_ && x == 0 && y == 0 && list.width == frameWidth_ &&
                       list.height == frameHeight_;
    const bool direct = !pictureScaled_ && plan_.resolveIntoWindow && fills && !directResolveRefused_;
    const bool opaqueUpscale = pictureScaled_ && fills;
    const Rgba clear = toFloats(list.clearColor);
    Rgba start{clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a};
    if (direct || opaqueUpscale) {
        const Rgba b = toFloats(background_);
        const float under = 1 - clear.a;
        start = {start.r + under * b.r * b.a, start.g + under * b.g * b.a, start.b + under * b.b * b.a,
                 start.a + under * b.a};
    }
    glClearColor(start.r, start.g, start.b, start.a);
    glClearDepth(1.0);
    glDepthMask(GL_TRUE);
    state_.depthWrite = 1;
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
        setCull(!run.twoSide);
        setDepth(run.zWrite);
        setBlend(run.blend);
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
        ++frameDrawCalls_;
    }
    glBindVertexArray(0);

    // The picture is read into the window: resolved straight there, or into a texture then copied, blended
    // over what the window shows unless the picture already starts from it.
    bool resolved = false;
    if (pictureScaled_) {
        turnTo(FrameTarget::ResolvedPicture);
        target_.resolve();
        turnTo(FrameTarget::Window);
        upscaleToWindow(x, y, list.width, list.height, !opaqueUpscale);
        windowClear_ = false;
        return;
    }
    if (direct) {
        turnTo(FrameTarget::PictureIntoWindow);
        resolved = target_.resolveIntoWindow(0, 0);
        // A refusal draws nothing; the driver is not asked again.
        directResolveRefused_ = !resolved;
    }
    if (resolved) {
        // Drawing goes on into the window, reading from it too.
        turnTo(FrameTarget::Window);
        glViewport(0, 0, frameWidth_, frameHeight_);
    } else {
        turnTo(FrameTarget::ResolvedPicture);
        target_.resolve();
        turnTo(FrameTarget::Window);
        copyToWindow(target_.resolvedTexture(), x, y, list.width, list.height, false, !direct);
    }
    windowClear_ = false;
}

void GlRenderer::copyToWindow(GLuint texture, int x, int y, int width, int height, bool topRowFirst, bool blend) {
    // GL counts window rows from the bottom; callers count from the top.
    glViewport(x, frameHeight_ - y - height, width, height);
    setCull(false);
    setDepth(false);
    setBlend(blend);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    useProgram(copy_.id());
    glUniform1i(copyTopRowFirst_, topRowFirst ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(emptyVertexArray_.id());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++frameDrawCalls_;
    glBindVertexArray(0);
    glUseProgram(0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    forgetBindings();
}

void GlRenderer::upscaleToWindow(int x, int y, int width, int height, bool blend) {
    if (!linearSampler_) {
        // Both filters read the picture through a linear filter (the cubic in pairs of texels); the resolved
        // texture itself stays nearest, for the copy that puts a whole picture into the window one to one.
        linearSampler_.make();
        glSamplerParameteri(linearSampler_.id(), GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glSamplerParameteri(linearSampler_.id(), GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glSamplerParameteri(linearSampler_.id(), GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glSamplerParameteri(linearSampler_.id(), GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    const bool cubic = upscaleFilter_ == UpscaleFilter::CatmullRom;
    if (cubic && !upscale_) {
        upscale_.emplace("upscale", shaders::kCopyVertex, shaders::kUpscaleFragment);
        glUseProgram(upscale_->id());
        glUniform1i(upscale_->uniform("uImage"), 0);
        glUniform1i(upscale_->uniform("uTopRowFirst"), 0);
        upscaleSourceSize_ = upscale_->uniform("uSourceSize");
    }
    glViewport(x, frameHeight_ - y - height, width, height);
    setCull(false);
    setDepth(false);
    setBlend(blend);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    if (cubic) {
        useProgram(upscale_->id());
        glUniform2f(upscaleSourceSize_, static_cast<float>(target_.width()), static_cast<float>(target_.height()));
    } else {
        useProgram(copy_.id());
        glUniform1i(copyTopRowFirst_, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, target_.resolvedTexture());
    glBindSampler(0, linearSampler_.id());
    glBindVertexArray(emptyVertexArray_.id());
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++frameDrawCalls_;
    glBindVertexArray(0);
    glBindSampler(0, 0);
    glUseProgram(0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    forgetBindings();
}

void GlRenderer::drawLayer(const RenderLayer& layer) {
    if (!layer.pixels || layer.pixels->width <= 0 || layer.pixels->height <= 0) return;
    const LayerPixels& pixels = *layer.pixels;
    if (pixels.stride < pixels.width * 4 || pixels.stride % 4 != 0)
        throw std::invalid_argument("GlRenderer::drawLayer(): expected a stride of at least " +
                                    std::to_string(pixels.width * 4) + " bytes and a multiple of 4, found " +
                                    std::to_string(pixels.stride) + " (layer " + std::to_string(layer.id) + ")");
    const std::size_t bytes = static_cast<std::size_t>(pixels.stride) * static_cast<std::size_t>(pixels.height);
    if (pixels.bgra.size() < bytes)
        throw std::invalid_argument("GlRenderer::drawLayer(): expected " + std::to_string(bytes) + " bytes, " +
                                    std::to_string(pixels.height) + " rows " + std::to_string(pixels.stride) +
                                    " bytes apart, found " + std::to_string(pixels.bgra.size()) + " (layer " +
                                    std::to_string(layer.id) + ")");
    bool stale = false;
    const GLuint texture = layers_.use(layer, stale);
    if (stale) {
        // The texture an earlier frame drew with is rewritten.
        turnTo(FrameTarget::Upload);
        layers_.upload(layer);
    }
    copyToWindow(texture, layer.x, layer.y, pixels.width, pixels.height, true, true);
    windowClear_ = false;
    checkErrors("GlRenderer::drawLayer()");
}

void GlRenderer::endFrame() {
    // The swap, or a read-back, takes the frame's last batch.
    turnTo(FrameTarget::Window);
    layers_.dropUndrawn();
}

std::vector<std::uint8_t> GlRenderer::readPixels(int x, int y, int width, int height) {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
    if (rows.empty()) return rows;
    turnTo(FrameTarget::ReadBack);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(x, frameHeight_ - y - height, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // GL gives the bottom row first.
    const std::size_t rowBytes = static_cast<std::size_t>(width) * 4;
    for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(rows.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                         rows.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                         rows.begin() + static_cast<std::ptrdiff_t>(bottom * rowBytes));
    checkErrors("GlRenderer::readPixels()");
    return rows;
}

}  // namespace brasa
