#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/image.h"

namespace brasa {

// Decodes any PNG (palette, grey, 16-bit, with or without alpha, interlaced or not) to 8-bit RGBA, keeping the
// stored colour values: no gamma or colour-space conversion, as textures are used as authored. Throws
// std::runtime_error naming `what` (e.g. the asset name) and libpng's message on bad or truncated data.
Image decodePng(std::span<const std::uint8_t> bytes, std::string_view what);

}  // namespace brasa
