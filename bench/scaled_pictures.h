#pragma once
// The picture of a large window with its 3D picture drawn at fewer pixels, against the whole picture of the same
// frame: both drawn as brasa-render draws its pictures (offscreen, the same seed, frame 150, the scene turned
// 30 degrees), the whole one exactly as brasa-render would write it.

#include "bench/options.h"

namespace brasa::bench {

// The frame and turn both pictures are drawn at: the fire grown to its full size.
inline constexpr int kComparedFrame = 150;
inline constexpr double kComparedTurn = 30;

// The child process: draws the frame at --size whole and at --picture-percent, prints "MAD SSIM" (bench/
// picture_difference.h) and, with --pictures, writes the two side by side (the scaled one on the left) as
// DIR/scaled-WxH.png, cut to the middle of the window where the fire burns.
int scaledPicturesChild(const BenchOptions& o);

}  // namespace brasa::bench
