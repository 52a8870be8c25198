#pragma once
// FrameDriver: the one way through a frame, whoever sets its pace. A frame goes in these phases, in this order,
// and nothing flows back from a later phase to an earlier one:
//   update   tick(): the animations move to the clock's time (the scene's turn, a flame's spin); then, as the
//            frame is painted, the form's render events fire in the order the scene walk visits the nodes:
//            each node's handler before its children are visited, so what the flame step adds or moves below
//            its node is in the tree before the frame is built. What the update changes asks for a paint; the
//            frame under way serves that request.
//   build    the painter reads the form into what it draws (a render list for each 3D viewport, a layer of
//            pixels for each 2D control over one): a read-only walk, nothing in the tree changes while it is
//            built;
//   submit   the painter turns what was built into the picture in the window's back buffer;
//   present  the back buffer goes on screen.
// The message loop (TApplication) ticks on each beat of the animation timer, and calls paint() here (update's
// render events, build, submit, present) when it serves the form's coalesced repaint request, neither while the
// window is out of sight nor sooner than one refresh of its display after the last frame it presented. The tools
// that draw at their own pace (ClockedForm) take every phase at once with frame().
// Every program starts the form, its loop and its painter the same way: FormHost (app/form_host.h).

#include <functional>

#include "core/animation.h"

namespace brasa {

class NativeWindow;
class TForm;

// Draws one frame of a form into its window; the app supplies the real one (GL + 2D overlay). The FrameDriver
// calls it, one phase after the other, and it knows nothing of who calls it.
class FramePainter {
public:
    virtual ~FramePainter() = default;
    // Build: reads the form into what submitFrame() draws, changing nothing in its tree.
    virtual void buildFrame(const TForm&) {}
    // Submit: draws what buildFrame() read into the form's window's back buffer.
    virtual void submitFrame(TForm& form) = 0;
    // Puts the frame just drawn on screen (swaps the window's buffers).
    virtual void present(TForm& form);
    // A form's window was just made (hidden, before the form's description is read): make now whatever
    // drawing into it needs, so that what cannot be made (a shader that does not compile) is a start-up
    // fault, thrown out of the form's construction, rather than a fault of every frame.
    virtual void windowCreated(NativeWindow&) {}
    // A form's window is about to go: drop whatever was made for it (GL objects need it current).
    virtual void windowClosing(NativeWindow&) {}
    // The parts of each frame are being timed (the benchmark asked the painter): the driver then times the
    // update too. Nothing else knows.
    virtual bool measuring() const { return false; }
};

class FrameDriver {
public:
    explicit FrameDriver(AnimationClock& animations) : animations_(animations) {}
    FrameDriver(const FrameDriver&) = delete;
    FrameDriver& operator=(const FrameDriver&) = delete;

    void setPainter(FramePainter* painter) { painter_ = painter; }
    FramePainter* painter() const { return painter_; }
    // A form's window was made, or is about to go (TApplication opens and closes them): the painter makes or
    // drops what drawing into it needs.
    void windowCreated(NativeWindow& window) {
        if (painter_) painter_->windowCreated(window);
    }
    void windowClosing(NativeWindow& window) {
        if (painter_) painter_->windowClosing(window);
    }

    // Update, first part: moves the animations to the clock's time.
    void tick() { animations_.tick(); }
    // Frees the animations that finished: out of any tick, whose handlers may still be running them.
    void releaseFinished() { animations_.releaseFinished(); }

    enum class Presenting { Present, KeepInBackBuffer };
    // Update's render events, build, submit, then present unless the caller reads the picture back from the
    // back buffer instead; counts the frame. What a phase throws goes to the caller, the frame not counted.
    // The form's repaint request is served by it, whether it ends or throws. Without a painter, or inside a paint
    // under way (the system's resize handler, called while the driver swaps buffers), nothing happens.
    void paint(TForm& form, Presenting presenting = Presenting::Present);
    // One whole frame at the caller's pace: tick, release the finished animations, then paint().
    void frame(TForm& form, Presenting presenting);
    // A paint is under way: a paint asked for from inside it (the system's resize handler, while the driver
    // swaps buffers) is not started.
    bool painting() const { return painting_; }

    // Presenting no more often than the display shows frames: a frame presented between two refreshes is never
    // seen, and costs the processor a whole frame. `hertz` is the refresh rate of the display the window is on;
    // 0 where the system reports none, and then every frame asked for is presented.
    void setRefreshRate(double hertz) { refreshSeconds_ = hertz > 0 ? 1 / hertz : 0; }
    // Seconds from the clock's `now` until a frame may begin, on a cadence of one a refresh from the beginning
    // of the last one presented: 0 when one may begin now.
    double secondsUntilPresent(double now) const;

    // Frames drawn to the end so far, presented or kept in the back buffer.
    long long framesDrawn() const { return framesDrawn_; }
    // Called once the first frame is presented and its paint has ended: the start is over. A frame kept in the
    // back buffer to be read back is never seen, and does not end the start.
    std::function<void()> onFirstFrame;

    // Thread CPU seconds the last paint spent on its render events (the flame step), filled only while the
    // painter is measuring (FramePainter::measuring()).
    double lastUpdateSeconds() const { return updateSeconds_; }

private:
    // Moves the cadence on past a frame begun at `began` and just presented.
    void presented(double began);

    AnimationClock& animations_;
    FramePainter* painter_ = nullptr;
    long long framesDrawn_ = 0;
    bool painting_ = false;
    double updateSeconds_ = 0;
    bool presentedOne_ = false;
    double refreshSeconds_ = 0;
    // The earliest time the next frame may be presented; none until one is.
    double nextPresent_ = 0;
    bool cadenceStarted_ = false;
};

}  // namespace brasa
