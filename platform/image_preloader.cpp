/*
 * One worker thread decodes the PNGs in turn and passes each result, or its exception, through a
 * promise to the shared future kept under that name. The map is filled before the thread starts
 * and not changed afterwards, so lookups take no lock.
 */
#include "platform/image_preloader.h"

#include <utility>

#include "platform/png_image.h"

namespace brasa {

ImagePreloader::ImagePreloader(std::vector<std::string> names, Bytes bytes) {
    std::vector<std::pair<std::string, std::promise<std::shared_ptr<const Image>>>> work;
    for (std::string& name : names) {
        // A repeated name is decoded once: a, b, a gives the worker two entries.
        if (decoded_.count(name)) continue;
        work.emplace_back(std::move(name), std::promise<std::shared_ptr<const Image>>());
        // Keyed from the work entry, as `name` has just been moved from.
        decoded_.emplace(work.back().first, work.back().second.get_future().share());
    }
    worker_ = std::thread([work = std::move(work), bytes = std::move(bytes)]() mutable {
        for (auto& [name, promise] : work) {
            try {
                promise.set_value(std::make_shared<const Image>(decodePng(bytes(name), name)));
            } catch (...) {
                // Caught per image, so a bad one does not end the loop; get() rethrows it to
                // whoever asks.
                promise.set_exception(std::current_exception());
            }
        }
    });
}

ImagePreloader::~ImagePreloader() {
    if (worker_.joinable()) worker_.join();
}

std::shared_ptr<const Image> ImagePreloader::image(const std::string& name) {
    const auto it = decoded_.find(name);
    if (it == decoded_.end()) return nullptr;
    return it->second.get();
}

std::function<std::shared_ptr<const Image>(const std::string&)> imageSource(ImagePreloader* ahead,
                                                                             ImagePreloader::Bytes bytes) {
    return [ahead, bytes = std::move(bytes)](const std::string& name) -> std::shared_ptr<const Image> {
        if (ahead)
            if (std::shared_ptr<const Image> image = ahead->image(name)) return image;
        // Not kept: asking again decodes again.
        return std::make_shared<const Image>(decodePng(bytes(name), name));
    };
}

}  // namespace brasa
