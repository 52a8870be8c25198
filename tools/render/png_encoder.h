#pragma once
// Encodes frames as PNG files in memory, byte for byte the same for the same pixels.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace brasa::render {

// One frame: rows top to bottom, 3 bytes (R, G, B) a pixel, no padding between rows.
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;
};

// An 8-bit RGB PNG with no time, text or gamma chunks, so equal pixels always give equal bytes.
// Throws std::runtime_error with libpng's message if encoding fails.
std::vector<std::uint8_t> encodePng(const RgbPicture& picture);
// The same with one byte a pixel, an index into `palette` (8-bit palette PNG).
std::vector<std::uint8_t> encodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           std::span<const std::array<std::uint8_t, 3>> palette);

// One chunk of a PNG file as stored: its four-letter type and its data.
struct PngChunkView {
    std::string type;
    std::span<const std::uint8_t> data;
};
// Splits an encoded PNG into its chunks; throws std::runtime_error if the bytes are not a whole PNG.
std::vector<PngChunkView> splitPngChunks(std::span<const std::uint8_t> png);

// Appends a chunk (length, type, data, CRC) to `out`.
void appendPngChunk(std::vector<std::uint8_t>& out, const char type[4], std::span<const std::uint8_t> data);
void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v);

}  // namespace brasa::render
