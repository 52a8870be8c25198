#pragma once
// TApplication: owns the forms, the animation clock and the message loop.

#include <exception>
#include <functional>
#include <map>
#include <new>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "core/animation.h"
#include "core/class_registry.h"
#include "core/clock.h"
#include "core/frame_driver.h"
#include "core/random_source.h"
#include "core/timer_host.h"
#include "core/window_system.h"

namespace brasa {

class TForm;

// Receives the pointer, key and focus events of a form; the controls supply the real one.
class InputHandler {
public:
    virtual ~InputHandler() = default;
    virtual void handle(TForm& form, const WindowEvent& e) = 0;
};

// Text shown for an error that escaped a handler: its message, with a full stop added when the last
// character's code is above the full stop's own.
std::string errorBoxText(const std::string& message);

class TApplication : public TComponent, public TimerHost {
public:
    static constexpr int kAnimationTimerId = 1;
    static constexpr int kAnimationPeriodMs = 10;
    // In full screen the pointer hides once it has rested this long over the window, and shows again when moved,
    // so that it does not stand over the picture.
    static constexpr int kPointerTimerId = 2;
    static constexpr int kPointerRestMs = 2000;

    TApplication(WindowSystem& windows, Clock& clock, Random& random);
    ~TApplication() override;
    const char* className() const override { return "TApplication"; }

    void Initialize() {}
    // Records a form class to create when Run starts. `ref` is set once the form is built, so nobody is handed
    // a half-built form, and is left null when building it fails.
    template <class F>
    void CreateForm(F*& ref) {
        recorded_.push_back([this, &ref]() -> TForm* {
            ref = nullptr;
            F* form = new F(this);
            ref = form;
            return form;
        });
    }
    // Creates the recorded forms, shows the first as the main form and runs the loop until it is closed.
    void Run();
    // Creates the recorded forms without showing them or running the loop (tests, offscreen rendering).
    void createForms();
    void Terminate() { terminated_ = true; }
    bool terminated() const { return terminated_; }

    // Serves one batch of waiting events, then paints if asked and the display can show another frame (one a
    // refresh: while it cannot, a waiting loop sleeps until it can); returns false once terminated. An error
    // escaping a paint is shown (showException); the same paint failing again on the next frame is not shown
    // again but thrown, as std::runtime_error, out of here and Run(): the program ends on it.
    bool processMessages(bool wait);
    // Serves one window event (what the loop does with it).
    void dispatch(const WindowEvent& e);
    // Serves a resize the moment the system reports it: lays the form out at the new size and draws it.
    void dispatchImmediately(const WindowEvent& e);

    TForm* mainForm() const { return mainForm_; }
    WindowSystem& windowSystem() { return windows_; }
    AnimationClock& animationClock() { return animations_; }
    Random& random() { return random_; }
    ClassRegistry& classes() { return classes_; }
    // The embedded files the descriptions refer to (asset("name")).
    std::function<std::span<const std::uint8_t>(const std::string&)> assets;
    std::span<const std::uint8_t> asset(const std::string& name);
    // The embedded images decoded (app/setup.cpp sets it: decoded ahead, or on the spot).
    std::function<std::shared_ptr<const Image>(const std::string&)> images;
    // The embedded images decoded on the spot, for a material that let go of its pixels once the driver held
    // them and needs them again (a new renderer); set with `images`, kept for as long as the forms live.
    std::function<std::shared_ptr<const Image>(const std::string&)> decodeImage;
    // A form's window, made hidden, `width` x `height` logical pixels; the frame driver's painter makes what
    // drawing into it needs before it is returned, and what it throws is the form's construction's fault.
    std::unique_ptr<NativeWindow> openWindow(int width, int height);
    // Frees a form's window, the painter dropping what it made for it first.
    void closeWindow(std::unique_ptr<NativeWindow> window);
    // The painter draws every frame of the forms (core/frame_driver.h). It outlives the application, or is
    // set to null before it goes: the forms' windows close through it as the application frees them.
    void setPainter(FramePainter* p) { frames_.setPainter(p); }
    FramePainter* painter() const { return frames_.painter(); }
    // The steps of a frame: the animation timer's tick, and the form's paint.
    FrameDriver& frames() { return frames_; }
    void setInputHandler(InputHandler* h) { input_ = h; }
    // Called at every turn of the message loop, after the window's events: serves another source of events
    // on this same thread (the accessibility bus). The animation timer turns the loop at least every 10 ms.
    std::function<void()> onLoopTurn;
    // How an error escaping a handler or a paint is shown; the default is the window system's error box.
    std::function<void(const std::string&)> onError;
    void showException(const std::exception& e);

    // TimerHost
    int startTimer(int periodMs, std::function<void()> tick) override;
    void setTimerPeriod(int id, int periodMs) override;
    void stopTimer(int id) override;

private:
    WindowSystem& windows_;
    Random& random_;
    AnimationClock animations_;
    FrameDriver frames_{animations_};
    ClassRegistry classes_;
    std::vector<std::function<TForm*()>> recorded_;
    TForm* mainForm_ = nullptr;
    InputHandler* input_ = nullptr;
    bool terminated_ = false;
    // A window nobody can see is not drawn: frames would cost the processor for nothing. The animations
    // go on by their clock, so the picture is up to date when the window comes back.
    bool minimized_ = false;
    bool hidden_ = false;
    bool onScreen() const { return !minimized_ && !hidden_; }
    // Seconds until the main form's next frame is due (FramePacer).
    double secondsUntilPresent();
    // The main form's window went into full screen or out of it: the pointer's rest is watched there only.
    void followFullScreen();
    void pointerMoved();
    void pointerRested();
    void showPointer(NativeWindow* window);
    bool watchingPointer_ = false;
    bool pointerHidden_ = false;
    // The last paint of the main form failed (and was shown).
    bool lastPaintFailed_ = false;
    // An error from a paint inside the system's event handling, shown by the loop once it is back.
    std::exception_ptr immediateError_;
    int nextTimerId_ = 100;
    std::map<int, std::function<void()>> timers_;
};

}  // namespace brasa
