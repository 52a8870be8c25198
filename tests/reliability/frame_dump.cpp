// brasa_reliability_frame: draws one frame of the real form offscreen, after a fixed number of fire steps on
// a manual clock and a seeded generator, the form started as the program starts it, and writes it as a binary
// PPM. Prints the GL renderer's name on stdout, so a caller that picked a driver can see it got that one.
// Usage: brasa_reliability_frame OUT.ppm [STEPS [SEED]]


#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "core/application.h"
#include "scene/gl/renderer.h"
#include "scene/render_list.h"
#include "scene/viewport3d.h"
#include "tests/support/hosted_form.h"

int main(int argc, char** argv) {
    using namespace brasa;
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: brasa_reliability_frame OUT.ppm [STEPS [SEED]]\n");
        return 2;
    }
    const std::string out = argv[1];
    const int steps = argc > 2 ? std::atoi(argv[2]) : 150;
    const auto seed = static_cast<std::uint64_t>(argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 1);
    try {
        test::HostedForm<GlFramePainter> hosted({.seed = seed});
        TfPrincipale& form = hosted.form;
        NativeWindow& window = *form.window();
        const int w = window.deviceWidth(), h = window.deviceHeight();

        // Every step but the last only moves the fire and the turn, exactly as a drawn frame would; the
        // window's own timer events are left in the queue so that nothing but these steps moves anything.
        RenderList list;
        for (int i = 1; i < steps; ++i) {
            hosted.clock.advance(0.010);
            hosted.app.frames().update(form);
            form.viewport->buildFrame(list, w, h);
        }
        hosted.clock.advance(0.010);
        hosted.frame(FrameDriver::Presenting::KeepInBackBuffer);
        const std::vector<std::uint8_t> rgba = hosted.painter.renderer()->readPixels(0, 0, w, h);
        std::printf("%s\n", hosted.painter.renderer()->driver().renderer.c_str());

        std::ofstream f(out, std::ios::binary);
        f << "P6\n" << w << " " << h << "\n255\n";
        for (std::size_t p = 0; p < rgba.size(); p += 4) f.write(reinterpret_cast<const char*>(&rgba[p]), 3);
        if (!f) throw std::runtime_error("cannot write " + out);
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brasa_reliability_frame: %s\n", e.what());
        return 1;
    }
}
