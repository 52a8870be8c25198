#pragma once
// SdlWindow: one top-level SDL window, drawn into through the window system's shared GL context.

#include <SDL2/SDL.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/window_system.h"

namespace brasa {

class SdlWindowSystem;
struct Image;

// The refresh rate of the display mode of the screen that holds most of `window` (SDL's choice of screen), in
// frames a second; 0 when SDL does not know it (the mode says 0 Hz, as a virtual X server's does).
double displayRefreshRate(SDL_Window* window);

class SdlWindow final : public NativeWindow {
public:
    ~SdlWindow() override;
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    void show() override;
    void setBackgroundColor(std::uint32_t color) override;
    void setTitle(const std::string& title) override;
    void setClientSize(int logicalWidth, int logicalHeight) override;
    int clientWidth() const override;
    int clientHeight() const override;
    float deviceScale() const override;
    int deviceWidth() const override;
    int deviceHeight() const override;
    bool minimized() const override;
    bool screenOrigin(int& x, int& y) const override;
    // Throws std::runtime_error with SDL's message when the system refuses the change.
    void setFullScreen(bool on) override;
    bool fullScreen() const override;
    void setPointerShown(bool shown) override;
    // Throws std::runtime_error with SDL's message when the context cannot be bound to this window.
    void makeCurrent() override;
    void swapBuffers() override;
    double refreshRate() const override { return displayRefreshRate(window_); }

    // The icon of the window and its task-bar entry, in each size given (8-bit RGBA rows top first). SDL
    // takes the last; on X11 the window carries them all.
    void setIcons(const std::vector<Image>& sizes);
    std::string title() const;
    SDL_Window* sdlWindow() const { return window_; }
    std::uint32_t windowId() const { return SDL_GetWindowID(window_); }

private:
    friend class SdlWindowSystem;
    SdlWindow(SdlWindowSystem& system, SDL_Window* window, int logicalWidth, int logicalHeight)
        : system_(system), window_(window), logicalWidth_(logicalWidth), logicalHeight_(logicalHeight) {}
    // Settings of the native window that SDL does not keep: made again with a window made anew.
    void applyNativeSettings();
    // Logical size for a size in window units, remembered so that it reads back as it was set.
    void unitsToLogical(int unitsWidth, int unitsHeight, int& logicalWidth, int& logicalHeight);

    SdlWindowSystem& system_;
    SDL_Window* window_;
    int logicalWidth_, logicalHeight_;
    std::uint32_t background_ = 0;
    bool hasBackground_ = false;
    bool everShown_ = false;
};

}  // namespace brasa
