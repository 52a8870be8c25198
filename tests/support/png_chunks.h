#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brasa::test {

// One chunk of a PNG file as stored: its four-letter type and its data.
struct PngChunk {
    std::string type;
    std::span<const std::uint8_t> data;
};

inline std::uint32_t readBigEndian32(std::span<const std::uint8_t> bytes) {
    return std::uint32_t(bytes[0]) << 24 | std::uint32_t(bytes[1]) << 16 | std::uint32_t(bytes[2]) << 8 |
           std::uint32_t(bytes[3]);
}

// Splits a PNG into its chunks, without decoding them. Stops early on a chunk running past the end, so a
// damaged file shows as a missing IEND.
inline std::vector<PngChunk> pngChunks(std::span<const std::uint8_t> png) {
    std::vector<PngChunk> chunks;
    std::size_t at = 8;  // after the signature
    while (at + 12 <= png.size()) {
        const std::uint32_t length = readBigEndian32(png.subspan(at, 4));
        if (length > png.size() - at - 12) break;
        chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8), png.subspan(at + 8, length)});
        at += 12 + length;
    }
    return chunks;
}

}  // namespace brasa::test
