#pragma once
// The program's scene as stored, loaded under a root that serves a hand-driven animation clock.

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded.h"
#include "core/animation.h"
#include "core/class_registry.h"
#include "core/clock.h"
#include "core/description_reader.h"
#include "scene/scene_classes.h"
#include "scene/viewport3d.h"

namespace brasa::testing {

// The scene of the program's own stored form (the embedded principale.brasa), as one viewport description:
// the viewport with its 3D nodes, and the form's material sources moved inside it so that the viewport owns
// and finds them. Left out, as this library has no class for them or nothing here looks at them: the 2D
// controls over the scene, the style book and the images (a material keeps its colours, not its texture).
inline std::string storedScene() {
    ClassRegistry known;
    registerSceneClasses(known);
    const std::span<const std::uint8_t> bytes = assets::find("principale.brasa");
    std::istringstream in(std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));

    std::string viewport, materials;
    // Where each open block's lines go (null: left out), innermost last; the form's own block is the first.
    std::vector<std::string*> open;
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos || line[indent] == '#') continue;
        const std::string_view trimmed = std::string_view(line).substr(indent);
        std::string* into = open.empty() ? nullptr : open.back();
        if (trimmed.starts_with("object ")) {
            const std::string className(trimmed.substr(trimmed.find(": ") + 2));
            if (open.empty()) into = nullptr;  // the form itself
            else if (open.size() == 1 && className == "TViewport3D") into = &viewport;
            // The 2D controls and what they hold, the style book.
            else if (!known.contains(className)) into = nullptr;
            else if (open.size() == 1) into = &materials;
            open.push_back(into);
        } else if (trimmed == "end") {
            if (open.empty()) throw std::runtime_error("storedScene(): an \"end\" without its object");
            open.pop_back();
            // The viewport closes after the material sources.
            if (open.size() == 1 && into == &viewport) continue;
        } else if (trimmed.find("= asset(") != std::string_view::npos) {
            continue;
        }
        // One level out: the viewport is the top of this description, the form's material sources its children.
        if (into == &viewport) *into += line.substr(2) + "\n";
        else if (into) *into += line + "\n";
    }
    if (viewport.empty()) throw std::runtime_error("storedScene(): no TViewport3D in principale.brasa");
    return viewport + materials + "end\n";
}

// Stands in for the form: serves the animation clock to everything below it.
class TestRoot : public TTreeObject {
public:
    explicit TestRoot(AnimationClock& clock) : clock_(clock) {}
    const char* className() const override { return "TestRoot"; }
    AnimationClock* animationClock() const override { return &clock_; }

private:
    AnimationClock& clock_;
};

// A viewport under a TestRoot; `load` fills it from a description. Handlers are looked up in `handlers`.
struct SceneFixture {
    ManualClock time;
    AnimationClock clock{time};
    ClassRegistry classes;
    std::map<std::string, LoadContext::Method> handlers;
    TestRoot root{clock};
    TViewport3D* viewport = new TViewport3D();

    SceneFixture() {
        registerSceneClasses(classes);
        viewport->setParent(&root);
        handlers["dmyBrasaRender"] = [](TTreeObject*, void*) {};
    }

    void load() { load(storedScene().c_str()); }
    void load(const char* text) {
        DescriptionReader reader(classes, {}, [this](const std::string& name) {
            auto it = handlers.find(name);
            return it == handlers.end() ? LoadContext::Method{} : it->second;
        });
        reader.readInto(*viewport, text, "scene");
    }

    template <class T>
    T* find(const std::string& name) const {
        return dynamic_cast<T*>(viewport->findComponent(name));
    }
};

}  // namespace brasa::testing
