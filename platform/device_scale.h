#pragma once
// Conversions between logical pixels (what the program lays out in) and device pixels (what the monitor has).

#include <string_view>

namespace brasa {

// Device pixels for `logical` pixels at `scale`, rounded up to a whole pixel. A product that lies within a
// thousandth of a pixel above a whole number counts as that number: scales such as 1.1 are not exact in
// binary, and 10 x 1.1f must give 11, not 12.
int logicalToDevice(int logical, float scale);

// Logical pixels for a device length, to the nearest whole pixel (681 at 1.5 gives 454, 890 gives 593).
int deviceToLogical(int device, float scale);
// The same, but keeps `knownLogical` when it is what gave this device length: at 1.25, 593 logical pixels
// become 742 device pixels, which alone would read back as 594.
int deviceToLogical(int device, float scale, int knownLogical);

// The monitor scale from the text of an X resource database (the screen's RESOURCE_MANAGER property):
// Xft.dpi / 96, or 1 when the resource is missing, unreadable or not positive.
float scaleFromXResources(std::string_view resources);

}  // namespace brasa
