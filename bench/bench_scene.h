#pragma once
// BenchScene: the program's own form, scene, bar and renderer in a window (on the display, or offscreen
// through EGL), drawn as fast as it goes on a virtual clock: each frame moves the clock 10 ms, runs the
// animations as the message loop would, fires the flame step once, walks the scene and presents.

#include <memory>

#include "app/clocked_form.h"

namespace brasa {
class NativeWindow;
struct Image;
}  // namespace brasa

namespace brasa::bench {

class BenchScene {
public:
    static constexpr double kFrameSeconds = 0.010;

    // Starts SDL on the driver already chosen through SDL_VIDEODRIVER (or SDL's own choice), creates and
    // shows the main form at its stored size with one device pixel per logical pixel.
    explicit BenchScene(std::uint64_t seed);
    ~BenchScene();
    BenchScene(const BenchScene&) = delete;
    BenchScene& operator=(const BenchScene&) = delete;

    // One frame of the program: clock, animations, flame step, scene walk, 3D picture, bar, present.
    void drawFrame();
    // Makes the window's client area `width` x `height` and lays the form out at that size.
    void resize(int width, int height);
    // Takes the window's waiting events off the queue unread, so a display does not pile them up.
    void pumpEvents();
    // Waits until the GL work asked for so far is done: the driver draws on threads of its own.
    void finish();

    GlFramePainter& painter() { return form_.painter(); }
    FrameDriver& frames();
    TForm& form();
    NativeWindow& window();
    // The background sphere's image, decoded again if its material let go of the pixels once uploaded.
    std::shared_ptr<const Image> backgroundImage();
    const char* videoDriver() const;

private:
    ClockedForm form_;
};

}  // namespace brasa::bench
