// Fuzz entry for decodePng(): damaged or hostile PNG data must end in std::runtime_error. A crash, a sanitizer
// report, an allocation past the fuzzer's limit or any other exception is a finding.

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "platform/png_image.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const brasa::Image image = brasa::decodePng({data, size}, "fuzz");
        // A decoded image is what the texture upload trusts: positive sides and exactly 4 bytes a texel.
        if (image.width <= 0 || image.height <= 0 ||
            image.rgba.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
            std::fprintf(stderr, "fuzz_png: decoded %dx%d with %zu bytes\n", image.width, image.height, image.rgba.size());
            std::abort();
        }
    } catch (const std::runtime_error&) {
    }
    return 0;
}

#ifdef BRASA_LIBFUZZER
namespace {
std::uint32_t readBigEndian(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}
}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

// A random change almost always breaks the CRC of the chunk it lands in, and libpng rejects a critical chunk
// with a bad CRC before parsing it. So after most mutations every chunk's CRC is made right again, and the
// change reaches the code that reads that chunk. One mutation in eight keeps its bad CRCs.
extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (seed % 8 == 0) return size;
    std::size_t pos = 8;  // after the signature
    while (size >= 12 && pos <= size - 12) {
        const std::uint32_t length = readBigEndian(data + pos);
        if (length > size - pos - 12) break;
        const uLong crc = crc32(0L, data + pos + 4, static_cast<uInt>(length + 4));
        std::uint8_t* out = data + pos + 8 + length;
        out[0] = std::uint8_t(crc >> 24);
        out[1] = std::uint8_t(crc >> 16);
        out[2] = std::uint8_t(crc >> 8);
        out[3] = std::uint8_t(crc);
        pos += 12 + std::size_t(length);
    }
    return size;
}
#endif
