// brasa-screensaver: the campfire as a screensaver display mode. In a window of its own with no option; with
// --root or --window-id ID in a window the screensaver daemon made (or the root window).
// Exit status: 0 ended (window closed, SIGTERM, SIGINT), 1 the display or the window could not be used,
// 2 a wrong option.

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/form_host.h"
#include "app/principale.h"
#include "controls/layout.h"
#include "controls/track_bar.h"
#include "core/application.h"
#include "core/random_source.h"
#include "platform/sdl_window_system.h"
#include "platform/x11/foreign_window.h"
#include "platform/x11/target_window.h"
#include "tools/screensaver/options.h"
#include "tools/screensaver/saver_painter.h"
#include "tools/screensaver/wind_gusts.h"
#include "tools/tool_start.h"

namespace {

using namespace brasa;
using namespace brasa::screensaver;

using tools::kExitFailure;

// How often the loop looks at the signals, the target's size and the gusts. The animation timer wakes the
// loop at the same pace, so this costs no extra wake-ups.
constexpr int kWatchPeriodMs = 10;

void say(const std::string& message) { tools::say("brasa-screensaver", message); }

// The window to draw into for --root: the daemon's, which it names in XSCREENSAVER_WINDOW, else the root (0).
std::uint64_t rootTarget() {
    const char* named = std::getenv("XSCREENSAVER_WINDOW");
    if (!named || !*named) return 0;
    std::uint64_t id = 0;
    if (!readWindowId(named, id))
        throw TargetWindowError("XSCREENSAVER_WINDOW: expected a window id such as 0x3a00007, found \"" +
                                std::string(named) + "\"");
    return id;
}

int run(const SaverOptions& options) {
    std::unique_ptr<X11TargetWindow> target;
    try {
        if (options.target == SaverOptions::Target::Root) target = std::make_unique<X11TargetWindow>(rootTarget());
        else if (options.target == SaverOptions::Target::WindowId)
            target = std::make_unique<X11TargetWindow>(options.windowId);
    } catch (const TargetWindowError& e) {
        say(e.what());
        return kExitFailure;
    }

    UniformRandom gustRandom(seedFromClock() ^ 0x9E3779B97F4A7C15ull);
    // The form's own random source is seeded from the clock as the program's is.
    FormHost::Settings settings;
    if (target) {
        settings.windowSystem = [&target](SdlWindowSystem& sdl) {
            auto foreign = std::make_unique<ForeignWindowSystem>(sdl, *target);
            recordX11Errors();
            return foreign;
        };
    } else {
        settings.onDisplay = true;
    }
    settings.painter = [&options](Clock& clock) { return std::make_unique<SaverPainter>(clock, options.showFps); };
    FormHost host(settings);
    TApplication& Application = host.application();
    Clock& clock = host.clock();
    TfPrincipale& form = host.createForm();

    // Nobody can use the wind bar on a locked screen: the wind is the options' alone.
    form.layVent->setVisible(false);
    form.TrackBar1->setValue(options.wind);
    // The form takes the target's size as the program's form takes its window's.
    const auto followTargetSize = [&] {
        WindowEvent size;
        size.kind = WindowEvent::Kind::Resized;
        size.width = target->width();
        size.height = target->height();
        Application.dispatch(size);
    };
    if (target) followTargetSize();
    std::optional<WindGusts> gusts;
    if (options.gusts) gusts.emplace(options.wind, clock.nowSeconds(), gustRandom);

    Application.startTimer(kWatchPeriodMs, [&] {
        tools::loopRunning();
        if (tools::stopRequested()) {
            Application.Terminate();
            return;
        }
        if (target) {
            if (target->poll()) followTargetSize();
            if (target->gone()) {
                Application.Terminate();
                return;
            }
        }
        if (gusts) form.TrackBar1->setValue(gusts->valueAt(clock.nowSeconds()));
    });
    // The daemon's window changes size under the mode as the program's does under its user: the host gives
    // large blocks back once the first frame is up.
    host.run();

    if (target && !firstX11Error().empty() && target->exists()) {
        say("X error: " + firstX11Error());
        return kExitFailure;
    }
    // A target destroyed under us (the daemon's window went away) ends the run like a signal does.
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const tools::ToolCommandLine<SaverOptions> tool{"brasa-screensaver", parseCommandLine, usageText, versionText};
    const int status = tools::startTool(argc, argv, tool, [](const SaverOptions& options) {
        // The daemon ends a display mode with SIGTERM. Before the loop runs nothing has been drawn, and starting
        // up (the GL driver compiling its shaders on a slow machine) can take seconds the daemon would wait for:
        // the process simply ends, and the server closes its connection. Once it runs, the loop finishes the
        // frame in progress and closes everything in order.
        tools::stopOnSignals({SIGINT, SIGTERM}, tools::BeforeLoop::EndProcess);
        try {
            return run(options);
        } catch (const std::exception& e) {
            say(std::string("fatal error: ") + e.what());
            return kExitFailure;
        }
    });
    // Everything of ours is closed by now, the X connections included. What is left are the GL driver's
    // own static destructors (its compiler's above all), which take a tenth of a second on a software driver
    // while the daemon waits to start the next mode; the process's end frees the same. Sanitizer builds
    // take the long way, so their leak check at exit still runs.
#if !defined(__SANITIZE_ADDRESS__)
    std::fflush(nullptr);
    std::_Exit(status);
#else
    return status;
#endif
}
