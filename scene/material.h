#pragma once
// Material sources: components of the form that scene objects draw with.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/component.h"
#include "core/image_source.h"
#include "scene/render_list.h"

namespace brasa {

class TMaterialSource : public TTreeObject {
public:
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    // The image as the frames name it (8-bit RGBA, rows top to bottom), or null when the material has none.
    // Named by the material's own id, with a new version for each image it is given.
    const ImageSource* image() const { return image_.get(); }
    // An image given by code: its pixels ride with the frames, kept for as long as the material has it.
    void setTexture(std::shared_ptr<const Image> image);
    using Decoder = std::function<std::shared_ptr<const Image>()>;
    // An image that `decodeAgain` can give back at any time (one read from an embedded file): the frames name it
    // only; its pixels are held until a renderer has them (pixelsUploaded()).
    void setTexture(std::shared_ptr<const Image> image, Decoder decodeAgain);
    // The image's pixels for a renderer that does not hold them: given by code, held since it was set, or else
    // decoded again. Null without an image. Throws what the decoder throws, and std::runtime_error when the image
    // decoded again is not of the size it had.
    std::shared_ptr<const Image> residentPixels() const;
    // A renderer holds the image now: pixels that can be decoded again are let go of. Held longer, every image
    // would be in memory twice for good.
    void pixelsUploaded();
    // The material as plain data for this frame's render list: here the image as stored (Plain without one).
    virtual RenderMaterial renderMaterial() const;

protected:
    // The image part of renderMaterial(): the image and whether every texel is opaque.
    void fillImage(RenderMaterial& m) const;

private:
    std::shared_ptr<const ImageSource> image_;
    // Each image the material is given is a new version under its id (objectId()).
    std::uint64_t imageVersion_ = 0;
    // An image read from a file: its pixels until a renderer holds them, and how to have them again.
    std::shared_ptr<const Image> held_;
    Decoder decodeAgain_;
};

// Lit: emissive + ambient + diffuse and specular light per vertex, times the texture per pixel.
class TLightMaterialSource : public TMaterialSource {
public:
    static constexpr const char* kClassName = "TLightMaterialSource";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    TAlphaColor diffuse() const { return diffuse_; }
    TAlphaColor ambient() const { return ambient_; }
    TAlphaColor emissive() const { return emissive_; }
    TAlphaColor specular() const { return specular_; }
    int shininess() const { return shininess_; }
    void setDiffuse(TAlphaColor c) { diffuse_ = c; }
    void setAmbient(TAlphaColor c) { ambient_ = c; }
    void setEmissive(TAlphaColor c) { emissive_ = c; }
    void setSpecular(TAlphaColor c) { specular_ = c; }
    void setShininess(int s) { shininess_ = s; }
    RenderMaterial renderMaterial() const override;

private:
    TAlphaColor diffuse_ = 0xFFFFFFFF;
    TAlphaColor ambient_ = 0xFF202020;
    TAlphaColor emissive_ = 0x00000000;
    TAlphaColor specular_ = 0xFF606060;
    int shininess_ = 30;
};

// Unlit: the image itself, whatever the lights do.
class TTextureMaterialSource : public TMaterialSource {
public:
    static constexpr const char* kClassName = "TTextureMaterialSource";
    const char* className() const override { return kClassName; }
};

}  // namespace brasa
