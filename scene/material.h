#pragma once
// Material sources: components of the form that scene objects draw with.

#include <cstdint>
#include <functional>
#include <memory>

#include "core/component.h"
#include "core/image.h"
#include "scene/render_list.h"

namespace brasa {

class TMaterialSource : public TTreeObject {
public:
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    // The decoded image (8-bit RGBA, rows top to bottom), or null when the material has none. Once its pixels
    // are let go (releasePixels()), an image of the same size without texels until restorePixels().
    const Image* texture() const { return texture_ ? texture_.get() : textureId_ ? &released_ : nullptr; }
    // An image given by code: kept for as long as the material has it.
    void setTexture(std::shared_ptr<const Image> image);
    using Decoder = std::function<std::shared_ptr<const Image>()>;
    // An image that `decodeAgain` can give back at any time (one read from an embedded file): its pixels may be
    // let go once a renderer holds a copy of them.
    void setTexture(std::shared_ptr<const Image> image, Decoder decodeAgain);
    // Lets go of the decoded pixels when they can be decoded again, keeping what the render list needs of them
    // (size, id, whether every texel is opaque): once the driver holds its own copy, a second one here is
    // memory kept for nothing. Whether the pixels are gone.
    bool releasePixels();
    // Decodes the pixels again after releasePixels() (a new renderer, or an upload it dropped, needs them).
    // The image id stays: they are the same pixels. Throws what the decoder throws.
    void restorePixels();
    bool pixelsReleased() const { return textureId_ != 0 && !texture_; }
    // Changes whenever the image changes, so a renderer knows when its upload is stale.
    std::uint64_t textureId() const { return textureId_; }
    // The material as plain data for this frame's render list: here the image as stored (Plain without one).
    virtual RenderMaterial renderMaterial() const;

protected:
    // The image part of renderMaterial(): image, id and whether every texel is opaque.
    void fillImage(RenderMaterial& m) const;

private:
    std::shared_ptr<const Image> texture_;
    Decoder decodeAgain_;
    // The image's size while its pixels are let go.
    Image released_;
    std::uint64_t textureId_ = 0;
    bool textureOpaque_ = true;
};

// Lets go of the pixels of every material `root` owns, at any depth, whose image `uploaded` says a renderer
// holds (by image id), and that can decode them again; the items of `list`, when given, that draw those images
// are pointed at them as they now stand (without texels). How many it let go.
int releaseUploadedImages(const TComponent& root, const std::function<bool(std::uint64_t)>& uploaded,
                          RenderList* list = nullptr);
// Gives back their pixels to the materials `root` owns whose images `list` draws without pixels and that
// `uploaded` says no renderer holds, and points the list's items at them: a renderer can then upload them.
// How many images it decoded again.
int restoreImagesToUpload(const TComponent& root, RenderList& list,
                          const std::function<bool(std::uint64_t)>& uploaded);

// Lit: emissive + ambient + diffuse and specular light per vertex, times the texture per pixel.
class TLightMaterialSource : public TMaterialSource {
public:
    const char* className() const override { return "TLightMaterialSource"; }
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
    const char* className() const override { return "TTextureMaterialSource"; }
};

}  // namespace brasa
