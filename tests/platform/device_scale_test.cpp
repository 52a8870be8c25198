/*
 * Checks the conversions between logical and device pixel lengths, and the scale read from X
 * resource text. Going to device pixels rounds up and coming back rounds to nearest, so a round
 * trip can miss by one; an optional third argument, the logical length already known, settles that
 * case. The resource reader turns a dpi into a scale and can report a value it ignored through an
 * optional string. Each test walks a table of rows and shares no state with the others.
 */
#include "platform/device_scale.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace brasa {
namespace {

TEST(DeviceScale, LogicalToDeviceRoundsUpToWholePixels) {
    struct Row {
        const char* name;
        int logical;
        float scale;
        int device;
    };
    // Where the product is not whole the next pixel up is expected: 593 x 1.25 = 741.25 gives 742.
    // The 1.1 row guards the opposite error: 1.1f is stored slightly above 1.1, so the exact
    // product with 10 lies just over 11, and a bare ceiling of it would give 12.
    const Row rows[] = {
        {"window width at 150 %", 454, 1.5f, 681},
        {"window height at 150 % (889.5)", 593, 1.5f, 890},
        {"unscaled", 593, 1.0f, 593},
        {"125 % width (567.5)", 454, 1.25f, 568},
        {"125 % height (741.25)", 593, 1.25f, 742},
        {"200 %", 454, 2.0f, 908},
        {"1.1 is not exact in binary, 10 x 1.1 is still 11", 10, 1.1f, 11},
        {"175 % of 4 is exactly 7", 4, 1.75f, 7},
        {"zero stays zero", 0, 1.5f, 0},
    };
    for (const Row& r : rows) {
        // A failed EXPECT lets the loop go on, so the trace is what tells which row failed.
        SCOPED_TRACE(r.name);
        EXPECT_EQ(logicalToDevice(r.logical, r.scale), r.device);
    }
}

TEST(DeviceScale, DeviceToLogicalRoundsToNearest) {
    struct Row {
        const char* name;
        int device;
        float scale;
        int logical;
    };
    // 742 / 1.25 = 593.6 gives 594, although 593 also rounds up to 742. A scale of 0 cannot be
    // divided by, so the length comes back as it was.
    const Row rows[] = {
        {"681 at 150 %", 681, 1.5f, 454},
        {"890 at 150 % (593.3)", 890, 1.5f, 593},
        {"unscaled", 593, 1.0f, 593},
        {"742 at 125 % (593.6)", 742, 1.25f, 594},
        {"a scale of 0 leaves the length", 300, 0.0f, 300},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(deviceToLogical(r.device, r.scale), r.logical);
    }
}

TEST(DeviceScale, DeviceToLogicalKeepsTheLogicalSizeThatGaveTheDeviceSize) {
    struct Row {
        const char* name;
        int device;
        float scale;
        int known, logical;
    };
    // The known length wins only if it converts to this very device length: 593 gives 742 and is
    // kept, but it does not give 750, so that row falls back to 750 / 1.25 = 600.
    const Row rows[] = {
        {"593 at 125 % is 742, which alone reads 594", 742, 1.25f, 593, 593},
        {"594 at 125 % is 743", 743, 1.25f, 594, 594},
        {"a new size forgets the old", 750, 1.25f, 593, 600},
        {"unscaled", 640, 1.0f, 454, 640},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(deviceToLogical(r.device, r.scale, r.known), r.logical);
    }
}

TEST(DeviceScale, ScaleFromXResourcesReadsXftDpi) {
    struct Row {
        const char* name;
        const char* resources;
        float scale;
    };
    // The scale is the dpi over 96, so 108 gives 1.125, and both ends of the range, 48 and 576,
    // are accepted. Absent and unreadable values alike give 1; only the message checked in the
    // next test tells them apart.
    const Row rows[] = {
        {"144 dpi is 150 %", "Xft.dpi:\t144\n", 1.5f},
        {"among other resources", "Xcursor.size:\t24\nXft.dpi:\t120\nXft.antialias:\t1\n", 1.25f},
        {"spaces around the value", "Xft.dpi:   96  \n", 1.0f},
        {"no final newline", "Xft.antialias:\t1\nXft.dpi:\t192", 2.0f},
        {"fractional dpi", "Xft.dpi: 108.0\n", 1.125f},
        {"absent", "Xcursor.size:\t24\n", 1.0f},
        {"empty database", "", 1.0f},
        {"unreadable value", "Xft.dpi:\tlarge\n", 1.0f},
        {"trailing garbage", "Xft.dpi:\t144dpi\n", 1.0f},
        {"zero", "Xft.dpi:\t0\n", 1.0f},
        {"negative", "Xft.dpi:\t-96\n", 1.0f},
        {"a longer name is another resource", "Xft.dpi2:\t192\nXft.dpiX:\t192\n", 1.0f},
        {"a value with no name", ":\t192\n", 1.0f},
        {"the least a desktop asks for", "Xft.dpi:\t48\n", 0.5f},
        {"the most a desktop asks for", "Xft.dpi:\t576\n", 6.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_FLOAT_EQ(scaleFromXResources(r.resources), r.scale);
    }
}

// A value no screen has is a mistake in the resources: the window is drawn unscaled, and the user is told which
// value was ignored. A value that is fine, or none at all, says nothing.
TEST(DeviceScale, ScaleFromXResourcesIgnoresWhatNoScreenHasAndSaysSo) {
    struct Row {
        const char* name;
        const char* resources;
        const char* said;  // empty: nothing to say
    };
    const Row rows[] = {
        {"a typo of 96", "Xft.dpi:\t9600\n",
         "Xft.dpi \"9600\" in the X resources is not a screen's dots per inch (48 to 576); the window is not scaled"},
        {"infinite", "Xft.dpi: inf\n", "Xft.dpi \"inf\""},
        {"minus infinite", "Xft.dpi: -inf\n", "Xft.dpi \"-inf\""},
        {"not a number", "Xft.dpi: nan\n", "Xft.dpi \"nan\""},
        {"past a double", "Xft.dpi: 1e400\n", "Xft.dpi \"1e400\""},
        {"just above the most", "Xft.dpi: 577\n", "Xft.dpi \"577\""},
        {"just below the least", "Xft.dpi: 47.9\n", "Xft.dpi \"47.9\""},
        {"zero", "Xft.dpi: 0\n", "Xft.dpi \"0\""},
        {"unreadable", "Xft.dpi: large\n", "Xft.dpi \"large\""},
        {"a usual value", "Xft.dpi: 96\n", ""},
        {"absent", "Xcursor.size: 24\n", ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::string said;
        const float scale = scaleFromXResources(r.resources, &said);
        if (*r.said) {
            EXPECT_FLOAT_EQ(scale, 1.0f);
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test: the first row spells out the whole message, the others just the part quoting
            // the value.
            EXPECT_EQ(said.rfind(r.said, 0), 0u) << said;
        } else {
            EXPECT_EQ(said, "");
        }
    }
}

// A size no int holds comes back as the int's limit, never as whatever an out-of-range cast makes of it.
TEST(DeviceScale, LogicalToDeviceSaturatesWhereAnIntEnds) {
    struct Row {
        const char* name;
        int logical;
        float scale;
        int device;
    };
    // Converting an out-of-range float to int is undefined in C++, so the limits must be applied
    // before the cast. 454 x 1e30 is still a finite float but far past any int. NaN compares false
    // with everything, and is expected to end at the lower limit.
    const Row rows[] = {
        {"a huge scale", 454, 1e30f, std::numeric_limits<int>::max()},
        {"an infinite scale", 593, std::numeric_limits<float>::infinity(), std::numeric_limits<int>::max()},
        {"the largest int at 2", std::numeric_limits<int>::max(), 2.0f, std::numeric_limits<int>::max()},
        {"a negative huge length", -454, 1e30f, std::numeric_limits<int>::min()},
        {"not a number", 454, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<int>::min()},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(logicalToDevice(r.logical, r.scale), r.device);
    }
}

}  // namespace
}  // namespace brasa
