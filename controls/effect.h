#pragma once
// TEffect: a visual effect applied to its parent shape; TGlowEffect: a coloured halo around it.

#include <string>

#include "core/canvas.h"
#include "core/component.h"
#include "core/trigger.h"

namespace brasa {

class TEffect : public TTreeObject {
public:
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // "IsFocused=true": the effect is on exactly while the styled control's state has that value.
    const std::string& trigger() const { return trigger_.text(); }
    // Throws DescriptionError for text that is no trigger.
    void setTrigger(std::string_view t) { trigger_ = TTrigger::parse(t); }
    // Switches the effect by its trigger when the state `name` of the styled control becomes `value`.
    void applyTrigger(std::string_view name, bool value);

    // Drawn before the parent, in the parent's coordinates, around the parent's outline.
    virtual void paintBehind(Canvas& canvas, const TOutline& outline) const = 0;
    // How far the effect reaches beyond the outline.
    virtual float overhang() const = 0;

private:
    bool enabled_ = true;
    TTrigger trigger_;
};

class TGlowEffect : public TEffect {
public:
    static constexpr const char* kClassName = "TGlowEffect";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    float softness() const { return softness_; }
    void setSoftness(float s);
    TAlphaColor glowColor() const { return glowColor_; }
    void setGlowColor(TAlphaColor c);
    float opacity() const { return opacity_; }
    void setOpacity(float o);

    // A softer glow spreads further: 4 px of halo plus up to 23 px more as the softness goes to 1.
    float reach() const;

    void paintBehind(Canvas& canvas, const TOutline& outline) const override;
    float overhang() const override { return reach(); }

private:
    float softness_ = 0.4f;
    TAlphaColor glowColor_ = 0xFFFFD700;
    float opacity_ = 0.9f;
};

}  // namespace brasa
