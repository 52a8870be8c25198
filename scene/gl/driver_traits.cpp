#include "scene/gl/driver_traits.h"

#include <epoxy/gl.h>

#include <cstring>

namespace brasa {

namespace {

// The fence fault of llvmpipe (target_switch.h), read in Mesa 22.3 (Debian 12). Debian 13's Mesa 25.0 was not
// read: whether it still has the fault is not known, so every llvmpipe is treated alike.
//
// Only llvmpipe as the GL driver itself, whose name starts its renderer string. GL over Vulkan (zink) on the
// software Vulkan driver names llvmpipe too, inside its own name, and rasterizes with llvmpipe's threads, but the
// remedy is not known to hold there: it relies on llvmpipe's GL sync objects, whose wait is made on the calling
// thread under the newest fence's lock until every thread has drawn its share, while zink's syncs and fences
// are its own, over Vulkan's, and were not read. Settling zink would cost a wait for nothing known.
bool freesFencesUnderItsThreads(const char* renderer) {
    return std::strncmp(renderer, "llvmpipe", std::strlen("llvmpipe")) == 0;
}

// The software rasterisers draw a plain texture copy through a fast path of their own, far cheaper than any
// shader that computes its own texture coordinates: on llvmpipe the cubic pass over a 1920 x 1080 window cost
// more than drawing the 3D picture at half the pixels saved (bench/README.md), where the linear copy lets the
// picture keep more pixels for the same time, which looks closer to whole. The cubic elsewhere.
bool rasterisesInSoftware(const char* renderer) {
    for (const char* name : {"llvmpipe", "softpipe", "swrast"})
        if (std::strstr(renderer, name)) return true;
    return false;
}

}  // namespace

DriverTraits DriverTraits::of(const char* renderer, const char* version) {
    DriverTraits t;
    t.renderer = renderer ? renderer : "";
    t.version = version ? version : "";
    t.settlesAtTurns = freesFencesUnderItsThreads(t.renderer.c_str());
    t.upscaleFilter = rasterisesInSoftware(t.renderer.c_str()) ? UpscaleFilter::Linear : UpscaleFilter::CatmullRom;
    // A picture drawn smaller than the window takes one sample a pixel: scaling it up through the linear filter
    // smooths its edges about as much as the samples would (frame 150 at 1920 x 1080, against the whole 4-sample
    // picture: SSIM 0.9551 with one sample, 0.9552 with four, at 0.59 of the width; alike at 0.5 to 0.84 and at
    // 1280 x 720), while on llvmpipe the four samples cost about a third of such a frame (the message loop at
    // 1920 x 1080: 40 frames a second at 0.5 with four samples, 58 with one, 57 at 0.59 with one). The time saved
    // buys a larger picture, which is what brings it closer to the whole one. Measured on llvmpipe alone; other
    // drivers, not measured, are given the same.
    t.samplesWhenScaled = 1;
    return t;
}

DriverTraits DriverTraits::ofCurrentContext() {
    return of(reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              reinterpret_cast<const char*>(glGetString(GL_VERSION)));
}

}  // namespace brasa
