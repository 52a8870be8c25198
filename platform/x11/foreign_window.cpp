#include "platform/x11/foreign_window.h"

#include <SDL2/SDL.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>

#include "platform/sdl_gl_context.h"
#include "platform/sdl_window.h"
#include "platform/sdl_window_system.h"
#include "platform/x11/target_window.h"

namespace brasa {

namespace {

// The target as a NativeWindow. Its size is the target's, in device pixels one to one: a screensaver's
// window has no logical size of its own. Showing, titling and sizing it are its owner's business.
class ForeignWindow final : public BasicNativeWindow {
public:
    ForeignWindow(X11TargetWindow& target, SDL_Window* window, SDL_GLContext context)
        : target_(target), window_(window), context_(context) {}
    ~ForeignWindow() override {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(context_);
        // SDL leaves a window it did not make in place.
        SDL_DestroyWindow(window_);
    }

    void show() override {}
    void setClientSize(int, int) override {}
    int clientWidth() const override { return target_.width(); }
    int clientHeight() const override { return target_.height(); }
    float deviceScale() const override { return 1; }
    int deviceWidth() const override { return target_.width(); }
    int deviceHeight() const override { return target_.height(); }
    bool minimized() const override { return false; }
    void makeCurrent() override {
        if (SDL_GL_MakeCurrent(window_, context_) != 0)
            throw std::runtime_error("ForeignWindow::makeCurrent(): cannot bind the GL context to window " +
                                     target_.name() + ": " + sdlError());
    }
    void swapBuffers() override { SDL_GL_SwapWindow(window_); }
    double refreshRate() const override { return displayRefreshRate(window_); }

private:
    X11TargetWindow& target_;
    SDL_Window* window_;
    SDL_GLContext context_;
};

}  // namespace

ForeignWindowSystem::ForeignWindowSystem(SdlWindowSystem& sdl, X11TargetWindow& target)
    : ForwardingWindowSystem(sdl), target_(target) {
    if (sdl.videoDriver() != "x11")
        throw std::runtime_error("ForeignWindowSystem: drawing into window " + target_.name() +
                                 " needs SDL's x11 video driver, not \"" + sdl.videoDriver() + "\"");
}

std::unique_ptr<NativeWindow> ForeignWindowSystem::createWindow(const std::string&, int, int) {
    if (handedOut_) throw std::logic_error("ForeignWindowSystem::createWindow(): the target window is already in use");
    // Without this SDL takes the window for its 2D renderer only and refuses a GL context on it.
    SDL_SetHint(SDL_HINT_VIDEO_FOREIGN_WINDOW_OPENGL, "1");
    SDL_Window* window =
        SDL_CreateWindowFrom(reinterpret_cast<const void*>(static_cast<std::uintptr_t>(target_.drawable())));
    if (!window)
        throw std::runtime_error("ForeignWindowSystem::createWindow(): SDL cannot take window " + target_.name() +
                                 ": " + sdlError());
    SDL_GLContext context = nullptr;
    try {
        context = createCoreContext(
            window, "ForeignWindowSystem::createWindow(): no OpenGL 3.3 core context on window " + target_.name());
    } catch (...) {
        SDL_DestroyWindow(window);
        throw;
    }
    // SDL wakes its event wait by sending a message to the newest of its windows; sent to a window another
    // program made, the message goes to that program, and the loop would sleep through its timers. A window
    // of SDL's own, never shown, made after the target, takes the message instead.
    if (!wakeWindow_) wakeWindow_ = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_HIDDEN);
    if (!wakeWindow_) {
        const std::string error = sdlError();
        SDL_GL_DeleteContext(context);
        SDL_DestroyWindow(window);
        throw std::runtime_error("ForeignWindowSystem::createWindow(): cannot make a window for SDL's wake-ups: " +
                                 error);
    }
    // The animation timer paces the frames.
    SDL_GL_SetSwapInterval(0);
    SDL_ClearError();
    handedOut_ = true;
    return std::make_unique<ForeignWindow>(target_, window, context);
}

ForeignWindowSystem::~ForeignWindowSystem() {
    if (wakeWindow_) SDL_DestroyWindow(wakeWindow_);
}

void ForeignWindowSystem::showError(const std::string& title, const std::string& text) {
    // A box over a locked screen could be neither seen nor answered; the daemon keeps what we print.
    std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
    std::fflush(stderr);
}

}  // namespace brasa
