/*
 * Measures how far two RGB pictures of one size differ, and lays them next to each other for
 * viewing. The two measures and the side-by-side cut all pass one size check first, so the loops
 * after it can use a single offset into both buffers. The structural measure turns each picture
 * into a plane of brightness values and averages a score over overlapping windows.
 */
#include "bench/picture_difference.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <string>

namespace brasa::bench {

namespace {

constexpr int kWindow = 8;
// Half a window, so neighbours overlap: a picture 16 pixels wide has windows starting at columns
// 0, 4 and 8.
constexpr int kStride = 4;

// Checks the byte count as well as the sides, since a buffer shorter than width x height x 3 would
// be read past its end later.
void checkSameSize(const RgbImage& a, const RgbImage& b, const char* where) {
    const auto wanted = static_cast<std::size_t>(a.width) * static_cast<std::size_t>(a.height) * 3;
    if (a.width != b.width || a.height != b.height || a.rgb.size() != wanted || b.rgb.size() != wanted)
        throw std::invalid_argument(std::string(where) + ": expected two pictures of one size, found " +
                                    std::to_string(a.width) + " x " + std::to_string(a.height) + " and " +
                                    std::to_string(b.width) + " x " + std::to_string(b.height));
}

std::vector<double> luma(const RgbImage& p) {
    std::vector<double> y(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
    for (std::size_t i = 0; i < y.size(); ++i)
        y[i] = 0.299 * p.rgb[i * 3] + 0.587 * p.rgb[i * 3 + 1] + 0.114 * p.rgb[i * 3 + 2];
    return y;
}

}  // namespace

double meanAbsoluteDifference(const RgbImage& a, const RgbImage& b) {
    checkSameSize(a, b, "meanAbsoluteDifference()");
    // A 0 x 0 picture passes the size check; returning here avoids dividing by zero.
    if (a.rgb.empty()) return 0;
    long long sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return static_cast<double>(sum) / static_cast<double>(a.rgb.size());
}

double structuralSimilarity(const RgbImage& a, const RgbImage& b) {
    checkSameSize(a, b, "structuralSimilarity()");
    // Guarantees at least one window, so the division by their count at the end is defined.
    if (a.width < kWindow || a.height < kWindow)
        throw std::invalid_argument("structuralSimilarity(): expected pictures of at least " + std::to_string(kWindow) +
                                    " x " + std::to_string(kWindow) + " pixels, found " + std::to_string(a.width) +
                                    " x " + std::to_string(a.height));
    // These keep the divisor above zero for flat windows: two black ones give c1 * c2 / (c1 * c2)
    // = 1.
    constexpr double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
    constexpr double n = kWindow * kWindow;
    const std::vector<double> ya = luma(a), yb = luma(b);
    double total = 0;
    long windows = 0;
    for (int top = 0; top + kWindow <= a.height; top += kStride) {
        for (int left = 0; left + kWindow <= a.width; left += kStride) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (int r = top; r < top + kWindow; ++r) {
                for (int c = left; c < left + kWindow; ++c) {
                    const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(a.width) +
                                          static_cast<std::size_t>(c);
                    sa += ya[i];
                    sb += yb[i];
                    saa += ya[i] * ya[i];
                    sbb += yb[i] * yb[i];
                    sab += ya[i] * yb[i];
                }
            }
            const double ma = sa / n, mb = sb / n;
            const double va = saa / n - ma * ma, vb = sbb / n - mb * mb, cov = sab / n - ma * mb;
            // Flat windows of 100 and 110 have no variance or covariance, so c2 cancels and the
            // score is 22006.5 / 22106.5, about 0.995.
            total += (2 * ma * mb + c1) * (2 * cov + c2) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    }
    return total / static_cast<double>(windows);
}

RgbImage sideBySide(const RgbImage& a, const RgbImage& b, int x, int y, int width, int height) {
    checkSameSize(a, b, "sideBySide()");
    // The corner is clamped before the size, whose limit depends on it: at x = 80 in a picture 100
    // wide, a width of 50 becomes 20.
    x = std::clamp(x, 0, a.width);
    y = std::clamp(y, 0, a.height);
    width = std::clamp(width, 0, a.width - x);
    height = std::clamp(height, 0, a.height - y);
    RgbImage out{2 * width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(2 * width * height) * 3)};
    for (int r = 0; r < height; ++r) {
        const auto from = (static_cast<std::size_t>(y + r) * static_cast<std::size_t>(a.width) + static_cast<std::size_t>(x)) * 3;
        const auto to = static_cast<std::size_t>(r) * static_cast<std::size_t>(out.width) * 3;
        std::copy_n(a.rgb.begin() + static_cast<std::ptrdiff_t>(from), width * 3, out.rgb.begin() + static_cast<std::ptrdiff_t>(to));
        // With a width of 20 the output row is 40 pixels, so row 1 starts at byte 120 and its
        // right half at byte 180.
        std::copy_n(b.rgb.begin() + static_cast<std::ptrdiff_t>(from), width * 3,
                    out.rgb.begin() + static_cast<std::ptrdiff_t>(to + static_cast<std::size_t>(width) * 3));
    }
    return out;
}

}  // namespace brasa::bench
