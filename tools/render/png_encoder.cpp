/*
 * Turns pixel arrays into PNG bytes through libpng, and takes finished PNGs apart or builds single
 * chunks without it. encodePng and encodeIndexedPng check their input and hand a raw pointer to
 * encode, where an empty palette means RGB pixels and a filled one means indices. libpng sends its
 * output to a MemoryWriter and its failures to onPngError, which jumps back into encode to be
 * thrown as a C++ exception. splitPngChunks and appendPngChunk work directly on the stored chunk
 * layout, so they need no pixels.
 */
#include "tools/render/png_encoder.h"

#include <png.h>

#include <array>
#include <stdexcept>

namespace brasa::render {

namespace {

constexpr std::array<std::uint8_t, 8> kSignature{137, 80, 78, 71, 13, 10, 26, 10};

struct MemoryWriter {
    std::vector<std::uint8_t> bytes;
};

void writeToMemory(png_structp png, png_bytep data, png_size_t length) {
    auto* writer = static_cast<MemoryWriter*>(png_get_io_ptr(png));
    writer->bytes.insert(writer->bytes.end(), data, data + length);
}

// A null flush function would make libpng install its own, which treats the io pointer as a FILE;
// here it is a MemoryWriter.
void flushNothing(png_structp) {}

// libpng requires that an error handler does not return. The jump carries only an int, so the
// message is first copied into the string that encode registered as the error pointer.
[[noreturn]] void onPngError(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}

void onPngWarning(png_structp, png_const_charp) {}

// The PNG chunk checksum: CRC-32 over the type and the data.
std::uint32_t crc32(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    static const auto table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            // The reflected CRC-32 polynomial, one bit a step, lowest bit first: n = 128 shifts
            // down to 1 in seven steps, and the eighth gives 0xedb88320.
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t c = 0xffffffffu;
    for (auto part : {a, b})
        for (std::uint8_t byte : part) c = table[(c ^ byte) & 0xff] ^ (c >> 8);
    return c ^ 0xffffffffu;
}

std::uint32_t readBigEndian32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | std::uint32_t(p[3]);
}

}  // namespace

namespace {

// Rows of `bytesPerPixel` bytes a pixel, as libpng takes them; with a palette, 8-bit indices into it.
std::vector<std::uint8_t> encode(int width, int height, const std::uint8_t* pixels, int bytesPerPixel,
                                 std::span<const std::array<std::uint8_t, 3>> palette) {
    MemoryWriter writer;
    std::string error;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &error, onPngError, onPngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        throw std::runtime_error("encodePng(): libpng cannot start: out of memory");
    }
    // The containers are filled before setjmp, so a jump from a later libpng call skips no
    // destructor and finds them unchanged.
    std::vector<png_const_bytep> rows(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        rows[static_cast<std::size_t>(y)] = pixels + static_cast<std::size_t>(y) * width * bytesPerPixel;
    std::vector<png_color> entries;
    for (const auto& c : palette) entries.push_back({c[0], c[1], c[2]});

    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        throw std::runtime_error("encodePng(): " + error);
    }
    png_set_write_fn(png, &writer, writeToMemory, flushNothing);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 palette.empty() ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The palette has to be set before png_write_info, which writes the chunks that precede the
    // pixel data.
    if (!palette.empty()) png_set_PLTE(png, info, entries.data(), static_cast<int>(entries.size()));
    // The gravel and forest textures are noise to zlib: higher levels search long for matches that are
    // not there (level 9 took seven times as long as level 3 for a slightly larger file). The left
    // neighbour alone predicts these pictures best, and choosing it up front saves trying the others.
    // Palette indices are not quantities, so predicting them helps nothing.
    png_set_compression_level(png, palette.empty() ? 3 : 9);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, palette.empty() ? PNG_FILTER_SUB : PNG_FILTER_NONE);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // A member of a local is not moved implicitly on return; without std::move the whole encoded
    // file would be copied.
    return std::move(writer.bytes);
}

}  // namespace

std::vector<std::uint8_t> encodePng(const RgbPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        throw std::logic_error("encodePng(): the pixels do not fill a picture of the given size");
    return encode(picture.width, picture.height, picture.rgb.data(), 3, {});
}

std::vector<std::uint8_t> encodeIndexedPng(int width, int height, std::span<const std::uint8_t> indices,
                                           std::span<const std::array<std::uint8_t, 3>> palette) {
    if (width <= 0 || height <= 0 || indices.size() != static_cast<std::size_t>(width) * height)
        throw std::logic_error("encodeIndexedPng(): the indices do not fill a picture of the given size");
    // An empty palette must stop here: encode would take it for RGB, and libpng would read three
    // bytes a pixel from rows holding one.
    if (palette.empty() || palette.size() > 256)
        throw std::logic_error("encodeIndexedPng(): expected 1 to 256 colours");
    for (std::uint8_t i : indices)
        if (i >= palette.size()) throw std::logic_error("encodeIndexedPng(): an index lies past the palette");
    return encode(width, height, indices.data(), 1, palette);
}

// The data views point into `png`, so its bytes must outlive the result; the type is a copy.
// Stored checksums are not compared.
std::vector<PngChunkView> splitPngChunks(std::span<const std::uint8_t> png) {
    if (png.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), png.begin()))
        throw std::runtime_error("splitPngChunks(): no PNG signature");
    std::vector<PngChunkView> chunks;
    std::size_t at = kSignature.size();
    while (at < png.size()) {
        // A chunk takes 12 bytes besides its data: length, type and CRC, 4 each. Checking this
        // first keeps the subtraction below from wrapping.
        if (png.size() - at < 12) throw std::runtime_error("splitPngChunks(): a chunk is cut short");
        const std::uint32_t length = readBigEndian32(png.data() + at);
        if (length > png.size() - at - 12) throw std::runtime_error("splitPngChunks(): a chunk runs past the end");
        chunks.push_back({std::string(png.begin() + at + 4, png.begin() + at + 8), png.subspan(at + 8, length)});
        at += 12 + length;
    }
    if (chunks.empty() || chunks.back().type != "IEND") throw std::runtime_error("splitPngChunks(): no IEND at the end");
    return chunks;
}

void appendBigEndian32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// `type` must point at four bytes, and `data` must not view `out`, which may reallocate as it
// grows. The CRC covers type and data but not the length.
void appendPngChunk(std::vector<std::uint8_t>& out, const char type[4], std::span<const std::uint8_t> data) {
    appendBigEndian32(out, static_cast<std::uint32_t>(data.size()));
    const std::span<const std::uint8_t> typeBytes(reinterpret_cast<const std::uint8_t*>(type), 4);
    out.insert(out.end(), typeBytes.begin(), typeBytes.end());
    out.insert(out.end(), data.begin(), data.end());
    appendBigEndian32(out, crc32(typeBytes, data));
}

}  // namespace brasa::render
