#include "core/image_source.h"

#include <stdexcept>
#include <utility>

namespace brasa {

ImageSource::ImageSource(std::uint64_t id, std::uint64_t version, std::shared_ptr<const Image> image,
                         Decoder decodeAgain, std::string owner)
    : id_(id), version_(version), image_(std::move(image)), decodeAgain_(std::move(decodeAgain)),
      owner_(std::move(owner)) {
    if (!image_) throw std::invalid_argument("ImageSource: " + owner_ + " has no image");
    width_ = image_->width;
    height_ = image_->height;
    opaque_ = everyTexelOpaque(*image_);
}

std::shared_ptr<const Image> ImageSource::pixels() const {
    if (image_) return image_;
    std::shared_ptr<const Image> image = decodeAgain_();
    if (!image || image->width != width_ || image->height != height_)
        throw std::runtime_error("ImageSource::pixels(): " + owner_ + ": expected its image decoded again to be " +
                                 std::to_string(width_) + " x " + std::to_string(height_) + ", found " +
                                 (image ? std::to_string(image->width) + " x " + std::to_string(image->height)
                                        : std::string("none")));
    return image;
}

std::shared_ptr<const ImageSource> ImageSource::withoutPixels() const {
    if (!decodeAgain_)
        throw std::logic_error("ImageSource::withoutPixels(): " + owner_ + " has pixels that cannot be decoded again");
    auto copy = std::make_shared<ImageSource>(*this);
    copy->image_ = nullptr;
    return copy;
}

}  // namespace brasa
