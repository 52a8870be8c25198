/*
 * Joins the embedded files to the application and gives memory back once the start is over. The
 * main form's description is parsed ahead just to list its PNG names, which go to a preloader;
 * setUpApplication then registers the classes and installs the lookups and image sources. Each of
 * these reads through assets::find, so an unknown name throws.
 */
#include "app/setup.h"

#include <malloc.h>

#include <algorithm>

#include "assets/embedded.h"
#include "controls/classes.h"
#include "core/application.h"
#include "core/description_reader.h"
#include "platform/image_preloader.h"
#include "platform/png_image.h"
#include "platform/resident_pages.h"
#include "scene/scene_classes.h"

namespace brasa {

void releaseEmbeddedFilePages() {
    for (const std::string& name : assets::names()) releaseResidentPages(assets::find(name));
}

void keepLargeBlocksOffTheHeap() {
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    // The start raised the trim threshold along with the mmap threshold (to twice the largest block freed):
    // left so, that much freed at the top of the heap would stay resident for good.
    mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    // The thresholds act only on later frees; this returns what the start has already left free in
    // the heap.
    malloc_trim(0);
}

namespace {

void collectImages(const std::vector<DescriptionNode>& nodes, std::vector<std::string>& out) {
    for (const DescriptionNode& node : nodes) {
        for (const auto& p : node.properties) {
            const std::string& name = p.value.text;
            // The size test keeps the compare offset from wrapping below zero: "bark.png" has 8
            // characters, so its ending is compared from 4.
            if (p.value.kind == PropertyValue::Kind::Asset && name.size() > 4 &&
                name.compare(name.size() - 4, 4, ".png") == 0 && std::find(out.begin(), out.end(), name) == out.end())
                out.push_back(name);
        }
        // One list serves the whole tree, so an image named at two depths is still listed once, a
        // parent's before its children's.
        collectImages(node.children, out);
    }
}

}  // namespace

std::vector<std::string> imagesNamedIn(std::string_view description, std::string_view what) {
    std::vector<std::string> names;
    collectImages(parseDescription(description, what), names);
    return names;
}

std::unique_ptr<ImagePreloader> decodeFormImagesAhead() {
    const auto text = assets::find("principale.brasa");
    return std::make_unique<ImagePreloader>(
        imagesNamedIn(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()), "principale.brasa"),
        [](const std::string& name) { return assets::find(name); });
}

void setUpApplication(TApplication& app, ImagePreloader* images) {
    registerSceneClasses(app.classes());
    registerControlClasses(app.classes());
    app.assets = [](const std::string& name) { return assets::find(name); };
    app.images = imageSource(images, [](const std::string& name) { return assets::find(name); });
    // Given no preloader, this source stays usable after `images` is gone.
    app.decodeImage = imageSource(nullptr, [](const std::string& name) { return assets::find(name); });
}

std::vector<Image> decodeWindowIcons() {
    std::vector<Image> icons;
    for (const char* name : {"brasa-16.png", "brasa-24.png", "brasa-32.png", "brasa-48.png", "brasa-256.png"})
        icons.push_back(decodePng(assets::find(name), name));
    return icons;
}

}  // namespace brasa
