#pragma once
// ReferenceFrames: the two least frames a renderer of this window could draw, on the same kind of target
// as the scene's (4 samples per pixel, depth), to measure the full frame against:
//  - the floor: clear, resolve into the window;
//  - the one-layer floor: the same with one full-window rectangle textured from one of the scene's images,
//    sampled as the scene samples them (bilinear, no smaller levels), so every pixel is covered once.
// Presenting is the caller's part, as for the full frame.

#include <epoxy/gl.h>

#include "core/image.h"
#include "scene/gl/shader_program.h"
#include "scene/gl/target_switch.h"

namespace brasa::bench {

class ReferenceFrames {
public:
    // Needs the window's GL context current, now and whenever a frame is drawn or this is destroyed.
    explicit ReferenceFrames(const Image& layerImage);
    ~ReferenceFrames();
    ReferenceFrames(const ReferenceFrames&) = delete;
    ReferenceFrames& operator=(const ReferenceFrames&) = delete;

    void drawFloor(int width, int height);
    void drawOneLayer(int width, int height);

private:
    void resize(int width, int height);
    void begin(int width, int height);
    void resolve();

    // The floors turn from target to target through the renderer's switch: a program on the software GL that
    // did not would crash as the renderer would, and would not be a floor a renderer can reach.
    TargetSwitch switch_;
    GlProgram program_;
    GLuint vertexArray_ = 0, texture_ = 0;
    GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
    int width_ = 0, height_ = 0;
};

}  // namespace brasa::bench
