/*
 * A tree node logs loading and destruction to one program-wide list, and keeps animated writes in
 * its own vector, so a test can check the order of both.
 */
#pragma once
// Small components for core tests: they record what happens to them in a shared log.

#include <string>
#include <vector>

#include "core/animation.h"
#include "core/component.h"

namespace brasa::test {

// Entries pile up across tests in the same process until a caller clears them through the returned
// reference.
inline std::vector<std::string>& log() {
    static std::vector<std::string> entries;
    return entries;
}

// A node with a float "Value" and a reference "Buddy", logging its properties, load and destruction.
class TProbe : public TTreeObject {
public:
    ~TProbe() override { log().push_back("free " + name()); }
    static constexpr const char* kClassName = "TProbe";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& key, const PropertyValue& v, LoadContext& ctx) override {
        // The callback captures this node, so the node must still exist when the reference is
        // resolved.
        if (key == "Value") value = v.asFloat();
        else if (key == "Buddy") ctx.resolveLater(v.asIdent(), [this](TComponent* c) { buddy = c; });
        else if (key == "OnPing") ping = ctx.findMethod(v.asIdent());
        else return TTreeObject::setProperty(key, v, ctx);
        // Keys handed to the base class return before this line and log nothing here; the suffix
        // shows whether the buddy callback has already run.
        log().push_back("set " + name() + "." + key + (buddy ? " (buddy known)" : ""));
    }
    void loaded() override { log().push_back("loaded " + name() + (buddy ? " buddy=" + buddy->name() : "")); }
    bool getFloatProperty(std::string_view p, float& out) const override {
        if (p != "Value" && p != "value") return false;
        out = value;
        return true;
    }
    bool setFloatProperty(std::string_view p, float v) override {
        if (p != "Value" && p != "value") return false;
        value = v;
        // Only writes through this method are kept here; setProperty changes value without adding
        // an entry.
        writes.push_back(v);
        return true;
    }
    // While clock is null, the base class chooses.
    AnimationClock* animationClock() const override { return clock ? clock : TTreeObject::animationClock(); }

    float value = 0;
    TComponent* buddy = nullptr;
    LoadContext::Method ping;
    std::vector<float> writes;
    AnimationClock* clock = nullptr;
};

}  // namespace brasa::test
