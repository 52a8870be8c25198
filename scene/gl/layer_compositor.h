#pragma once
// GlLayerCompositor: lays a frame's 2D layers (scene/render_list.h's RenderLayer) over the window, each from the
// texture kept for its id (layer_textures.h), whose pixels are uploaded again only when they changed.

#include <cstddef>

#include "scene/gl/layer_textures.h"
#include "scene/gl/target_switch.h"
#include "scene/gl/window_copy.h"
#include "scene/render_list.h"

namespace brasa {

class GlLayerCompositor {
public:
    // A texture an earlier batch drew with is rewritten only after a turn through `turns`; layers are put into
    // the window through `copy`.
    GlLayerCompositor(TargetSwitch& turns, GlWindowCopy& copy) : turns_(turns), copy_(copy) {}

    // A frame starts: none of its layers is drawn yet.
    void startFrame() { textures_.startFrame(); }
    // Blends `layer` over the window where it says, its pixels uploaded into the texture kept for its id when
    // there is none yet, or when its version or size differs from the upload's; otherwise the upload is shown
    // again and the pixels are not read. False, drawing nothing, for a layer without pixels or area. Throws
    // std::invalid_argument for pixels fewer than their size and stride say.
    bool draw(const RenderLayer& layer);
    // The frame is drawn: the textures of layers it left out go.
    void endFrame() { textures_.dropUndrawn(); }

    // Textures held, one per id; and how many times a layer's pixels were uploaded since this was made.
    std::size_t size() const { return textures_.size(); }
    int uploads() const { return textures_.uploads(); }

private:
    TargetSwitch& turns_;
    GlWindowCopy& copy_;
    GlLayerTextures textures_;
};

}  // namespace brasa
