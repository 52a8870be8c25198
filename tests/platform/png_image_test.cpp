#include "assets/embedded.h"
#include "platform/png_image.h"
#include "tests/support/png_chunks.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// How a test picture is stored. Rows are given as the file holds them: packed below 8 bits, big-endian at 16.
struct Stored {
    int width;
    int height;
    int colourType;
    int bitDepth;
    bool interlaced;
    std::vector<std::vector<std::uint8_t>> rows;
    std::vector<png_color> palette;
    std::vector<std::uint8_t> paletteAlpha;  // tRNS for palette images
    const png_color_16* transparentColour;   // tRNS for grey and RGB images
    double gamma;                            // 0: no gAMA chunk
};

void appendBytes(png_structp png, png_bytep data, std::size_t length) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void flushNothing(png_structp) {}

// Writes with libpng itself, so each case is a file any PNG reader must accept. Returns false if libpng
// refused; the output vector lives in the caller, so the jump skips no destructor.
bool encode(const Stored& s, std::vector<std::uint8_t>* out) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, appendBytes, flushNothing);
    png_set_IHDR(png, info, png_uint_32(s.width), png_uint_32(s.height), s.bitDepth, s.colourType,
                 s.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!s.palette.empty()) png_set_PLTE(png, info, s.palette.data(), int(s.palette.size()));
    if (!s.paletteAlpha.empty() || s.transparentColour)
        png_set_tRNS(png, info, s.paletteAlpha.empty() ? nullptr : s.paletteAlpha.data(), int(s.paletteAlpha.size()),
                     s.transparentColour);
    if (s.gamma > 0) png_set_gAMA(png, info, s.gamma);
    png_write_info(png, info);
    std::vector<png_bytep> rows;
    for (const auto& row : s.rows) rows.push_back(const_cast<png_bytep>(row.data()));
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

struct DecodeCase {
    const char* name;
    Stored stored;
    std::vector<std::uint8_t> rgba;  // expected, row by row
};

const png_color_16 kTransparentGrey{0, 0, 0, 0, 0x33};
const png_color_16 kTransparentRgb{0, 10, 20, 30, 0};

const DecodeCase kDecodeCases[] = {
    {"RGBA 8-bit",
     {2, 1, PNG_COLOR_TYPE_RGBA, 8, false, {{1, 2, 3, 4, 250, 251, 252, 0}}, {}, {}, nullptr, 0},
     {1, 2, 3, 4, 250, 251, 252, 0}},
    {"RGB 8-bit gains opaque alpha",
     {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{1, 2, 3, 200, 100, 0}}, {}, {}, nullptr, 0},
     {1, 2, 3, 255, 200, 100, 0, 255}},
    {"grey 8-bit",
     {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0x00, 0x9a}}, {}, {}, nullptr, 0},
     {0, 0, 0, 255, 0x9a, 0x9a, 0x9a, 255}},
    {"grey and alpha 8-bit",
     {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, {{0x40, 0x80}}, {}, {}, nullptr, 0},
     {0x40, 0x40, 0x40, 0x80}},
    {"grey 1-bit widens to 0 and 255",
     {3, 1, PNG_COLOR_TYPE_GRAY, 1, false, {{0b10100000}}, {}, {}, nullptr, 0},
     {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
    {"grey 4-bit repeats the nibble",
     {2, 1, PNG_COLOR_TYPE_GRAY, 4, false, {{0x5c}}, {}, {}, nullptr, 0},
     {0x55, 0x55, 0x55, 255, 0xcc, 0xcc, 0xcc, 255}},
    {"grey with a transparent shade",
     {2, 1, PNG_COLOR_TYPE_GRAY, 8, false, {{0x33, 0x34}}, {}, {}, &kTransparentGrey, 0},
     {0x33, 0x33, 0x33, 0, 0x34, 0x34, 0x34, 255}},
    {"RGB with a transparent colour",
     {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{10, 20, 30, 10, 20, 31}}, {}, {}, &kTransparentRgb, 0},
     {10, 20, 30, 0, 10, 20, 31, 255}},
    {"palette 8-bit, alpha for the first entries only",
     {3, 1, PNG_COLOR_TYPE_PALETTE, 8, false, {{2, 0, 1}}, {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {0, 128},
      nullptr, 0},
     {0, 0, 255, 255, 255, 0, 0, 0, 0, 255, 0, 128}},
    {"palette 2-bit",
     {4, 1, PNG_COLOR_TYPE_PALETTE, 2, false, {{0b00011011}}, {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}, {10, 11, 12}}, {},
      nullptr, 0},
     {1, 2, 3, 255, 4, 5, 6, 255, 7, 8, 9, 255, 10, 11, 12, 255}},
    // v * 257 is the 16-bit value for the 8-bit v, so a correct reduction gives v back exactly.
    {"RGB 16-bit",
     {1, 1, PNG_COLOR_TYPE_RGB, 16, false, {{0x12, 0x12, 0xab, 0xab, 0xff, 0xff}}, {}, {}, nullptr, 0},
     {0x12, 0xab, 0xff, 255}},
    {"RGBA 16-bit",
     {1, 1, PNG_COLOR_TYPE_RGBA, 16, false, {{0x00, 0x00, 0x80, 0x80, 0xfe, 0xfe, 0x7f, 0x7f}}, {}, {}, nullptr, 0},
     {0x00, 0x80, 0xfe, 0x7f}},
    // Between those, each channel goes to the nearest 8-bit value, v / 257 rounded, not to its high byte:
    // 0x00FF to 0x01, 0x7EFF to 0x7F, 0xFF00 to 0xFE (its high byte would be 0xFF), 0x80FF stays 0x80.
    {"RGBA 16-bit rounded to the nearest 8-bit value",
     {1, 1, PNG_COLOR_TYPE_RGBA, 16, false, {{0x00, 0xff, 0x7e, 0xff, 0xff, 0x00, 0x80, 0xff}}, {}, {}, nullptr, 0},
     {0x01, 0x7f, 0xfe, 0x80}},
    {"grey 16-bit rounded to the nearest 8-bit value",
     {2, 1, PNG_COLOR_TYPE_GRAY, 16, false, {{0x00, 0x81, 0x12, 0x90}}, {}, {}, nullptr, 0},
     {0x01, 0x01, 0x01, 255, 0x12, 0x12, 0x12, 255}},
    {"grey and alpha 16-bit",
     {1, 1, PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, {{0x21, 0x21, 0xff, 0xff}}, {}, {}, nullptr, 0},
     {0x21, 0x21, 0x21, 0xff}},
    // Textures are used as authored: a gamma of 1.0 in the file must not change the values.
    {"gAMA 1.0 leaves values alone",
     {2, 1, PNG_COLOR_TYPE_RGB, 8, false, {{64, 128, 192, 1, 2, 3}}, {}, {}, nullptr, 1.0},
     {64, 128, 192, 255, 1, 2, 3, 255}},
};

std::vector<std::uint8_t> pattern(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            rgba.insert(rgba.end(), {std::uint8_t(x * 20), std::uint8_t(y * 20), std::uint8_t(x ^ y), std::uint8_t(255 - x - y)});
    return rgba;
}

std::vector<std::vector<std::uint8_t>> rowsOf(const std::vector<std::uint8_t>& rgba, int width, int height) {
    std::vector<std::vector<std::uint8_t>> rows;
    for (int y = 0; y < height; ++y)
        rows.emplace_back(rgba.begin() + std::ptrdiff_t(y) * width * 4, rgba.begin() + std::ptrdiff_t(y + 1) * width * 4);
    return rows;
}

TEST(DecodePng, ConvertsEveryStoredFormatToRgba8) {
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint8_t> file;
        ASSERT_TRUE(encode(c.stored, &file));
        const brasa::Image image = brasa::decodePng(file, c.name);
        EXPECT_EQ(image.width, c.stored.width);
        EXPECT_EQ(image.height, c.stored.height);
        EXPECT_EQ(image.rgba, c.rgba);
    }
}

// Adam7 stores the texels in seven passes; 9 x 9 makes every pass non-empty and leaves partial blocks at the
// right and bottom edges.
TEST(DecodePng, ReassemblesInterlacedImages) {
    const std::vector<std::uint8_t> expected = pattern(9, 9);
    Stored stored{9, 9, PNG_COLOR_TYPE_RGBA, 8, true, rowsOf(expected, 9, 9), {}, {}, nullptr, 0};
    std::vector<std::uint8_t> file;
    ASSERT_TRUE(encode(stored, &file));
    const brasa::Image image = brasa::decodePng(file, "interlaced");
    EXPECT_EQ(image.width, 9);
    EXPECT_EQ(image.height, 9);
    EXPECT_EQ(image.rgba, expected);

    // Every stored format gives the same pixels interlaced as its plain twin.
    for (const DecodeCase& c : kDecodeCases) {
        SCOPED_TRACE(c.name);
        Stored twin = c.stored;
        twin.interlaced = true;
        std::vector<std::uint8_t> plainFile, interlacedFile;
        ASSERT_TRUE(encode(c.stored, &plainFile));
        ASSERT_TRUE(encode(twin, &interlacedFile));
        EXPECT_EQ(brasa::decodePng(interlacedFile, c.name).rgba, brasa::decodePng(plainFile, c.name).rgba);
    }
}

// A valid 48 x 48 file to damage.
std::vector<std::uint8_t> flameFile() {
    const std::span<const std::uint8_t> bytes = brasa::assets::find("flame.png");
    return {bytes.begin(), bytes.end()};
}

void setBigEndian32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = std::uint8_t(value >> (24 - 8 * i));
}

// Recomputes the CRC of the chunk starting at `at`, so a change inside it reaches the decoder proper.
void fixCrc(std::vector<std::uint8_t>& bytes, std::size_t at) {
    const std::uint32_t length = brasa::test::readBigEndian32(std::span(bytes).subspan(at, 4));
    const uLong crc = crc32(0, bytes.data() + at + 4, uInt(length + 4));
    setBigEndian32(bytes, at + 8 + length, std::uint32_t(crc));
}

// IHDR always follows the 8-byte signature; its width is at 16, height at 20.
std::vector<std::uint8_t> withIhdr(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> bytes = flameFile();
    setBigEndian32(bytes, 16, width);
    setBigEndian32(bytes, 20, height);
    fixCrc(bytes, 8);
    return bytes;
}

struct BadCase {
    const char* name;
    std::vector<std::uint8_t> bytes;
    const char* reason;  // part of libpng's message the error must carry
};

void expectDecodeError(const std::vector<std::uint8_t>& bytes, const std::string& what, const char* reason) {
    try {
        const brasa::Image image = brasa::decodePng(bytes, what);
        ADD_FAILURE() << "decoded a " << image.width << "x" << image.height << " image";
    } catch (const std::runtime_error& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("decodePng(): expected PNG data in \"" + what + "\""), std::string::npos) << message;
        EXPECT_NE(message.find(reason), std::string::npos) << message;
    }
}

TEST(DecodePng, RejectsBadDataNamingTheInputAndTheReason) {
    const std::vector<std::uint8_t> flame = flameFile();
    std::vector<std::uint8_t> badIhdrCrc = flame;
    badIhdrCrc[29] ^= 0x01;  // last byte of the IHDR CRC
    std::vector<std::uint8_t> signatureThenText(flame.begin(), flame.begin() + 8);
    for (char ch : std::string("this is not a chunk at all, just text")) signatureThenText.push_back(std::uint8_t(ch));

    const BadCase cases[] = {
        {"empty", {}, "data ends after 0 bytes"},
        {"text", {'h', 'e', 'l', 'l', 'o', ',', ' ', 'w', 'o', 'r', 'l', 'd'}, "Not a PNG file"},
        {"signature only", {flame.begin(), flame.begin() + 8}, "data ends after 8 bytes"},
        {"cut inside IHDR", {flame.begin(), flame.begin() + 20}, "data ends after 20 bytes"},
        {"cut in the middle", {flame.begin(), flame.begin() + std::ptrdiff_t(flame.size() / 2)}, "data ends after"},
        {"damaged IHDR CRC", badIhdrCrc, "CRC error"},
        {"signature then text", signatureThenText, ""},
        {"zero width", withIhdr(0, 48), "width is zero"},
        {"huge height", withIhdr(48, 1u << 30), "height exceeds user limit"},
    };
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectDecodeError(c.bytes, c.name, c.reason);
    }
}

// The decoder's own limits, each at its edge: the side it accepts and the one above, and the most rows a file of
// this size could hold (deflate shrinks at most 1032 to 1) and one more. A header within the limits passes them,
// and the decoder fails only later, on the image data that does not fit it.
TEST(DecodePng, ItsOwnLimitsHoldAtTheirEdges) {
    const std::uint32_t fileSize = std::uint32_t(flameFile().size());
    // 1024 RGBA texels a row: 4096 bytes and the filter byte.
    const std::uint32_t storedRow = 1024 * 4 + 1;
    const std::uint32_t mostRows = std::uint32_t((std::uint64_t(fileSize) * 1032 + 1031) / storedRow);
    ASSERT_LE(std::uint64_t(storedRow) * mostRows / 1032, fileSize);
    ASSERT_GT(std::uint64_t(storedRow) * (mostRows + 1) / 1032, fileSize);
    const char* const kLimits[] = {"exceeds user limit", "image data too short for the size in IHDR"};
    struct Row {
        const char* name;
        std::uint32_t width, height;
        const char* limit;  // the limit that refuses the header; null: none does
    };
    const Row rows[] = {
        {"16384 wide", 16384, 1, nullptr},
        {"16385 wide", 16385, 1, "width exceeds user limit"},
        {"16384 high", 1, 16384, nullptr},
        {"16385 high", 1, 16385, "height exceeds user limit"},
        {"as many rows as the file could hold", 1024, mostRows, nullptr},
        {"one row more", 1024, mostRows + 1, "image data too short for the size in IHDR"},
        {"one row more than stored", 48, 49, nullptr},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        try {
            const brasa::Image image = brasa::decodePng(withIhdr(r.width, r.height), r.name);
            ADD_FAILURE() << "decoded a " << image.width << "x" << image.height << " image";
        } catch (const std::runtime_error& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("decodePng(): expected PNG data in \"" + std::string(r.name) + "\""),
                      std::string::npos)
                << message;
            if (r.limit) EXPECT_NE(message.find(r.limit), std::string::npos) << message;
            else
                for (const char* limit : kLimits) EXPECT_EQ(message.find(limit), std::string::npos) << message;
        }
    }
}

// One colour compresses a thousandfold, so a small file may hold a huge picture: the decoder refuses any past
// its bound on the decoded size, whatever the file's size, before it allocates the picture.
TEST(DecodePng, ASmallFileAskingForAHugePictureIsRefused) {
    // 1-bit grey, all black: 1/32 of a byte per decoded byte before compression.
    const auto blackGrey = [](int width, int height) {
        Stored s{width, height, PNG_COLOR_TYPE_GRAY, 1, false, {}, {}, {}, nullptr, 0};
        s.rows.assign(std::size_t(height), std::vector<std::uint8_t>(std::size_t(width + 7) / 8, 0));
        std::vector<std::uint8_t> file;
        EXPECT_TRUE(encode(s, &file));
        return file;
    };
    struct Row {
        const char* name;
        int width, height;
        bool refused;
    };
    const Row rows[] = {
        {"4096 x 4096, 64 MiB decoded: the most", 4096, 4096, false},
        {"4096 x 4097", 4096, 4097, true},
        {"16384 x 1025, each side within its own limit", 16384, 1025, true},
        {"8192 x 8192: 256 MiB", 8192, 8192, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const std::vector<std::uint8_t> file = blackGrey(r.width, r.height);
        ASSERT_LT(file.size(), 16u * 1024) << "the case needs a small file";
        try {
            const brasa::Image image = brasa::decodePng(file, r.name);
            EXPECT_FALSE(r.refused) << "decoded " << image.width << "x" << image.height;
            EXPECT_EQ(image.rgba.size(), std::size_t(r.width) * std::size_t(r.height) * 4);
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(r.refused) << e.what();
            const std::string expected = "a " + std::to_string(r.width) + "x" + std::to_string(r.height) +
                                         " image decodes to more than 64 MiB";
            EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << e.what();
        }
    }
}

// The end chunk says nothing about the texels: a file that stops after its image data decodes as the whole one.
TEST(DecodePng, AFileWithoutItsEndChunkDecodesAsTheWholeOne) {
    const std::vector<std::uint8_t> flame = flameFile();
    const brasa::Image whole = brasa::decodePng(flame, "whole");
    const std::vector<brasa::test::PngChunk> chunks = brasa::test::pngChunks(flame);
    ASSERT_EQ(chunks.back().type, "IEND");
    const std::size_t endChunk = std::size_t(chunks.back().data.data() - flame.data()) - 8;
    for (const std::size_t cut : {endChunk, endChunk + 4, endChunk + 11}) {
        SCOPED_TRACE("first " + std::to_string(cut) + " of " + std::to_string(flame.size()) + " bytes");
        const std::vector<std::uint8_t> bytes(flame.begin(), flame.begin() + std::ptrdiff_t(cut));
        const brasa::Image image = brasa::decodePng(bytes, "no end");
        EXPECT_EQ(image.width, whole.width);
        EXPECT_EQ(image.height, whole.height);
        EXPECT_EQ(image.rgba, whole.rgba);
    }
}

// Whatever prefix of a file arrives, the decoder throws rather than reading past the end or returning a
// half-filled picture. Every cut up to the end of the image data is tried; after it only IEND is missing, which
// does not affect the texels.
TEST(DecodePng, EveryTruncationOfTheImageDataThrows) {
    const std::vector<std::uint8_t> flame = flameFile();
    const std::vector<brasa::test::PngChunk> chunks = brasa::test::pngChunks(flame);
    std::size_t imageDataEnd = 0;
    for (const brasa::test::PngChunk& c : chunks)
        if (c.type == "IDAT") imageDataEnd = std::size_t(c.data.data() - flame.data()) + c.data.size();
    ASSERT_GT(imageDataEnd, 0u);
    for (std::size_t length = 0; length < imageDataEnd; ++length) {
        SCOPED_TRACE("first " + std::to_string(length) + " bytes");
        const std::vector<std::uint8_t> cut(flame.begin(), flame.begin() + std::ptrdiff_t(length));
        EXPECT_THROW(brasa::decodePng(cut, "cut"), std::runtime_error);
    }
}

// Damage inside the compressed data, behind a correct CRC, gets past the chunk checks to zlib and the row
// filters. Each byte of the first IDAT in turn: the decoder either throws or returns a complete 48 x 48 picture
// (some flips still inflate to valid rows), and never reads or writes out of bounds (run under sanitizers).
TEST(DecodePng, DamagedCompressedDataNeverEscapesTheBuffers) {
    const std::vector<std::uint8_t> flame = flameFile();
    const std::vector<brasa::test::PngChunk> chunks = brasa::test::pngChunks(flame);
    const auto idat = std::find_if(chunks.begin(), chunks.end(), [](const auto& c) { return c.type == "IDAT"; });
    ASSERT_NE(idat, chunks.end());
    const std::size_t chunkStart = std::size_t(idat->data.data() - flame.data()) - 8;
    int thrown = 0;
    for (std::size_t i = 0; i < idat->data.size(); ++i) {
        std::vector<std::uint8_t> damaged = flame;
        damaged[chunkStart + 8 + i] ^= 0xa5;
        fixCrc(damaged, chunkStart);
        try {
            const brasa::Image image = brasa::decodePng(damaged, "damaged");
            ASSERT_EQ(image.width, 48);
            ASSERT_EQ(image.rgba.size(), 48u * 48u * 4u);
        } catch (const std::runtime_error& e) {
            ++thrown;
            ASSERT_NE(std::string(e.what()).find("\"damaged\""), std::string::npos) << e.what();
        }
    }
    // Damage to the zlib header or checksum is always detected.
    EXPECT_GT(thrown, 0);
}

}  // namespace
