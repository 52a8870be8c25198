#pragma once
// ImageSource: one image as a frame carries it to a renderer: the name of its upload, its size and its pixels.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/image.h"

namespace brasa {

// Made by whoever holds an image (a material source) each time it takes a new one or lets go of its pixels, and
// never changed after: a frame built with it reads the same thing however its maker changes later, and two reads
// of its pixels give the same pixels. A renderer asks it for them only to upload an image it does not hold.
// Pixels given by code are held by it; pixels that can be decoded again (an embedded file) are held by the source
// its maker first hands out, and decoded anew when asked of the one it makes once it has let go of them.
class ImageSource {
public:
    using Decoder = std::function<std::shared_ptr<const Image>()>;
    // `image` is not null; `decodeAgain`, when given, gives the same pixels at any time; `owner` names whose
    // image it is in errors. `id` and `version` name the upload: an image with the id of one a renderer holds
    // and another version takes its place.
    ImageSource(std::uint64_t id, std::uint64_t version, std::shared_ptr<const Image> image, Decoder decodeAgain,
                std::string owner);

    std::uint64_t id() const { return id_; }
    std::uint64_t version() const { return version_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // Every texel is fully opaque.
    bool opaque() const { return opaque_; }
    // Whether this source holds decoded pixels.
    bool holdsPixels() const { return image_ != nullptr; }
    bool canDecodeAgain() const { return static_cast<bool>(decodeAgain_); }
    // The pixels held, or else decoded anew, for the caller to hold for as long as it needs them. Throws what the
    // decoder throws, and std::runtime_error when the image decoded again is not of the size it had.
    std::shared_ptr<const Image> pixels() const;
    // The same image, under the same id and version, holding no pixels: they are decoded again when asked for.
    // Only for an image that can be decoded again.
    std::shared_ptr<const ImageSource> withoutPixels() const;

private:
    std::uint64_t id_ = 0, version_ = 0;
    std::shared_ptr<const Image> image_;
    Decoder decodeAgain_;
    std::string owner_;
    int width_ = 0, height_ = 0;
    bool opaque_ = true;
};

}  // namespace brasa
