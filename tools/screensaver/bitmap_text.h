#pragma once
// BitmapText: a line of text drawn with a small built-in pixel font, white with a dark outline so that it
// reads over flames and night alike. No font files are needed, so the picture is the same on every machine.
// The font holds what a frame-rate line needs: digits, capitals, space and . : - / %

#include <cstdint>
#include <string_view>

#include "core/image.h"

namespace brasa::screensaver {

// The line as a layer's pixels, rows of width * 4 bytes. Each font pixel becomes `scale` x `scale` device
// pixels. A character the font lacks is drawn as a box.
LayerPixels drawText(std::string_view text, int scale);

// Glyphs are 5 pixels wide and 7 high, with one pixel between them and a one-pixel outline all round.
constexpr int kGlyphWidth = 5, kGlyphHeight = 7;

}  // namespace brasa::screensaver
