/*
 * Drives the main form by hand, so the benchmark decides when each frame happens. drawFrame moves
 * the virtual clock before it asks for the frame, so the animation time between frames is the same
 * however long drawing takes. Window events are discarded rather than handled, and finish makes
 * the caller wait for the GL work.
 */
#include "bench/bench_scene.h"

#include <epoxy/gl.h>

#include <stdexcept>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "core/application.h"
#include "platform/sdl_window_system.h"
#include "scene/material.h"

namespace brasa::bench {

BenchScene::BenchScene(std::uint64_t seed) : form_(1.0f, seed) {
    form_.form().show();
    form_.tick();
}

BenchScene::~BenchScene() = default;

void BenchScene::drawFrame() {
    form_.clock().advance(kFrameSeconds);
    form_.frame(FrameDriver::Presenting::Present);
}

void BenchScene::resize(int width, int height) {
    form_.form().window()->setClientSize(width, height);
    // The form is told of its new size directly, because pumpEvents then throws away unread
    // whatever events are waiting.
    form_.form().clientResized(width, height);
    pumpEvents();
}

void BenchScene::pumpEvents() {
    WindowEvent e;
    while (form_.windows().pollEvent(e)) {
    }
}

void BenchScene::finish() { glFinish(); }

FrameDriver& BenchScene::frames() { return form_.application().frames(); }
TForm& BenchScene::form() { return form_.form(); }

NativeWindow& BenchScene::window() { return *form_.form().window(); }

std::shared_ptr<const Image> BenchScene::backgroundImage() {
    std::shared_ptr<const Image> image = form_.form().texturefond->residentPixels();
    if (!image) throw std::logic_error("BenchScene: the background sphere has no image");
    return image;
}

const char* BenchScene::videoDriver() const { return form_.windows().videoDriver().c_str(); }

}  // namespace brasa::bench
