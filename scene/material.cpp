#include "scene/material.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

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
    static std::uint64_t next = 0;
    texture_ = std::move(image);
    textureId_ = texture_ ? ++next : 0;
    textureOpaque_ = !texture_ || everyTexelOpaque(*texture_);
    decodeAgain_ = texture_ ? std::move(decodeAgain) : Decoder();
    released_ = Image();
}

bool TMaterialSource::releasePixels() {
    if (!texture_ || !decodeAgain_) return pixelsReleased();
    released_.width = texture_->width;
    released_.height = texture_->height;
    texture_.reset();
    return true;
}

void TMaterialSource::restorePixels() {
    if (!pixelsReleased()) return;
    std::shared_ptr<const Image> image = decodeAgain_();
    if (!image || image->width != released_.width || image->height != released_.height)
        throw std::runtime_error("TMaterialSource \"" + name() + "\": its image decoded again is not the " +
                                 std::to_string(released_.width) + " x " + std::to_string(released_.height) +
                                 " image it let go");
    texture_ = std::move(image);
}

void TMaterialSource::fillImage(RenderMaterial& m) const {
    m.image = texture();
    m.imageId = textureId_;
    m.imageOpaque = textureOpaque_;
}

namespace {
template <typename Visit>
void forEachMaterial(const TComponent& root, const Visit& visit) {
    for (TComponent* c : root.components()) {
        if (auto* material = dynamic_cast<TMaterialSource*>(c)) visit(*material);
        forEachMaterial(*c, visit);
    }
}
}  // namespace

int releaseUploadedImages(const TComponent& root, const std::function<bool(std::uint64_t)>& uploaded,
                          RenderList* list) {
    int released = 0;
    forEachMaterial(root, [&](TMaterialSource& m) {
        if (m.textureId() == 0 || m.pixelsReleased() || !uploaded(m.textureId()) || !m.releasePixels()) return;
        ++released;
        if (list)
            for (RenderItem& item : list->items)
                if (item.material.imageId == m.textureId()) item.material.image = m.texture();
    });
    return released;
}

int restoreImagesToUpload(const TComponent& root, RenderList& list,
                          const std::function<bool(std::uint64_t)>& uploaded) {
    std::vector<std::uint64_t> wanted;
    for (const RenderItem& item : list.items) {
        const RenderMaterial& m = item.material;
        if (m.image && m.image->rgba.empty() && !uploaded(m.imageId) &&
            std::find(wanted.begin(), wanted.end(), m.imageId) == wanted.end())
            wanted.push_back(m.imageId);
    }
    if (wanted.empty()) return 0;
    int restored = 0;
    forEachMaterial(root, [&](TMaterialSource& m) {
        if (!m.pixelsReleased() || std::find(wanted.begin(), wanted.end(), m.textureId()) == wanted.end()) return;
        m.restorePixels();
        ++restored;
        for (RenderItem& item : list.items)
            if (item.material.imageId == m.textureId()) item.material.image = m.texture();
    });
    return restored;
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
