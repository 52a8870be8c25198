// Fuzz entry for the real classes: a description read into a viewport with every scene and 2D class registered
// (materials decode their textures, style books read their styles), then a few frames built and animated as the
// painter builds them: the viewport's pixels in the window, its scene, and each 2D control over it drawn into
// its layer; and the same text read as a style book, each style instantiated. Faults in the text must end in
// std::runtime_error (DescriptionError); a crash, a sanitizer report, a leak or any other exception is a finding.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

#include "assets/embedded.h"
#include "controls/classes.h"
#include "controls/style_book.h"
#include "core/animation.h"
#include "core/class_registry.h"
#include "core/clock.h"
#include "core/control.h"
#include "core/description_reader.h"
#include "platform/control_layer.h"
#include "platform/png_image.h"
#include "scene/render_list.h"
#include "scene/scene_classes.h"
#include "scene/viewport3d.h"

namespace {

using namespace brasa;

// Stands in for the form: the client area the viewport is laid out in, and the animation clock.
class FuzzRoot : public TControl {
public:
    explicit FuzzRoot(AnimationClock& clock) : clock_(clock) { setBounds(0, 0, 454, 593); }
    const char* className() const override { return "FuzzRoot"; }
    AnimationClock* animationClock() const override { return &clock_; }

private:
    AnimationClock& clock_;
};

// A 1x1 RGBA picture: every texture decodes, quickly, whatever image the description names.
const std::uint8_t kTinyPng[] = {
    0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00, 0x00, 0x0d, 0x49, 0x48, 0x44, 0x52, 0x00, 0x00,
    0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1f, 0x15, 0xc4, 0x89, 0x00, 0x00, 0x00,
    0x0d, 0x49, 0x44, 0x41, 0x54, 0x78, 0xda, 0x63, 0xf8, 0xdf, 0xc0, 0xf0, 0x1f, 0x00, 0x06, 0x80, 0x02, 0x7f,
    0xcf, 0x12, 0x09, 0xf1, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4e, 0x44, 0xae, 0x42, 0x60, 0x82};

const ClassRegistry& allClasses() {
    static const ClassRegistry classes = [] {
        ClassRegistry r;
        registerSceneClasses(r);
        registerControlClasses(r);
        return r;
    }();
    return classes;
}

std::span<const std::uint8_t> fuzzAsset(const std::string& name) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) return kTinyPng;
    return assets::find(name);  // the real styles; unknown names throw std::runtime_error
}

void readScene(std::string_view text) {
    ManualClock time;
    AnimationClock clock(time);
    FuzzRoot root(clock);
    auto* viewport = new TViewport3D();
    viewport->setParent(&root);
    DescriptionReader reader(allClasses(), fuzzAsset, [](const std::string& name) -> LoadContext::Method {
        if (name == "dmyBrasaRender") return [](TTreeObject*, void*) {};
        return {};
    });
    // As the program does: the host decodes the images, the scene takes them decoded.
    reader.setImageSource([](const std::string& name) {
        return std::make_shared<const Image>(decodePng(fuzzAsset(name), name));
    });
    try {
        reader.readInto(*viewport, text, "fuzz");
    } catch (const std::runtime_error&) {
        return;  // the root frees what was made
    }
    // What the window does with a loaded scene: frames, with animations advancing in between, at the device
    // scales a display may have.
    for (const float scale : {1.0f, 1.5f, 2.0f}) {
        const int dw = static_cast<int>(454 * scale), dh = static_cast<int>(593 * scale);
        viewport->updateFrame();
        const DeviceRect r = deviceRect(*viewport, root, scale, dw, dh);
        RenderList list;
        viewport->buildFrame(list, r.width, r.height);
        for (const TTreeObject* child : viewport->children()) {
            const auto* over = dynamic_cast<const TControl*>(child);
            if (over && over->visible()) ControlLayer(*over).render(scale, dw, dh);
        }
        time.advance(0.5);
        clock.tick();
    }
}

void readStyles(std::string_view text) {
    TStyleBook book;
    try {
        book.loadStyles(text, "fuzz");
        for (const std::string& name : book.styleNames()) delete book.instantiate(name);
    } catch (const std::runtime_error&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    readScene(text);
    readStyles(text);
    return 0;
}
