#pragma once
// TRectangle: a filled and stroked rectangle (the window's background style is one).

#include "controls/shape.h"

namespace brasa {

class TRectangle : public TShape {
public:
    static constexpr const char* kClassName = "TRectangle";
    const char* className() const override { return kClassName; }
};

}  // namespace brasa
