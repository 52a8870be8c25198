#include "tools/render/palette.h"

#include <libimagequant.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_map>

namespace brasa::render {

namespace {

std::uint32_t key(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return std::uint32_t(r) << 16 | g << 8 | b; }

struct AttrDeleter {
    void operator()(liq_attr* a) const { liq_attr_destroy(a); }
};
struct ImageDeleter {
    void operator()(liq_image* i) const { liq_image_destroy(i); }
};
struct ResultDeleter {
    void operator()(liq_result* r) const { liq_result_destroy(r); }
};

// libimagequant's palette for `picture`. On the README's animation at 64 colours it gives a smaller file than a
// median cut did, nearer the full-colour frames (SSIM 0.988 against 0.984): it keeps the flame's red core and
// the sunlit grass, which a median cut, splitting by pixel counts, gave to the gravel and the forest.
std::vector<PaletteColour> quantize(const RgbPicture& picture, int size) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(picture.width) * picture.height * 4);
    for (std::size_t p = 0; p * 4 < rgba.size(); ++p) {
        for (int c = 0; c < 3; ++c) rgba[p * 4 + c] = picture.rgb[p * 3 + c];
        rgba[p * 4 + 3] = 255;
    }
    const std::unique_ptr<liq_attr, AttrDeleter> attr(liq_attr_create());
    if (!attr) throw std::bad_alloc();
    if (liq_set_max_colors(attr.get(), size) != LIQ_OK)
        throw std::invalid_argument("Palette::forPicture(): libimagequant refuses " + std::to_string(size) +
                                    " colours");
    const std::unique_ptr<liq_image, ImageDeleter> image(
        liq_image_create_rgba(attr.get(), rgba.data(), picture.width, picture.height, 0));
    if (!image) throw std::invalid_argument("Palette::forPicture(): libimagequant refuses the picture's size");
    liq_result* quantized = nullptr;
    if (const liq_error e = liq_image_quantize(image.get(), attr.get(), &quantized); e != LIQ_OK)
        throw std::runtime_error("Palette::forPicture(): libimagequant fails with error " + std::to_string(e));
    const std::unique_ptr<liq_result, ResultDeleter> result(quantized);
    const liq_palette* chosen = liq_get_palette(result.get());
    std::vector<PaletteColour> colours;
    for (unsigned i = 0; i < chosen->count; ++i)
        colours.push_back({chosen->entries[i].r, chosen->entries[i].g, chosen->entries[i].b});
    return colours;
}

}  // namespace

Palette Palette::forPicture(const RgbPicture& picture, int size) {
    if (size < 2 || size > 256) throw std::invalid_argument("Palette::forPicture(): expected 2 to 256 colours");
    if (picture.width < 1 || picture.height < 1 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3)
        throw std::invalid_argument("Palette::forPicture(): the picture's pixels do not match its size");
    // A picture with few colours keeps them exactly, in the order of their values, so that the same pixels give
    // the same palette however they lie.
    std::vector<std::uint32_t> distinct;
    {
        std::unordered_map<std::uint32_t, bool> seen;
        for (std::size_t i = 0; i + 2 < picture.rgb.size() && distinct.size() <= static_cast<std::size_t>(size); i += 3)
            if (seen.try_emplace(key(picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]), true).second)
                distinct.push_back(key(picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]));
    }
    Palette palette;
    if (distinct.size() <= static_cast<std::size_t>(size)) {
        std::sort(distinct.begin(), distinct.end());
        for (std::uint32_t k : distinct)
            palette.colours_.push_back({std::uint8_t(k >> 16), std::uint8_t(k >> 8), std::uint8_t(k)});
        return palette;
    }
    palette.colours_ = quantize(picture, size);
    return palette;
}
std::vector<std::uint8_t> Palette::indices(const RgbPicture& picture) const {
    if (colours_.empty()) throw std::logic_error("Palette::indices(): the palette is empty");
    std::vector<std::uint8_t> out(picture.rgb.size() / 3);
    // Neighbouring pixels and frames repeat colours a lot: each is looked up once.
    std::unordered_map<std::uint32_t, std::uint8_t> nearest;
    for (std::size_t p = 0; p < out.size(); ++p) {
        const std::uint8_t r = picture.rgb[p * 3], g = picture.rgb[p * 3 + 1], b = picture.rgb[p * 3 + 2];
        const auto [it, fresh] = nearest.try_emplace(key(r, g, b), 0);
        if (fresh) {
            int best = INT32_MAX;
            for (std::size_t i = 0; i < colours_.size(); ++i) {
                const int dr = r - colours_[i][0], dg = g - colours_[i][1], db = b - colours_[i][2];
                const int d = dr * dr + dg * dg + db * db;
                if (d < best) best = d, it->second = static_cast<std::uint8_t>(i);
            }
        }
        out[p] = it->second;
    }
    return out;
}

}  // namespace brasa::render
