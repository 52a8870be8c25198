#pragma once
// GlColor: a colour as GL takes it, four floats 0 to 1, straight (not premultiplied).

#include "core/property_value.h"

namespace brasa {

struct GlColor {
    float r, g, b, a;
};

inline GlColor glColorOf(TAlphaColor c) {
    return {static_cast<float>((c >> 16) & 0xFF) / 255.0f, static_cast<float>((c >> 8) & 0xFF) / 255.0f,
            static_cast<float>(c & 0xFF) / 255.0f, static_cast<float>(c >> 24) / 255.0f};
}

}  // namespace brasa
