#pragma once
// Decodes images on a thread of its own while the caller goes on. At start-up the main thread spends a good
// 100 ms opening the window and loading the GL driver before it reads the form, whose images take about half
// that again to decode: decoded meanwhile, they are ready when the form asks for them.

#include <functional>
#include <future>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/image.h"

namespace brasa {

class ImagePreloader {
public:
    using Bytes = std::function<std::span<const std::uint8_t>(const std::string&)>;

    // Starts decoding the PNG files `names` (read through `bytes`, on the worker thread, in the order given).
    ImagePreloader(std::vector<std::string> names, Bytes bytes);
    // Waits for the worker: what nobody took is decoded and dropped.
    ~ImagePreloader();
    ImagePreloader(const ImagePreloader&) = delete;
    ImagePreloader& operator=(const ImagePreloader&) = delete;

    // The image `name`, waiting for it if need be; throws what decoding it threw (decodePng's
    // std::runtime_error naming the file). Null for a name that was not given to the constructor.
    std::shared_ptr<const Image> image(const std::string& name);

private:
    std::map<std::string, std::shared_future<std::shared_ptr<const Image>>> decoded_;
    std::thread worker_;
};

// Where a description's images come from (TApplication::images, DescriptionReader::setImageSource): those
// decoded ahead by `ahead` (optional; it must outlive the source), any other decoded on the spot from `bytes`.
std::function<std::shared_ptr<const Image>(const std::string&)> imageSource(ImagePreloader* ahead,
                                                                             ImagePreloader::Bytes bytes);

}  // namespace brasa
