/*
 * Holds a light's settings, reachable by name from a loaded description and by path as floats or
 * colours, and turns them into the plain record the renderer reads. Loading and path writes both
 * go through the setters, so a changed value asks for a repaint whichever way it arrives. Names
 * and paths not handled here pass on to TControl3D.
 */
#include "scene/light.h"

namespace brasa {

void TLight::setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) {
    if (name == "Enabled") setEnabled(value.asBool());
    else if (name == "Color") setColor(value.asColor());
    else if (name == "SpotCutOff") setSpotCutOff(value.asFloat());
    else if (name == "SpotExponent") setSpotExponent(value.asFloat());
    else if (name == "LightType") {
        // Matched exactly, case included; any other identifier throws and leaves the type as it
        // was.
        const std::string& t = value.asIdent();
        if (t == "Directional") setLightType(TLightType::Directional);
        else if (t == "Point") setLightType(TLightType::Point);
        else if (t == "Spot") setLightType(TLightType::Spot);
        else throw DescriptionError("TLight::setProperty(): expected LightType Directional, Point or Spot, found " + t);
    } else {
        TControl3D::setProperty(name, value, ctx);
    }
}

bool TLight::getFloatProperty(std::string_view path, float& out) const {
    // The comma operator stores the value first and then returns true, so `out` is written here
    // only when the path matches.
    if (path == "SpotCutOff") return out = spotCutOff_, true;
    if (path == "SpotExponent") return out = spotExponent_, true;
    return TControl3D::getFloatProperty(path, out);
}

// True means the path was known, even when the value equals the present one and nothing is
// repainted.
bool TLight::setFloatProperty(std::string_view path, float value) {
    if (path == "SpotCutOff") setSpotCutOff(value);
    else if (path == "SpotExponent") setSpotExponent(value);
    else return TControl3D::setFloatProperty(path, value);
    return true;
}

bool TLight::getColorProperty(std::string_view path, TAlphaColor& out) const {
    if (path != "Color") return TControl3D::getColorProperty(path, out);
    out = color_;
    return true;
}

bool TLight::setColorProperty(std::string_view path, TAlphaColor value) {
    if (path != "Color") return TControl3D::setColorProperty(path, value);
    setColor(value);
    return true;
}

// Every light setting changes the lit picture, hence the repaints.
void TLight::setEnabled(bool e) {
    // Setting the same value again stops here, so code that writes a property every frame costs no
    // repaint unless it changes.
    if (e == enabled_) return;
    enabled_ = e;
    repaint();
}

void TLight::setColor(TAlphaColor c) {
    if (c == color_) return;
    color_ = c;
    repaint();
}

void TLight::setLightType(TLightType t) {
    if (t == lightType_) return;
    lightType_ = t;
    repaint();
}

void TLight::setSpotCutOff(float degrees) {
    if (degrees == spotCutOff_) return;
    spotCutOff_ = degrees;
    repaint();
}

void TLight::setSpotExponent(float e) {
    if (e == spotExponent_) return;
    spotExponent_ = e;
    repaint();
}

TPoint3D TLight::direction() const { return absoluteMatrix().transformDirection({0, 0, 1}); }

// Position and direction are worked out from the absolute matrix at each call, so the record is a
// snapshot that does not follow later moves. A disabled light yields a record too, with `enabled`
// false, and addLight() still appends it; whoever reads the list has to check the flag.
RenderLight TLight::renderLight() const {
    RenderLight l;
    l.enabled = enabled_;
    l.color = color_;
    l.type = lightType_;
    // The light sits at its own local origin.
    l.position = absoluteMatrix().transformPoint({0, 0, 0});
    l.direction = direction();
    l.spotCutOff = spotCutOff_;
    l.spotExponent = spotExponent_;
    return l;
}

}  // namespace brasa
