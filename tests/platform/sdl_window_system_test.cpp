#include "platform/sdl_window_system.h"

#include <dlfcn.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <initializer_list>
#include <cstdlib>
#include <thread>
#include <vector>

#include "platform/device_scale.h"
#include "platform/sdl_window.h"
#include "platform/system_clock.h"

namespace brasa {

// Plays, on the test's thread, what SDL's timer thread does for a timer: call its callback with its argument.
struct SdlTimerProbe {
    // The argument the present run of timer `id` hands its callback.
    static void* argument(SdlWindowSystem& system, int id) { return system.timerArgument(id); }
    static void call(void* argument) { SdlWindowSystem::onTimer(1000, argument); }
    // What the system keeps for its timers: the runs SDL may still call back with, and the timers it knows.
    static std::size_t runsKept(SdlWindowSystem& system) { return system.timerRunsKept(); }
    static std::size_t timersKept(SdlWindowSystem& system) { return system.timers_.size(); }
};

namespace {

using Kind = WindowEvent::Kind;

void useOffscreenDriver() { setenv("SDL_VIDEODRIVER", "offscreen", 1); }

// Everything waiting in the queue, translated.
std::vector<WindowEvent> drain(SdlWindowSystem& system) {
    std::vector<WindowEvent> events;
    WindowEvent e;
    while (system.pollEvent(e)) events.push_back(e);
    return events;
}

int countTimer(const std::vector<WindowEvent>& events, int id) {
    int n = 0;
    for (const WindowEvent& e : events) n += e.kind == Kind::Timer && e.timerId == id;
    return n;
}

// Polls (never blocks) until a Timer event of `id` arrives or `limit` passes.
bool waitForTimer(SdlWindowSystem& system, int id, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        WindowEvent e;
        while (system.pollEvent(e))
            if (e.kind == Kind::Timer && e.timerId == id) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// How many Timer events of `id` wait in SDL's queue, looked at without taking them out (which would let the
// timer queue its next one).
int queuedTicks(int id) {
    SDL_Event events[256];
    const int n = SDL_PeepEvents(events, 256, SDL_PEEKEVENT, SDL_USEREVENT, SDL_LASTEVENT);
    int count = 0;
    for (int i = 0; i < n; ++i) count += events[i].user.code == id;
    return count;
}

// Waits (never blocking the queue) until a Timer event of each id in `ids` waits in the queue, or `limit` passes.
bool waitUntilQueued(std::initializer_list<int> ids, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    for (;;) {
        bool all = true;
        for (int id : ids) all = all && queuedTicks(id) > 0;
        if (all) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

class SdlWindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override { useOffscreenDriver(); }
};

TEST_F(SdlWindowSystemTest, WindowHasTheLogicalSizeTimesTheScaleRoundedUp) {
    struct Row {
        const char* name;
        float scale;
        int deviceWidth, deviceHeight;
    };
    const Row rows[] = {
        {"unscaled", 1.0f, 454, 593},
        {"150 %", 1.5f, 681, 890},
        {"125 %", 1.25f, 568, 742},
        // 454 x 1.1 = 499.4 and 593 x 1.1 = 652.3: the sizes the window gets read back as 454.5 and 593.6.
        {"110 %", 1.1f, 500, 653},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        SdlWindowSystem system(r.scale);
        EXPECT_EQ(system.videoDriver(), "offscreen");
        auto window = system.createWindow("Brasa", 454, 593);
        auto* sdl = dynamic_cast<SdlWindow*>(window.get());
        ASSERT_NE(sdl, nullptr);
        EXPECT_EQ(window->clientWidth(), 454);
        EXPECT_EQ(window->clientHeight(), 593);
        EXPECT_EQ(window->deviceWidth(), r.deviceWidth);
        EXPECT_EQ(window->deviceHeight(), r.deviceHeight);
        EXPECT_FLOAT_EQ(window->deviceScale(), r.scale);
        EXPECT_EQ(sdl->title(), "Brasa");
        const Uint32 flags = SDL_GetWindowFlags(sdl->sdlWindow());
        EXPECT_TRUE(flags & SDL_WINDOW_HIDDEN);
        EXPECT_TRUE(flags & SDL_WINDOW_RESIZABLE);
        EXPECT_FALSE(window->minimized());

        // The system reports sizes in its own units; they come back as the logical size.
        drain(system);
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = sdl->windowId();
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = r.deviceWidth;
        e.window.data2 = r.deviceHeight;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        WindowEvent resized;
        ASSERT_TRUE(system.pollEvent(resized));
        EXPECT_EQ(resized.kind, Kind::Resized);
        EXPECT_EQ(resized.width, 454);
        EXPECT_EQ(resized.height, 593);
    }
}

TEST_F(SdlWindowSystemTest, ContextIsCoreProfileAtLeast33WithNoSamplesOnTheWindow) {
    SdlWindowSystem system;
    auto window = system.createWindow("Brasa", 64, 48);
    ASSERT_NE(system.glContext(), nullptr);
    EXPECT_EQ(SDL_GL_GetCurrentContext(), system.glContext());
    EXPECT_GE(epoxy_gl_version(), 33);
    GLint profile = 0;
    glGetIntegerv(GL_CONTEXT_PROFILE_MASK, &profile);
    EXPECT_TRUE(profile & GL_CONTEXT_CORE_PROFILE_BIT);
    // Multisampling belongs to the renderer's own target; the window's buffer has none.
    GLint samples = -1;
    glGetIntegerv(GL_SAMPLES, &samples);
    EXPECT_EQ(samples, 0);
    EXPECT_EQ(SDL_GL_GetSwapInterval(), 0);
}

TEST_F(SdlWindowSystemTest, SetClientSizeGivesASurfaceOfTheNewSize) {
    SdlWindowSystem system(1.5f);
    auto window = system.createWindow("untitled", 100, 100);
    window->setTitle("Brasa");
    window->setClientSize(300, 200);
    EXPECT_EQ(window->clientWidth(), 300);
    EXPECT_EQ(window->clientHeight(), 200);
    ASSERT_EQ(window->deviceWidth(), 450);
    ASSERT_EQ(window->deviceHeight(), 300);
    // The window made anew at the new size keeps the title it was last given.
    EXPECT_EQ(dynamic_cast<SdlWindow*>(window.get())->title(), "Brasa");
    // A change of one side alone is a new size too.
    struct Row {
        const char* name;
        int width, height;
    };
    for (const Row& r : {Row{"height alone", 300, 250}, Row{"width alone", 320, 250}}) {
        SCOPED_TRACE(r.name);
        window->setClientSize(r.width, r.height);
        EXPECT_EQ(window->clientWidth(), r.width);
        EXPECT_EQ(window->clientHeight(), r.height);
        EXPECT_EQ(window->deviceWidth(), logicalToDevice(r.width, 1.5f));
        EXPECT_EQ(window->deviceHeight(), logicalToDevice(r.height, 1.5f));
    }
    window->setClientSize(300, 200);

    // The context stays current, and the far corner of the new size is really drawable.
    glClearColor(0, 1, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    unsigned char px[4] = {};
    glReadPixels(449, 299, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    EXPECT_EQ(px[0], 0);
    EXPECT_EQ(px[1], 255);
    EXPECT_EQ(px[2], 0);
}

TEST_F(SdlWindowSystemTest, FullScreenIsTheDesktopsKindAtTheScreensOwnMode) {
    SdlWindowSystem system;
    auto window = system.createWindow("Brasa", 454, 593);
    SDL_Window* sdl = dynamic_cast<SdlWindow&>(*window).sdlWindow();
    SDL_DisplayMode before{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &before), 0) << SDL_GetError();
    window->show();
    window->setFullScreen(true);
    EXPECT_TRUE(window->fullScreen());
    // The desktop's kind: the window covers the screen as it is; no video mode is chosen for it.
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, static_cast<Uint32>(SDL_WINDOW_FULLSCREEN_DESKTOP));
    SDL_DisplayMode during{};
    ASSERT_EQ(SDL_GetCurrentDisplayMode(0, &during), 0) << SDL_GetError();
    EXPECT_EQ(during.w, before.w);
    EXPECT_EQ(during.h, before.h);
    window->setFullScreen(false);
    EXPECT_FALSE(window->fullScreen());
    EXPECT_EQ(SDL_GetWindowFlags(sdl) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
}

TEST_F(SdlWindowSystemTest, EachSizeOfALiveResizeReachesTheHandlerAsTheSystemAddsIt) {
    SdlWindowSystem system(1.1f);
    auto window = system.createWindow("Brasa", 454, 593);
    const Uint32 id = dynamic_cast<SdlWindow&>(*window).windowId();
    drain(system);
    std::vector<std::pair<int, int>> seen;
    system.setImmediateHandler([&](const WindowEvent& e) {
        EXPECT_EQ(e.kind, Kind::Resized);
        seen.emplace_back(e.width, e.height);
    });
    // What the system reports as the user drags the border, in device pixels, one after another.
    for (const auto& [w, h] : {std::pair{500, 653}, std::pair{550, 700}, std::pair{560, 700}}) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
        e.window.data1 = w;
        e.window.data2 = h;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Each was handed over as it was added, before the loop took any from the queue; other events are not.
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{454, 593}, {500, 636}, {509, 636}}));
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.windowID = id;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    ASSERT_EQ(SDL_PushEvent(&exposed), 1);
    EXPECT_EQ(seen.size(), 3u);
    // The loop still gets them all through the queue.
    int resized = 0;
    for (const WindowEvent& e : drain(system)) resized += e.kind == Kind::Resized;
    EXPECT_EQ(resized, 3);

    system.setImmediateHandler(nullptr);
    window->setClientSize(200, 100);
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = dynamic_cast<SdlWindow&>(*window).windowId();
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = 220;
    e.window.data2 = 110;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
    EXPECT_EQ(seen.size(), 3u) << "no handler, nothing handed over";
}

TEST_F(SdlWindowSystemTest, WindowsShareOneContext) {
    SdlWindowSystem system;
    auto first = system.createWindow("one", 32, 32);
    GLuint buffer = 0;
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    auto second = system.createWindow("two", 64, 16);
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), dynamic_cast<SdlWindow*>(second.get())->sdlWindow());
    // GL objects made on one window serve the other: one renderer can draw into both.
    EXPECT_TRUE(glIsBuffer(buffer));
    first->makeCurrent();
    EXPECT_EQ(SDL_GL_GetCurrentWindow(), dynamic_cast<SdlWindow*>(first.get())->sdlWindow());
    EXPECT_TRUE(glIsBuffer(buffer));
    glDeleteBuffers(1, &buffer);
}

// Runs `body` and ends the process: with 3 and the error's message on stderr when it throws, else 0. The
// objects of `body` are gone by then, so leak checkers see a clean end.
template <class Body>
[[noreturn]] void exitWithOutcome(Body body) {
    int code = 0;
    try {
        body();
    } catch (const std::runtime_error& e) {
        std::fprintf(stderr, "%s\n", e.what());
        code = 3;
    }
    std::exit(code);
}

TEST_F(SdlWindowSystemTest, RefusedContextAndMissingDisplayFailWithTheirReason) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Each case runs in a fresh process, so the environment it sets reaches the driver's first load.
    EXPECT_EXIT(exitWithOutcome([] {
                    setenv("MESA_GL_VERSION_OVERRIDE", "2.1", 1);
                    // The driver keeps its memory of the refused context in its own globals. Kept loaded
                    // to the end, those stay visible and a leak checker does not blame the allocation on us.
                    dlopen("libEGL.so.1", RTLD_NOW | RTLD_NODELETE);
                    SdlWindowSystem system;
                    system.createWindow("Brasa", 64, 64);
                }),
                ::testing::ExitedWithCode(3), "SdlWindowSystem::createWindow\\(\\): no OpenGL 3.3 core context: .+");
    EXPECT_EXIT(exitWithOutcome([] {
                    setenv("SDL_VIDEODRIVER", "x11", 1);
                    unsetenv("DISPLAY");
                    SdlWindowSystem system;
                }),
                ::testing::ExitedWithCode(3), "SdlWindowSystem: cannot open a display: .+");
}

TEST_F(SdlWindowSystemTest, WindowEventsAreTranslatedToLogicalPixels) {
    SdlWindowSystem system(1.5f);
    auto window = system.createWindow("Brasa", 454, 593);
    const Uint32 id = dynamic_cast<SdlWindow*>(window.get())->windowId();

    auto windowEvent = [id](Uint8 what, int a = 0, int b = 0) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.windowID = id;
        e.window.event = what;
        e.window.data1 = a;
        e.window.data2 = b;
        return e;
    };
    auto motion = [id](int x, int y) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = id;
        e.motion.x = x;
        e.motion.y = y;
        return e;
    };
    auto button = [id](Uint32 type, Uint8 which, int x, int y) {
        SDL_Event e{};
        e.type = type;
        e.button.windowID = id;
        e.button.button = which;
        e.button.x = x;
        e.button.y = y;
        return e;
    };
    auto wheel = [id](float y, Uint32 direction) {
        SDL_Event e{};
        e.type = SDL_MOUSEWHEEL;
        e.wheel.windowID = id;
        e.wheel.y = static_cast<Sint32>(y);
        e.wheel.preciseY = y;
        e.wheel.direction = direction;
        return e;
    };
    auto key = [id](SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = id;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        return e;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;

    struct Row {
        const char* name;
        SDL_Event event;
        SDL_Keymod held;  // keyboard state while a mouse event arrives
        WindowEvent expected;
    };
    auto ev = [](Kind k) {
        WindowEvent w;
        w.kind = k;
        return w;
    };
    auto sized = [](int w, int h) {
        WindowEvent e;
        e.kind = Kind::Resized;
        e.width = w;
        e.height = h;
        return e;
    };
    auto pointer = [](Kind k, float x, float y, int b, unsigned mods) {
        WindowEvent e;
        e.kind = k;
        e.x = x;
        e.y = y;
        e.button = b;
        e.modifiers = mods;
        return e;
    };
    auto wheeled = [](float y) {
        WindowEvent e;
        e.kind = Kind::Wheel;
        e.wheelY = y;
        return e;
    };
    auto pressed = [](Key k, unsigned mods) {
        WindowEvent e;
        e.kind = Kind::KeyDown;
        e.key = k;
        e.modifiers = mods;
        return e;
    };
    const Row rows[] = {
        {"close button", windowEvent(SDL_WINDOWEVENT_CLOSE), KMOD_NONE, ev(Kind::Close)},
        {"quit request", quit, KMOD_NONE, ev(Kind::Close)},
        {"size change in device pixels", windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 681, 890), KMOD_NONE,
         sized(454, 593)},
        {"exposed", windowEvent(SDL_WINDOWEVENT_EXPOSED), KMOD_NONE, ev(Kind::Exposed)},
        {"minimized", windowEvent(SDL_WINDOWEVENT_MINIMIZED), KMOD_NONE, ev(Kind::Minimized)},
        {"restored", windowEvent(SDL_WINDOWEVENT_RESTORED), KMOD_NONE, ev(Kind::Restored)},
        {"hidden", windowEvent(SDL_WINDOWEVENT_HIDDEN), KMOD_NONE, ev(Kind::Hidden)},
        {"shown", windowEvent(SDL_WINDOWEVENT_SHOWN), KMOD_NONE, ev(Kind::Shown)},
        {"focus gained", windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), KMOD_NONE, ev(Kind::Activated)},
        {"focus lost", windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), KMOD_NONE, ev(Kind::Deactivated)},
        {"mouse move", motion(150, 300), KMOD_NONE, pointer(Kind::MouseMove, 100, 200, 0, 0)},
        {"left press with shift held", button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 3, 7), KMOD_LSHIFT,
         pointer(Kind::MouseDown, 2, 7 / 1.5f, kButtonLeft, kModShift)},
        {"right release", button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 681, 0), KMOD_NONE,
         pointer(Kind::MouseUp, 454, 0, kButtonRight, 0)},
        {"wheel", wheel(1.5f, SDL_MOUSEWHEEL_NORMAL), KMOD_NONE, wheeled(1.5f)},
        {"flipped wheel", wheel(2, SDL_MOUSEWHEEL_FLIPPED), KMOD_NONE, wheeled(-2)},
        {"left arrow", key(SDLK_LEFT, KMOD_NONE), KMOD_NONE, pressed(Key::Left, 0)},
        {"right arrow with right shift", key(SDLK_RIGHT, KMOD_RSHIFT), KMOD_NONE, pressed(Key::Right, kModShift)},
        {"up arrow", key(SDLK_UP, KMOD_NONE), KMOD_NONE, pressed(Key::Up, 0)},
        {"down arrow", key(SDLK_DOWN, KMOD_NONE), KMOD_NONE, pressed(Key::Down, 0)},
        {"home", key(SDLK_HOME, KMOD_NONE), KMOD_NONE, pressed(Key::Home, 0)},
        {"end", key(SDLK_END, KMOD_NONE), KMOD_NONE, pressed(Key::End, 0)},
        {"shift tab", key(SDLK_TAB, KMOD_LSHIFT), KMOD_NONE, pressed(Key::Tab, kModShift)},
        {"f11", key(SDLK_F11, KMOD_NONE), KMOD_NONE, pressed(Key::F11, 0)},
        {"escape", key(SDLK_ESCAPE, KMOD_NONE), KMOD_NONE, pressed(Key::Escape, 0)},
        {"ctrl alt a", key(SDLK_a, KMOD_LCTRL | KMOD_RALT), KMOD_NONE, pressed(Key::Other, kModCtrl | kModAlt)},
        {"caps lock alone is no modifier", key(SDLK_HOME, KMOD_CAPS), KMOD_NONE, pressed(Key::Home, 0)},
        // The keypad without NumLock: arrows, Home and End.
        {"keypad 4 is left", key(SDLK_KP_4, KMOD_NONE), KMOD_NONE, pressed(Key::Left, 0)},
        {"keypad 6 is right", key(SDLK_KP_6, KMOD_NONE), KMOD_NONE, pressed(Key::Right, 0)},
        {"keypad 8 is up", key(SDLK_KP_8, KMOD_NONE), KMOD_NONE, pressed(Key::Up, 0)},
        {"keypad 2 is down", key(SDLK_KP_2, KMOD_NONE), KMOD_NONE, pressed(Key::Down, 0)},
        {"keypad 7 is home", key(SDLK_KP_7, KMOD_NONE), KMOD_NONE, pressed(Key::Home, 0)},
        {"keypad 1 is end", key(SDLK_KP_1, KMOD_NONE), KMOD_NONE, pressed(Key::End, 0)},
        {"keypad 5 is nothing", key(SDLK_KP_5, KMOD_NONE), KMOD_NONE, pressed(Key::Other, 0)},
        // With NumLock they are digits, unless Shift turns them back for the press.
        {"keypad 1 with num lock is a digit", key(SDLK_KP_1, KMOD_NUM), KMOD_NONE, pressed(Key::Other, 0)},
        {"keypad 4 with num lock is a digit", key(SDLK_KP_4, KMOD_NUM), KMOD_NONE, pressed(Key::Other, 0)},
        {"keypad 7 with num lock and shift", key(SDLK_KP_7, KMOD_NUM | KMOD_LSHIFT), KMOD_NONE,
         pressed(Key::Home, kModShift)},
        {"keypad 6 with shift alone is a digit", key(SDLK_KP_6, KMOD_RSHIFT), KMOD_NONE,
         pressed(Key::Other, kModShift)},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        drain(system);  // whatever the window made of its own creation
        SDL_SetModState(r.held);
        SDL_Event e = r.event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        WindowEvent got;
        ASSERT_TRUE(system.pollEvent(got));
        SDL_SetModState(KMOD_NONE);
        const WindowEvent& want = r.expected;
        EXPECT_EQ(got.kind, want.kind);
        EXPECT_FLOAT_EQ(got.x, want.x);
        EXPECT_FLOAT_EQ(got.y, want.y);
        EXPECT_EQ(got.button, want.button);
        EXPECT_EQ(got.modifiers, want.modifiers);
        EXPECT_EQ(got.key, want.key);
        EXPECT_FLOAT_EQ(got.wheelY, want.wheelY);
        EXPECT_EQ(got.width, want.width);
        EXPECT_EQ(got.height, want.height);
    }
}

TEST_F(SdlWindowSystemTest, TimersDeliverTickEventsThroughTheQueue) {
    SdlWindowSystem system;
    // A second, slow timer bounds the wait should the first never fire.
    system.startTimer(7, 5);
    system.startTimer(99, 3000);
    WindowEvent first = system.waitEvent();
    EXPECT_EQ(first.kind, Kind::Timer);
    EXPECT_EQ(first.timerId, 7);
    // It repeats.
    EXPECT_TRUE(waitForTimer(system, 7, std::chrono::milliseconds(2000)));

    // Restarting with a new period replaces the old one.
    system.startTimer(8, 60000);
    system.startTimer(8, 5);
    EXPECT_TRUE(waitForTimer(system, 8, std::chrono::milliseconds(2000)));
}

TEST_F(SdlWindowSystemTest, TimerEventsDoNotPileUpWhileTheLoopIsBusy) {
    SdlWindowSystem system;
    system.startTimer(7, 40);
    system.startTimer(3, 40);
    ASSERT_TRUE(waitUntilQueued({7, 3}, std::chrono::seconds(10)));
    // Some ten more periods pass with nobody reading the queue: it still holds one tick of each.
    std::this_thread::sleep_for(std::chrono::milliseconds(420));
    EXPECT_EQ(queuedTicks(7), 1);
    EXPECT_EQ(queuedTicks(3), 1);
    const auto events = drain(system);
    EXPECT_GE(countTimer(events, 7), 1);
    EXPECT_GE(countTimer(events, 3), 1);
}

TEST_F(SdlWindowSystemTest, StoppedTimerDeliversNothingMoreEvenWhatWasQueued) {
    SdlWindowSystem system;
    system.startTimer(7, 2);
    system.startTimer(4, 2);
    ASSERT_TRUE(waitUntilQueued({7, 4}, std::chrono::seconds(10)));
    system.stopTimer(7);
    system.stopTimer(12345);  // never started: nothing happens
    auto events = drain(system);
    EXPECT_EQ(countTimer(events, 7), 0);
    EXPECT_GE(countTimer(events, 4), 1);

    // Many more ticks of the other timer later, still none of the stopped one.
    for (int i = 0; i < 10; ++i) {
        ASSERT_TRUE(waitUntilQueued({4}, std::chrono::seconds(10)));
        events = drain(system);
        EXPECT_EQ(countTimer(events, 7), 0);
    }

    // A stopped id can be started again.
    system.startTimer(7, 2);
    EXPECT_TRUE(waitForTimer(system, 7, std::chrono::milliseconds(2000)));
}

TEST_F(SdlWindowSystemTest, ACallbackStillRunningAcrossARestartGivesNoEarlyTick) {
    SdlWindowSystem system;
    system.startTimer(7, 60000);
    void* firstRun = SdlTimerProbe::argument(system, 7);
    // The callback of the first run is under way on SDL's thread while the timer is stopped and started
    // again (the track bar's pause does this): it finishes, and pushes its event, only afterwards.
    system.stopTimer(7);
    system.startTimer(7, 60000);
    SdlTimerProbe::call(firstRun);
    EXPECT_EQ(countTimer(drain(system), 7), 0) << "a tick a minute early";
    // The new run's own ticks still come, one at a time.
    SdlTimerProbe::call(SdlTimerProbe::argument(system, 7));
    SdlTimerProbe::call(SdlTimerProbe::argument(system, 7));
    EXPECT_EQ(countTimer(drain(system), 7), 1);
    SdlTimerProbe::call(SdlTimerProbe::argument(system, 7));
    EXPECT_EQ(countTimer(drain(system), 7), 1);
}

// A short click on the wind bar starts its repeat timer, under a new id, and stops it before it fires. Many
// clicks keep no more than one: each run is freed as it ends, and so is the timer it belonged to.
TEST_F(SdlWindowSystemTest, RunsOfTimersStoppedBeforeTheyFireAreFreed) {
    SdlWindowSystem system;
    system.startTimer(1, 10);  // the animation timer, running throughout
    ASSERT_TRUE(waitForTimer(system, 1, std::chrono::seconds(10)));
    const std::size_t runsBefore = SdlTimerProbe::runsKept(system);
    const std::size_t timersBefore = SdlTimerProbe::timersKept(system);
    for (int click = 0; click < 2000; ++click) {
        system.startTimer(100 + click, 400);
        system.stopTimer(100 + click);
        drain(system);
    }
    EXPECT_EQ(SdlTimerProbe::runsKept(system), runsBefore);
    EXPECT_EQ(SdlTimerProbe::timersKept(system), timersBefore);

    // The same id restarted over and over (a new period each time) keeps one run, the present one.
    for (int restart = 0; restart < 2000; ++restart) system.startTimer(7, 400 + restart % 7);
    EXPECT_EQ(SdlTimerProbe::runsKept(system), runsBefore + 1);
    system.stopTimer(7);
    EXPECT_EQ(SdlTimerProbe::runsKept(system), runsBefore);
    // The animation timer still ticks.
    EXPECT_TRUE(waitForTimer(system, 1, std::chrono::seconds(10)));
}

TEST_F(SdlWindowSystemTest, WakeGivesOneWakeEventAndEndsAWait) {
    SdlWindowSystem system;
    system.wake();
    system.wake();
    const auto events = drain(system);
    int wakes = 0;
    for (const WindowEvent& e : events) wakes += e.kind == Kind::Wake;
    EXPECT_EQ(wakes, 1);

    // From another thread, into a blocked wait.
    std::thread waker([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        system.wake();
    });
    const WindowEvent e = system.waitEvent();
    waker.join();
    EXPECT_EQ(e.kind, Kind::Wake);
}

TEST_F(SdlWindowSystemTest, ErrorBoxWithoutDisplayGoesToStderr) {
    SdlWindowSystem system;
    auto window = system.createWindow("Brasa", 64, 64);
    ::testing::internal::CaptureStderr();
    system.showError("Brasa", "Fire went out.");
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Brasa: Fire went out.\n");
}

TEST(SystemClock, AdvancesWithRealTime) {
    SystemClock clock;
    const double start = clock.nowSeconds();
    EXPECT_GE(start, 0.0);
    EXPECT_LT(start, 1.0);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double later = clock.nowSeconds();
    EXPECT_GE(later - start, 0.029);
    EXPECT_LT(later - start, 2.0);
}

}  // namespace
}  // namespace brasa
