#pragma once
// What the scene hands the renderer for one frame: camera, lights and drawable items in drawing order.
// Filled by walking the scene (the render events fire during that walk); read by scene/gl only.

#include <cstdint>
#include <vector>

#include "core/property_value.h"
#include "scene/math3d.h"

namespace brasa {

struct Mesh;
class TMaterialSource;

enum class TLightType { Directional, Point, Spot };

struct RenderLight {
    bool enabled = true;
    TAlphaColor color = 0xFFFFFFFF;
    TLightType type = TLightType::Directional;
    TPoint3D position;   // world
    TPoint3D direction;  // world image of the light's local +Z, not normalised
    float spotCutOff = 180, spotExponent = 0;
};

struct RenderItem {
    const Mesh* mesh = nullptr;
    TMatrix3D model;  // the fit to the object's size, then its absolute matrix
    const TMaterialSource* material = nullptr;  // null: drawn in plain white, unlit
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

// The drawing context that render events receive: the list being built for this frame.
class RenderContext {
public:
    explicit RenderContext(RenderList& list) : list_(list) {}
    RenderList& list() { return list_; }
    void add(const RenderItem& item) { list_.items.push_back(item); }

private:
    RenderList& list_;
};

}  // namespace brasa
