#pragma once
// FrameDriver: the one road of a frame, whoever sets its pace:
//   tick     the animations move to the clock's time (the scene's turn); what they change asks for a paint;
//   draw     the painter draws the form into the window's back buffer; the scene walk fires the render events,
//            and with them the flame step;
//   present  the back buffer goes on screen.
// The message loop (TApplication) takes the steps as their events come: a tick on each beat of the animation
// timer, draw and present when the form's coalesced repaint request is served, and neither while the window is
// out of sight. The tools that draw at their own pace (ClockedForm) take all of them at once with frame().

#include <functional>

#include "core/animation.h"

namespace brasa {

class FramePainter;
class TForm;

class FrameDriver {
public:
    explicit FrameDriver(AnimationClock& animations) : animations_(animations) {}
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    void setPainter(FramePainter* painter) { painter_ = painter; }
    FramePainter* painter() const { return painter_; }

    // Moves the animations to the clock's time.
    void tick() { animations_.tick(); }
    // Frees the animations that finished: out of any tick, whose handlers may still be running them.
    void releaseFinished() { animations_.releaseFinished(); }
    // Draws and presents the form's frame, and counts it. What the painter throws goes to the caller, the
    // frame not counted. Without a painter nothing happens.
    void paint(TForm& form);

    enum class Presenting { Present, KeepInBackBuffer };
    // One whole frame at the caller's pace: tick, release the finished animations, draw, then present unless
    // the caller reads the picture back from the back buffer instead.
    void frame(TForm& form, Presenting presenting);

    // Frames drawn to the end so far, presented or kept in the back buffer.
    long long framesDrawn() const { return framesDrawn_; }
    // Called once the first frame is presented: the start is over. A frame kept in the back buffer to be read
    // back is never seen, and does not end the start.
    std::function<void()> onFirstFrame;

private:
    void drawn(Presenting presenting);

    AnimationClock& animations_;
    FramePainter* painter_ = nullptr;
    long long framesDrawn_ = 0;
    bool presentedOne_ = false;
};

}  // namespace brasa
