// The whole frame of the program, drawn offscreen at a fixed seed and turn, against pictures stored when
// the renderer was first written. The renderer's optimisations (batching, drawing order, folded passes)
// must leave every pixel as it was: at most one level per channel apart, for rounding.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "platform/png_image.h"
#include "tools/render/offscreen_scene.h"
#include "tools/render/png_encoder.h"

namespace brasa::render {
namespace {

struct ReferenceRow {
    const char* name;
    const char* file;  // in tests/bench/reference/
    std::uint64_t seed;
    double turn, wind;
    int frame;  // the frame compared, counted from 1
};

// Made with brasa-render, e.g. --frames 1 --start-frame 120 --seed 7 --turn 30.
const ReferenceRow kRows[] = {
    // The fire at its full size, the logs and the ground in front of the background globe.
    {"FullFireTurned30", "fire-seed7-turn30-frame120.png", 7, 30, 5, 120},
    // A young fire blown sideways, the scene seen from the other side: the backs of the planes.
    {"YoungFireInWindTurned200", "fire-seed3-turn200-wind9-frame40.png", 3, 200, 9, 40},
};

class RenderReference : public ::testing::TestWithParam<ReferenceRow> {};

std::vector<std::uint8_t> readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_P(RenderReference, FrameMatchesTheStoredPicture) {
    const ReferenceRow& row = GetParam();
    const std::string path = std::string(BRASA_SOURCE_DIR) + "/tests/bench/reference/" + row.file;
    const std::vector<std::uint8_t> bytes = readFile(path);
    ASSERT_FALSE(bytes.empty()) << "cannot read " << path;
    const Image expected = decodePng(bytes, row.file);

    RenderOptions options;
    options.outDir = ".";
    options.seed = row.seed;
    options.turn = row.turn;
    options.wind = row.wind;
    RgbPicture got;
    {
        OffscreenScene scene(options);
        for (int i = 1; i < row.frame; ++i) scene.drawNextFrame(false);
        got = scene.drawNextFrame(true);
    }
    ASSERT_EQ(got.width, expected.width);
    ASSERT_EQ(got.height, expected.height);

    int worst = 0, differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < got.height; ++y) {
        for (int x = 0; x < got.width; ++x) {
            const std::size_t i = static_cast<std::size_t>(y) * got.width + x;
            int d = 0;
            for (int c = 0; c < 3; ++c) d = std::max(d, std::abs(got.rgb[i * 3 + c] - expected.rgba[i * 4 + c]));
            if (d == 0) continue;
            ++differing;
            if (d > worst) worst = d, firstX = x, firstY = y;
        }
    }
    if (worst > 1) {
        // Kept beside the test binary for a look at what changed.
        const std::string out = std::string(BRASA_BINARY_DIR) + "/render-reference-" + row.name + ".png";
        const std::vector<std::uint8_t> png = encodePng(got);
        std::ofstream(out, std::ios::binary).write(reinterpret_cast<const char*>(png.data()),
                                                   static_cast<std::streamsize>(png.size()));
        ADD_FAILURE() << differing << " pixels differ, by up to " << worst << " levels at (" << firstX << ", "
                      << firstY << "); the frame drawn is in " << out;
    }
}

std::string rowName(const ::testing::TestParamInfo<ReferenceRow>& row) { return row.param.name; }
// A failure names the row, not its 48 raw bytes.
void PrintTo(const ReferenceRow& row, std::ostream* os) { *os << row.name; }

INSTANTIATE_TEST_SUITE_P(Bench, RenderReference, ::testing::ValuesIn(kRows), rowName);

}  // namespace
}  // namespace brasa::render
