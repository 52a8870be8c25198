#include "platform/png_image.h"

#include <png.h>

#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <string>

namespace brasa {
namespace {

// Largest side accepted. A damaged header can claim any size up to 2^31; this keeps such a header from turning
// into a huge allocation before the missing data is noticed.
constexpr png_uint_32 kMaxSide = 16384;

// What libpng reads from, and where its error message ends up. libpng reports errors by longjmp, which skips
// destructors, so everything it can jump over is plain data.
struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t offset;
    char note[64];
    char message[256];
    char warning[256];  // libpng explains many errors in a warning just before them
};

void readBytes(png_structp png, png_bytep out, std::size_t count) {
    Source* src = static_cast<Source*>(png_get_io_ptr(png));
    if (count > src->size - src->offset) {
        std::snprintf(src->note, sizeof src->note, "data ends after %zu bytes", src->size);
        png_error(png, src->note);
    }
    std::memcpy(out, src->data + src->offset, count);
    src->offset += count;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
    Source* src = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(src->message, sizeof src->message, "%s", message);
    png_longjmp(png, 1);
}

// Warnings alone are about ancillary chunks libpng skips or repairs, and the pixels are still right. Before
// some errors, though, the warning is the only detail ("Image width is zero in IHDR" then "Invalid IHDR
// data"), so the last one is kept for the error message.
void onWarning(png_structp png, png_const_charp message) {
    Source* src = static_cast<Source*>(png_get_error_ptr(png));
    std::snprintf(src->warning, sizeof src->warning, "%s", message);
}

// Reads the header and asks libpng to deliver 8-bit RGBA whatever the stored format. The setjmp target must
// live in a frame that is still active when libpng jumps, and this frame holds no objects with destructors.
// Returns false after an error, with the message in the Source.
bool readHeader(png_structp png, png_infop info, std::size_t fileSize, png_uint_32* width, png_uint_32* height) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_info(png, info);
    // Deflate shrinks data at most 1032 to 1, so a file too short for the rows its header claims is damaged. This
    // is checked before the pixels are allocated: a forged header must not cost a gigabyte.
    const std::uint64_t bitsPerPixel = std::uint64_t(png_get_channels(png, info)) * png_get_bit_depth(png, info);
    const std::uint64_t storedRow = (png_get_image_width(png, info) * bitsPerPixel + 7) / 8 + 1;
    if (storedRow * png_get_image_height(png, info) / 1032 > fileSize)
        png_error(png, "image data too short for the size in IHDR");
    if (std::uint64_t(png_get_image_width(png, info)) * png_get_image_height(png, info) * 4 > kMostDecodedPngBytes) {
        Source* src = static_cast<Source*>(png_get_io_ptr(png));
        std::snprintf(src->note, sizeof src->note, "a %ux%u image decodes to more than %llu MiB",
                      unsigned(png_get_image_width(png, info)), unsigned(png_get_image_height(png, info)),
                      static_cast<unsigned long long>(kMostDecodedPngBytes >> 20));
        png_error(png, src->note);
    }
    png_set_expand(png);          // palette to RGB, grey below 8 bits to 8, tRNS to an alpha channel
    png_set_scale_16(png);        // 16 bits to 8, rounded
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);  // opaque alpha where the image has none
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    *width = png_get_image_width(png, info);
    *height = png_get_image_height(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(*width) * 4) png_error(png, "could not convert rows to RGBA");
    return true;
}

bool readRows(png_structp png, png_bytepp rows) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_read_image(png, rows);
    return true;
}

std::runtime_error failure(std::string_view what, const Source& src) {
    std::string message = "decodePng(): expected PNG data in \"" + std::string(what) + "\", libpng reports: ";
    message += src.message;
    if (src.warning[0]) message += std::string(" (after: ") + src.warning + ")";
    return std::runtime_error(message);
}

}  // namespace

Image decodePng(std::span<const std::uint8_t> bytes, std::string_view what) {
    Source src{bytes.data(), bytes.size(), 0, {}, {}, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &src, onError, onWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    struct Release {
        png_structp& png;
        png_infop& info;
        ~Release() { png_destroy_read_struct(&png, &info, nullptr); }
    } release{png, info};
    if (!info) {
        std::snprintf(src.message, sizeof src.message, "out of memory");
        throw failure(what, src);
    }
    png_set_read_fn(png, &src, readBytes);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // A texture needs only IHDR, PLTE, tRNS, IDAT and IEND; every other chunk is skipped unread. Handled, a damaged
    // text or profile chunk has libpng allocate and clear whatever length it claims, up to 2 GiB, before the
    // missing data is noticed.
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);

    png_uint_32 width = 0;
    png_uint_32 height = 0;
    if (!readHeader(png, info, bytes.size(), &width, &height)) throw failure(what, src);

    Image image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgba.resize(std::size_t(width) * height * 4);
    std::vector<png_bytep> rows(height);
    for (png_uint_32 y = 0; y < height; ++y) rows[y] = image.rgba.data() + std::size_t(y) * width * 4;
    if (!readRows(png, rows.data())) throw failure(what, src);
    return image;
}

}  // namespace brasa
