#include "controls/thumb.h"

#include "controls/track_bar.h"

namespace brasa {

void TThumb::mouseDown(int button, unsigned, float x, float y) {
    if (button != kButtonLeft || !trackBar_) return;
    pressed_ = true;
    trackBar_->thumbPressed(x, y);
}

void TThumb::mouseMove(unsigned, float x, float y) {
    if (!pressed_ || !trackBar_) return;
    // The thumb moves under the pointer, so the drag is measured in the track bar's still coordinates.
    const TPoint2D mine = absoluteOrigin(), track = trackBar_->absoluteOrigin();
    trackBar_->thumbDragged(mine.X + x - track.X, mine.Y + y - track.Y);
}

void TThumb::mouseUp(int button, unsigned, float, float) {
    if (button != kButtonLeft || !pressed_) return;
    pressed_ = false;
    if (trackBar_) trackBar_->thumbReleased();
}

}  // namespace brasa
