#pragma once
// ApngWriter: joins encoded PNG frames of one size into an animated PNG that loops forever, streamed to
// its file frame by frame so a long run never holds more than one frame.

#include <cstdint>
#include <span>
#include <vector>

#include "tools/render/output_files.h"

namespace brasa::render {

// How long each frame shows, in seconds: numerator / denominator, each 16 bits as the format stores them.
struct FrameDelay {
    std::uint16_t numerator = 1;
    std::uint16_t denominator = 100;
};
// The stored fraction nearest 1/fps. Frame rates above what 16 bits can hold get the shortest delay that
// is not 0 (0 asks a viewer to go as fast as it can); rates below get the longest.
FrameDelay frameDelay(double fps);

class ApngWriter {
public:
    ApngWriter(PendingFile& file, int frameCount, double fps);

    // A frame as encodePng or encodeIndexedPng made it: the image data is moved into the animation as it
    // is, not re-encoded. Throws std::logic_error if its header or palette differs from the first frame's
    // or there is one too many.
    void addFrame(std::span<const std::uint8_t> png);
    // Ends the file; throws std::logic_error if fewer frames came than announced.
    void finish();

private:
    void put(const char type[4], std::span<const std::uint8_t> data);
    void frameControl(int width, int height);

    PendingFile& file_;
    int frameCount_;
    FrameDelay delay_;
    int framesAdded_ = 0;
    std::uint32_t sequence_ = 0;
    std::vector<std::uint8_t> header_;
    std::vector<std::uint8_t> palette_;
    std::vector<std::uint8_t> buffer_;
};

}  // namespace brasa::render
