#pragma once
// GlLayerTextures: the textures of the 2D layers laid over the window (scene/render_list.h's RenderLayer), one per
// layer id, uploaded again only when the layer's version or size changes, and let go once a frame leaves their
// layer out. The renderer puts them into the window; this keeps them.

#include <epoxy/gl.h>

#include <cstdint>
#include <unordered_map>

#include "scene/gl/gl_name.h"
#include "scene/render_list.h"

namespace brasa {

class GlLayerTextures {
public:
    // A frame starts: none of its layers is drawn yet.
    void startFrame();
    // The texture kept for `layer` (which has pixels), made when there is none, marked drawn in this frame and
    // left bound to GL_TEXTURE_2D of unit 0. `stale` tells whether its pixels must be uploaded (upload()) before
    // it is shown: it is new, or the layer's version or size differs from the upload's. A control changes only
    // when it is used; most frames show the upload already made.
    GLuint use(const RenderLayer& layer, bool& stale);
    // Uploads the layer's pixels into its texture, which use() left bound.
    void upload(const RenderLayer& layer);
    // The textures of layers the frame did not draw go.
    void dropUndrawn();

    // Textures held, one per id; and how many times a layer's pixels were uploaded since this was made.
    std::size_t size() const { return layers_.size(); }
    int uploads() const { return uploads_; }

private:
    // A layer's upload: the version and size its pixels had, and whether this frame has drawn it yet.
    struct LayerTexture {
        GlTexture texture;
        int width = 0, height = 0;
        std::uint64_t version = 0;
        bool drawn = false;
    };
    std::unordered_map<std::uint64_t, LayerTexture> layers_;
    int uploads_ = 0;
};

}  // namespace brasa
