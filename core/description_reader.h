#pragma once
// Reads a stored description: a tree of "object Name: TClass ... end" blocks with "Key = value" lines.
//
//   object viewport: TViewport3D
//     Align = Client
//     Position.Z = -5
//     Quanternion = "(0.04,0,0,-0.99)"
//     Texture = asset("ground.png")
//     Points = [(xFF393939, 0), (xFFA6A6A6, 1)]
//     object dmyScene: TDummy
//     end
//   end
//
// Components are created in the order listed, depth first; each receives its properties in stored order,
// its owner and its parent. Names mentioned before their component exists are resolved once everything
// is read; then every component's loaded() runs, in creation order.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/class_registry.h"
#include "core/component.h"

namespace brasa {

// One parsed block of a description, before anything is created.
struct DescriptionNode {
    std::string name;
    std::string className;
    int line = 0;
    struct Property {
        std::string key;
        PropertyValue value;
        int line = 0;
    };
    std::vector<Property> properties;
    std::vector<DescriptionNode> children;
};

// Parses the text; throws DescriptionError "DescriptionReader::parse(): <what> line N: ..." on bad syntax.
std::vector<DescriptionNode> parseDescription(std::string_view text, std::string_view what);

// The reader's error for a component that the code using the description `what` needs and it does not make
// (checked once, after loading): "DescriptionReader::read(): <what>: no component called "<name>" (a
// <className>), which <user> needs".
DescriptionError missingComponent(std::string_view what, std::string_view name, std::string_view className,
                                  std::string_view user);

class DescriptionReader {
public:
    using AssetProvider = std::function<std::span<const std::uint8_t>(const std::string&)>;
    using MethodFinder = std::function<LoadContext::Method(const std::string&)>;
    // Called as each component is created, before its properties (e.g. to fill the form's fields).
    using CreatedHook = std::function<void(TComponent*)>;
    // The embedded images, decoded by the host (platform/image_preloader.h: imageSource()); unset, a
    // description that names an image cannot be read.
    using ImageSource = std::function<std::shared_ptr<const Image>(const std::string&)>;

    DescriptionReader(const ClassRegistry& classes, AssetProvider assets, MethodFinder methods = {},
                      CreatedHook created = {});

    // Reads a description whose single top-level object is `root` itself: the root's class must match
    // and its properties are applied to it; nested objects are created with `owner` as owner.
    void readInto(TTreeObject& root, std::string_view text, std::string_view what);
    // Creates the top-level objects of a description (for styles): the caller owns the returned objects.
    std::vector<TTreeObject*> readObjects(const std::vector<DescriptionNode>& nodes, std::string_view what,
                                         TComponent* owner = nullptr);

    // `again`, when given, decodes an image anew on the spot (never from what `images` holds): the components
    // keep it to get their pixels back after letting them go, so it must outlive them.
    void setImageSource(ImageSource images, ImageSource again = {}) {
        images_ = std::move(images);
        again_ = std::move(again);
    }

private:
    class Context;
    const ClassRegistry& classes_;
    AssetProvider assets_;
    MethodFinder methods_;
    CreatedHook created_;
    ImageSource images_;
    ImageSource again_;
};

}  // namespace brasa
