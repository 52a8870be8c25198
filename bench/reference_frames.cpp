/*
 * Draws two minimal frames into an offscreen multisampled framebuffer and copies each into the
 * window. Both take the same path: begin() makes the target fit and clears it, an optional
 * textured rectangle is drawn, and resolve() blits the result to framebuffer 0. The target switch
 * is told of each change of target before the matching bind, an order that edits should keep.
 */
#include "bench/reference_frames.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "scene/gl/render_target.h"
#include "scene/gl/shaders.h"
#include "scene/gl/texture_cache.h"

namespace brasa::bench {

ReferenceFrames::ReferenceFrames(const Image& layerImage)
    // The renderer's own copy program: a rectangle over the whole target, the image stretched over it.
    : program_("one-layer", shaders::kCopyVertex, shaders::kCopyFragment) {
    // glUniform1i writes to the program in use. The values stay with the program, so
    // drawOneLayer() need not set them again.
    glUseProgram(program_.id());
    glUniform1i(program_.uniform("uImage"), 0);
    glUniform1i(program_.uniform("uTopRowFirst"), 0);
    glUseProgram(0);
    glGenVertexArrays(1, &vertexArray_);

    // Uploaded as the scene's images are.
    texture_ = uploadImageTexture(layerImage);
    glBindTexture(GL_TEXTURE_2D, 0);
}

// GL ignores the name 0 in these calls, so destruction also works when no frame was drawn and the
// framebuffer was never made.
ReferenceFrames::~ReferenceFrames() {
    glDeleteVertexArrays(1, &vertexArray_);
    glDeleteTextures(1, &texture_);
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
}

void ReferenceFrames::resize(int width, int height) {
    // Frames of an unchanged size reuse the storage, which keeps allocation out of their time.
    if (framebuffer_ && width == width_ && height == height_) return;
    glDeleteFramebuffers(1, &framebuffer_);
    glDeleteRenderbuffers(1, &color_);
    glDeleteRenderbuffers(1, &depth_);
    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Colour and depth must share one sample count, or the framebuffer is incomplete.
    const int samples = std::min(4, static_cast<int>(maxSamples));
    glGenRenderbuffers(1, &color_);
    glBindRenderbuffer(GL_RENDERBUFFER, color_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GlRenderTarget::kDepthFormat, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glGenFramebuffers(1, &framebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        throw std::runtime_error("ReferenceFrames: expected a complete multisampled framebuffer of " +
                                 std::to_string(width) + " x " + std::to_string(height));
    width_ = width;
    height_ = height;
}

void ReferenceFrames::begin(int width, int height) {
    switch_.turnTo(FrameTarget::Picture);
    resize(width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width, height);
    // The scissor and the write masks also limit glClear, so they are reset before it, whatever
    // the scene's renderer left set.
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClearDepth(1.0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

void ReferenceFrames::resolve() {
    // Straight into the window: no pass is cheaper.
    switch_.turnTo(FrameTarget::PictureIntoWindow);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // A blit from a multisampled source needs equal source and target rectangles, so this cannot
    // scale. Depth is not copied.
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    switch_.turnTo(FrameTarget::Window);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void ReferenceFrames::drawFloor(int width, int height) {
    begin(width, height);
    resolve();
}

void ReferenceFrames::drawOneLayer(int width, int height) {
    begin(width, height);
    glUseProgram(program_.id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    glBindVertexArray(vertexArray_);
    // Four vertices make two triangles. No attributes are set up for them, but a core profile
    // still needs a vertex array bound to draw.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    glUseProgram(0);
    resolve();
}

}  // namespace brasa::bench
