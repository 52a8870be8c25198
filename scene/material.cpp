#include "scene/material.h"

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

void TMaterialSource::setTexture(std::shared_ptr<const Image> image) { setTexture(std::move(image), Decoder()); }

void TMaterialSource::setTexture(std::shared_ptr<const Image> image, Decoder decodeAgain) {
    pixelsHandedOver_ = false;
    image_ = image ? std::make_shared<const ImageSource>(objectId(), ++imageVersion_, std::move(image),
                                                         std::move(decodeAgain),
                                                         std::string(className()) + " \"" + name() + "\"")
                   : nullptr;
}

void TMaterialSource::prepareFrame() {
    // Pixels that can be decoded again go out with one frame and are let go at the update after it: the renderer
    // that drew that frame has its copy by then, a renderer without one decodes them again, and a frame still
    // kept holds its own source with them. Held longer, every image would be in memory twice for good.
    if (!image_ || !image_->holdsPixels() || !image_->canDecodeAgain()) return;
    if (pixelsHandedOver_) image_ = image_->withoutPixels();
    else pixelsHandedOver_ = true;
}

void TMaterialSource::fillImage(RenderMaterial& m) const {
    m.image = image_;
    m.imageOpaque = !image_ || image_->opaque();
}

RenderMaterial TMaterialSource::renderMaterial() const {
    RenderMaterial m;
    fillImage(m);
    // The image as stored; without its image it draws as no material at all.
    if (m.image) m.kind = TMaterialKind::Image;
    return m;
}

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
