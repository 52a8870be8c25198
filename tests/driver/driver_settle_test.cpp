// The renderer's frames against the software GL driver's fences (scene/gl/target_switch.h), with the probe of
// fence_window_probe.c preloaded: it stretches the moment a rasterizer thread holds a full fence still locked,
// as a preempted thread would, and counts the fences the driver frees within it. Each case takes another way
// through the renderer: the picture resolved straight into the window, resolved into a texture and copied
// (a translucent item, a picture smaller than the window), read back, and made anew at another size.
//
// How sharp it is, checked by hand on a loaded 2-core machine: with the settling taken out of TargetSwitch, each
// case failed in each of three runs (1 to 61 fences freed under their threads, or the test killed by SIGSEGV or
// SIGABRT); with only the settle between the resolve and the copy taken out, the translucent case failed in two
// runs of three and the smaller picture in none. The probe catches a fault only when the driver happens to free
// a fence while the probe holds it, so a case can pass by chance; none has failed with the settling in.
#include <dlfcn.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "scene/gl/driver_traits.h"
#include "scene/gl/target_switch.h"
#include "tests/gl/gl_harness.h"

namespace brasa::test {
namespace {

using ProbeCounts = void (*)(long* full, long* freed);

constexpr int kWidth = 454, kHeight = 593, kBarHeight = 40;
constexpr int kFrames = 240;

// What a case draws, frame after frame, into the window of kWidth x kHeight.
struct Frames {
    GlRenderer& renderer;
    NativeWindow& window;
    const Mesh& globe;
    std::vector<std::uint8_t>& bar;

    static std::uint64_t layers(std::uint64_t frame) { return 1 + frame % 3; }
    // A window of width x height showing the globe, `opacity` opaque, at (x, y), with the wind bar as the program
    // draws it while the bar is held, into new pixels every frame; on some frames one or two more layers are
    // changed too, so that the batches of a frame fall differently on the driver's slots from frame to frame.
    brasa::Frame make(std::uint64_t frame, int width, int height, int sceneWidth, int sceneHeight, float opacity,
                      int x = 0, int y = 0) {
        brasa::Frame f{.width = width, .height = height, .background = kBackground};
        RenderList list = cameraList(sceneWidth, sceneHeight);
        list.items.push_back(item(globe));
        list.items.back().opacity = opacity;
        f.addScene(std::move(list), x, y);
        bar[frame % bar.size()] ^= 0xFF;
        const auto pixels = layerPixels(kWidth, kBarHeight, bar);
        for (std::uint64_t layer = 0; layer < layers(frame); ++layer)
            f.addLayer({.id = 1 + layer, .version = frame, .pixels = pixels, .x = 0, .y = kHeight - kBarHeight});
        return f;
    }
};

struct FenceCase {
    std::string name;
    // Draws frame number `frame` (1 to kFrames), presenting or reading it back.
    std::function<void(Frames&, std::uint64_t frame)> draw;
    // The picture goes into the window through a texture and a copy: the resolve is a batch of its own.
    bool throughTexture;
};

const std::vector<FenceCase>& fenceCases() {
    static const std::vector<FenceCase> cases = {
        {"OpaqueSceneResolvedIntoTheWindow",
         [](Frames& f, std::uint64_t frame) {
             f.renderer.draw(f.make(frame, kWidth, kHeight, kWidth, kHeight, 1));
             f.window.swapBuffers();
         },
         false},
        {"TranslucentItemCopiedIntoTheWindow",
         [](Frames& f, std::uint64_t frame) {
             f.renderer.draw(f.make(frame, kWidth, kHeight, kWidth, kHeight, 0.5f));
             f.window.swapBuffers();
         },
         true},
        {"PictureSmallerThanTheWindowCopiedIntoIt",
         [](Frames& f, std::uint64_t frame) {
             f.renderer.draw(f.make(frame, kWidth, kHeight, kWidth - 60, kHeight - 100, 1, 30, 20));
             f.window.swapBuffers();
         },
         true},
        // As the headless renderer draws: no swap, the window read back after each frame.
        {"FrameReadBack",
         [](Frames& f, std::uint64_t frame) {
             f.renderer.draw(f.make(frame, kWidth, kHeight, kWidth, kHeight, 1));
             const std::vector<std::uint8_t> pixels = f.renderer.readPixels(0, 0, kWidth, kHeight);
             ASSERT_EQ(pixels.size(), std::size_t{kWidth} * kHeight * 4);
         },
         false},
        // A large window on a slow machine: the picture drawn smaller and scaled up into the window, at a scale
        // that changes as the frames' times do (the picture made anew at each).
        {"PictureDrawnSmallerAndScaledUp",
         [](Frames& f, std::uint64_t frame) {
             f.renderer.setPictureScale(frame % 3 ? 0.6 : 0.75);
             f.renderer.draw(f.make(frame, kWidth, kHeight, kWidth, kHeight, 1));
             f.renderer.setPictureScale(1);
             f.window.swapBuffers();
         },
         true},
        // A window resized while shown: the picture is made anew at each new size.
        {"PictureMadeAnewAtEachSize",
         [](Frames& f, std::uint64_t frame) {
             const int width = kWidth - static_cast<int>(frame % 4) * 20;
             const int height = kHeight - static_cast<int>(frame % 3) * 30;
             f.renderer.draw(f.make(frame, width, height, width, height, 1));
             f.window.swapBuffers();
         },
         false},
    };
    return cases;
}

class DriverFences : public GlTest, public ::testing::WithParamInterface<FenceCase> {};

TEST_P(DriverFences, FramesLeaveTheDriverNoFenceToFreeUnderItsThreads) {
    const auto counts = reinterpret_cast<ProbeCounts>(dlsym(RTLD_DEFAULT, "fence_window_probe_counts"));
    ASSERT_NE(counts, nullptr) << "the fence probe is not loaded: ctest preloads tests/driver/fence_window_probe.c";
    GlRenderer& renderer = harness().use(kWidth, kHeight);
    NativeWindow& window = harness().window(kWidth, kHeight);
    ASSERT_TRUE(renderer.targetSwitch().settles()) << "the renderer does not settle this driver: is it llvmpipe?";

    const Mesh globe = sphere({0, 1, 0}, 1.5f);
    std::vector<std::uint8_t> bar(static_cast<std::size_t>(kWidth) * kBarHeight * 4, 0x80);
    Frames frames{renderer, window, globe, bar};
    long full = 0, freed = 0;
    counts(&full, &freed);
    const long fullBefore = full, freedBefore = freed;
    for (std::uint64_t frame = 1; frame <= kFrames; ++frame) {
        GetParam().draw(frames, frame);
        if (HasFatalFailure()) return;
        // The way the case means to take is the one taken.
        if (frame == 1) {
            EXPECT_EQ(renderer.frameDrawCalls() - renderer.drawCalls() - static_cast<int>(Frames::layers(frame)),
                      GetParam().throughTexture ? 1 : 0);
        }
    }
    counts(&full, &freed);
    EXPECT_GT(full - fullBefore, kFrames) << "the probe saw too few of the driver's full fences to tell: is the GL "
                                            "driver llvmpipe of Mesa 22.3?";
    EXPECT_EQ(freed - freedBefore, 0) << "fences the driver freed while a rasterizer thread was still to unlock them";
}

INSTANTIATE_TEST_SUITE_P(Ways, DriverFences, ::testing::ValuesIn(fenceCases()),
                         [](const ::testing::TestParamInfo<FenceCase>& p) { return p.param.name; });

// Only llvmpipe, the GL driver itself, is settled: on any other driver each settle would only cost a wait. The
// software rasterisers scale a smaller picture up through the linear filter, the others through the cubic.
TEST(DriverTraits, ReadFromTheDriversNameAndVersion) {
    struct Row {
        const char* renderer;
        const char* version;
        bool settles;
        UpscaleFilter filter;
    };
    const Row rows[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", "4.5 (Core Profile) Mesa 22.3.6", true, UpscaleFilter::Linear},
        {"llvmpipe (LLVM 19.1.7, 128 bits)", "4.5 (Core Profile) Mesa 25.0.7-2", true, UpscaleFilter::Linear},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "4.6 (Core Profile) Mesa 22.3.6", false,
         UpscaleFilter::CatmullRom},
        {"AMD Radeon RX 580 Series (radeonsi, polaris10, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)",
         "4.6 (Core Profile) Mesa 22.3.6", false, UpscaleFilter::CatmullRom},
        {"softpipe", "3.3 (Core Profile) Mesa 22.3.6", false, UpscaleFilter::Linear},
        // GL over Vulkan on the software Vulkan driver: its syncs are not llvmpipe's, whose wait the settle
        // relies on, so it is not settled; it still rasterises in software.
        {"zink Vulkan 1.3(llvmpipe (LLVM 15.0.6, 256 bits) (MESA_LLVMPIPE))", "4.6 (Core Profile) Mesa 22.3.6", false,
         UpscaleFilter::Linear},
        {"", "", false, UpscaleFilter::CatmullRom},
        {nullptr, nullptr, false, UpscaleFilter::CatmullRom},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.renderer ? row.renderer : "(no name)");
        const DriverTraits traits = DriverTraits::of(row.renderer, row.version);
        EXPECT_EQ(traits.settlesAtTurns, row.settles);
        EXPECT_EQ(traits.upscaleFilter, row.filter);
        EXPECT_EQ(traits.samplesWhenScaled, 1);
        EXPECT_EQ(traits.renderer, row.renderer ? row.renderer : "");
        EXPECT_EQ(traits.version, row.version ? row.version : "");
    }
}

// The renderer applies the traits it is given, and hands its switch whether to settle.
TEST(DriverTraits, TheRendererAppliesTheTraitsItIsGiven) {
    GlHarness::get().use(64, 64);
    for (const bool settles : {false, true}) {
        DriverTraits traits = DriverTraits::of(settles ? "llvmpipe (LLVM 15.0.6, 256 bits)" : "AMD Radeon", "4.6");
        const GlRenderer renderer(traits);
        EXPECT_EQ(renderer.targetSwitch().settles(), settles);
        EXPECT_EQ(renderer.upscaleFilter(), settles ? UpscaleFilter::Linear : UpscaleFilter::CatmullRom);
        EXPECT_EQ(renderer.driver().renderer, traits.renderer);
    }
    // Made without traits, the renderer reads the context's own driver.
    const GlRenderer renderer;
    EXPECT_EQ(renderer.driver().renderer, reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
}

}  // namespace
}  // namespace brasa::test
