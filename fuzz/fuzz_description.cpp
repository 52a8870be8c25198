// Fuzz entry for stored descriptions: the parser, readInto() on a form-like root and readObjects() without an
// owner, as style books read them. Faults in the text must end in DescriptionError (or another
// std::runtime_error); a crash, a sanitizer report, a leak or any other exception is a finding.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "core/description_reader.h"
#include "fuzz/fuzz_classes.h"

namespace {

using namespace brasa;

void require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "fuzz_description: broken invariant: %s\n", what);
    std::abort();
}

// Whatever happened while reading, the parent/children links must agree both ways, and every owned component
// must name its owner: the destructors rely on both.
void checkTree(const TTreeObject& node, int depth) {
    require(depth < 100, "tree deeper than the parser allows");
    for (const TTreeObject* child : node.children()) {
        require(child->parent() == &node, "a child whose parent is someone else");
        checkTree(*child, depth + 1);
    }
}

void checkOwned(const TComponent& owner) {
    for (const TComponent* c : owner.components()) require(c->owner() == &owner, "an owned component naming another owner");
}

const std::uint8_t kTinyFile[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

DescriptionReader makeReader() {
    return DescriptionReader(
        fuzz::fuzzClasses(),
        [](const std::string& name) -> std::span<const std::uint8_t> {
            if (name == "tiny.png") return kTinyFile;
            if (name == "empty.png") return {};
            throw std::runtime_error("no embedded file \"" + name + "\"");
        },
        [](const std::string& name) -> LoadContext::Method {
            if (name == "dmyBrasaRender") return [](TTreeObject* sender, void*) { require(sender != nullptr, "no sender"); };
            return {};
        },
        // Like the form filling its fields: a field of the wrong class is a load error.
        [](TComponent* c) {
            if (c->name() == "dmyBrasa" && !dynamic_cast<fuzz::TFuzzNode*>(c))
                throw DescriptionError("field dmyBrasa expects a TFuzzNode, found " + std::string(c->className()));
        });
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::vector<DescriptionNode> nodes;
    try {
        nodes = parseDescription(text, "fuzz");
    } catch (const std::runtime_error&) {
        return 0;
    }
    DescriptionReader reader = makeReader();
    {
        fuzz::TFuzzForm root;
        try {
            reader.readInto(root, text, "fuzz");
        } catch (const std::runtime_error&) {
        }
        // Checked after failures too: a half-read form is still destroyed through these links.
        checkTree(root, 0);
        checkOwned(root);
    }
    try {
        std::vector<TTreeObject*> objects = reader.readObjects(nodes, "fuzz");
        for (TTreeObject* obj : objects) {
            require(obj->parent() == nullptr && obj->owner() == nullptr, "a top-level style object with a parent or owner");
            checkTree(*obj, 0);
            delete obj;
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}
