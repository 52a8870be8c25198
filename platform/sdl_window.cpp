#include "platform/sdl_window.h"

#include <epoxy/gl.h>

#include <stdexcept>

#include "core/image.h"
#include "platform/device_scale.h"
#include "platform/sdl_window_system.h"
#include "platform/x11/window_hints.h"

namespace brasa {

double displayRefreshRate(SDL_Window* window) {
    const int display = SDL_GetWindowDisplayIndex(window);
    SDL_DisplayMode mode{};
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) {
        SDL_ClearError();
        return 0;
    }
    return mode.refresh_rate > 0 ? mode.refresh_rate : 0;
}

SdlWindow::~SdlWindow() {
    system_.windowDestroyed(this);
    SDL_DestroyWindow(window_);
}

void SdlWindow::show() {
    everShown_ = true;
    SDL_ShowWindow(window_);
    SDL_RaiseWindow(window_);
}

void SdlWindow::setBackgroundColor(std::uint32_t color) {
    background_ = color;
    hasBackground_ = true;
    setServerBackground(window_, color);
}

void SdlWindow::applyNativeSettings() {
    leavePlacementToWindowManager(window_);
    if (hasBackground_) setServerBackground(window_, background_);
    if (!system_.icons().empty()) setIcons(system_.icons());
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

void SdlWindow::setClientSize(int logicalWidth, int logicalHeight) {
    const int w = logicalToDevice(logicalWidth, system_.unitScale());
    const int h = logicalToDevice(logicalHeight, system_.unitScale());
    logicalWidth_ = logicalWidth;
    logicalHeight_ = logicalHeight;
    if (!system_.headless()) {
        SDL_SetWindowSize(window_, w, h);
        // Without a window manager the window opens where it was made: centred for the size it opens with.
        if (!everShown_) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        leavePlacementToWindowManager(window_);
        // The GL driver keeps the size a window had when the context was bound to it until the next swap,
        // so the first picture would be drawn at the size the window was made with and cut to the new one.
        // One swap while nobody sees the window makes the driver look again.
        if (!everShown_ && SDL_GL_GetCurrentWindow() == window_) {
            // No frame asked for this swap, so no turn of the renderer's target switch (scene/gl/target_switch.h)
            // settles the driver before it: after another window's frame and swap, it would be the second batch
            // queued since the last settle, which is what the software driver's fence fault needs. What was
            // queued is finished with first, by the switch's own wait, on every driver: it is made once a window,
            // before the window is shown, and costs at most the wait for what was queued.
            if (GLsync sync = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0)) {
                glWaitSync(sync, 0, GL_TIMEOUT_IGNORED);
                glDeleteSync(sync);
            }
            SDL_GL_SwapWindow(window_);
        }
        return;
    }
    // The offscreen driver sizes a window's drawing surface once, when the window is made, so the
    // window is made anew at the new size. It is never on a screen: nobody sees the exchange.
    int oldW = 0, oldH = 0;
    SDL_GetWindowSize(window_, &oldW, &oldH);
    if (oldW == w && oldH == h) return;
    const bool wasCurrent = SDL_GL_GetCurrentWindow() == window_;
    const bool wasShown = SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN;
    SDL_Window* fresh = system_.openWindow(SDL_GetWindowTitle(window_), w, h);
    if (wasCurrent) {
        try {
            system_.makeCurrent(fresh);
        } catch (...) {
            SDL_DestroyWindow(fresh);
            throw;
        }
    }
    if (wasShown) SDL_ShowWindow(fresh);
    SDL_DestroyWindow(window_);
    window_ = fresh;
    applyNativeSettings();
}

void SdlWindow::unitsToLogical(int unitsWidth, int unitsHeight, int& logicalWidth, int& logicalHeight) {
    logicalWidth_ = deviceToLogical(unitsWidth, system_.unitScale(), logicalWidth_);
    logicalHeight_ = deviceToLogical(unitsHeight, system_.unitScale(), logicalHeight_);
    logicalWidth = logicalWidth_;
    logicalHeight = logicalHeight_;
}

int SdlWindow::clientWidth() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return deviceToLogical(w, system_.unitScale(), logicalWidth_);
}

int SdlWindow::clientHeight() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return deviceToLogical(h, system_.unitScale(), logicalHeight_);
}

float SdlWindow::deviceScale() const {
    // Where the system scales windows itself the drawable has more pixels than the window has units.
    int w = 0, h = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_GetDrawableSize(window_, &dw, &dh);
    const float ratio = w > 0 && dw > 0 ? static_cast<float>(dw) / static_cast<float>(w) : 1.0f;
    return system_.unitScale() * ratio;
}

int SdlWindow::deviceWidth() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return w;
}

int SdlWindow::deviceHeight() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return h;
}

bool SdlWindow::minimized() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED; }

bool SdlWindow::screenOrigin(int& x, int& y) const {
    if (system_.headless() || system_.videoDriver() == "wayland") return false;
    SDL_GetWindowPosition(window_, &x, &y);
    return true;
}

void SdlWindow::setFullScreen(bool on) {
    // The desktop's kind of full screen, at the screen's own mode: changing the video mode would make the
    // other screens and every other window jump about, for a picture that is drawn at any size anyway.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
        throw std::runtime_error(std::string("SdlWindow::setFullScreen(): cannot ") + (on ? "enter" : "leave") +
                                 " full screen: " + SDL_GetError());
}

bool SdlWindow::fullScreen() const { return SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN; }

// SDL has one pointer for all its windows; the program has one window.
void SdlWindow::setPointerShown(bool shown) { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

void SdlWindow::makeCurrent() { system_.makeCurrent(window_); }

void SdlWindow::swapBuffers() {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    SDL_GL_SwapWindow(window_);
    // A window that grew while the frame was drawn or sent shows the driver's padding beside the smaller picture
    // (it sends its whole buffer, rows padded to 64 pixels, black beyond the picture) until the next frame; what
    // lies beyond the picture gets the background at once instead. The clear is the request right after the
    // driver's, so only a reader of the screen in between (a screenshot) can catch the black.
    clearBeyond(window_, w, h);
}

void SdlWindow::setIcons(const std::vector<Image>& sizes) {
    if (sizes.empty()) return;
    const Image& image = sizes.back();
    if (image.width <= 0 || image.height <= 0) return;
    // The bytes are R, G, B, A in memory whatever the machine's byte order.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<std::uint8_t*>(image.rgba.data()), image.width, image.height, 32, image.width * 4,
        SDL_PIXELFORMAT_RGBA32);
    if (!surface) throw std::runtime_error("SdlWindow::setIcons(): cannot wrap the image: " + std::string(SDL_GetError()));
    SDL_SetWindowIcon(window_, surface);
    SDL_FreeSurface(surface);
    setIconSizes(window_, sizes);
}

std::string SdlWindow::title() const { return SDL_GetWindowTitle(window_); }

}  // namespace brasa
