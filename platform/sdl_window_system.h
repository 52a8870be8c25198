#pragma once
// SdlWindowSystem: the window system on SDL2: windows sharing one OpenGL 3.3 core context, the event
// queue, repeating timers and the error box. Also runs with SDL_VIDEODRIVER=offscreen, through EGL and
// with no display, which is how the tests and the headless renderer use it.

#include <SDL2/SDL.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/image.h"
#include "core/window_system.h"

namespace brasa {

class SdlWindow;

class SdlWindowSystem : public WindowSystem {
public:
    // Starts SDL's video and timers. A `scale` above 0 replaces the monitor's scale (device pixels per
    // logical pixel); 0 reads it from the desktop (Xft.dpi on X11, 1 when absent). Throws
    // std::runtime_error "SdlWindowSystem: cannot open a display: <SDL error>" when no video driver starts.
    explicit SdlWindowSystem(float scale = 0);
    // Every window made by this system must be destroyed first.
    ~SdlWindowSystem() override;
    SdlWindowSystem(const SdlWindowSystem&) = delete;
    SdlWindowSystem& operator=(const SdlWindowSystem&) = delete;

    // The new window is hidden, resizable, placed where the system puts new windows, with a client area
    // of the logical size times the scale (rounded up), and the shared GL context is current on it.
    // Throws "SdlWindowSystem::createWindow(): no OpenGL 3.3 core context: ..." when the driver refuses one.
    std::unique_ptr<NativeWindow> createWindow(const std::string& title, int logicalWidth,
                                               int logicalHeight) override;
    WindowEvent waitEvent() override;
    bool waitEventFor(int milliseconds, WindowEvent& out) override;
    bool pollEvent(WindowEvent& out) override;
    // Safe to call from any thread; several calls before the loop looks give one Wake event.
    void wake() override;
    // At most one Timer event per id waits in the queue: a loop that falls behind gets one tick, not a
    // backlog. Starting a running id again restarts it with the new period.
    void startTimer(int id, int periodMs) override;
    // No Timer event of this id arrives after this call, even one already queued.
    void stopTimer(int id) override;
    // A modal error box; printed to stderr instead when there is no display to show it on.
    void showError(const std::string& title, const std::string& text) override;
    void setImmediateHandler(std::function<void(const WindowEvent&)> handler) override;

    // SDL's name of the video driver in use: "x11", "wayland", "offscreen"...
    const std::string& videoDriver() const { return driver_; }
    // The icon every window made from now on shows in its title bar and task-bar entry, in each size given,
    // smallest first.
    void setWindowIcons(std::vector<Image> sizes) { icons_ = std::move(sizes); }
    const std::vector<Image>& icons() const { return icons_; }
    // True when windows are never on a screen (the offscreen and dummy drivers).
    bool headless() const { return headless_; }
    // Window-system units per logical pixel. On X11 a unit is a device pixel, so this is the monitor scale;
    // where the system scales windows itself (Wayland) it is 1 and the drawable is larger than the window.
    float unitScale() const { return unitScale_; }
    // The GL context all windows share; null until the first window is made.
    SDL_GLContext glContext() const { return context_; }

private:
    friend class SdlWindow;
    // A running timer: SDL's timer and the key of its present run (see TimerRun in the source).
    struct TimerSlot {
        SDL_TimerID sdlTimer = 0;
        std::uintptr_t run = 0;
    };
    friend struct SdlTimerProbe;  // tests: plays a callback that was still running across a restart
    // Runs on SDL's timer thread.
    static Uint32 onTimer(Uint32 interval, void* param);
    // What the present run of timer `id` hands its callback, or null.
    void* timerArgument(int id) const;
    // The runs of this system's timers that are kept: one for each running timer.
    std::size_t timerRunsKept() const;
    // Frees a run; a callback of it that comes later does nothing.
    static void endRun(std::uintptr_t key);
    // Sees every event as SDL adds it to the queue, on the thread that adds it.
    static int onEventAdded(void* self, SDL_Event* e);

    SDL_Window* openWindow(const std::string& title, int width, int height);
    void makeCurrent(SDL_Window* window);
    bool translate(const SDL_Event& e, WindowEvent& out);
    void windowCreated(SdlWindow* w) { windows_.push_back(w); }
    void windowDestroyed(SdlWindow* w);
    SdlWindow* findWindow(std::uint32_t windowId) const;

    std::string driver_;
    std::vector<Image> icons_;
    bool headless_ = false;
    float unitScale_ = 1;
    SDL_GLContext context_ = nullptr;
    std::uint32_t timerEvent_ = 0;
    std::uint32_t wakeEvent_ = 0;
    std::atomic<bool> wakePending_{false};
    // Running timers only, by id.
    std::map<int, TimerSlot> timers_;
    std::vector<SdlWindow*> windows_;
    std::function<void(const WindowEvent&)> immediate_;
};

}  // namespace brasa
