#!/bin/sh
# Rebuilds the committed images in assets/ from the prepared art and our own sources.
# Run from anywhere; needs ImageMagick (convert) and a configured build directory for the flame generator.
#   ART    prepared art folder     (default: ../shared/art beside the repository)
#   BUILD  CMake build directory   (default: build-assets in the repository)
# Every PNG is written as 8-bit RGBA (PNG32:) with -strip, so no timestamps or text chunks change between runs.
set -eu
repo=$(cd "$(dirname "$0")/.." && pwd)
ART=${ART:-$repo/../shared/art}
BUILD=${BUILD:-$repo/build-assets}
cd "$repo"


# Ground, 800x800, and bark, 626x626 (wraps left to right): the prepared art as is, with an opaque alpha channel.
convert "$ART/prepared/ground_800.png" -alpha opaque -strip PNG32:assets/ground.png
convert "$ART/prepared/bark_626.png" -alpha opaque -strip PNG32:assets/bark.png

# Forest, 875x1000: white, with the 875x341 band on rows 278..618.
convert -size 875x1000 xc:white "$ART/prepared/forest_band_875x341.png" -geometry +0+278 -composite \
  -alpha opaque -strip PNG32:assets/forest.png

# Flame, 48x48: written by our own deterministic generator (tools/flame_texture.cpp).
cmake --build "$BUILD" --target brasa-flame-texture
"$BUILD/tools/brasa-flame-texture" assets/flame.png

# Application icon, from our own SVG. MSVG: picks ImageMagick's built-in renderer, so the result does not depend
# on whether an external SVG converter happens to be installed. Drawn at 1024 px and scaled down for smooth edges.
for size in 16 24 32 48 256; do
  convert -background none -density 384 MSVG:assets/icon/brasa.svg -resize ${size}x${size} -strip \
    PNG32:assets/icon/brasa-$size.png
done
