/*
 * Measures an image's size and opacity once, at construction, so that a copy stripped of its
 * pixels still answers for both.
 */
#include "core/image_source.h"

#include <stdexcept>
#include <utility>

namespace brasa {

ImageSource::ImageSource(std::uint64_t id, std::uint64_t version, std::shared_ptr<const Image> image,
                         std::string owner)
    : id_(id), version_(version), image_(std::move(image)), owner_(std::move(owner)) {
    // The message reads owner_, as the parameter has been moved from.
    if (!image_) throw std::invalid_argument("ImageSource: " + owner_ + " has no image");
    width_ = image_->width;
    height_ = image_->height;
    opaque_ = everyTexelOpaque(*image_);
}

const std::shared_ptr<const Image>& ImageSource::pixels() const {
    if (!image_)
        throw std::logic_error("ImageSource::pixels(): " + owner_ +
                               " names its image only: its owner has it uploaded before the frame is drawn");
    return image_;
}

std::shared_ptr<const ImageSource> ImageSource::withoutPixels() const {
    // Copied, then cleared: the constructor refuses a null image. The copy shares the pixels, it
    // does not duplicate them.
    auto copy = std::make_shared<ImageSource>(*this);
    copy->image_ = nullptr;
    return copy;
}

}  // namespace brasa
