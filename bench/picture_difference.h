#pragma once
// How far one picture is from another of the same size: the mean absolute difference of their colour values, and
// their structural similarity (SSIM) on luma, which follows what the eye notices (edges, texture) more closely
// than a difference of values does.

#include "tools/render/png_encoder.h"

namespace brasa::bench {

// R, G, B bytes per pixel, top row first.
using RgbImage = render::RgbPicture;

// Mean of |a - b| over every colour value, 0 to 255. Throws std::invalid_argument when the sizes differ.
double meanAbsoluteDifference(const RgbImage& a, const RgbImage& b);

// Mean SSIM of the two pictures' luma (0.299 R + 0.587 G + 0.114 B) over 8 x 8 windows placed every 4 pixels,
// with the usual constants (K1 = 0.01, K2 = 0.03, range 255): 1 for identical pictures, lower as they part.
// Throws std::invalid_argument when the sizes differ or the pictures are smaller than one window.
double structuralSimilarity(const RgbImage& a, const RgbImage& b);

// The two pictures side by side, `a` on the left, each cut to the rectangle (x, y, width, height).
RgbImage sideBySide(const RgbImage& a, const RgbImage& b, int x, int y, int width, int height);

}  // namespace brasa::bench
