#include "tools/screensaver/saver_painter.h"

#include <algorithm>

#include "core/form.h"
#include "scene/gl/renderer.h"

namespace brasa::screensaver {

void SaverPainter::submitFrame(TForm& form) {
    frames_.submitFrame(form);
    NativeWindow* window = form.window();
    if (showFps_) {
        if (meter_.frameAt(clock_.nowSeconds()) || text_.width == 0) {
            text_ = drawText(meter_.text(), kTextScale);
            ++textVersion_;
        }
        // Versions far above the frame painter's own, so the renderer never takes this line for one of its
        // overlays.
        const std::uint64_t version = (std::uint64_t{1} << 62) + textVersion_;
        const int y = std::max(0, window->deviceHeight() - text_.height - kTextMargin);
        frames_.renderer()->drawOverlay(text_.bgra.data(), text_.width, text_.height, text_.width * 4, kTextMargin,
                                        y, version);
    }
}

}  // namespace brasa::screensaver
