// The window system on a real X server (a private Xvfb): the monitor scale read from Xft.dpi, and sizes
// in logical pixels both ways.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/device_scale.h"
#include "platform/sdl_window.h"
#include "platform/sdl_window_system.h"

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
    if (std::system("command -v Xvfb > /dev/null && command -v xrdb > /dev/null") != 0)
        GTEST_SKIP() << "needs Xvfb and xrdb (Debian packages xvfb, x11-xserver-utils)";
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
    };
    const Row rows[] = {
        {"144 dpi is 150 %", "printf 'Xft.dpi:\\t144\\n' | xrdb -nocpp -merge", 1.5f, 681, 890},
        {"120 dpi is 125 %", "printf 'Xft.dpi:\\t120\\n' | xrdb -nocpp -merge", 1.25f, 568, 742},
        {"no Xft.dpi: unscaled", "xrdb -nocpp -remove", 1.0f, 454, 593},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ASSERT_EQ(std::system(r.xrdb), 0);
        checkWindowAt(r.scale, r.deviceWidth, r.deviceHeight);
    }
    if (oldDisplay) setenv("DISPLAY", savedDisplay.c_str(), 1);
    else unsetenv("DISPLAY");
}

}  // namespace
}  // namespace brasa
