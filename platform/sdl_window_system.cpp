#include "platform/sdl_window_system.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "platform/device_scale.h"
#include "platform/sdl_window.h"
#include "platform/x11/window_hints.h"

namespace brasa {

// One run of a timer, from a start to the next stop or start: the SDL callback's argument. The callback runs
// on SDL's timer thread and reads only its own run, so a callback still running as the timer is stopped and
// started again stamps its event with its own, old generation, and the event is dropped.
struct SdlWindowSystem::TimerRun {
    TimerSlot* slot = nullptr;
    std::uint32_t generation = 0;
    // A Timer event of this run sits in the queue.
    std::atomic<bool> pending{false};
    // Set by the callback. SDL calls every timer's callback on its one timer thread, one after another, so
    // once a later run has been called, no callback of an earlier run is still running or will run again.
    std::atomic<bool> called{false};
};

// One repeating timer, by id. Slots are freed only after SDL_Quit has stopped the timer thread.
struct SdlWindowSystem::TimerSlot {
    int id = 0;
    std::uint32_t eventType = 0;
    SDL_TimerID sdlTimer = 0;
    bool running = false;
    // Bumped at every start and stop, so a queued event from an earlier run is recognised and dropped.
    std::uint32_t generation = 0;
    // The runs whose callbacks may still be running, oldest first; while running, the last is the current one.
    std::vector<std::unique_ptr<TimerRun>> runs;
};

namespace {

std::string sdlError() {
    const char* e = SDL_GetError();
    return e && *e ? e : "no detail from SDL";
}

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
            scale = scaleFromXResources(text ? text : "");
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
    // Runs on SDL's timer thread: only push an event, and only when none of this run is waiting. The slot's
    // fields read here are fixed before the first run starts.
    auto* run = static_cast<TimerRun*>(param);
    run->called = true;
    if (!run->pending.exchange(true)) {
        SDL_Event e{};
        e.type = run->slot->eventType;
        e.user.code = run->slot->id;
        e.user.data1 = run->slot;
        e.user.data2 = reinterpret_cast<void*>(static_cast<std::uintptr_t>(run->generation));
        if (SDL_PushEvent(&e) != 1) run->pending = false;  // queue full or filtered: try again next period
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
    for (auto& [id, slot] : timers_)
        if (slot->running) SDL_RemoveTimer(slot->sdlTimer);
    if (context_) SDL_GL_DeleteContext(context_);
    // Joins SDL's timer thread: no callback can touch a slot after this.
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
        context_ = SDL_GL_CreateContext(w);
        if (!context_) {
            const std::string error = sdlError();
            SDL_DestroyWindow(w);
            throw std::runtime_error("SdlWindowSystem::createWindow(): no OpenGL 3.3 core context: " + error);
        }
        // Drivers may hand out an older or a compatibility context rather than fail.
        GLint profile = 0;
        if (epoxy_gl_version() >= 32) glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
        if (!epoxy_is_desktop_gl() || epoxy_gl_version() < 33 || !(profile & GL_CONTEXT_CORE_PROFILE_BIT)) {
            const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
            const std::string found = version ? version : "an unknown version";
            SDL_GL_DeleteContext(context_);
            context_ = nullptr;
            SDL_DestroyWindow(w);
            throw std::runtime_error("SdlWindowSystem::createWindow(): no OpenGL 3.3 core context: the driver gave " +
                                     found);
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
    std::unique_ptr<TimerSlot>& slot = timers_[id];
    if (!slot) {
        slot = std::make_unique<TimerSlot>();
        slot->id = id;
        slot->eventType = timerEvent_;
    }
    if (slot->running) SDL_RemoveTimer(slot->sdlTimer);
    // Runs before the last one that has been called are over for good.
    auto& runs = slot->runs;
    for (auto it = runs.rbegin(); it != runs.rend(); ++it) {
        if ((*it)->called) {
            runs.erase(runs.begin(), std::prev(it.base()));
            break;
        }
    }
    auto run = std::make_unique<TimerRun>();
    run->slot = slot.get();
    run->generation = ++slot->generation;
    slot->sdlTimer = SDL_AddTimer(static_cast<Uint32>(std::max(periodMs, 1)), onTimer, run.get());
    runs.push_back(std::move(run));
    slot->running = slot->sdlTimer != 0;
    if (!slot->running)
        throw std::runtime_error("SdlWindowSystem::startTimer(): cannot start timer " + std::to_string(id) + ": " +
                                 sdlError());
}

void* SdlWindowSystem::timerArgument(int id) const {
    const auto it = timers_.find(id);
    return it == timers_.end() || it->second->runs.empty() ? nullptr : it->second->runs.back().get();
}

void SdlWindowSystem::stopTimer(int id) {
    auto it = timers_.find(id);
    if (it == timers_.end() || !it->second->running) return;
    SDL_RemoveTimer(it->second->sdlTimer);
    it->second->running = false;
    ++it->second->generation;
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
        auto* slot = static_cast<TimerSlot*>(e.user.data1);
        const auto generation = static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(e.user.data2));
        // An event of a stopped or restarted run belongs to nobody now.
        if (!slot->running || generation != slot->generation) return false;
        slot->runs.back()->pending = false;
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
