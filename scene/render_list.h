#pragma once
// What the renderer is handed for one frame, as one Frame: for each scene its camera, lights and drawable items
// in drawing order, filled by the read-only walk of the scene (TViewport3D::buildFrame); and the 2D layers laid
// over the pictures. Read by scene/gl only. Plain data: no component crosses here, so the renderer needs no scene class
// to read it. Meshes, images and the layers' pixels are named by ids of their own and carried as data no one
// changes (a mesh, an image's source, a layer's picture), shared with the objects that made them: a frame kept
// after its objects changed or went still reads what they were when it was built.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "core/image.h"
#include "core/image_source.h"
#include "core/property_value.h"
#include "scene/math3d.h"
#include "scene/mesh.h"

namespace brasa {

enum class TLightType { Directional, Point, Spot };

struct RenderLight {
    bool enabled = true;
    TAlphaColor color = 0xFFFFFFFF;
    TLightType type = TLightType::Directional;
    TPoint3D position;   // world
    TPoint3D direction;  // world image of the light's local +Z, not normalised
    float spotCutOff = 180, spotExponent = 0;
};

// How an item's pixels are coloured.
enum class TMaterialKind {
    Plain,  // white, unlit (an item without a material, or an image material without its image)
    Lit,    // emissive + ambient + diffuse and specular light per vertex, times the image per pixel, if any
    Image,  // the image as stored, whatever the lights do
};

// A material source as it stood when the frame's list was built.
struct RenderMaterial {
    TMaterialKind kind = TMaterialKind::Plain;
    TAlphaColor emissive = 0, ambient = 0, diffuse = 0, specular = 0;  // Lit only
    int shininess = 0;                                                  // Lit only
    // The image, null for none; always set for Image. It names itself (id and version) and gives its pixels to
    // a renderer that holds no upload of that version: see ImageSource.
    std::shared_ptr<const ImageSource> image;
    // Every texel of the image is fully opaque (true without an image).
    bool imageOpaque = true;

    bool operator==(const RenderMaterial&) const = default;
};

struct RenderItem {
    // What is drawn, null for nothing; the renderer uploads it when it holds no upload of its id and version.
    std::shared_ptr<const Mesh> mesh;
    TMatrix3D model;  // the fit to the object's size, then its absolute matrix
    RenderMaterial material;
    float opacity = 1;
    bool twoSide = false;
    bool zWrite = true;
    bool opaque = false;
};

struct RenderList {
    int width = 0, height = 0;  // device pixels of the viewport
    int samples = 4;            // per pixel, asked for the 3D picture; 1 for none
    TAlphaColor clearColor = 0x00000000;
    TMatrix3D view, projection;
    TPoint3D eye;  // world position of the camera, for highlights
    std::vector<RenderLight> lights;
    std::vector<RenderItem> items;

    void clear() {
        lights.clear();
        items.clear();
    }
};

// A 2D picture laid over the window (the wind bar, the screensaver's frame-rate line), handed to the renderer
// in drawing order with the scenes. Its owner names it by `id` and counts its redraws in `version`: the renderer
// keeps one texture per id and uploads the pixels again only when the version or the size changes.
struct RenderLayer {
    std::uint64_t id = 0;
    std::uint64_t version = 0;
    // The picture, shared with its owner, which draws its next one into new pixels; null draws nothing.
    std::shared_ptr<const LayerPixels> pixels;
    // Where its top-left corner goes: device pixels of the window, from its top-left corner. It covers its
    // pixels' width and height.
    int x = 0, y = 0;
};

// One frame of the window as its build returns it, for the renderer to draw in one call (GlRenderer::draw()):
// the window's size and background, then each step over those before it, in drawing order. It holds nothing of
// the tree: the scenes' lists are its own, and their meshes and images and the layers' pixels are shared data
// that no one changes: a frame kept draws what it showed when it was built.
struct Frame {
    // A viewport's picture at its place, or a 2D layer.
    struct Step {
        static constexpr std::size_t kLayer = static_cast<std::size_t>(-1);
        std::size_t scene = kLayer;  // index in `scenes`, or kLayer
        int x = 0, y = 0;            // the picture's top-left corner in the window, device pixels
        RenderLayer layer{};
    };
    int width = 0, height = 0;  // device pixels of the window
    TAlphaColor background = 0;
    std::vector<RenderList> scenes{};
    std::vector<Step> steps{};

    // A window of the list's own size showing only its picture over `background`.
    static Frame ofScene(RenderList list, TAlphaColor background) {
        Frame f{.width = list.width, .height = list.height, .background = background};
        f.addScene(std::move(list));
        return f;
    }
    void addScene(RenderList list, int x = 0, int y = 0) {
        scenes.push_back(std::move(list));
        steps.push_back({.scene = scenes.size() - 1, .x = x, .y = y});
    }
    void addLayer(const RenderLayer& layer) { steps.push_back({.layer = layer}); }
};

// The drawing context that render events receive: the list being built for this frame.
class RenderContext {
public:
    explicit RenderContext(RenderList& list) : list_(list) {}
    RenderList& list() { return list_; }
    void add(const RenderItem& item) { list_.items.push_back(item); }
    // Moved in, the item's shared mesh and image are not counted up and down once more.
    void add(RenderItem&& item) { list_.items.push_back(std::move(item)); }

private:
    RenderList& list_;
};

}  // namespace brasa
