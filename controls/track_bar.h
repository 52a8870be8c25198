#pragma once
// TTrackBar: a value between Min and Max, set by dragging its thumb, clicking its track or the keyboard.

#include <string>

#include "controls/style_drawn_control.h"

namespace brasa {

class TThumb;
class TimerHost;

enum class TOrientation { Horizontal, Vertical };

class TTrackBar : public TStyleDrawnControl {
public:
    static constexpr float kMinThumbSize = 5;
    // The track-click repeat: the first step soon after the press, a pause, then a quick run.
    static constexpr int kFirstStepMs = 10;
    static constexpr int kSecondStepMs = 500;
    static constexpr int kRepeatMs = 20;

    TTrackBar();
    ~TTrackBar() override;
    static constexpr const char* kClassName = "TTrackBar";
    const char* className() const override { return kClassName; }
    void setProperty(const std::string& name, const PropertyValue& value, LoadContext& ctx) override;
    void loaded() override;
    bool getFloatProperty(std::string_view path, float& out) const override;
    bool setFloatProperty(std::string_view path, float value) override;

    // ---- value model, in doubles; the value always lies in [Min, Max - ViewportSize]
    double min() const { return min_; }
    double max() const { return max_; }
    // The value as the program reads it.
    float value() const { return static_cast<float>(value_); }
    double exactValue() const { return value_; }
    double viewportSize() const { return viewportSize_; }
    double frequency() const { return frequency_; }
    void setMin(double v);
    void setMax(double v);
    void setValue(double v);
    void setViewportSize(double v);
    // Non-zero: values snap to whole steps of it from Min, and the keys move by it.
    void setFrequency(double v);
    // The click-repeat step: SmallChange if set, else a hundredth of the range.
    double smallChange() const;
    void setSmallChange(double v) { smallChange_ = v; }
    bool tracking() const { return tracking_; }
    void setTracking(bool t) { tracking_ = t; }

    TOrientation orientation() const { return orientation_; }
    void setOrientation(TOrientation o);

    // ---- thumb geometry, in this control's coordinates
    float thumbSize() const;
    // The thumb's centre along the track for the present value.
    double thumbCenter() const;
    // The value whose thumb would be centred at `pos` along the track: the value under the pointer, for a
    // click on the track and for a drag of the thumb alike.
    double valueAt(double pos) const;
    TThumb* thumb() const { return thumb_; }

    // ---- input
    void mouseDown(int button, unsigned modifiers, float x, float y) override;
    void mouseMove(unsigned modifiers, float x, float y) override;
    void mouseUp(int button, unsigned modifiers, float x, float y) override;
    bool keyDown(Key key, unsigned modifiers) override;
    bool repeating() const { return repeatTimer_ != 0; }

    // Called by the thumb: pressed at (x, y) in itself, dragged to (x, y) in the track bar, released.
    void thumbPressed(float x, float y);
    void thumbDragged(float x, float y);
    void thumbReleased();

    void realign() override;

    // A slider to assistive tools: the range, the keys' step, the value. A value set through them moves the
    // thumb and the value as a drag to that value does; one that is not a number is refused.
    AccessibleRole accessibleRole() const override { return AccessibleRole::Slider; }
    bool accessibleValue(AccessibleValue& out) const override;
    bool setAccessibleValue(double value) override;

    // What one press of an arrow key moves the value by: Frequency when set, else 1.
    double keyStep() const { return frequency_ > 0 ? frequency_ : 1; }

protected:
    void applyStyle() override;
    void childRemoved(TTreeObject* child) override;

private:
    double clampValue(double v) const;
    void valueRangeChanged();
    void placeThumb();
    float along(float x, float y) const { return orientation_ == TOrientation::Horizontal ? x : y; }
    float trackLength() const { return orientation_ == TOrientation::Horizontal ? width() : height(); }
    float crossSize() const { return orientation_ == TOrientation::Horizontal ? height() : width(); }
    void repeatStep();
    void stopRepeat();

    double min_ = 0, max_ = 100, value_ = 0, viewportSize_ = 0, frequency_ = 0, smallChange_ = 0;
    bool tracking_ = true;
    TOrientation orientation_ = TOrientation::Horizontal;

    TThumb* thumb_ = nullptr;
    TControl* hTrack_ = nullptr;
    TControl* vTrack_ = nullptr;

    double grab_ = 0;        // where the thumb was taken, from its centre along the track
    double pendingValue_ = 0;  // the dragged value when not tracking
    bool dragging_ = false;

    // The host found at the press: while the tree is being freed it can no longer be found upwards. Its
    // timers go with it, the repeat's too.
    ComponentLink<TimerHost> repeatHost_;
    int repeatTimer_ = 0;
    int repeatTicks_ = 0;
    int repeatSide_ = 0;  // +1: the pointer was above the value at the press, -1 below
    bool repeatJump_ = false;
    float pointerX_ = 0, pointerY_ = 0;
};

TOrientation parseOrientation(const std::string& text);

}  // namespace brasa
