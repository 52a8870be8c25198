#pragma once
// TStyleDrawnControl: a control whose look is a fresh instance of a named style, put behind its children.

#include <string>
#include <string_view>

#include "core/control.h"

namespace brasa {

class TStyleDrawnControl : public TControl {
public:
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;
    void loaded() override;

    // The style's name; empty means the class's own: "trackbarstyle" for TTrackBar.
    const std::string& styleLookup() const { return styleLookup_; }
    void setStyleLookup(std::string name);
    std::string effectiveStyleLookup() const;

    // Builds this control's instance of its style (the form's style book first, then the built-in
    // styles) unless it has one; throws when neither knows the name.
    void applyStyleLookup();
    // The instance, filling the control; null until the style is applied.
    TControl* styleRoot() const { return styleRoot_; }
    // The object of the instance called `name`, or null.
    TTreeObject* findStyleResource(std::string_view name) const;

    void realign() override;
    // A control made in code gets its look here, before its first frame is built; described ones got it when
    // loaded.
    void updateFrame() override;

protected:
    // The instance is in place: pick out its parts.
    virtual void applyStyle() {}
    void focusChanged() override;
    void mouseOverChanged() override;
    void childRemoved(TTreeObject* child) override;

private:
    std::string styleLookup_;
    TControl* styleRoot_ = nullptr;
};

// Tells the objects of a style instance that the styled control's state `name` became `value`: effects
// with a matching trigger switch on or off, animations triggered by it start (those waiting for the other
// value stop at their end first). Nested styled controls keep their own state and are not entered.
void applyTriggers(TTreeObject* styleRoot, std::string_view name, bool value);

}  // namespace brasa
