#pragma once
// TRoundRect: a rectangle whose corners are quarter circles of half its shorter side, so both ends of a
// long one are half circles.

#include "controls/shape.h"

namespace brasa {

class TRoundRect : public TShape {
public:
    static constexpr const char* kClassName = "TRoundRect";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;

    unsigned corners() const { return corners_; }
    void setCorners(unsigned c);
    TOutline outline() const override;

private:
    unsigned corners_ = kAllCorners;
};

}  // namespace brasa
