/*
 * Draws one frame twice in a single offscreen scene, once whole and once with the 3D picture at
 * the scale asked for, and prints how far the two differ. The scene is first stepped up to the
 * compared frame, so both pictures show the same moment. The side-by-side PNG is written only when
 * a directory was given.
 */
#include "bench/scaled_pictures.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "bench/picture_difference.h"
#include "tools/render/offscreen_scene.h"
#include "tools/render/png_encoder.h"

namespace brasa::bench {

int scaledPicturesChild(const BenchOptions& o) {
    render::RenderOptions options;
    options.seed = o.seed;
    options.turn = kComparedTurn;
    options.width = o.width;
    options.height = o.height;
    render::OffscreenScene scene(options);
    // Counting starts at 1, so 149 frames pass here and the next one is frame 150.
    for (int i = 1; i < kComparedFrame; ++i) scene.drawNextFrame(false);
    const RgbImage whole = scene.drawNextFrame();
    const RgbImage scaled = scene.drawAgain(o.picturePercent / 100.0);
    std::printf("%.4f %.5f\n", meanAbsoluteDifference(scaled, whole), structuralSimilarity(scaled, whole));
    if (!o.picturesDir.empty()) {
        // The fire and the logs, and the ground and trees around them: a third of the width, half the height.
        const int w = whole.width / 3, h = whole.height / 2;
        // A whole picture of 1500x1000 gives a 500x500 cut from (500, 300).
        const RgbImage pair = sideBySide(scaled, whole, (whole.width - w) / 2, whole.height * 3 / 10, w, h);
        std::filesystem::create_directories(o.picturesDir);
        const std::string path =
            o.picturesDir + "/scaled-" + std::to_string(whole.width) + "x" + std::to_string(whole.height) + ".png";
        const std::vector<std::uint8_t> png = render::encodePng(pair);
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        if (!out) throw std::runtime_error("cannot write " + path);
    }
    return 0;
}

}  // namespace brasa::bench
