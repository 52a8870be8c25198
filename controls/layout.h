#pragma once
// TLayout: an invisible control that only places its children.

#include "core/control.h"

namespace brasa {

class TLayout : public TControl {
public:
    // It draws nothing, so by default the pointer goes through it to whatever lies below.
    TLayout() { setHitTest(false); }
    static constexpr const char* kClassName = "TLayout";
    const char* className() const override { return kClassName; }
};

}  // namespace brasa
