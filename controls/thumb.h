#pragma once
// TThumb: the part of a track bar the user drags; the track bar places it and turns its drags into values.

#include "controls/style_drawn_control.h"

namespace brasa {

class TTrackBar;

class TThumb : public TStyleDrawnControl {
public:
    static constexpr const char* kClassName = "TThumb";
    const char* className() const override { return kClassName; }

    // The track bar this thumb belongs to (set when the track bar takes its style).
    TTrackBar* trackBar() const { return trackBar_; }
    void setTrackBar(TTrackBar* t) { trackBar_ = t; }
    bool pressed() const { return pressed_; }

    void mouseDown(int button, unsigned modifiers, float x, float y) override;
    void mouseMove(unsigned modifiers, float x, float y) override;
    void mouseUp(int button, unsigned modifiers, float x, float y) override;

private:
    TTrackBar* trackBar_ = nullptr;
    bool pressed_ = false;
};

}  // namespace brasa
