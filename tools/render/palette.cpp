#include "tools/render/palette.h"

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace brasa::render {

namespace {

struct Counted {
    PaletteColour colour;
    std::uint32_t count;
};

std::uint32_t key(std::uint8_t r, std::uint8_t g, std::uint8_t b) { return std::uint32_t(r) << 16 | g << 8 | b; }

// A box of the colour cube: the colours [first, last) of the sorted list.
struct Box {
    std::size_t first, last;
    int axis = 0;
    int extent = 0;
    std::uint64_t weight = 0;
};

void measure(Box& box, const std::vector<Counted>& colours) {
    int lo[3] = {255, 255, 255}, hi[3] = {0, 0, 0};
    box.weight = 0;
    for (std::size_t i = box.first; i < box.last; ++i) {
        for (int c = 0; c < 3; ++c) {
            lo[c] = std::min<int>(lo[c], colours[i].colour[c]);
            hi[c] = std::max<int>(hi[c], colours[i].colour[c]);
        }
        box.weight += colours[i].count;
    }
    box.axis = 0;
    for (int c = 1; c < 3; ++c)
        if (hi[c] - lo[c] > hi[box.axis] - lo[box.axis]) box.axis = c;
    box.extent = hi[box.axis] - lo[box.axis];
}

}  // namespace

Palette Palette::forPicture(const RgbPicture& picture, int size) {
    if (size < 2 || size > 256) throw std::invalid_argument("Palette::forPicture(): expected 2 to 256 colours");
    std::unordered_map<std::uint32_t, std::uint32_t> counts;
    for (std::size_t i = 0; i + 2 < picture.rgb.size(); i += 3)
        ++counts[key(picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2])];
    std::vector<Counted> colours;
    colours.reserve(counts.size());
    for (const auto& [k, n] : counts)
        colours.push_back({{std::uint8_t(k >> 16), std::uint8_t(k >> 8), std::uint8_t(k)}, n});
    // The map's order depends on the library; sorting makes the palette depend on the pixels alone.
    std::sort(colours.begin(), colours.end(), [](const Counted& a, const Counted& b) { return a.colour < b.colour; });

    Palette palette;
    if (colours.size() <= static_cast<std::size_t>(size)) {
        for (const Counted& c : colours) palette.colours_.push_back(c.colour);
        return palette;
    }
    std::vector<Box> boxes{{0, colours.size()}};
    measure(boxes[0], colours);
    while (boxes.size() < static_cast<std::size_t>(size)) {
        // Splits the box whose colours are spread widest, counting how many pixels it stands for, so that
        // the large areas of gravel and forest get the finer steps.
        auto widest = boxes.end();
        std::uint64_t best = 0;
        for (auto b = boxes.begin(); b != boxes.end(); ++b) {
            const std::uint64_t score = std::uint64_t(b->extent) * b->weight;
            if (b->last - b->first > 1 && score > best) best = score, widest = b;
        }
        if (widest == boxes.end()) break;
        Box box = *widest;
        const int axis = box.axis;
        std::sort(colours.begin() + box.first, colours.begin() + box.last, [axis](const Counted& a, const Counted& b) {
            return a.colour[axis] != b.colour[axis] ? a.colour[axis] < b.colour[axis] : a.colour < b.colour;
        });
        // At the pixel-weighted median, leaving at least one colour on each side.
        std::uint64_t half = 0;
        std::size_t cut = box.first + 1;
        for (std::size_t i = box.first; i < box.last - 1; ++i) {
            half += colours[i].count;
            cut = i + 1;
            if (half * 2 >= box.weight) break;
        }
        Box low{box.first, cut}, high{cut, box.last};
        measure(low, colours);
        measure(high, colours);
        *widest = low;
        boxes.push_back(high);
    }
    for (const Box& b : boxes) {
        std::uint64_t sum[3] = {0, 0, 0};
        for (std::size_t i = b.first; i < b.last; ++i)
            for (int c = 0; c < 3; ++c) sum[c] += std::uint64_t(colours[i].colour[c]) * colours[i].count;
        PaletteColour mean;
        for (int c = 0; c < 3; ++c) mean[c] = std::uint8_t((sum[c] + b.weight / 2) / b.weight);
        palette.colours_.push_back(mean);
    }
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
