#pragma once
// ImageSource: where an image's pixels come from when a renderer asks for them.

#include <functional>
#include <memory>
#include <string>

#include "core/image.h"

namespace brasa {

// Named by a material in the render list: a renderer asks it for the pixels only to upload an image it does not
// hold, and lets them go once the driver has its copy. Pixels given by code are kept for as long as the source
// lives; pixels that can be decoded again (an embedded file) are handed over at the first ask, so that no image
// is held twice, and decoded anew at each later one (a new renderer).
class ImageSource {
public:
    using Decoder = std::function<std::shared_ptr<const Image>()>;
    // `image` is not null; `decodeAgain`, when given, gives the same pixels at any time; `owner` names whose
    // image it is in errors.
    ImageSource(std::shared_ptr<const Image> image, Decoder decodeAgain, std::string owner);

    int width() const { return width_; }
    int height() const { return height_; }
    // Whether the source holds decoded pixels now.
    bool holdsPixels() const { return image_ != nullptr; }
    // The pixels, for the caller to hold for as long as it needs them. Throws what the decoder throws, and
    // std::runtime_error when the image decoded again is not of the size it had.
    std::shared_ptr<const Image> pixels() const;

private:
    // Held until asked for when they can be decoded again; for ever otherwise.
    mutable std::shared_ptr<const Image> image_;
    Decoder decodeAgain_;
    std::string owner_;
    int width_ = 0, height_ = 0;
};

}  // namespace brasa
