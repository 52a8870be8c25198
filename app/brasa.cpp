// brasa: an animated campfire in one window. Takes no arguments.

#include <chrono>
#include <cstdio>
#include <exception>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "app/setup.h"
#include "controls/input.h"
#include "core/application.h"
#include "platform/sdl_window_system.h"
#include "platform/system_clock.h"

int main(int, char**) {
    using namespace brasa;
    try {
        // The run-time's part: the one random generator, seeded from the high-resolution clock.
        UniformRandom random(
            static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count()));
        SdlWindowSystem windows;
        SystemClock clock;
        TApplication Application(windows, clock, random);
        // Declared after the application so they go first, while the window and its GL context still exist.
        GlFramePainter painter;
        FormInput input;
        setUpApplication(Application);
        Application.setPainter(&painter);
        Application.setInputHandler(&input);

        Application.Initialize();
        Application.CreateForm(fPrincipale);
        Application.Run();
        input.reset();
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brasa: fatal error: %s\n", e.what());
        return 1;
    }
}
