#pragma once
// GlRenderTarget: the offscreen picture of the 3D view, multisampled while drawn, then resolved into a
// plain texture that can be put into the window, or straight into the window. The texture is made only when
// first resolved into: a picture that goes straight into the window needs no second window-sized buffer.

#include <epoxy/gl.h>

namespace brasa {

class GlRenderTarget {
public:
    // Depth alone, 24 bits: nothing draws with a stencil, and without one beside it the driver writes depth
    // samples without keeping the other 8 bits of each word.
    static constexpr GLenum kDepthFormat = GL_DEPTH_COMPONENT24;

    GlRenderTarget() = default;
    ~GlRenderTarget();
    GlRenderTarget(const GlRenderTarget&) = delete;
    GlRenderTarget& operator=(const GlRenderTarget&) = delete;

    // Makes the buffers width x height device pixels with `samples` per pixel (fewer when the driver offers
    // fewer; 1 or less for none), anew only when one of them changed. Throws std::runtime_error when the
    // driver cannot make a complete framebuffer of that size.
    void resize(int width, int height, int samples = 4);
    // Binds the framebuffer drawn into (multisampled unless no samples were asked for).
    void bindForDrawing() const;
    // Averages the samples into the resolved texture, made on first use.
    void resolve();
    // Averages the samples straight into the window's framebuffer at (x, y) from its bottom-left corner;
    // false when the driver refuses (formats that differ). Tells the refusal by the GL error it leaves: call it
    // with none pending.
    bool resolveIntoWindow(int x, int y) const;

    // 0 until resolve() made it.
    GLuint resolvedTexture() const { return resolvedTexture_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Samples per pixel of the drawing buffers; 0 when they are not multisampled.
    int samples() const { return samples_; }

private:
    void release();
    void makeResolveBuffer();

    int width_ = 0, height_ = 0, samples_ = 0, askedSamples_ = 0;
    GLuint msFramebuffer_ = 0, msColor_ = 0, msDepth_ = 0;
    GLuint resolvedFramebuffer_ = 0, resolvedTexture_ = 0;
};

}  // namespace brasa
