// Writes the 48x48 flame texture: an even scatter of a fixed palette, each colour with a fixed texel count.
// The output only depends on the seed below, so the committed assets/flame.png can be rebuilt byte for byte:
//   brasa-flame-texture assets/flame.png
#include <png.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "tools/flame_palette.h"

namespace {

using brasa::flame::kPalette;
using Dot = brasa::flame::PaletteColour;
constexpr int kSize = brasa::flame::kTextureSize;

constexpr std::uint32_t kSeed = 20240611u;

// Uniform in [0, n) by rejection. std::uniform_int_distribution is not the same across standard libraries,
// while mt19937's raw output is, so the texture does not depend on the compiler.
std::uint32_t below(std::mt19937& rng, std::uint32_t n) {
    const std::uint32_t limit = std::uint32_t(0xffffffffu) - std::uint32_t(0xffffffffu) % n;
    std::uint32_t v;
    do v = static_cast<std::uint32_t>(rng()); while (v >= limit);
    return v % n;
}

// Lays the palette out in order, then shuffles every texel (Fisher-Yates) so no colour forms a shape.
std::vector<std::uint8_t> makeTexels() {
    std::vector<std::uint8_t> rgba;
    rgba.reserve(kSize * kSize * 4);
    for (const Dot& s : kPalette)
        for (int i = 0; i < s.count; ++i) rgba.insert(rgba.end(), {s.r, s.g, s.b, 255});

    std::mt19937 rng(kSeed);
    for (std::uint32_t i = kSize * kSize - 1; i > 0; --i) {
        const std::uint32_t j = below(rng, i + 1);
        for (int c = 0; c < 4; ++c) std::swap(rgba[i * 4 + c], rgba[j * 4 + c]);
    }
    return rgba;
}

bool writePng(const char* path, const std::vector<std::uint8_t>& rgba) {
    FILE* file = std::fopen(path, "wb");
    if (!file) {
        std::perror(path);
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info || setjmp(png_jmpbuf(png))) {
        // libpng has printed its message already.
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    png_init_io(png, file);
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, kSize, kSize, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The colours are sRGB values; say so, with the matching gamma for decoders that only know gAMA.
    png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_set_gAMA_fixed(png, info, 45455);
    png_write_info(png, info);
    for (int y = 0; y < kSize; ++y) png_write_row(png, rgba.data() + y * kSize * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    return writePng(argv[1], makeTexels()) ? EXIT_SUCCESS : EXIT_FAILURE;
}
