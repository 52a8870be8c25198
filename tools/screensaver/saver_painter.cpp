#include "tools/screensaver/saver_painter.h"

#include <algorithm>

#include "core/form.h"

namespace brasa::screensaver {

void SaverPainter::buildLayers(TForm& form, Frame& frame) {
    if (!showFps_) return;
    if (meter_.frameAt(clock_.nowSeconds()) || text_.width == 0) {
        text_ = drawText(meter_.text(), kTextScale);
        ++textVersion_;
    }
    const int y = std::max(0, form.window()->deviceHeight() - text_.height - kTextMargin);
    frame.addLayer({.id = textLayer_,
                    .version = textVersion_,
                    .pixels = text_.bgra.data(),
                    .stride = text_.width * 4,
                    .x = kTextMargin,
                    .y = y,
                    .width = text_.width,
                    .height = text_.height});
}

}  // namespace brasa::screensaver
