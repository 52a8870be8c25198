// The renderer's frames against the software GL driver's fences (scene/gl/driver_fences.h), with the probe of
// fence_window_probe.c preloaded: it stretches the moment a rasterizer thread holds a full fence still locked,
// as a preempted thread would, and counts the fences the driver frees within it.
#include <dlfcn.h>

#include <cstdint>
#include <vector>

#include "tests/gl/gl_harness.h"

namespace brasa::test {
namespace {

using ProbeCounts = void (*)(long* full, long* freed);

TEST_F(GlTest, FramesLeaveTheDriverNoFenceToFreeUnderItsThreads) {
    const auto counts = reinterpret_cast<ProbeCounts>(dlsym(RTLD_DEFAULT, "fence_window_probe_counts"));
    ASSERT_NE(counts, nullptr) << "the fence probe is not loaded: ctest preloads tests/driver/fence_window_probe.c";
    constexpr int kWidth = 454, kHeight = 593;
    GlRenderer& renderer = harness().use(kWidth, kHeight);
    NativeWindow& window = harness().window(kWidth, kHeight);

    // A frame as the program draws one while the wind bar is held: the 3D picture, resolved into the window,
    // and a layer whose pixels change every frame.
    const Mesh globe = sphere({0, 1, 0}, 1.5f);
    RenderList list = cameraList(kWidth, kHeight);
    list.items.push_back(item(globe));
    std::vector<std::uint8_t> bar(static_cast<std::size_t>(kWidth) * 40 * 4, 0x80);
    long full = 0, freed = 0;
    counts(&full, &freed);
    const long fullBefore = full;
    for (std::uint64_t frame = 1; frame <= 120; ++frame) {
        bar[frame % bar.size()] ^= 0xFF;
        renderer.beginFrame(kWidth, kHeight, kBackground);
        renderer.drawScene(list);
        renderer.drawLayer({.id = 1, .version = frame, .pixels = bar.data(), .stride = kWidth * 4, .x = 0,
                            .y = kHeight - 40, .width = kWidth, .height = 40});
        renderer.endFrame();
        window.swapBuffers();
    }
    counts(&full, &freed);
    EXPECT_GT(full - fullBefore, 120) << "the probe saw too few of the driver's full fences to tell: is the GL "
                                         "driver llvmpipe of Mesa 22.3?";
    EXPECT_EQ(freed, 0) << "fences the driver freed while a rasterizer thread was still to unlock them";
}

}  // namespace
}  // namespace brasa::test
