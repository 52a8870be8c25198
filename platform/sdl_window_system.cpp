#include "platform/sdl_window_system.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <stdexcept>
#include <unordered_map>

#include "platform/device_scale.h"
#include "platform/sdl_gl_context.h"
#include "platform/sdl_window.h"
#include "platform/x11/window_hints.h"

namespace brasa {

namespace {

// One run of a timer, from a start to the next stop or start. SDL hands the callback an opaque argument, and
// a callback may still be under way on SDL's timer thread after the run has been stopped; so the argument is
// a number that names the run, not a pointer to it, and the run itself lives here, under a lock, from its
// start to its end. A callback whose run has ended finds nothing and does nothing.
struct TimerRun {
    const void* system = nullptr;  // the window system that started it
    std::uint32_t eventType = 0;
    int id = 0;
    // A Timer event of this run sits in the queue.
    bool pending = false;
};

struct TimerRuns {
    std::mutex lock;
    std::unordered_map<std::uintptr_t, TimerRun> live;
    std::uintptr_t lastKey = 0;
};

// Shared by every window system of the process (keys never repeat), and never destroyed: SDL's timer thread
// may look it up until SDL_Quit joins it.
TimerRuns& timerRuns() {
    static TimerRuns* runs = new TimerRuns;
    return *runs;
}

void* keyArgument(std::uintptr_t key) { return reinterpret_cast<void*>(key); }
std::uintptr_t argumentKey(const void* argument) { return reinterpret_cast<std::uintptr_t>(argument); }

// The scale the desktop asks for on X11: Xft.dpi from the screen's resources, looked up through SDL's
// loader as SDL itself does.
float readX11Scale() {
    void* lib = SDL_LoadObject("libX11.so.6");
    if (!lib) {
        SDL_ClearError();
        return 1;
    }
    using OpenDisplay = void* (*)(const char*);
    using ResourceString = char* (*)(void*);
    using CloseDisplay = int (*)(void*);
    auto open = reinterpret_cast<OpenDisplay>(SDL_LoadFunction(lib, "XOpenDisplay"));
    auto resources = reinterpret_cast<ResourceString>(SDL_LoadFunction(lib, "XResourceManagerString"));
    auto close = reinterpret_cast<CloseDisplay>(SDL_LoadFunction(lib, "XCloseDisplay"));
    float scale = 1;
    if (open && resources && close) {
        if (void* display = open(nullptr)) {
            const char* text = resources(display);
            std::string ignored;
            scale = scaleFromXResources(text ? text : "", &ignored);
            // Said here, once per start: the program still runs, unscaled, and the user learns why.
            if (!ignored.empty()) std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, ignored.c_str());
            close(display);
        }
    }
    SDL_UnloadObject(lib);
    SDL_ClearError();
    return scale;
}

// The keypad's 4, 6, 8, 2, 7 and 1 are arrows, Home and End while NumLock is off (Shift swaps the two, as
// the keypad does everywhere on the desktop); SDL names them by their digits either way.
Key keypadKey(SDL_Keycode k) {
    switch (k) {
    case SDLK_KP_4: return Key::Left;
    case SDLK_KP_6: return Key::Right;
    case SDLK_KP_8: return Key::Up;
    case SDLK_KP_2: return Key::Down;
    case SDLK_KP_7: return Key::Home;
    case SDLK_KP_1: return Key::End;
    default: return Key::Other;
    }
}

Key translateKey(SDL_Keycode k, Uint16 mod) {
    const bool digits = ((mod & KMOD_NUM) != 0) != ((mod & KMOD_SHIFT) != 0);
    if (!digits && keypadKey(k) != Key::Other) return keypadKey(k);
    switch (k) {
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_TAB: return Key::Tab;
    case SDLK_F11: return Key::F11;
    case SDLK_ESCAPE: return Key::Escape;
    default: return Key::Other;
    }
}

unsigned translateModifiers(Uint16 mod) {
    unsigned m = 0;
    if (mod & KMOD_SHIFT) m |= kModShift;
    if (mod & KMOD_CTRL) m |= kModCtrl;
    if (mod & KMOD_ALT) m |= kModAlt;
    return m;
}

}  // namespace

Uint32 SdlWindowSystem::onTimer(Uint32 interval, void* param) {
    // Runs on SDL's timer thread: only push an event, and only when none of this run is waiting.
    const std::uintptr_t key = argumentKey(param);
    TimerRuns& runs = timerRuns();
    SDL_Event e{};
    {
        std::lock_guard<std::mutex> hold(runs.lock);
        const auto it = runs.live.find(key);
        if (it == runs.live.end()) return 0;  // the run has ended: SDL drops the timer
        if (it->second.pending) return interval;
        it->second.pending = true;
        e.type = it->second.eventType;
        e.user.code = it->second.id;
        e.user.data1 = param;
    }
    // Pushed outside the lock: SDL takes its own queue's lock, and the loop takes ours while it holds none.
    if (SDL_PushEvent(&e) != 1) {
        // The queue is full or filtered: try again next period.
        std::lock_guard<std::mutex> hold(runs.lock);
        if (const auto it = runs.live.find(key); it != runs.live.end()) it->second.pending = false;
    }
    return interval;
}

SdlWindowSystem::SdlWindowSystem(float scale) {
    // The animation timer paces the frames; a desktop program has no reason to keep the screen awake.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) != 0) {
        const std::string error = sdlError();
        SDL_Quit();
        throw std::runtime_error("SdlWindowSystem: cannot open a display: " + error);
    }
    driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
    headless_ = driver_ == "offscreen" || driver_ == "dummy";
    if (scale > 0) unitScale_ = scale;
    else if (driver_ == "x11") unitScale_ = readX11Scale();
    if (driver_ == "x11") dropLostWakeUps();

    timerEvent_ = SDL_RegisterEvents(2);
    if (timerEvent_ == static_cast<std::uint32_t>(-1)) {
        SDL_Quit();
        throw std::runtime_error("SdlWindowSystem: no user event types left in SDL");
    }
    wakeEvent_ = timerEvent_ + 1;

    // Multisampling is done in the renderer's own offscreen target, so the window itself needs neither
    // samples nor depth.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    SDL_GL_SetAttribute(SDL_GL_FRAMEBUFFER_SRGB_CAPABLE, 0);
}

SdlWindowSystem::~SdlWindowSystem() {
    if (immediate_) SDL_DelEventWatch(onEventAdded, this);
    while (!timers_.empty()) stopTimer(timers_.begin()->first);
    if (context_) SDL_GL_DeleteContext(context_);
    SDL_Quit();
}

SDL_Window* SdlWindowSystem::openWindow(const std::string& title, int width, int height) {
    const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    SDL_Window* w = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                     std::max(width, 1), std::max(height, 1), flags);
    if (!w) throw std::runtime_error("SdlWindowSystem::createWindow(): cannot create a window: " + sdlError());
    return w;
}

void SdlWindowSystem::makeCurrent(SDL_Window* window) {
    if (SDL_GL_MakeCurrent(window, context_) != 0)
        throw std::runtime_error("SdlWindow::makeCurrent(): cannot bind the GL context: " + sdlError());
}

std::unique_ptr<NativeWindow> SdlWindowSystem::createWindow(const std::string& title, int logicalWidth,
                                                            int logicalHeight) {
    SDL_Window* w = openWindow(title, logicalToDevice(logicalWidth, unitScale_),
                               logicalToDevice(logicalHeight, unitScale_));
    if (!context_) {
        try {
            context_ = createCoreContext(w, "SdlWindowSystem::createWindow(): no OpenGL 3.3 core context");
        } catch (...) {
            SDL_DestroyWindow(w);
            throw;
        }
    } else {
        try {
            makeCurrent(w);
        } catch (...) {
            SDL_DestroyWindow(w);
            throw;
        }
    }
    // The message loop paces the frames, on the animation timer and at most one a refresh of the display; a
    // swap that waited for the refresh would block the loop, and its timers and input, meanwhile.
    SDL_GL_SetSwapInterval(0);
    SDL_ClearError();
    auto window = std::unique_ptr<SdlWindow>(new SdlWindow(*this, w, logicalWidth, logicalHeight));
    window->applyNativeSettings();
    windowCreated(window.get());
    return window;
}

SdlWindow* SdlWindowSystem::findWindow(std::uint32_t windowId) const {
    for (SdlWindow* w : windows_)
        if (w->windowId() == windowId) return w;
    return nullptr;
}

void SdlWindowSystem::windowDestroyed(SdlWindow* w) {
    windows_.erase(std::remove(windows_.begin(), windows_.end(), w), windows_.end());
}

WindowEvent SdlWindowSystem::waitEvent() {
    for (;;) {
        SDL_Event e;
        if (!SDL_WaitEvent(&e)) throw std::runtime_error("SdlWindowSystem::waitEvent(): " + sdlError());
        WindowEvent out;
        if (translate(e, out)) return out;
    }
}

bool SdlWindowSystem::waitEventFor(int milliseconds, WindowEvent& out) {
    const Uint64 deadline = SDL_GetTicks64() + static_cast<Uint64>(std::max(milliseconds, 0));
    for (;;) {
        const Uint64 now = SDL_GetTicks64();
        if (now >= deadline) return false;
        SDL_Event e;
        // Sleeps in the display connection's poll (no polling loop of SDL's own since 2.0.16); 0 is the time
        // running out, or an error, which the next wait reports.
        if (!SDL_WaitEventTimeout(&e, static_cast<int>(deadline - now))) return false;
        if (translate(e, out)) return true;
    }
}

bool SdlWindowSystem::pollEvent(WindowEvent& out) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
        if (translate(e, out)) return true;
    return false;
}

void SdlWindowSystem::wake() {
    if (wakePending_.exchange(true)) return;
    SDL_Event e{};
    e.type = wakeEvent_;
    if (SDL_PushEvent(&e) != 1) wakePending_ = false;
}

void SdlWindowSystem::startTimer(int id, int periodMs) {
    stopTimer(id);
    TimerRuns& runs = timerRuns();
    std::uintptr_t key = 0;
    {
        std::lock_guard<std::mutex> hold(runs.lock);
        key = ++runs.lastKey;
        runs.live.emplace(key, TimerRun{this, timerEvent_, id, false});
    }
    const SDL_TimerID sdlTimer = SDL_AddTimer(static_cast<Uint32>(std::max(periodMs, 1)), onTimer, keyArgument(key));
    if (!sdlTimer) {
        endRun(key);
        throw std::runtime_error("SdlWindowSystem::startTimer(): cannot start timer " + std::to_string(id) + ": " +
                                 sdlError());
    }
    timers_[id] = TimerSlot{sdlTimer, key};
}

void* SdlWindowSystem::timerArgument(int id) const {
    const auto it = timers_.find(id);
    return it == timers_.end() ? nullptr : keyArgument(it->second.run);
}

std::size_t SdlWindowSystem::timerRunsKept() const {
    TimerRuns& runs = timerRuns();
    std::lock_guard<std::mutex> hold(runs.lock);
    std::size_t mine = 0;
    for (const auto& [key, run] : runs.live) mine += run.system == this;
    return mine;
}

void SdlWindowSystem::endRun(std::uintptr_t key) {
    TimerRuns& runs = timerRuns();
    std::lock_guard<std::mutex> hold(runs.lock);
    runs.live.erase(key);
}

void SdlWindowSystem::stopTimer(int id) {
    const auto it = timers_.find(id);
    if (it == timers_.end()) return;
    SDL_RemoveTimer(it->second.sdlTimer);
    // A callback of this run still under way finds its run gone; a queued event of it names a run that is no
    // longer its timer's, and is dropped.
    endRun(it->second.run);
    timers_.erase(it);
}

void SdlWindowSystem::showError(const std::string& title, const std::string& text) {
    // With no display the box could not be seen or answered; the message still must not be lost.
    SDL_Window* parent = windows_.empty() ? nullptr : windows_.front()->sdlWindow();
    if (headless_ ||
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), parent) != 0) {
        std::fprintf(stderr, "%s: %s\n", title.c_str(), text.c_str());
        std::fflush(stderr);
    }
}

int SdlWindowSystem::onEventAdded(void* self, SDL_Event* e) {
    // Window events are added by the pump, on this thread, as it reads them from the display; timer events
    // come from SDL's timer thread and are left alone.
    if (e->type != SDL_WINDOWEVENT || e->window.event != SDL_WINDOWEVENT_SIZE_CHANGED) return 0;
    auto* system = static_cast<SdlWindowSystem*>(self);
    WindowEvent out;
    if (system->immediate_ && system->translate(*e, out)) system->immediate_(out);
    return 0;
}

void SdlWindowSystem::setImmediateHandler(std::function<void(const WindowEvent&)> handler) {
    if (handler && !immediate_) SDL_AddEventWatch(onEventAdded, this);
    else if (!handler && immediate_) SDL_DelEventWatch(onEventAdded, this);
    immediate_ = std::move(handler);
}

bool SdlWindowSystem::translate(const SDL_Event& e, WindowEvent& out) {
    using Kind = WindowEvent::Kind;
    out = WindowEvent{};
    if (e.type == timerEvent_) {
        const std::uintptr_t key = argumentKey(e.user.data1);
        // An event of a stopped or restarted run belongs to nobody now.
        const auto it = timers_.find(e.user.code);
        if (it == timers_.end() || it->second.run != key) return false;
        {
            TimerRuns& runs = timerRuns();
            std::lock_guard<std::mutex> hold(runs.lock);
            if (const auto run = runs.live.find(key); run != runs.live.end()) run->second.pending = false;
        }
        out.kind = Kind::Timer;
        out.timerId = e.user.code;
        return true;
    }
    if (e.type == wakeEvent_) {
        wakePending_ = false;
        out.kind = Kind::Wake;
        return true;
    }
    const float s = unitScale_;
    switch (e.type) {
    case SDL_QUIT:
        out.kind = Kind::Close;
        return true;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_CLOSE: out.kind = Kind::Close; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            out.kind = Kind::Resized;
            if (SdlWindow* w = findWindow(e.window.windowID)) {
                w->unitsToLogical(e.window.data1, e.window.data2, out.width, out.height);
            } else {
                out.width = deviceToLogical(e.window.data1, s);
                out.height = deviceToLogical(e.window.data2, s);
            }
            return true;
        case SDL_WINDOWEVENT_EXPOSED: out.kind = Kind::Exposed; return true;
        case SDL_WINDOWEVENT_MINIMIZED: out.kind = Kind::Minimized; return true;
        case SDL_WINDOWEVENT_RESTORED: out.kind = Kind::Restored; return true;
        case SDL_WINDOWEVENT_HIDDEN: out.kind = Kind::Hidden; return true;
        case SDL_WINDOWEVENT_SHOWN: out.kind = Kind::Shown; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: out.kind = Kind::Activated; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: out.kind = Kind::Deactivated; return true;
        default: return false;
        }
    case SDL_MOUSEMOTION:
        out.kind = Kind::MouseMove;
        out.x = static_cast<float>(e.motion.x) / s;
        out.y = static_cast<float>(e.motion.y) / s;
        out.modifiers = translateModifiers(static_cast<Uint16>(SDL_GetModState()));
        return true;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        out.kind = e.type == SDL_MOUSEBUTTONDOWN ? Kind::MouseDown : Kind::MouseUp;
        out.button = e.button.button;
        out.x = static_cast<float>(e.button.x) / s;
        out.y = static_cast<float>(e.button.y) / s;
        out.modifiers = translateModifiers(static_cast<Uint16>(SDL_GetModState()));
        return true;
    case SDL_MOUSEWHEEL:
        out.kind = Kind::Wheel;
        out.wheelY = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.preciseY : e.wheel.preciseY;
        out.modifiers = translateModifiers(static_cast<Uint16>(SDL_GetModState()));
        return true;
    case SDL_KEYDOWN:
        out.kind = Kind::KeyDown;
        out.key = translateKey(e.key.keysym.sym, e.key.keysym.mod);
        out.modifiers = translateModifiers(e.key.keysym.mod);
        return true;
    default:
        return false;
    }
}

}  // namespace brasa
