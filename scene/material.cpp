#include "scene/material.h"

namespace brasa {

void TMaterialSource::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Texture") {
        if (value.kind != PropertyValue::Kind::Asset)
            throw DescriptionError("expected an embedded image asset(\"name.png\"), found " + value.describe());
        std::shared_ptr<const Image> image = ctx.image(value.text);
        if (!image) image = std::make_shared<const Image>(decodePng(ctx.asset(value.text), value.text));
        setTexture(std::move(image));
    } else {
        TTreeObject::setProperty(name, value, ctx);
    }
}

void TMaterialSource::setTexture(std::shared_ptr<const Image> image) {
    static std::uint64_t next = 0;
    texture_ = std::move(image);
    textureId_ = texture_ ? ++next : 0;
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
