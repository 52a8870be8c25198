#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/image.h"

namespace brasa {

// The largest picture decodePng() accepts, in decoded bytes: 64 MiB, a 4096 x 4096 texture. The largest image
// the program carries (875 x 1000) is a nineteenth of it. Well-compressed data can be small for any size (a 1 MB
// file can hold 16384 x 16384 texels of one colour), so the file's size alone does not bound what decoding costs.
constexpr std::uint64_t kMostDecodedPngBytes = std::uint64_t(64) << 20;

// Decodes any PNG (palette, grey, 16-bit, with or without alpha, interlaced or not) to 8-bit RGBA, keeping the
// stored colour values: no gamma or colour-space conversion, as textures are used as authored. Throws
// std::runtime_error naming `what` (e.g. the asset name) and libpng's message on bad or truncated data, and
// for a picture past kMostDecodedPngBytes.
Image decodePng(std::span<const std::uint8_t> bytes, std::string_view what);

}  // namespace brasa
