/*
 * Overlays the frame rate on the picture as a layer when showFps_ is set.
 */
#include "tools/screensaver/saver_painter.h"

#include <algorithm>

#include "core/form.h"

namespace brasa::screensaver {

void SaverPainter::buildLayers(const TForm& form, Frame& frame) {
    if (!showFps_) return;
    // frameAt comes first so that it counts this frame whatever text_ holds; `!text_` makes the
    // very first one draw "FPS: -".
    if (meter_.frameAt(clock_.nowSeconds()) || !text_) {
        text_ = std::make_shared<const LayerPixels>(drawText(meter_.text(), kTextScale));
        ++textVersion_;
    }
    const int y = std::max(0, form.window()->deviceHeight() - text_->height - kTextMargin);
    frame.addLayer({.id = textLayer_, .version = textVersion_, .pixels = text_, .x = kTextMargin, .y = y});
}

}  // namespace brasa::screensaver
