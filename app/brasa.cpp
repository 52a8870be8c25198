// brasa: an animated campfire in one window. Takes no arguments.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "app/setup.h"
#include "platform/atk/accessibility_bridge.h"
#include "platform/image_preloader.h"
#include "controls/input.h"
#include "core/application.h"
#include "platform/sdl_window_system.h"
#include "platform/system_clock.h"

int main(int, char**) {
    using namespace brasa;
    try {
        // Decoded on a worker while the main thread opens the display and loads the GL driver.
        std::unique_ptr<ImagePreloader> images = decodeFormImagesAhead();
        // The run-time's part: the one random generator, seeded from the high-resolution clock.
        UniformRandom random(
            static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        SdlWindowSystem windows;
        // With no display SDL quietly falls back to its offscreen driver, and the fire would burn in a window
        // nobody can see or close. Only a driver asked for by name (SDL_VIDEODRIVER=offscreen) may be headless.
        if (windows.headless() && !std::getenv("SDL_VIDEODRIVER"))
            throw std::runtime_error("cannot open a display: none found (DISPLAY and WAYLAND_DISPLAY unset or "
                                     "unreachable), SDL fell back to its \"" + windows.videoDriver() + "\" driver");
        windows.setWindowIcons(decodeWindowIcons());
        SystemClock clock;
        TApplication Application(windows, clock, random);
        // Declared after the application so they go first, while the window and its GL context still exist.
        GlFramePainter painter;
        FormInput input;
        setUpApplication(Application, images.get());
        Application.setPainter(&painter);
        Application.setInputHandler(&input);

        // Declared after the application, so it lets go of the form before the form goes.
        std::unique_ptr<AccessibilityBridge> accessibility;
        Application.frames().onFirstFrame = [&] {
            keepLargeBlocksOffTheHeap();
            // Connected once the first picture is on the screen, so that the bus's round trips never delay it.
            if (fPrincipale) accessibility = AccessibilityBridge::start(*fPrincipale, "brasa");
            if (accessibility) Application.onLoopTurn = [&accessibility] { accessibility->serve(); };
        };
        Application.Initialize();
        Application.CreateForm(fPrincipale);
        // The images decoded ahead serve the forms' loading only; once the materials have them, the preloader
        // would keep a second copy of each for as long as the program runs.
        Application.createForms();
        Application.images = imageSource(nullptr, Application.assets);
        images.reset();
        Application.Run();
        return 0;
    } catch (const std::exception& e) {
        // One line, whatever the message holds (a shader compiler's log runs over several).
        std::string message = e.what();
        for (char& c : message)
            if (c == '\n' || c == '\r') c = ' ';
        std::fprintf(stderr, "brasa: fatal error: %s\n", message.c_str());
        return 1;
    }
}
