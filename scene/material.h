#pragma once
// Material sources: components of the form that scene objects draw with.

#include <cstdint>
#include <memory>

#include "core/component.h"
#include "core/image_source.h"
#include "scene/render_list.h"

namespace brasa {

class TMaterialSource : public TTreeObject {
public:
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    // The image as the next frame carries it (8-bit RGBA, rows top to bottom), or null when the material has
    // none. Named by the material's own id, with a new version for each image it is given.
    const ImageSource* image() const { return image_.get(); }
    // An image given by code: kept for as long as the material has it.
    void setTexture(std::shared_ptr<const Image> image);
    using Decoder = ImageSource::Decoder;
    // An image that `decodeAgain` can give back at any time (one read from an embedded file): its pixels go out
    // with the first frame built after it is set, and the material lets go of them at the next frame's update.
    void setTexture(std::shared_ptr<const Image> image, Decoder decodeAgain);
    // The frame's update, before it is built: hands pixels that can be decoded again over to the frame about to
    // be built, or lets go of them once one has carried them to the renderer.
    void prepareFrame() override;
    // The material as plain data for this frame's render list: here the image as stored (Plain without one).
    virtual RenderMaterial renderMaterial() const;

protected:
    // The image part of renderMaterial(): the image and whether every texel is opaque.
    void fillImage(RenderMaterial& m) const;

private:
    std::shared_ptr<const ImageSource> image_;
    // Each image the material is given is a new version under its id (objectId()).
    std::uint64_t imageVersion_ = 0;
    // The pixels held were handed over at an update: the frame built after it carries them.
    bool pixelsHandedOver_ = false;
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
