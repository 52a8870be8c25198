#include "scene/gl/renderer.h"

#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "platform/png_image.h"
#include "scene/gl/shaders.h"
#include "scene/material.h"
#include "scene/mesh.h"

namespace brasa {

// What each drawn item carries to the vertex shader, one per instance.
struct GlRenderer::Instance {
    float model[16];
    float normal[9];
    float opacity;
};

// A run of consecutive items drawn by one call.
struct GlRenderer::Batch {
    const GlMesh* mesh;
    const TMaterialSource* material;
    bool twoSide, zWrite, opaque;
    // Off when the opaque flag asks, or when every fragment of the run is known to be opaque, since then
    // blending gives the very pixels it was given, only slower (it reads each sample back).
    bool blend;
    // Every fragment of the run is known to be opaque.
    bool solid;
    std::size_t first, count;
    // Set when occluders hide some of the mesh's triangles: the rest are drawn from the kept indices.
    bool thinned = false;
    std::size_t keptFirst = 0, keptCount = 0;
};

namespace {

// The frame counter advances once per drawn scene; uploads unused for this many frames are dropped.
constexpr std::uint64_t kKeepUnusedFrames = 120;
constexpr std::uint64_t kSweepEvery = 60;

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

// The matrix that carries normals with a model matrix, up to a positive factor, which the shader's
// normalisation removes: the cofactor matrix of the upper 3 x 3, with the sign of its determinant. That is
// the inverse transpose scaled by |det|, and unlike the inverse it exists for flat objects: a plane of
// depth 0 keeps its normal.
void normalMatrix(const TMatrix3D& model, float out[9]) {
    const auto& m = model.m;
    float c[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3, j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            c[i][j] = m[i1][j1] * m[i2][j2] - m[i1][j2] * m[i2][j1];
        }
    }
    const float det = m[0][0] * c[0][0] + m[0][1] * c[0][1] + m[0][2] * c[0][2];
    const float sign = det < 0 ? -1.0f : 1.0f;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out[i * 3 + j] = sign * c[i][j];
}

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

}  // namespace

GlRenderer::GlRenderer()
    : scene_("scene", shaders::kSceneVertex, shaders::kSceneFragment),
      image_("image", shaders::kImageVertex, shaders::kImageFragment),
      copy_("copy", shaders::kCopyVertex, shaders::kCopyFragment) {
    static_assert(sizeof(Instance) == 26 * sizeof(float), "instances are uploaded as tightly packed floats");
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
    copyImage_ = copy_.uniform("uImage");

    imageViewProjection_ = image_.uniform("uViewProjection");

    glUseProgram(scene_.id());
    glUniform1i(u_.texture, 0);
    glUseProgram(image_.id());
    glUniform1i(image_.uniform("uTexture"), 0);
    glUseProgram(copy_.id());
    glUniform1i(copyImage_, 0);
    glUseProgram(0);

    glGenBuffers(1, &instanceBuffer_);
    glGenBuffers(1, &keptIndexBuffer_);
    // Core profile draws need a vertex array bound even when the shader makes its own vertices.
    glGenVertexArrays(1, &emptyVertexArray_);
    checkErrors("GlRenderer::GlRenderer()");
}

GlRenderer::~GlRenderer() {
    glDeleteBuffers(1, &instanceBuffer_);
    glDeleteBuffers(1, &keptIndexBuffer_);
    glDeleteVertexArrays(1, &emptyVertexArray_);
    glDeleteTextures(1, &overlayTexture_);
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
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glViewport(0, 0, frameWidth_, frameHeight_);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    const Rgba c = toFloats(background);
    glClearColor(c.r, c.g, c.b, c.a);
    glClear(GL_COLOR_BUFFER_BIT);
    background_ = background;
    windowClear_ = true;
    frameDrawCalls_ = 0;
}

void GlRenderer::render(const RenderList& list, TAlphaColor windowBackground) {
    beginFrame(list.width, list.height, windowBackground);
    drawScene(list);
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
    if (program == program_) return;
    glUseProgram(program);
    program_ = program;
}

void GlRenderer::useImage(const TMaterialSource* material) {
    const std::uint64_t textureId = material->textureId();
    if (materialValid_ && material == material_ && textureId == materialTexture_) return;
    material_ = material;
    materialTexture_ = textureId;
    materialValid_ = true;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.get(textureId, *material->texture(), frame_));
    // The scene program's material uniforms were not touched: it must load them again when next used.
    sceneMaterialValid_ = false;
}

void GlRenderer::useMaterial(const TMaterialSource* material) {
    const Image* image = material ? material->texture() : nullptr;
    const std::uint64_t textureId = image ? material->textureId() : 0;
    if (materialValid_ && sceneMaterialValid_ && material == material_ && textureId == materialTexture_) return;
    material_ = material;
    materialTexture_ = textureId;
    materialValid_ = true;
    sceneMaterialValid_ = true;

    if (const auto* lit = dynamic_cast<const TLightMaterialSource*>(material)) {
        glUniform1i(u_.shading, 0);
        uniformColor(u_.emissive, lit->emissive());
        uniformColor(u_.ambient, lit->ambient());
        uniformColor(u_.diffuse, lit->diffuse());
        uniformColor(u_.specular, lit->specular());
        glUniform1f(u_.shininess, static_cast<float>(std::max(lit->shininess(), 0)));
    } else {
        // An image material shows its image untouched; no material at all is plain white.
        glUniform1i(u_.shading, 1);
    }
    glUniform1i(u_.textured, image ? 1 : 0);
    if (image) {
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, textures_.get(textureId, *image, frame_));
    }
}

bool GlRenderer::opaqueMaterial(const TMaterialSource* material) {
    // Every colour the scene shader makes has alpha 1 or more before the image and the opacity scale it,
    // so an opaque image (or none) at full opacity gives opaque fragments.
    const Image* image = material ? material->texture() : nullptr;
    return !image || textures_.opaque(material->textureId(), *image, frame_);
}

void GlRenderer::pointInstances(const GlMesh& mesh, std::size_t first) {
    const auto stride = static_cast<GLsizei>(sizeof(Instance));
    const std::size_t base = first * sizeof(Instance);
    auto at = [base](std::size_t offset) { return reinterpret_cast<const void*>(base + offset); };
    if (!mesh.instanceAttributesReady) {
        for (GLuint i = shaders::kModelRows; i <= shaders::kOpacity; ++i) {
            glEnableVertexAttribArray(i);
            glVertexAttribDivisor(i, 1);
        }
        mesh.instanceAttributesReady = true;
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    for (GLuint row = 0; row < 4; ++row)
        glVertexAttribPointer(shaders::kModelRows + row, 4, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, model) + row * 4 * sizeof(float)));
    for (GLuint row = 0; row < 3; ++row)
        glVertexAttribPointer(shaders::kNormalRows + row, 3, GL_FLOAT, GL_FALSE, stride,
                              at(offsetof(Instance, normal) + row * 3 * sizeof(float)));
    glVertexAttribPointer(shaders::kOpacity, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(Instance, opacity)));
}

void GlRenderer::leaveOutHiddenTriangles(const RenderList& list) {
    // Only meshes worth the look: the check visits every vertex once a frame.
    constexpr GLsizei kLeastIndices = 3 * 64;
    occluders_.clear();
    keptIndices_.clear();
    trianglesLeftOut_ = 0;
    if (!leaveOutHidden_) return;
    for (std::size_t k = 0; k < items_.size(); ++k) {
        const RenderItem& item = *items_[k].item;
        if (!items_[k].solid || !item.zWrite || !itemMeshes_[k]->outline.covers) continue;
        Occluder o;
        if (placeOccluder(itemMeshes_[k]->outline, item.model, o)) occluders_.push_back(std::move(o));
    }
    if (occluders_.empty()) return;
    for (Batch& b : batches_) {
        // One instance only: each instance would hide different triangles. Without the depth test the
        // item would be drawn over the occluder.
        if (b.count != 1 || !b.zWrite || b.mesh->indexCount < kLeastIndices) continue;
        const std::size_t k = order_[b.first];
        const RenderItem& item = *items_[k].item;
        // Only occluders of a size to hide a good part of it are worth a look at every vertex: the
        // flames, for one, hide next to nothing of the globe.
        const double reach = double(b.mesh->bounds.radius) * stretchBounds(item.model).second;
        thisItemOccluders_.clear();
        for (const Occluder& o : occluders_)
            if (o.extent >= reach / 8) thisItemOccluders_.push_back(o);
        if (thisItemOccluders_.empty()) continue;
        keepUnhidden(*item.mesh, item.model, thisItemOccluders_, list, scratchIndices_);
        if (static_cast<GLsizei>(scratchIndices_.size()) == b.mesh->indexCount) continue;
        b.thinned = true;
        b.keptFirst = keptIndices_.size();
        b.keptCount = scratchIndices_.size();
        trianglesLeftOut_ += (b.mesh->indexCount - static_cast<int>(b.keptCount)) / 3;
        keptIndices_.insert(keptIndices_.end(), scratchIndices_.begin(), scratchIndices_.end());
    }
    // The hidden part changes only when the view of it does: most frames upload nothing.
    if (keptIndices_.empty() || keptIndices_ == uploadedIndices_) return;
    ++keptUploads_;
    glBindVertexArray(0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, keptIndexBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(keptIndices_.size() * sizeof(std::uint32_t));
    keptIndexCapacity_ = std::max(bytes, keptIndexCapacity_);
    // Orphaned rather than overwritten: the last frame may still be drawing from it.
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, keptIndexCapacity_, nullptr, GL_DYNAMIC_DRAW);
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, bytes, keptIndices_.data());
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    uploadedIndices_ = keptIndices_;
}

void GlRenderer::drawScene(const RenderList& list, int x, int y) {
    drawCalls_ = 0;
    if (list.width <= 0 || list.height <= 0) return;  // a minimised window has nothing to show
    ++frame_;
    materialValid_ = false;
    const double started = measuring_ ? threadCpuSeconds() : 0;

    // The items worth drawing, with their uploads, in the order they are drawn.
    items_.clear();
    itemMeshes_.clear();
    for (const RenderItem& item : list.items) {
        if (!item.mesh || item.mesh->indices.empty()) continue;
        const GlMesh& mesh = meshes_.get(*item.mesh, frame_);
        items_.push_back({&item, &mesh.bounds, item.opacity >= 1 && opaqueMaterial(item.material)});
        itemMeshes_.push_back(&mesh);
    }
    drawingOrder(items_, list, order_);

    // Gather the items into runs that one instanced call can draw.
    instances_.clear();
    batches_.clear();
    for (const std::size_t k : order_) {
        const RenderItem& item = *items_[k].item;
        const GlMesh& mesh = *itemMeshes_[k];
        const bool solid = items_[k].solid;
        Instance in;
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) in.model[r * 4 + c] = item.model.m[r][c];
        normalMatrix(item.model, in.normal);
        in.opacity = item.opacity;
        instances_.push_back(in);
        Batch* last = batches_.empty() ? nullptr : &batches_.back();
        if (last && last->mesh == &mesh && last->material == item.material && last->twoSide == item.twoSide &&
            last->zWrite == item.zWrite && last->opaque == item.opaque) {
            ++last->count;
            last->blend = last->blend || !(item.opaque || solid);
            last->solid = last->solid && solid;
        } else {
            batches_.push_back({&mesh, item.material, item.twoSide, item.zWrite, item.opaque,
                                !(item.opaque || solid), solid, instances_.size() - 1, 1});
        }
    }
    leaveOutHiddenTriangles(list);
    if (measuring_) prepareSeconds_ = threadCpuSeconds() - started;

    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const auto bytes = static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance));
    if (bytes > instanceCapacity_) {
        instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    } else if (bytes > 0) {
        // Orphan last frame's data rather than wait for the GPU to finish reading it.
        glBufferData(GL_ARRAY_BUFFER, instanceCapacity_, nullptr, GL_STREAM_DRAW);
    }
    if (bytes > 0) glBufferSubData(GL_ARRAY_BUFFER, 0, bytes, instances_.data());

    target_.resize(list.width, list.height, list.samples);
    target_.bindForDrawing();
    glViewport(0, 0, list.width, list.height);
    glDisable(GL_SCISSOR_TEST);
    glEnable(GL_MULTISAMPLE);
    glDisable(GL_FRAMEBUFFER_SRGB);
    // The picture is premultiplied, like everything drawn into it. When it fills a window that still shows
    // only its background, and every item in it is opaque, it can start as its clear colour already put
    // over that background and be resolved straight into the window, which saves the pass that would put
    // it there. Where items cover a sample they replace what is behind either way; elsewhere source-over
    // is associative. (With translucent items the two ways would part where a colour exceeds its alpha:
    // the sums saturate at different steps.)
    const bool direct = windowClear_ && !directResolveRefused_ && x == 0 && y == 0 && list.width == frameWidth_ &&
                        list.height == frameHeight_ &&
                        std::all_of(batches_.begin(), batches_.end(), [](const Batch& b) { return b.solid; });
    const Rgba clear = toFloats(list.clearColor);
    Rgba start{clear.r * clear.a, clear.g * clear.a, clear.b * clear.a, clear.a};
    if (direct) {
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
    // The projection maps the scene as GL expects (window rows from the bottom, y up), so a triangle that
    // appears clockwise on screen is clockwise to GL too: those are the front faces.
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);

    const TMatrix3D viewProjection = list.view * list.projection;
    glUseProgram(image_.id());
    glUniformMatrix4fv(imageViewProjection_, 1, GL_FALSE, &viewProjection.m[0][0]);
    glUseProgram(scene_.id());
    program_ = scene_.id();
    glUniformMatrix4fv(u_.viewProjection, 1, GL_FALSE, &viewProjection.m[0][0]);
    glUniform3f(u_.eye, list.eye.X, list.eye.Y, list.eye.Z);
    setLights(list);
    sceneMaterialValid_ = false;

    // A first run that is one flat item (the ground) meets only the cleared depth, which every fragment
    // passes, and its own fragments at a sample all have the same depth, which "less or equal" lets
    // through: testing "always" gives the same pixels without reading the depth buffer.
    const bool flatFirst = !batches_.empty() && batches_.front().count == 1 && batches_.front().mesh->outline.covers;
    glDepthFunc(flatFirst ? GL_ALWAYS : GL_LEQUAL);
    for (const Batch& b : batches_) {
        if (flatFirst && &b == &batches_.front() + 1) glDepthFunc(GL_LEQUAL);
        setCull(!b.twoSide);
        setDepth(b.zWrite);
        setBlend(b.blend);
        // An image shown as stored goes through the program made for it.
        const bool plainImage = b.material && b.material->texture() &&
                                !dynamic_cast<const TLightMaterialSource*>(b.material);
        if (plainImage) {
            useProgram(image_.id());
            useImage(b.material);
        } else {
            useProgram(scene_.id());
            useMaterial(b.material);
        }
        glBindVertexArray(b.mesh->vertexArray);
        pointInstances(*b.mesh, b.first);
        if (b.thinned) {
            if (b.keptCount == 0) continue;  // wholly hidden
            // The element buffer binding belongs to the vertex array: put the mesh's own back after.
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, keptIndexBuffer_);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(b.keptCount), GL_UNSIGNED_INT,
                                    reinterpret_cast<const void*>(b.keptFirst * sizeof(std::uint32_t)),
                                    static_cast<GLsizei>(b.count));
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.mesh->indexBuffer);
        } else {
            glDrawElementsInstanced(GL_TRIANGLES, b.mesh->indexCount, GL_UNSIGNED_INT, nullptr,
                                    static_cast<GLsizei>(b.count));
        }
        ++drawCalls_;
        ++frameDrawCalls_;
    }
    glBindVertexArray(0);

    if (direct && target_.resolveIntoWindow(0, 0)) {
        glViewport(0, 0, frameWidth_, frameHeight_);
    } else if (direct) {
        // Already over the background: copied as it is.
        directResolveRefused_ = true;
        target_.resolve();
        copyToWindow(target_.resolvedTexture(), x, y, list.width, list.height, false, false);
    } else {
        target_.resolve();
        copyToWindow(target_.resolvedTexture(), x, y, list.width, list.height, false, true);
    }
    windowClear_ = false;

    if (frame_ % kSweepEvery == 0 && frame_ > kKeepUnusedFrames) {
        meshes_.dropUnusedSince(frame_ - kKeepUnusedFrames);
        textures_.dropUnusedSince(frame_ - kKeepUnusedFrames);
    }
    checkErrors("GlRenderer::drawScene()");
}

void GlRenderer::copyToWindow(GLuint texture, int x, int y, int width, int height, bool topRowFirst, bool blend) {
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // GL counts window rows from the bottom; callers count from the top.
    glViewport(x, frameHeight_ - y - height, width, height);
    setCull(false);
    setDepth(false);
    setBlend(blend);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(copy_.id());
    program_ = copy_.id();
    glUniform1i(copyTopRowFirst_, topRowFirst ? 1 : 0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glBindVertexArray(emptyVertexArray_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++frameDrawCalls_;
    glBindVertexArray(0);
    glUseProgram(0);
    program_ = 0;
    glViewport(0, 0, frameWidth_, frameHeight_);
    // The scene's texture binding is no longer what the material cache believes.
    materialValid_ = false;
}

void GlRenderer::drawOverlay(const std::uint8_t* premultipliedBgra, int width, int height, int stride, int x,
                             int y, std::uint64_t version) {
    if (!premultipliedBgra || width <= 0 || height <= 0) return;
    if (stride < width * 4 || stride % 4 != 0)
        throw std::invalid_argument("GlRenderer::drawOverlay(): expected a stride of at least " +
                                    std::to_string(width * 4) + " bytes and a multiple of 4, found " +
                                    std::to_string(stride));
    if (!overlayTexture_) {
        glGenTextures(1, &overlayTexture_);
        glBindTexture(GL_TEXTURE_2D, overlayTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    }
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, overlayTexture_);
    // The bar changes only when it is used; most frames show the image already uploaded.
    const bool unchanged = version != 0 && version == overlayVersion_ && width == overlayWidth_ &&
                           height == overlayHeight_;
    if (!unchanged) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
        glPixelStorei(GL_UNPACK_ROW_LENGTH, stride / 4);
        if (width != overlayWidth_ || height != overlayHeight_) {
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE,
                         premultipliedBgra);
            overlayWidth_ = width;
            overlayHeight_ = height;
        } else {
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, width, height, GL_BGRA, GL_UNSIGNED_BYTE, premultipliedBgra);
        }
        glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
        overlayVersion_ = version;
    }
    copyToWindow(overlayTexture_, x, y, width, height, true, true);
    windowClear_ = false;
    checkErrors("GlRenderer::drawOverlay()");
}

std::vector<std::uint8_t> GlRenderer::readPixels(int x, int y, int width, int height) const {
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(std::max(width, 0)) * std::max(height, 0) * 4);
    if (rows.empty()) return rows;
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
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
