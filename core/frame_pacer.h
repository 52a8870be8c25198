#pragma once
// FramePacer: the one place that knows a frame's time: the refresh of the display the window is on, when the next
// frame is due, when the frame under way began (the one instant every animated value it shows is read at), how
// long frames take from their build to the return of their swap, and the scale the 3D picture is drawn at to keep
// up with the display (PictureScaleChooser). The frame driver owns it and asks it; the painter is handed the scale
// with each frame and knows nothing else of pacing.
//
// The refresh: a report within the rates displays have is kept. None (a virtual display, a remote desktop, a
// virtual machine: where there is no GPU) counts as the most common rate, at which frames faster are seldom seen;
// so does any other report (1 Hz would show one frame a second, 1000 Hz would pin the picture to its lowest
// scale), and such a report is said once on stderr. The rates are in frame_pacer.cpp, and only there.
//
// The cadence: one frame a refresh, counted from when frames begin (a frame that takes long to draw does not
// push the next one later). On the cadence while the frames keep up with it, so that a frame begun a little late
// (the loop woke late) does not make every later one late and the frames come at the display's rate, not below
// it; a frame begun half a refresh late or more, or off the cadence (at once for a resize), starts it anew. Either
// way the n-th frame after the cadence started begins n refreshes after it or later.

#include <functional>
#include <limits>
#include <string>

#include "core/clock.h"
#include "core/picture_scale.h"

namespace brasa {

class NativeWindow;

class FramePacer {
public:
    explicit FramePacer(Clock& clock);

    // Reads the refresh of the display `window` is on (none without a window): read again each time it is
    // asked, as the window may have gone to another screen, or the screen to another mode.
    void readRefresh(const NativeWindow* window);
    // Frames a second the frames are paced at, as last read.
    double hertz() const { return hertz_; }

    // Seconds from the clock's `now` until the next frame is due, the refresh of `window`'s display read anew:
    // 0 when one may begin now.
    double secondsUntilDue(const NativeWindow* window);

    // A frame begins now, on `window`: returns its instant, the one time every animated value it shows is read at
    // (frameSeconds() after).
    double frameBegins(const NativeWindow* window);
    double frameSeconds() const { return frameSeconds_; }
    // The frame's build begins: its cost is counted from here.
    void buildBegins();
    // The 3D picture the frame just built draws, the largest one, in device pixels at full resolution.
    void pictureIs(int width, int height) { chooser_.setPicture(width, height); }
    // The frame was presented (its swap returned): the cadence moves on past it, and, keeping up, its cost from
    // its build to now is counted.
    void presented();

    // Keeping up with the display: the 3D picture is drawn at fewer pixels when the frames run long. Off (the
    // default), it is drawn whole: the tools that set their own pace draw full quality.
    void setKeepingUp(bool on) { keepingUp_ = on; }
    bool keepingUp() const { return keepingUp_; }
    // The 3D picture's scale while not keeping up: 1, the default, draws it whole (the benchmark sets another).
    void setPictureScale(double scale) { fixedScale_ = scale; }
    // The scale to draw the frame's 3D picture at: the chooser's while keeping up, else the one set.
    double pictureScale() const { return keepingUp_ ? chooser_.scale() : fixedScale_; }
    const PictureScaleChooser& chooser() const { return chooser_; }

    // Where an absurd refresh report is said; stderr by default.
    std::function<void(const std::string&)> say;

private:
    Clock& clock_;
    double hertz_ = 0;
    // The last report read; none yet.
    double reported_ = std::numeric_limits<double>::quiet_NaN();
    bool toldOfAbsurd_ = false;
    bool keepingUp_ = false;
    double fixedScale_ = 1;
    PictureScaleChooser chooser_;
    double frameSeconds_ = 0;
    // When the frame being drawn began its build; negative when none is.
    double buildBegan_ = -1;
    // The earliest time the next frame is due; none until one is presented.
    double nextDue_ = 0;
    bool cadenceStarted_ = false;
};

}  // namespace brasa
