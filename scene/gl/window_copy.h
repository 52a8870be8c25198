#pragma once
// GlWindowCopy: puts a texture into a rectangle of the window's framebuffer, pixel for pixel or scaled up
// through a filter, blended over what the window shows or in its place. The last pass of a 3D picture that is
// not resolved straight into the window, and of every 2D layer.

#include <epoxy/gl.h>

#include <optional>

#include "scene/gl/driver_traits.h"
#include "scene/gl/gl_name.h"
#include "scene/gl/gl_state.h"
#include "scene/gl/shader_program.h"

namespace brasa {

class GlWindowCopy {
public:
    // Compiles the copy's program; throws std::runtime_error with the driver's log when it does not compile.
    explicit GlWindowCopy(GlStateCache& state);
    GlWindowCopy(const GlWindowCopy&) = delete;
    GlWindowCopy& operator=(const GlWindowCopy&) = delete;

    // A frame starts in a window of width x height device pixels; no copy made in it yet.
    void startFrame(int width, int height);
    // Draws `texture` (premultiplied) over the window's width x height pixels whose top-left corner is (x, y)
    // from the window's, one texel a pixel: blended over them, or replacing them. `topRowFirst`: the texture's
    // first row is the top one (an upload of pixels), not the bottom one (what GL drew).
    void copy(GLuint texture, int x, int y, int width, int height, bool topRowFirst, bool blend);
    // The same for `texture`, drawn by GL at fewer pixels than it covers, scaled up through `filter`.
    void upscale(GLuint texture, int textureWidth, int textureHeight, UpscaleFilter filter, int x, int y, int width,
                 int height, bool blend);
    // Draw calls made since the frame started, one a copy.
    int draws() const { return draws_; }

private:
    void drawQuad();

    GlStateCache& state_;
    GlProgram copy_;
    GLint copyTopRowFirst_ = -1;
    // Compiled with the first picture scaled up through the cubic: a window never scaled does not pay for it.
    std::optional<GlProgram> upscale_;
    GLint upscaleSourceSize_ = -1;
    GlSampler linearSampler_;
    GlVertexArray emptyVertexArray_;
    int windowWidth_ = 0, windowHeight_ = 0;
    int draws_ = 0;
};

}  // namespace brasa
