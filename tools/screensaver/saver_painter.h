#pragma once
// SaverPainter: the program's own frame, with the frame rate printed over its bottom-left corner when asked,
// as display modes do.

#include <cstdint>
#include <memory>

#include "app/frame_painter.h"
#include "core/clock.h"
#include "tools/screensaver/bitmap_text.h"
#include "tools/screensaver/frame_rate.h"

namespace brasa::screensaver {

class SaverPainter : public GlFramePainter {
public:
    // Device pixels a font pixel of the frame-rate line takes, and its distance from the picture's edges.
    static constexpr int kTextScale = 2, kTextMargin = 8;

    SaverPainter(Clock& clock, bool showFps) : clock_(clock), showFps_(showFps) {}

protected:
    // The frame-rate line as a layer over the program's frame, drawn again when its text changes.
    void buildLayers(const TForm& form, Frame& frame) override;

private:
    Clock& clock_;
    bool showFps_;
    FrameRateMeter meter_;
    // The line as last drawn, shared with the frames that show it; a new text is drawn into new pixels.
    std::shared_ptr<const LayerPixels> text_;
    const std::uint64_t textLayer_ = newLayerId();
    std::uint64_t textVersion_ = 0;
};

}  // namespace brasa::screensaver
