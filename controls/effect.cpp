/*
 * Reads the properties of effects, switches them by their triggers and draws the glow behind a
 * shape. Each class handles its own keys and hands the rest to its base class.
 */
#include "controls/effect.h"

#include <cmath>

namespace brasa {

void TEffect::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Enabled") setEnabled(value.asBool());
    else if (name == "Trigger") setTrigger(value.asString());
    else TTreeObject::setProperty(name, value, ctx);
}

void TEffect::setEnabled(bool e) {
    if (e == enabled_) return;
    enabled_ = e;
    repaint();
}

// A state the trigger does not watch leaves the effect as it is. With "IsFocused=true", IsFocused
// turning true enables the effect and turning false disables it.
void TEffect::applyTrigger(std::string_view name, bool value) {
    if (!trigger_.watches(name)) return;
    setEnabled(trigger_.firedBy(name, value));
}

void TGlowEffect::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Softness") setSoftness(value.asFloat());
    else if (name == "GlowColor") setGlowColor(value.asColor());
    else if (name == "Opacity") setOpacity(value.asFloat());
    else TEffect::setProperty(name, value, ctx);
}

void TGlowEffect::setSoftness(float s) {
    // Throws before storing, so a refused value leaves the old softness in place.
    if (s < 0 || s > 9) throw DescriptionError("TGlowEffect::setSoftness(): expected 0 to 9, found " + std::to_string(s));
    softness_ = s;
    repaint();
}

void TGlowEffect::setGlowColor(TAlphaColor c) {
    glowColor_ = c;
    repaint();
}

void TGlowEffect::setOpacity(float o) {
    if (o < 0 || o > 1) throw DescriptionError("TGlowEffect::setOpacity(): expected 0 to 1, found " + std::to_string(o));
    opacity_ = o;
    repaint();
}

// The default softness 0.4 gives 9.2, cut to 9, plus 4: 13 px.
float TGlowEffect::reach() const { return std::trunc(softness_ * 23.0f) + 4.0f; }

void TGlowEffect::paintBehind(Canvas& canvas, const TOutline& outline) const {
    if (opacity_ <= 0) return;
    canvas.glow(outline, glowColor_, opacity_, reach());
}

}  // namespace brasa
