#pragma once
// Conversions between logical pixels (what the program lays out in) and device pixels (what the monitor has).

#include <string>
#include <string_view>

namespace brasa {

// Device pixels for `logical` pixels at `scale`, rounded up to a whole pixel. A product that lies within a
// thousandth of a pixel above a whole number counts as that number: scales such as 1.1 are not exact in
// binary, and 10 x 1.1f must give 11, not 12. A length past what an int holds (a huge or NaN scale) gives the
// int's limit on that side, which every size check refuses.
int logicalToDevice(int logical, float scale);

// Logical pixels for a device length, to the nearest whole pixel (681 at 1.5 gives 454, 890 gives 593).
int deviceToLogical(int device, float scale);
// The same, but keeps `knownLogical` when it is what gave this device length: at 1.25, 593 logical pixels
// become 742 device pixels, which alone would read back as 594.
int deviceToLogical(int device, float scale, int knownLogical);

// The dots per inch a desktop may ask for: half of the usual 96 up to six times it. Past that lies no screen
// a desktop runs on, only typos (9600 for 96), which would ask for a window a hundred times too large.
constexpr double kLeastDpi = 48;
constexpr double kMostDpi = 576;

// The monitor scale from the text of an X resource database (the screen's RESOURCE_MANAGER property):
// Xft.dpi / 96, or 1 when the resource is missing. A value that is not a finite number from kLeastDpi to
// kMostDpi is ignored as if it were missing, and `ignored`, when given, receives a line saying so.
float scaleFromXResources(std::string_view resources, std::string* ignored = nullptr);

}  // namespace brasa
