#include "controls/track_bar.h"

#include <algorithm>
#include <cmath>

#include "controls/thumb.h"
#include "core/timer_host.h"

namespace brasa {

namespace {

// Halves go to the even neighbour, so a thumb centred on a half pixel does not always lean the same way.
double roundHalfEven(double v) {
    const double f = std::floor(v);
    const double d = v - f;
    if (d < 0.5) return f;
    if (d > 0.5) return f + 1;
    return std::fmod(f, 2.0) == 0 ? f : f + 1;
}

int sign(double v) { return (v > 0) - (v < 0); }

}  // namespace

TOrientation parseOrientation(const std::string& t) {
    if (t == "Horizontal") return TOrientation::Horizontal;
    if (t == "Vertical") return TOrientation::Vertical;
    throw DescriptionError("expected Horizontal or Vertical, found " + t);
}

TTrackBar::TTrackBar() : repeatHost_([this] { repeatTimer_ = 0; }) {
    setCanFocus(true);
    setBounds(0, 0, 100, 20);
}

TTrackBar::~TTrackBar() { stopRepeat(); }

void TTrackBar::setProperty(const std::string& name, const PropertyValue& v, LoadContext& ctx) {
    // The range settles once everything is read (loaded), so the order of Min, Max and Value does not matter.
    if (name == "Min") min_ = v.asDouble();
    else if (name == "Max") max_ = v.asDouble();
    else if (name == "Value") value_ = v.asDouble();
    else if (name == "ViewportSize") viewportSize_ = v.asDouble();
    else if (name == "Frequency") frequency_ = v.asDouble();
    else if (name == "SmallChange") smallChange_ = v.asDouble();
    else if (name == "Tracking") tracking_ = v.asBool();
    else if (name == "Orientation") setOrientation(parseOrientation(v.asIdent()));
    else if (name == "MouseDownAction") {
        if (v.asIdent() != "Goto") throw DescriptionError("only the Goto mouse-down action is supported, found " + v.text);
    } else TStyleDrawnControl::setProperty(name, v, ctx);
}

void TTrackBar::loaded() {
    valueRangeChanged();
    TStyleDrawnControl::loaded();
}

bool TTrackBar::getFloatProperty(std::string_view path, float& out) const {
    if (path != "Value") return TStyleDrawnControl::getFloatProperty(path, out);
    out = value();
    return true;
}

bool TTrackBar::setFloatProperty(std::string_view path, float v) {
    if (path != "Value") return TStyleDrawnControl::setFloatProperty(path, v);
    setValue(v);
    return true;
}

double TTrackBar::clampValue(double v) const {
    if (frequency_ > 0) v = min_ + std::round((v - min_) / frequency_) * frequency_;
    return std::clamp(v, min_, std::max(min_, max_ - viewportSize_));
}

void TTrackBar::valueRangeChanged() {
    const double v = clampValue(value_);
    const bool changed = v != value_;
    value_ = v;
    placeThumb();
    repaint();
    if (AccessibilityListener* listener = accessibilityListener(); listener && changed) listener->valueChanged(*this);
}

bool TTrackBar::accessibleValue(AccessibleValue& out) const {
    out.minimum = min_;
    out.maximum = std::max(min_, max_ - viewportSize_);
    out.increment = keyStep();
    out.current = value_;
    return true;
}

bool TTrackBar::setAccessibleValue(double v) {
    // Clamping would turn NaN into either end, and infinity into the far end of the range.
    if (!std::isfinite(v)) return false;
    // A value set from outside is a finished gesture: set at once, as a drag's release would.
    setValue(v);
    return true;
}

void TTrackBar::setMin(double v) {
    min_ = v;
    if (max_ < min_) max_ = min_;
    valueRangeChanged();
}

void TTrackBar::setMax(double v) {
    max_ = v;
    if (min_ > max_) min_ = max_;
    valueRangeChanged();
}

void TTrackBar::setViewportSize(double v) {
    viewportSize_ = std::max(0.0, v);
    valueRangeChanged();
}

void TTrackBar::setFrequency(double v) {
    frequency_ = std::max(0.0, v);
    valueRangeChanged();
}

void TTrackBar::setValue(double v) {
    v = clampValue(v);
    if (v == value_) return;
    value_ = v;
    placeThumb();
    repaint();
    if (AccessibilityListener* listener = accessibilityListener()) listener->valueChanged(*this);
}

double TTrackBar::smallChange() const { return smallChange_ > 0 ? smallChange_ : (max_ - min_) / 100; }

void TTrackBar::setOrientation(TOrientation o) {
    if (o == orientation_) return;
    orientation_ = o;
    if (hTrack_) hTrack_->setVisible(o == TOrientation::Horizontal);
    if (vTrack_) vTrack_->setVisible(o == TOrientation::Vertical);
    placeThumb();
    repaint();
}

float TTrackBar::thumbSize() const {
    const double length = trackLength(), cross = crossSize();
    const double range = max_ - min_;
    // Normally as thick as the bar; with a viewport it shows the visible share of the range.
    double s = viewportSize_ > 0 && range > 0 ? length * viewportSize_ / range : cross;
    s = std::max({s, cross / 2, double(kMinThumbSize)});
    s = std::min(s, length);
    return static_cast<float>(roundHalfEven(s));
}

double TTrackBar::thumbCenter() const {
    const double s = thumbSize();
    const double range = max_ - min_ - viewportSize_;
    if (range <= 0) return s / 2;
    return s / 2 + (trackLength() - s) * (value_ - min_) / range;
}

double TTrackBar::valueAt(double pos) const {
    const double s = thumbSize();
    const double free = trackLength() - s;
    // A thumb that fills the track stands at the same place for every value: the pointer picks none of them.
    if (free <= 0) return value_;
    return min_ + (max_ - min_ - viewportSize_) * std::clamp((pos - s / 2) / free, 0.0, 1.0);
}

void TTrackBar::applyStyle() {
    hTrack_ = dynamic_cast<TControl*>(findStyleResource("htrack"));
    vTrack_ = dynamic_cast<TControl*>(findStyleResource("vtrack"));
    thumb_ = dynamic_cast<TThumb*>(findStyleResource("thumb"));
    if (!thumb_)
        throw std::runtime_error("TTrackBar::applyStyle(): expected a TThumb called \"thumb\" in style \"" +
                                 effectiveStyleLookup() + "\" of \"" + name() + "\", found none");
    thumb_->setTrackBar(this);
    if (hTrack_) hTrack_->setVisible(orientation_ == TOrientation::Horizontal);
    if (vTrack_) vTrack_->setVisible(orientation_ == TOrientation::Vertical);
}

void TTrackBar::childRemoved(TTreeObject* child) {
    if (child == styleRoot()) {
        thumb_ = nullptr;
        hTrack_ = vTrack_ = nullptr;
    }
    TStyleDrawnControl::childRemoved(child);
}

void TTrackBar::realign() {
    TStyleDrawnControl::realign();
    placeThumb();
}

void TTrackBar::placeThumb() {
    if (!thumb_) return;
    const double s = thumbSize(), c = thumbCenter();
    const TEdgeInsets& m = thumb_->margins();
    // The thumb's box, widened by its (negative) margins, is where it takes the pointer.
    if (orientation_ == TOrientation::Horizontal) {
        const double l = roundHalfEven(c - s / 2 + m.Left), r = roundHalfEven(c + s / 2 - m.Right);
        thumb_->setBounds(static_cast<float>(l), m.Top, static_cast<float>(r - l), height() - m.Top - m.Bottom);
    } else {
        const double t = roundHalfEven(c - s / 2 + m.Top), b = roundHalfEven(c + s / 2 - m.Bottom);
        thumb_->setBounds(m.Left, static_cast<float>(t), width() - m.Left - m.Right, static_cast<float>(b - t));
    }
    thumb_->setVisible(thumb_->width() > 0 && thumb_->height() > 0);
}

// ---- thumb drag

void TTrackBar::thumbPressed(float x, float y) {
    // How far from the thumb's centre it was taken: the drag keeps that point of the thumb under the pointer.
    const float origin = thumb_ ? along(thumb_->left(), thumb_->top()) : 0;
    grab_ = origin + along(x, y) - thumbCenter();
    dragging_ = true;
    pendingValue_ = value_;
}

void TTrackBar::thumbDragged(float x, float y) {
    if (!dragging_) return;
    const double v = valueAt(along(x, y) - grab_);
    if (tracking_) setValue(v);
    else pendingValue_ = v;
}

void TTrackBar::thumbReleased() {
    if (!dragging_) return;
    dragging_ = false;
    if (!tracking_) setValue(pendingValue_);
}

// ---- track click

void TTrackBar::mouseDown(int button, unsigned modifiers, float x, float y) {
    if (button != kButtonLeft) return;
    stopRepeat();
    pointerX_ = x;
    pointerY_ = y;
    const double target = valueAt(along(x, y));
    if (target == value_) return;
    TimerHost* host = timerHost();
    if (!host) return;
    repeatSide_ = sign(target - value_);
    repeatJump_ = (modifiers & kModShift) != 0;
    repeatTicks_ = 0;
    repeatHost_ = host;
    repeatTimer_ = host->startTimer(kFirstStepMs, [this] { repeatStep(); });
}

void TTrackBar::mouseMove(unsigned, float x, float y) {
    pointerX_ = x;
    pointerY_ = y;
}

void TTrackBar::mouseUp(int button, unsigned, float, float) {
    if (button == kButtonLeft) stopRepeat();
}

void TTrackBar::repeatStep() {
    TimerHost* host = repeatHost_.get();
    ++repeatTicks_;
    if (host && repeatTicks_ == 1) host->setTimerPeriod(repeatTimer_, kSecondStepMs);
    else if (host && repeatTicks_ == 2) host->setTimerPeriod(repeatTimer_, kRepeatMs);

    // Off the bar, or with the value already past the pointer, the steps pause; the timer runs on.
    if (pointerX_ < 0 || pointerX_ > width() || pointerY_ < 0 || pointerY_ > height()) return;
    const double target = valueAt(along(pointerX_, pointerY_));
    if (sign(target - value_) == -repeatSide_) return;
    if (repeatJump_) {
        setValue(target);
        stopRepeat();
        return;
    }
    // Never beyond the pointer: the last step only closes the gap.
    const double gap = std::fabs(target - value_);
    setValue(value_ + repeatSide_ * std::min(smallChange(), gap));
}

void TTrackBar::stopRepeat() {
    if (!repeatTimer_) return;
    const int id = repeatTimer_;
    repeatTimer_ = 0;
    repeatHost_->stopTimer(id);
}

// ---- keyboard

bool TTrackBar::keyDown(Key key, unsigned) {
    if (!isFocused()) return false;
    const double step = keyStep();
    switch (key) {
    case Key::Left:
    case Key::Up: setValue(value_ - step); return true;
    case Key::Right:
    case Key::Down: setValue(value_ + step); return true;
    case Key::Home: setValue(min_); return true;
    case Key::End: setValue(max_); return true;
    default: return false;
    }
}

}  // namespace brasa
