// The window system on a real X server (a private Xvfb): the monitor scale read from Xft.dpi, sizes in
// logical pixels both ways, and what the window carries for the window manager before it is shown.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "core/image.h"
#include "platform/device_scale.h"
#include "platform/sdl_window.h"
#include "platform/sdl_window_system.h"
#include "platform/x11/window_hints.h"

// Last: Xlib's macros (None, Success...) would clash with names above.
#include <SDL2/SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xproto.h>
#include <X11/Xutil.h>

namespace brasa {
namespace {

// An X server of our own on a display it picks, stopped with the test however the test ends. -noreset keeps
// the resources we set after their client (xrdb) has gone.
class Xvfb {
public:
    Xvfb() {
        int ready[2];
        if (pipe(ready) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // Only calls that are safe between fork and exec.
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            dup2(null, 2);
            dup2(ready[1], 3);
            close_range(4, ~0U, 0);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0",
                   "1024x1024x24", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ready[1]);
        if (pid_ < 0) {
            pid_ = 0;
            close(ready[0]);
            return;
        }
        // The server writes its display number once it accepts clients.
        char number[16] = {};
        std::size_t got = 0;
        while (got + 1 < sizeof number) {
            const ssize_t n = read(ready[0], number + got, sizeof number - 1 - got);
            if (n <= 0) break;
            got += static_cast<std::size_t>(n);
            if (number[got - 1] == '\n') break;
        }
        close(ready[0]);
        if (got > 0 && number[got - 1] == '\n') display_ = ":" + std::string(number, got - 1);
    }
    ~Xvfb() {
        if (!pid_) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
    }
    bool running() const { return !display_.empty(); }
    const std::string& display() const { return display_; }

private:
    std::string display_;
    pid_t pid_ = 0;
};

// A 454 x 593 window at this scale, then a resize served through the X server.
void checkWindowAt(float scale, int deviceWidth, int deviceHeight) {
    setenv("SDL_VIDEODRIVER", "x11", 1);
    SdlWindowSystem system;
    EXPECT_EQ(system.videoDriver(), "x11");
    EXPECT_FLOAT_EQ(system.unitScale(), scale);
    auto window = system.createWindow("Brasa", 454, 593);
    EXPECT_EQ(dynamic_cast<SdlWindow&>(*window).title(), "Brasa");
    EXPECT_EQ(window->clientWidth(), 454);
    EXPECT_EQ(window->clientHeight(), 593);
    EXPECT_EQ(window->deviceWidth(), deviceWidth);
    EXPECT_EQ(window->deviceHeight(), deviceHeight);
    EXPECT_FLOAT_EQ(window->deviceScale(), scale);

    window->show();
    window->setClientSize(300, 200);
    bool resized = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!resized && std::chrono::steady_clock::now() < end) {
        WindowEvent e;
        while (system.pollEvent(e))
            if (e.kind == WindowEvent::Kind::Resized && e.width == 300 && e.height == 200) resized = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(resized) << "no Resized event of 300 x 200";
    EXPECT_EQ(window->clientWidth(), 300);
    EXPECT_EQ(window->clientHeight(), 200);
    EXPECT_EQ(window->deviceWidth(), logicalToDevice(300, scale));
}

TEST(SdlWindowSystemX11, ScaleComesFromXftDpi) {
    ASSERT_EQ(std::system("command -v Xvfb > /dev/null && command -v xrdb > /dev/null"), 0)
        << "needs Xvfb and xrdb (Debian packages xvfb, x11-xserver-utils; make test installs them)";
    Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    const char* oldDisplay = std::getenv("DISPLAY");
    const std::string savedDisplay = oldDisplay ? oldDisplay : "";
    setenv("DISPLAY", server.display().c_str(), 1);

    struct Row {
        const char* name;
        const char* xrdb;  // run before the window system starts
        float scale;
        int deviceWidth, deviceHeight;
        bool said;  // the value is ignored, and stderr says so once
    };
    const Row rows[] = {
        {"144 dpi is 150 %", "printf 'Xft.dpi:\\t144\\n' | xrdb -nocpp -merge", 1.5f, 681, 890, false},
        {"120 dpi is 125 %", "printf 'Xft.dpi:\\t120\\n' | xrdb -nocpp -merge", 1.25f, 568, 742, false},
        {"no Xft.dpi: unscaled", "xrdb -nocpp -remove", 1.0f, 454, 593, false},
        // A window a hundred times too large, which the server refuses: the program would not start.
        {"9600, a typo of 96: unscaled", "printf 'Xft.dpi:\\t9600\\n' | xrdb -nocpp -merge", 1.0f, 454, 593, true},
        {"nan: unscaled", "printf 'Xft.dpi:\\tnan\\n' | xrdb -nocpp -merge", 1.0f, 454, 593, true},
        {"inf: unscaled", "printf 'Xft.dpi:\\tinf\\n' | xrdb -nocpp -merge", 1.0f, 454, 593, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(std::system(r.xrdb), 0);
        testing::internal::CaptureStderr();
        checkWindowAt(r.scale, r.deviceWidth, r.deviceHeight);
        const std::string said = testing::internal::GetCapturedStderr();
        std::size_t lines = 0;
        for (std::size_t at = said.find("Xft.dpi"); at != std::string::npos; at = said.find("Xft.dpi", at + 1)) ++lines;
        EXPECT_EQ(lines, r.said ? 1u : 0u) << said;
        if (r.said) {
            EXPECT_NE(said.find("the window is not scaled"), std::string::npos) << said;
        }
    }
    if (oldDisplay) setenv("DISPLAY", savedDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
}

// Sets DISPLAY to the server for the life of the object.
class DisplayFor {
public:
    explicit DisplayFor(const Xvfb& server) {
        if (const char* old = std::getenv("DISPLAY")) saved_ = old;
        setenv("DISPLAY", server.display().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
    }
    ~DisplayFor() {
        if (saved_.empty()) unsetenv("DISPLAY");
        else setenv("DISPLAY", saved_.c_str(), 1);
    }

private:
    std::string saved_;
};

Image solid(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a) {
    Image image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
    return image;
}

// No position of ours for the window manager to honour, every icon size, and the background the server
// paints before the program has drawn anything.
TEST(SdlWindowSystemX11, WindowIsLeftToTheWindowManagerWithEveryIconAndItsBackground) {
    ASSERT_EQ(std::system("command -v Xvfb > /dev/null"), 0) << "needs Xvfb (Debian package xvfb; make test installs it)";
    Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    DisplayFor display(server);

    SdlWindowSystem system(1.0f);
    system.setWindowIcons({solid(2, 1, 0x11, 0x22, 0x33, 0x44), solid(3, 2, 0xFF, 0x80, 0x00, 0xFF)});
    auto window = system.createWindow("Brasa", 454, 480);
    window->setClientSize(454, 593);
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(dynamic_cast<SdlWindow&>(*window).sdlWindow(), &info));
    const Window xwindow = info.info.x11.window;
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);

    XSizeHints* hints = XAllocSizeHints();
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(x, xwindow, hints, &supplied));
    EXPECT_EQ(hints->flags & (USPosition | PPosition), 0) << "flags " << hints->flags;
    XFree(hints);

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    ASSERT_EQ(XGetWindowProperty(x, xwindow, XInternAtom(x, "_NET_WM_ICON", False), 0, 1 << 20, False,
                                 XA_CARDINAL, &type, &format, &count, &after, &data),
              Success);
    ASSERT_NE(data, nullptr);
    // Xlib hands 32-bit items back as longs, sign-extended.
    const auto* longs = reinterpret_cast<const unsigned long*>(data);
    std::vector<unsigned long> icon;
    for (unsigned long i = 0; i < count; ++i) icon.push_back(longs[i] & 0xFFFFFFFFul);
    XFree(data);
    EXPECT_EQ(icon, (std::vector<unsigned long>{2, 1, 0x44112233, 0x44112233, 3, 2, 0xFFFF8000, 0xFFFF8000,
                                                0xFFFF8000, 0xFFFF8000, 0xFFFF8000, 0xFFFF8000}));

    window->setBackgroundColor(0xFF505050);
    window->show();
    // Mapped and not drawn into: what shows is what the server paints.
    XWindowAttributes attributes{};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (XGetWindowAttributes(x, xwindow, &attributes) && attributes.map_state != IsViewable &&
           std::chrono::steady_clock::now() < end)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    ASSERT_EQ(attributes.map_state, IsViewable);
    EXPECT_EQ(attributes.width, 454);
    EXPECT_EQ(attributes.height, 593);
    XImage* image = XGetImage(x, xwindow, 0, 0, 454, 593, AllPlanes, ZPixmap);
    ASSERT_NE(image, nullptr);
    long other = 0;
    for (int py = 0; py < image->height; ++py)
        for (int px = 0; px < image->width; ++px) other += (XGetPixel(image, px, py) & 0xFFFFFF) != 0x505050;
    XDestroyImage(image);
    EXPECT_EQ(other, 0) << "pixels not of the background colour";
    XCloseDisplay(x);
}

// A window manager's live resize, one size after another from another client: each size reaches the handler
// while SDL reads it from the server, before the loop takes its event from the queue.
TEST(SdlWindowSystemX11, EachSizeOfALiveResizeReachesTheHandlerFromInsideTheEventHandling) {
    Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    DisplayFor display(server);
    SdlWindowSystem system(1.0f);
    auto window = system.createWindow("Brasa", 454, 593);
    window->show();
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_TRUE(SDL_GetWindowWMInfo(dynamic_cast<SdlWindow&>(*window).sdlWindow(), &info));
    const Window xwindow = info.info.x11.window;
    Display* x = XOpenDisplay(server.display().c_str());
    ASSERT_NE(x, nullptr);

    std::vector<std::pair<int, int>> handed;
    system.setImmediateHandler([&](const WindowEvent& e) {
        if (e.kind == WindowEvent::Kind::Resized) handed.emplace_back(e.width, e.height);
    });
    const std::pair<int, int> sizes[] = {{400, 500}, {350, 420}, {300, 200}};
    std::vector<std::pair<int, int>> queued;
    for (const auto& [w, h] : sizes) {
        XResizeWindow(x, xwindow, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XSync(x, False);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        bool arrived = false;
        while (!arrived && std::chrono::steady_clock::now() < end) {
            WindowEvent e;
            while (system.pollEvent(e)) {
                if (e.kind != WindowEvent::Kind::Resized) continue;
                const std::pair<int, int> size{e.width, e.height};
                // Handed over as SDL added it, before the queue gave it to the loop.
                EXPECT_NE(std::find(handed.begin(), handed.end(), size), handed.end())
                    << e.width << " x " << e.height << " came through the queue only";
                queued.push_back(size);
                arrived = arrived || size == std::pair{w, h};
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        EXPECT_TRUE(arrived) << "no Resized event of " << w << " x " << h;
    }
    EXPECT_EQ(handed, queued);
    system.setImmediateHandler(nullptr);
    XCloseDisplay(x);
}

// Stands for the handler in place before the window system starts (Xlib's default one ends the program).
int errorsSeen = 0;
int lastRequest = 0;
int countError(Display*, XErrorEvent* e) {
    ++errorsSeen;
    lastRequest = e->request_code;
    return 0;
}

TEST(SdlWindowSystemX11, AWakeUpSentToAClosedWindowIsDroppedOtherErrorsAreNot) {
    // SDL wakes its waiting loop from its timer thread with a client message to the window; when the user has
    // just closed the window, the message fails with BadWindow, and the handler before ours (Xlib's default)
    // would end the program with status 1 and an "X Error" as it closes.
    Xvfb server;
    ASSERT_TRUE(server.running()) << "Xvfb did not start";
    DisplayFor display(server);
    const XErrorHandler before = XSetErrorHandler(countError);
    errorsSeen = 0;
    {
        SdlWindowSystem system;
        Display* x = XOpenDisplay(server.display().c_str());
        ASSERT_NE(x, nullptr);
        const Window gone = XCreateSimpleWindow(x, DefaultRootWindow(x), 0, 0, 10, 10, 0, 0, 0);
        XDestroyWindow(x, gone);
        XSync(x, False);

        XEvent wake{};
        wake.xclient.type = ClientMessage;
        wake.xclient.window = gone;
        wake.xclient.format = 32;
        XSendEvent(x, gone, False, NoEventMask, &wake);
        XSync(x, False);
        EXPECT_EQ(errorsSeen, 0) << "the lost wake-up reached the handler before";

        XMapWindow(x, gone);
        XSync(x, False);
        EXPECT_EQ(errorsSeen, 1) << "any other error still goes to the handler before";
        EXPECT_EQ(lastRequest, X_MapWindow);
        XCloseDisplay(x);
    }
    XSetErrorHandler(before);
}

}  // namespace
}  // namespace brasa
