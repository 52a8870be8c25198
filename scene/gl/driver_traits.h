#pragma once
// DriverTraits: what the renderer does differently on the GL driver it runs on, decided once, from the driver's
// name and version, when the renderer is made, and handed to the parts that apply it. The only code that asks
// the driver what it is.

#include <string>

namespace brasa {

// How a 3D picture drawn at fewer pixels is scaled up into the window.
enum class UpscaleFilter {
    Linear,      // the four nearest texels, blended: one texture read a pixel
    CatmullRom,  // the cubic through the 4 x 4 nearest: sharper, nine texture reads a pixel
};

struct DriverTraits {
    // What the driver calls itself (glGetString(GL_RENDERER)) and the GL version it gives (GL_VERSION), as read.
    std::string renderer, version;
    // The driver may free a fence under its own rasterizer threads: every turn of the frame to another target
    // settles it first (target_switch.h).
    bool settlesAtTurns = false;
    // The filter a picture drawn smaller is scaled up with.
    UpscaleFilter upscaleFilter = UpscaleFilter::CatmullRom;
    // Samples per pixel of a picture drawn smaller than it is shown, whatever its list asks for.
    int samplesWhenScaled = 1;

    // The traits of the driver that calls itself `renderer` and gives GL `version` (either may be null).
    static DriverTraits of(const char* renderer, const char* version);
    // The current context's driver; needs the context current.
    static DriverTraits ofCurrentContext();
};

}  // namespace brasa
