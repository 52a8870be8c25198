#pragma once
// Stand-in components for fuzzing the description reader without the scene: between them they take every kind
// of value the real classes take (numbers, whole numbers, booleans, colours, strings, identifiers, lists, embedded
// files, handlers) and references resolved after reading, including the two-way links materials keep with their
// users, so a dangling pointer left by the reader shows up as a use after free.

#include <algorithm>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/class_registry.h"
#include "core/component.h"
#include "core/description_reader.h"

namespace brasa::fuzz {

class TFuzzNode;

// A material-like component: it remembers who uses it and tells them when it goes.
class TFuzzMaterial : public TTreeObject {
public:
    ~TFuzzMaterial() override;
    static constexpr const char* kClassName = "TFuzzMaterial";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& key, const PropertyValue& v, LoadContext& ctx) override {
        if (key == "Diffuse" || key == "Ambient") colors_.push_back(v.asColor());
        else if (key == "Shininess") {
            const int s = v.asInt();
            if (s < 0 || s > 128) throw DescriptionError("expected a shininess from 0 to 128, found " + v.describe());
        } else if (key == "Texture") {
            if (v.kind != PropertyValue::Kind::Asset) throw DescriptionError("expected asset(\"...\")");
            texture_ = ctx.asset(v.text);
        } else TTreeObject::setProperty(key, v, ctx);
    }
    void attach(TFuzzNode* user) { users_.push_back(user); }
    void detach(TFuzzNode* user) { users_.erase(std::remove(users_.begin(), users_.end(), user), users_.end()); }
    std::size_t textureSize() const { return texture_.size(); }

private:
    std::vector<TFuzzNode*> users_;
    std::vector<TAlphaColor> colors_;
    std::span<const std::uint8_t> texture_;
};

// A scene-node-like component with transforms, enumerations, lists, a handler and references.
class TFuzzNode : public TTreeObject {
public:
    ~TFuzzNode() override { setMaterial(nullptr); }
    static constexpr const char* kClassName = "TFuzzNode";
    const char* className() const override { return kClassName; }

    void setProperty(const std::string& key, const PropertyValue& v, LoadContext& ctx) override {
        if (key == "Position.X" || key == "Position.Y" || key == "Position.Z" || key == "Width" || key == "Opacity")
            sum_ += v.asFloat();
        else if (key == "Subdivisions") {
            const int n = v.asInt();
            if (n < 1 || n > 1000) throw DescriptionError("expected 1 to 1000 subdivisions, found " + v.describe());
            subdivisions_ = n;
        } else if (key == "Visible") visible_ = v.asBool();
        else if (key == "Color") color_ = v.asColor();
        else if (key == "Caption") caption_ = v.asString();
        else if (key == "Align") {
            const std::string& a = v.asIdent();
            if (a != "Client" && a != "Top" && a != "None") throw DescriptionError("expected an alignment, found " + a);
        } else if (key == "Points") {
            // Gradient stops: [(colour, offset), ...]
            if (v.kind != PropertyValue::Kind::List) throw DescriptionError("expected a list, found " + v.describe());
            for (const PropertyValue& item : v.items) {
                if (item.kind != PropertyValue::Kind::List || item.items.size() != 2)
                    throw DescriptionError("expected (colour, offset), found " + item.describe());
                color_ ^= item.items[0].asColor();
                sum_ += item.items[1].asFloat();
            }
        } else if (key == "Texture") {
            if (v.kind != PropertyValue::Kind::Asset) throw DescriptionError("expected asset(\"...\")");
            textureBytes_ = ctx.asset(v.text).size();
        } else if (key == "OnRender") onRender_ = ctx.findMethod(v.asIdent());
        else if (key == "Buddy") {
            ctx.resolveLater(v.asIdent(), [this](TComponent* c) { buddy_ = c; });
        } else if (key == "MaterialSource") {
            ctx.resolveLater(v.asIdent(), [this](TComponent* c) {
                auto* m = dynamic_cast<TFuzzMaterial*>(c);
                if (!m) throw DescriptionError("\"" + c->name() + "\" is not a material");
                setMaterial(m);
            });
        } else TTreeObject::setProperty(key, v, ctx);
    }

    void loaded() override {
        // Touch everything the references lead to: after a bad resolution this reads freed memory.
        if (material_) sum_ += static_cast<float>(material_->textureSize());
        if (buddy_) sum_ += static_cast<float>(buddy_->name().size());
        if (onRender_) onRender_(this, nullptr);
    }

    void setMaterial(TFuzzMaterial* m) {
        if (material_) material_->detach(this);
        material_ = m;
        if (material_) material_->attach(this);
    }
    void materialGone() { material_ = nullptr; }

private:
    float sum_ = 0;
    int subdivisions_ = 1;
    bool visible_ = true;
    TAlphaColor color_ = 0;
    std::string caption_;
    std::size_t textureBytes_ = 0;
    LoadContext::Method onRender_;
    TComponent* buddy_ = nullptr;
    TFuzzMaterial* material_ = nullptr;
};

inline TFuzzMaterial::~TFuzzMaterial() {
    for (TFuzzNode* user : std::vector<TFuzzNode*>(users_)) user->materialGone();
}

// The top-level object a description is read into, like the main form.
class TFuzzForm : public TFuzzNode {
public:
    static constexpr const char* kClassName = "TFuzzForm";
    const char* className() const override { return kClassName; }
};

// Owned but not part of the tree, like a timer: the reader must refuse it as a nested object.
class TFuzzTimer : public TComponent {
public:
    static constexpr const char* kClassName = "TFuzzTimer";
    const char* className() const override { return kClassName; }
};

inline const ClassRegistry& fuzzClasses() {
    static const ClassRegistry classes = [] {
        ClassRegistry r;
        r.add<TFuzzNode>();
        r.add<TFuzzMaterial>();
        r.add<TFuzzForm>();
        r.add<TFuzzTimer>();
        return r;
    }();
    return classes;
}

}  // namespace brasa::fuzz
