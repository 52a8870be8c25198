#pragma once
// TEllipse: the ellipse that fills its outline rectangle (the track bar's thumb is one).

#include "controls/shape.h"

namespace brasa {

class TEllipse : public TShape {
public:
    static constexpr const char* kClassName = "TEllipse";
    const char* className() const override { return kClassName; }
    TOutline outline() const override { return {TOutline::Kind::Ellipse, outlineRect()}; }
};

}  // namespace brasa
