#include "core/application.h"

#include <cmath>
#include <stdexcept>
#include <utility>

#include "core/form.h"

namespace brasa {

std::string errorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > 46) return message + ".";
    return message;
}

TApplication::TApplication(WindowSystem& windows, Clock& clock, Random& random)
    : windows_(windows), random_(random), animations_(clock) {
    // The shared animation timer runs only while some animation runs.
    animations_.onActiveChanged = [this](bool active) {
        if (active) windows_.startTimer(kAnimationTimerId, kAnimationPeriodMs);
        else windows_.stopTimer(kAnimationTimerId);
    };
    windows_.setImmediateHandler([this](const WindowEvent& e) { dispatchImmediately(e); });
}

TApplication::~TApplication() {
    windows_.setImmediateHandler(nullptr);
    animations_.onActiveChanged = nullptr;
    for (const auto& t : timers_) windows_.stopTimer(t.first);
    windows_.stopTimer(kPointerTimerId);
    // Forms go before the clock their animations are registered with.
    while (!components().empty()) delete components().back();
    mainForm_ = nullptr;
}

std::span<const std::uint8_t> TApplication::asset(const std::string& name) {
    if (!assets) throw std::runtime_error("TApplication::asset(): no embedded files to take \"" + name + "\" from");
    return assets(name);
}

std::unique_ptr<NativeWindow> TApplication::openWindow(int width, int height) {
    std::unique_ptr<NativeWindow> window = windows_.createWindow("", width, height);
    if (window) frames_.windowCreated(*window);
    return window;
}

void TApplication::closeWindow(std::unique_ptr<NativeWindow> window) {
    if (window) frames_.windowClosing(*window);
}

void TApplication::createForms() {
    auto recorded = std::move(recorded_);
    recorded_.clear();
    for (auto& create : recorded) {
        TForm* f = create();
        if (!mainForm_) mainForm_ = f;
    }
}

void TApplication::Run() {
    createForms();
    if (!mainForm_) return;
    mainForm_->show();
    while (!terminated_) processMessages(true);
    // Closing stops every timer, so all animations stop with the loop.
    animations_.onActiveChanged = nullptr;
    windows_.stopTimer(kAnimationTimerId);
    windows_.stopTimer(kPointerTimerId);
    for (const auto& t : timers_) windows_.stopTimer(t.first);
    timers_.clear();
}

bool TApplication::processMessages(bool wait) {
    WindowEvent e;
    const bool paintPending = mainForm_ && mainForm_->repaintRequested() && onScreen();
    if (wait && !animations_.hasPendingReleases()) {
        if (!paintPending) {
            dispatch(windows_.waitEvent());
        } else if (const double until = secondsUntilPresent(); until > 0) {
            // A frame is asked for before the display can show another: the loop sleeps until it can, or until
            // an event comes first. Whole milliseconds, rounded up, so it never wakes a little early to spin.
            if (windows_.waitEventFor(static_cast<int>(std::ceil(until * 1000)), e)) dispatch(e);
        }
    }
    while (!terminated_ && windows_.pollEvent(e)) dispatch(e);
    if (onLoopTurn && !terminated_) {
        try {
            onLoopTurn();
        } catch (const std::exception& ex) {
            showException(ex);
        }
    }
    if (immediateError_) {
        const std::exception_ptr error = std::exchange(immediateError_, nullptr);
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& ex) {
            showException(ex);
        }
    }
    frames_.releaseFinished();
    if (!terminated_ && mainForm_ && mainForm_->repaintRequested() && onScreen() && secondsUntilPresent() <= 0) {
        try {
            frames_.paint(*mainForm_);
            lastPaintFailed_ = false;
        } catch (const std::exception& ex) {
            // A fault that comes back frame after frame (a framebuffer the driver cannot make at this size,
            // GL out of memory) would show a modal box per frame, for ever: shown once, then it ends the loop.
            if (lastPaintFailed_)
                throw std::runtime_error("the window cannot be drawn, two frames in a row: " + std::string(ex.what()));
            lastPaintFailed_ = true;
            showException(ex);
        }
    }
    return !terminated_;
}

double TApplication::secondsUntilPresent() { return mainForm_ ? frames_.secondsUntilDue(*mainForm_) : 0; }

void TApplication::followFullScreen() {
    NativeWindow* window = mainForm_ ? mainForm_->window() : nullptr;
    const bool full = window && window->fullScreen();
    if (full == watchingPointer_) return;
    watchingPointer_ = full;
    if (full) {
        windows_.startTimer(kPointerTimerId, kPointerRestMs);
    } else {
        windows_.stopTimer(kPointerTimerId);
        showPointer(window);
    }
}

void TApplication::showPointer(NativeWindow* window) {
    if (!pointerHidden_) return;
    pointerHidden_ = false;
    if (window) window->setPointerShown(true);
}

void TApplication::pointerRested() {
    windows_.stopTimer(kPointerTimerId);
    NativeWindow* window = mainForm_ ? mainForm_->window() : nullptr;
    if (!watchingPointer_ || !window || !window->fullScreen() || pointerHidden_) return;
    pointerHidden_ = true;
    window->setPointerShown(false);
}

void TApplication::pointerMoved() {
    if (!watchingPointer_) return;
    showPointer(mainForm_ ? mainForm_->window() : nullptr);
    // The pointer's rest is counted again from this move.
    windows_.stopTimer(kPointerTimerId);
    windows_.startTimer(kPointerTimerId, kPointerRestMs);
}

void TApplication::dispatch(const WindowEvent& e) {
    try {
        using K = WindowEvent::Kind;
        switch (e.kind) {
        case K::Close: Terminate(); break;
        case K::Resized:
            if (mainForm_) mainForm_->clientResized(e.width, e.height);
            // Full screen may come from the window manager as well as from our keys.
            followFullScreen();
            break;
        case K::Exposed:
            if (mainForm_) mainForm_->repaint();
            break;
        case K::Minimized: minimized_ = true; break;
        case K::Restored:
            minimized_ = false;
            if (mainForm_) mainForm_->repaint();
            break;
        case K::Hidden: hidden_ = true; break;
        case K::Shown:
            hidden_ = false;
            if (mainForm_) mainForm_->repaint();
            break;
        case K::Timer:
            if (e.timerId == kAnimationTimerId) {
                // Something animates: a frame is due. The frame moves the animations to its own instant; a window
                // out of sight draws nothing, and its animations go on by the beat.
                if (mainForm_ && onScreen()) mainForm_->repaint();
                else frames_.tick();
            } else if (e.timerId == kPointerTimerId) {
                pointerRested();
            } else if (auto it = timers_.find(e.timerId); it != timers_.end()) {
                auto tick = it->second;  // the tick may stop its own timer
                tick();
            }
            break;
        case K::KeyDown: {
            // F11 belongs to the window, not to whichever control has the keyboard; so does Esc in full screen,
            // which leaves it as F11 does.
            NativeWindow* window = mainForm_ ? mainForm_->window() : nullptr;
            const bool plain = !(e.modifiers & (kModCtrl | kModAlt));
            if (window && plain && (e.key == Key::F11 || (e.key == Key::Escape && window->fullScreen()))) {
                window->setFullScreen(!window->fullScreen());
                followFullScreen();
                break;
            }
            if (input_ && mainForm_) input_->handle(*mainForm_, e);
            break;
        }
        case K::MouseMove:
            pointerMoved();
            if (input_ && mainForm_) input_->handle(*mainForm_, e);
            break;
        case K::Activated:
        case K::Deactivated:
        case K::MouseDown:
        case K::MouseUp:
        case K::Wheel:
            if (input_ && mainForm_) input_->handle(*mainForm_, e);
            break;
        case K::Wake:
        case K::None: break;
        }
    } catch (const std::exception& ex) {
        showException(ex);
    }
}

void TApplication::dispatchImmediately(const WindowEvent& e) {
    // Drawn at once, before the system shows the new size: a window growing under the pointer shows no band
    // that nothing was drawn in, and never the picture of the size before.
    if (e.kind != WindowEvent::Kind::Resized || !mainForm_ || terminated_ || !onScreen() || frames_.painting())
        return;
    try {
        mainForm_->clientResized(e.width, e.height);
        if (mainForm_->repaintRequested()) frames_.paint(*mainForm_);
    } catch (const std::exception&) {
        // An error box opened from inside the system's event handling would run its own loop in there.
        if (!immediateError_) immediateError_ = std::current_exception();
    }
}

void TApplication::showException(const std::exception& e) {
    const std::string text = errorBoxText(e.what());
    if (onError) onError(text);
    else windows_.showError(mainForm_ ? mainForm_->caption() : std::string("Error"), text);
}

int TApplication::startTimer(int periodMs, std::function<void()> tick) {
    const int id = nextTimerId_++;
    timers_[id] = std::move(tick);
    windows_.startTimer(id, periodMs);
    return id;
}

void TApplication::setTimerPeriod(int id, int periodMs) {
    if (!timers_.count(id)) return;
    windows_.stopTimer(id);
    windows_.startTimer(id, periodMs);
}

void TApplication::stopTimer(int id) {
    if (timers_.erase(id)) windows_.stopTimer(id);
}

}  // namespace brasa
