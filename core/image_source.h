#pragma once
// ImageSource: one image as a frame names it to a renderer: the name of its upload, its size, whether it is
// opaque, and, for an image given by code, its pixels.

#include <cstdint>
#include <memory>
#include <string>

#include "core/image.h"

namespace brasa {

// Made by whoever holds an image (a material source) each time it takes a new one, and never changed after: a
// frame built with it reads the same thing however its maker changes later. An image read from a file rides in
// the frames by name only: its owner has it uploaded before the frame is drawn (GlFramePainter), so drawing never
// decodes. An image given by code carries its pixels, for a renderer that holds no upload of it.
class ImageSource {
public:
    // `image` is not null; `owner` names whose image it is in errors. `id` and `version` name the upload: an
    // image with the id of one a renderer holds and another version takes its place.
    ImageSource(std::uint64_t id, std::uint64_t version, std::shared_ptr<const Image> image, std::string owner);

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Every texel is fully opaque.
    bool opaque() const { return opaque_; }
    // Whether the pixels ride with the frames (an image given by code).
    bool holdsPixels() const { return image_ != nullptr; }
    // The pixels carried; std::logic_error for an image named only, whose owner uploads it.
    const std::shared_ptr<const Image>& pixels() const;
    // The same image, under the same id and version, named only.
    std::shared_ptr<const ImageSource> withoutPixels() const;
    const std::string& owner() const { return owner_; }

private:
    std::uint64_t id_ = 0, version_ = 0;
    std::shared_ptr<const Image> image_;
    std::string owner_;
    int width_ = 0, height_ = 0;
    bool opaque_ = true;
};

}  // namespace brasa
