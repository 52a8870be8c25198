/*
 * Draws go into a pair of renderbuffers, colour and depth, and a blit then averages the colour
 * samples into a lazily made texture or into the window. resize() has to come first, since the
 * resolves take their size from what it stored. Resizing drops the texture along with the buffers,
 * so its name should be fetched again after the next resolve(). Except for bindForDrawing(),
 * methods that bind a framebuffer and succeed end with the window's bound.
 */
#include "scene/gl/render_target.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace brasa {

namespace {

// Tests whatever is bound to GL_FRAMEBUFFER at the moment, so callers bind the new framebuffer
// first; `which` only words the message.
void checkComplete(const char* which, int width, int height) {
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return;
    char code[16];
    std::snprintf(code, sizeof code, "0x%04X", status);
    throw std::runtime_error(std::string("GlRenderTarget::resize(): expected a complete ") + which +
                             " framebuffer of " + std::to_string(width) + " x " + std::to_string(height) +
                             ", found status " + code);
}

}  // namespace

GlRenderTarget::~GlRenderTarget() { release(); }

// GL ignores the name 0 in these deletes, so this works on a target never sized or only partly
// built. Zeroing the names lets makeResolveBuffer() see that its texture is gone.
void GlRenderTarget::release() {
    glDeleteFramebuffers(1, &msFramebuffer_);
    glDeleteRenderbuffers(1, &msColor_);
    glDeleteRenderbuffers(1, &msDepth_);
    glDeleteFramebuffers(1, &resolvedFramebuffer_);
    glDeleteTextures(1, &resolvedTexture_);
    msFramebuffer_ = msColor_ = msDepth_ = resolvedFramebuffer_ = resolvedTexture_ = 0;
    width_ = height_ = 0;
}

void GlRenderTarget::resize(int width, int height, int samples) {
    // Compares the count asked for, not the one granted: with a driver limit of 8, asking for 16
    // stores samples_ = 8, and testing that against 16 would rebuild the buffers at every call.
    if (width == width_ && height == height_ && samples == askedSamples_ && msFramebuffer_) return;
    release();

    GLint maxSamples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // One sample is a plain buffer: storage with 0 samples; the resolve is then a copy.
    samples_ = samples <= 1 ? 0 : std::min(samples, std::max(0, static_cast<int>(maxSamples)));
    askedSamples_ = samples;

    // Plain 8-bit RGBA, no sRGB: colours are stored as computed.
    glGenRenderbuffers(1, &msColor_);
    glBindRenderbuffer(GL_RENDERBUFFER, msColor_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, GL_RGBA8, width, height);
    glGenRenderbuffers(1, &msDepth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msDepth_);
    // Depth takes the same sample count as colour; attachments that differ in it make the
    // framebuffer incomplete.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples_, kDepthFormat, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);

    glGenFramebuffers(1, &msFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msColor_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, msDepth_);
    checkComplete("multisampled", width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    // Stored only once the check has passed: after a throw the size is still 0 x 0, so asking
    // again for the same size releases the leftovers and retries.
    width_ = width;
    height_ = height;
}

void GlRenderTarget::makeResolveBuffer() {
    if (resolvedFramebuffer_) return;
    const int width = width_, height = height_;
    glGenTextures(1, &resolvedTexture_);
    glBindTexture(GL_TEXTURE_2D, resolvedTexture_);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // Put into the window pixel for pixel: no filtering, no smaller levels.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glGenFramebuffers(1, &resolvedFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, resolvedFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolvedTexture_, 0);
    try {
        checkComplete("resolve", width, height);
    } catch (...) {
        // The early return above tests resolvedFramebuffer_, so a failed one must not stay behind
        // or the next resolve() would blit into it.
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &resolvedFramebuffer_);
        glDeleteTextures(1, &resolvedTexture_);
        resolvedFramebuffer_ = resolvedTexture_ = 0;
        throw;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

void GlRenderTarget::bindForDrawing() const { glBindFramebuffer(GL_FRAMEBUFFER, msFramebuffer_); }

void GlRenderTarget::resolve() {
    // Comes before the two binds below, because making the buffer leaves framebuffer 0 bound.
    makeResolveBuffer();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolvedFramebuffer_);
    glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

bool GlRenderTarget::resolveIntoWindow(int x, int y) const {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, msFramebuffer_);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
    // Source and destination have equal extents, as a multisampled blit requires. It only reads
    // the picture, so resolve() can still follow a refusal.
    glBlitFramebuffer(0, 0, width_, height_, x, y, x + width_, y + height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    const bool ok = glGetError() == GL_NO_ERROR;
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    return ok;
}

}  // namespace brasa
