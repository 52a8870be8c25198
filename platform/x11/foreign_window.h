#pragma once
// ForeignWindowSystem: the SDL window system, except that the one window it hands out is a window another
// program made (an X11TargetWindow), drawn into through a GL context of its own. Events and timers are the
// SDL system's; errors go to stderr, since nobody can answer a box over a locked screen.

#include <memory>
#include <string>

#include "core/forwarding_window_system.h"

struct SDL_Window;

namespace brasa {

class SdlWindowSystem;
class X11TargetWindow;

class ForeignWindowSystem : public ForwardingWindowSystem {
public:
    // `sdl` must run on its X11 driver, on the display the target is on. Both must outlive this.
    ForeignWindowSystem(SdlWindowSystem& sdl, X11TargetWindow& target);
    ~ForeignWindowSystem() override;
    ForeignWindowSystem(const ForeignWindowSystem&) = delete;
    ForeignWindowSystem& operator=(const ForeignWindowSystem&) = delete;

    // The target, ready to draw into; title and size are the target's own and are left alone. Throws
    // std::runtime_error with SDL's message when SDL cannot take the window or no OpenGL 3.3 core context
    // can be had on it, and when asked a second time: there is one target.
    std::unique_ptr<NativeWindow> createWindow(const std::string& title, int logicalWidth,
                                               int logicalHeight) override;
    void showError(const std::string& title, const std::string& text) override;
    // Left off: drawing from inside SDL's event handling is for a window its user drags to a new size. The
    // target's size is its owner's to change, and is followed through X11TargetWindow::poll().
    void setImmediateHandler(std::function<void(const WindowEvent&)>) override {}

private:
    X11TargetWindow& target_;
    bool handedOut_ = false;
    SDL_Window* wakeWindow_ = nullptr;
};

}  // namespace brasa
