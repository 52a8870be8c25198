#include "platform/device_scale.h"

#include <charconv>
#include <cmath>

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
    return static_cast<int>(std::ceil(static_cast<double>(logical) * scale - kRoundingSlack));
}

int deviceToLogical(int device, float scale) {
    if (!(scale > 0)) return device;
    return static_cast<int>(std::lround(static_cast<double>(device) / scale));
}

int deviceToLogical(int device, float scale, int knownLogical) {
    return logicalToDevice(knownLogical, scale) == device ? knownLogical : deviceToLogical(device, scale);
}

float scaleFromXResources(std::string_view resources) {
    while (!resources.empty()) {
        const std::size_t end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);

        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || trim(line.substr(0, colon)) != "Xft.dpi") continue;
        const std::string_view value = trim(line.substr(colon + 1));
        double dpi = 0;
        const auto [rest, error] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        if (error != std::errc{} || rest != value.data() + value.size() || !(dpi > 0)) return 1;
        return static_cast<float>(dpi / 96.0);
    }
    return 1;
}

}  // namespace brasa
