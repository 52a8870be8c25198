#pragma once
// FrameDriver: the one way through a frame, whoever sets its pace. A frame goes in these phases, in this order,
// and nothing flows back from a later phase to an earlier one:
//   update   the clock is read once, the frame's instant (FramePacer::frameBegins()); the animations move to it
//            (the scene's turn, a flame's spin, a control's hover glow); then, as the
//            frame is painted, the form's render events fire in the order the scene walk visits the nodes:
//            each node's handler before its children are visited, so what the flame step adds or moves below
//            its node is in the tree before the frame is built; they read the same instant (frameSeconds()), so
//            the turn and the fire never disagree by a tick. What the update changes asks for a paint; the frame
//            under way serves that request.
//   build    the painter reads the form into what it draws (a render list for each 3D viewport, a layer of
//            pixels for each 2D control over one): a read-only walk, nothing in the tree changes while it is
//            built;
//   submit   the painter turns what was built into the picture in the window's back buffer, its 3D picture at the
//            scale the pacer chose;
//   present  the back buffer goes on screen, and the pacer counts the frame.
// The message loop (TApplication) asks for a paint on each beat of the animation timer (which runs while anything
// animates: an animation, or the fire), and calls paint() here when it serves the form's coalesced repaint
// request, neither while the window is out of sight nor before the pacer says the next frame is due. The tools
// that draw at their own pace (ClockedForm) take every phase at once with frame().
// Every program starts the form, its loop and its painter the same way: FormHost (app/form_host.h).

#include <functional>

#include "core/animation.h"
#include "core/frame_pacer.h"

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
    // The largest 3D picture the last buildFrame() made, in device pixels at full resolution: what the pacer
    // chooses the picture's scale for. None by default.
    struct PictureSize {
        int width = 0, height = 0;
    };
    virtual PictureSize pictureBuilt() const { return {}; }
    // Submit: draws what buildFrame() read into the form's window's back buffer, its 3D pictures at
    // `pictureScale` of their width and height (1: whole), as the pacer chose.
    virtual void submitFrame(TForm& form, double pictureScale) = 0;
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
    explicit FrameDriver(AnimationClock& animations) : animations_(animations), pacer_(animations.clock()) {}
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

    // Moves the animations to the clock's time, drawing nothing (the window is out of sight, or a tool sets the
    // scene where its first frame starts).
    void tick() { animations_.tick(); }
    // Frees the animations that finished: out of any tick, whose handlers may still be running them.
    void releaseFinished() { animations_.releaseFinished(); }

    enum class Presenting { Present, KeepInBackBuffer };
    // Update's render events, build, submit, then present unless the caller reads the picture back from the
    // back buffer instead; counts the frame. What a phase throws goes to the caller, the frame not counted.
    // The form's repaint request is served by it, whether it ends or throws. Without a painter, or inside a paint
    // under way (the system's resize handler, called while the driver swaps buffers), nothing happens.
    void paint(TForm& form, Presenting presenting = Presenting::Present);
    // One whole frame at the caller's pace: the animations move to the frame's instant, the finished ones go,
    // then the rest of paint().
    void frame(TForm& form, Presenting presenting);
    // A frame's update alone, nothing built or drawn: the clock read as the frame's instant, the animations moved
    // to it, the form's update fired (the flame step). For the tools that replay or time what a frame does before
    // its build.
    void update(TForm& form);
    // A paint is under way: a paint asked for from inside it (the system's resize handler, while the driver
    // swaps buffers) is not started.
    bool painting() const { return painting_; }

    // The frame's time: the display's refresh, when the next frame is due, the instant of the frame under way
    // (or the last), the frames' costs and the picture's scale.
    FramePacer& pacer() { return pacer_; }
    const FramePacer& pacer() const { return pacer_; }
    // Seconds until the form's next frame is due (0: now), its display's refresh read anew.
    double secondsUntilDue(const TForm& form);
    // The instant of the frame under way, or of the last one: every animated value a frame shows is read at it.
    double frameSeconds() const { return pacer_.frameSeconds(); }

    // Frames drawn to the end so far, presented or kept in the back buffer.
    long long framesDrawn() const { return framesDrawn_; }
    // Called once the first frame is presented and its paint has ended: the start is over. A frame kept in the
    // back buffer to be read back is never seen, and does not end the start.
    std::function<void()> onFirstFrame;

    // Thread CPU seconds the last paint spent on its render events (the flame step), filled only while the
    // painter is measuring (FramePainter::measuring()).
    double lastUpdateSeconds() const { return updateSeconds_; }

private:
    // Update (its animations already moved to the frame's instant), build, submit, present.
    void paintFrame(TForm& form, Presenting presenting);

    AnimationClock& animations_;
    FramePainter* painter_ = nullptr;
    long long framesDrawn_ = 0;
    bool painting_ = false;
    double updateSeconds_ = 0;
    bool presentedOne_ = false;
    FramePacer pacer_;
};

}  // namespace brasa
