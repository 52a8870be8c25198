#include "platform/device_scale.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

namespace brasa {

namespace {
// Float noise in a product of a pixel count and a scale stays far below this.
constexpr double kRoundingSlack = 0.001;

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}
}  // namespace

int logicalToDevice(int logical, float scale) {
    const double device = std::ceil(static_cast<double>(logical) * scale - kRoundingSlack);
    // Casting a value an int cannot hold (or NaN) is undefined; such a size is refused by whoever asked anyway.
    if (!(device >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (!(device <= std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(device);
}

int deviceToLogical(int device, float scale) {
    if (!(scale > 0)) return device;
    return static_cast<int>(std::lround(static_cast<double>(device) / scale));
}

int deviceToLogical(int device, float scale, int knownLogical) {
    return logicalToDevice(knownLogical, scale) == device ? knownLogical : deviceToLogical(device, scale);
}

float scaleFromXResources(std::string_view resources, std::string* ignored) {
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string_view value = trim(line.substr(colon + 1));
        double dpi = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        // from_chars reads "inf" and "nan" too; the comparisons refuse both.
        if (error != std::errc{} || rest != value.data() + value.size() || !(dpi >= kLeastDpi && dpi <= kMostDpi)) {
            if (ignored) {
                char range[64];
                std::snprintf(range, sizeof range, "%g to %g", kLeastDpi, kMostDpi);
                *ignored = "Xft.dpi \"" + std::string(value) +
                           "\" in the X resources is not a screen's dots per inch (" + range +
                           "); the window is not scaled";
            }
            return 1;
        }
        return static_cast<float>(dpi / 96.0);
    }
    return 1;
}

}  // namespace brasa
