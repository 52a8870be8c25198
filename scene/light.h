#pragma once
// TLight: a light of the scene; it draws nothing and only feeds the frame's light list.

#include "scene/control3d.h"
#include "scene/render_list.h"

namespace brasa {

// Shines along its own +Z; a directional light's position has no effect.
class TLight : public TControl3D {
public:
    TLight() { setHitTest(false); }
    static constexpr const char* kClassName = "TLight";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;
    bool getFloatProperty(std::string_view path, float& out) const override;
    bool setFloatProperty(std::string_view path, float value) override;
    bool getColorProperty(std::string_view path, TAlphaColor& out) const override;
    bool setColorProperty(std::string_view path, TAlphaColor value) override;

    bool enabled() const { return enabled_; }
    void setEnabled(bool e);
    // Only red, green and blue light the scene.
    TAlphaColor color() const { return color_; }
    void setColor(TAlphaColor c);
    TLightType lightType() const { return lightType_; }
    void setLightType(TLightType t);
    // Degrees; spot lights only.
    float spotCutOff() const { return spotCutOff_; }
    void setSpotCutOff(float degrees);
    float spotExponent() const { return spotExponent_; }
    void setSpotExponent(float e);

    // World image of the local +Z axis under the absolute matrix, left unnormalised.
    TPoint3D direction() const;
    // What the renderer needs of this light for the current frame, in world coordinates.
    RenderLight renderLight() const;
    void addLight(std::vector<RenderLight>& lights) const override { lights.push_back(renderLight()); }

private:
    bool enabled_ = true;
    TAlphaColor color_ = 0xFFFFFFFF;
    TLightType lightType_ = TLightType::Directional;
    float spotCutOff_ = 180;
    float spotExponent_ = 0;
};

}  // namespace brasa
