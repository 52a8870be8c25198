/*
 * Gives materials their image and turns their settings into render data. An image comes either
 * with a way to decode it again, in which case frames carry only its description and the pixels
 * can be let go after upload, or without one, in which case the pixels stay inside the image
 * source. Loading a description takes the first way when the context supplies a decoder;
 * residentPixels() hides the difference from the renderer.
 */
#include "scene/material.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace brasa {

void TMaterialSource::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Texture") {
        if (value.kind != PropertyValue::Kind::Asset)
            throw DescriptionError("expected an embedded image asset(\"name.png\"), found " + value.describe());
        // The host of the load decodes (the scene knows no image format).
        std::shared_ptr<const Image> image = ctx.image(value.text);
        if (!image) throw DescriptionError("no image decoder available for \"" + value.text + "\"");
        setTexture(std::move(image), ctx.imageDecoder(value.text));
    } else {
        TTreeObject::setProperty(name, value, ctx);
    }
}

// The empty decoder selects the branch that keeps the pixels in the image source.
void TMaterialSource::setTexture(std::shared_ptr<const Image> image) { setTexture(std::move(image), Decoder()); }

void TMaterialSource::setTexture(std::shared_ptr<const Image> image, Decoder decodeAgain) {
    // Cleared first, so that neither removing the image nor setting one without a decoder keeps
    // the former image's pixels in memory.
    held_ = nullptr;
    decodeAgain_ = nullptr;
    if (!image) {
        image_ = nullptr;
        return;
    }
    // The version rises only for a real image: set, clear, set gives versions 1 and 2, so a cache
    // keyed by id and version never takes the second for the first. `image` is copied, not moved,
    // because held_ may need it below. The owner text is fixed now and keeps the name the material
    // has at this moment.
    auto source = std::make_shared<const ImageSource>(objectId(), ++imageVersion_, image,
                                                      std::string(className()) + " \"" + name() + "\"");
    if (decodeAgain) {
        image_ = source->withoutPixels();
        held_ = std::move(image);
        decodeAgain_ = std::move(decodeAgain);
    } else {
        image_ = std::move(source);
    }
}

std::shared_ptr<const Image> TMaterialSource::residentPixels() const {
    if (!image_) return nullptr;
    if (image_->holdsPixels()) return image_->pixels();
    if (held_) return held_;
    // Reached only for a source without pixels, which setTexture() makes only when it also stores
    // a decoder. The result is not put back into held_, so every call after pixelsUploaded()
    // decodes anew.
    std::shared_ptr<const Image> image = decodeAgain_();
    if (!image || image->width != image_->width() || image->height != image_->height())
        throw std::runtime_error("TMaterialSource::residentPixels(): " + image_->owner() +
                                 ": expected its image decoded again to be " + std::to_string(image_->width()) +
                                 " x " + std::to_string(image_->height()) + ", found " +
                                 (image ? std::to_string(image->width) + " x " + std::to_string(image->height)
                                        : std::string("none")));
    return image;
}

// Harmless for an image given without a decoder: held_ is already null and the source keeps its
// pixels.
void TMaterialSource::pixelsUploaded() { held_ = nullptr; }

void TMaterialSource::fillImage(RenderMaterial& m) const {
    m.image = image_;
    // No image counts as opaque, since there is no texel to let anything through.
    m.imageOpaque = !image_ || image_->opaque();
}

RenderMaterial TMaterialSource::renderMaterial() const {
    RenderMaterial m;
    fillImage(m);
    // The image as stored; without its image it draws as no material at all.
    if (m.image) m.kind = TMaterialKind::Image;
    return m;
}

// Stays Lit without an image, unlike the base version, as the colours alone are enough to draw
// with.
RenderMaterial TLightMaterialSource::renderMaterial() const {
    RenderMaterial m;
    m.kind = TMaterialKind::Lit;
    m.emissive = emissive_;
    m.ambient = ambient_;
    m.diffuse = diffuse_;
    m.specular = specular_;
    m.shininess = shininess_;
    fillImage(m);
    return m;
}

void TLightMaterialSource::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Diffuse") diffuse_ = value.asColor();
    else if (name == "Ambient") ambient_ = value.asColor();
    else if (name == "Emissive") emissive_ = value.asColor();
    else if (name == "Specular") specular_ = value.asColor();
    else if (name == "Shininess") shininess_ = value.asInt();
    else TMaterialSource::setProperty(name, value, ctx);
}

}  // namespace brasa
