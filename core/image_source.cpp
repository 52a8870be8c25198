#include "core/image_source.h"

#include <stdexcept>
#include <utility>

namespace brasa {

ImageSource::ImageSource(std::shared_ptr<const Image> image, Decoder decodeAgain, std::string owner)
    : image_(std::move(image)), decodeAgain_(std::move(decodeAgain)), owner_(std::move(owner)) {
    if (!image_) throw std::invalid_argument("ImageSource: " + owner_ + " has no image");
    width_ = image_->width;
    height_ = image_->height;
}

std::shared_ptr<const Image> ImageSource::pixels() const {
    if (!decodeAgain_) return image_;
    if (image_) return std::exchange(image_, nullptr);
    std::shared_ptr<const Image> image = decodeAgain_();
    if (!image || image->width != width_ || image->height != height_)
        throw std::runtime_error("ImageSource::pixels(): " + owner_ + ": expected its image decoded again to be " +
                                 std::to_string(width_) + " x " + std::to_string(height_) + ", found " +
                                 (image ? std::to_string(image->width) + " x " + std::to_string(image->height)
                                        : std::string("none")));
    return image;
}

}  // namespace brasa
