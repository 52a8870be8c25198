// brasa-microbench: the program's own CPU work per frame, with no GL: the flame step over a full fire and
// the scene walk with its matrix cache, on the real form and a fake window system.
//   brasa-microbench [Google Benchmark options, e.g. --benchmark_repetitions=5]

#include <benchmark/benchmark.h>

#include <memory>

#include "app/principale.h"
#include "app/setup.h"
#include "core/application.h"
#include "scene/control3d.h"
#include "scene/render_list.h"
#include "scene/viewport3d.h"
#include "tests/support/fake_window_system.h"

namespace {

using namespace brasa;

constexpr double kFrameSeconds = 0.010;
constexpr int kWidth = 454, kHeight = 593;

// The main form on a fake window system, the seeded generator of the program and a manual clock, with
// the fire grown to its full size (98 flames) and the first flames' own turns over.
struct Fire {
    test::FakeWindowSystem windows;
    ManualClock clock{0};
    UniformRandom random{1};
    std::unique_ptr<TApplication> app;
    TfPrincipale* form = nullptr;
    RenderList list;

    Fire() {
        app = std::make_unique<TApplication>(windows, clock, random);
        setUpApplication(*app);
        app->CreateForm(fPrincipale);
        app->createForms();
        form = fPrincipale;
        for (int i = 0; i < 200; ++i) frame();
    }
    ~Fire() {
        app.reset();
        fPrincipale = nullptr;
    }
    void tick() {
        clock.advance(kFrameSeconds);
        app->animationClock().tick();
        app->animationClock().releaseFinished();
    }
    // What a paint does without GL: the animations move on, the walk fires the flame step and fills the list.
    void frame() {
        tick();
        form->viewport->buildFrame(list, kWidth, kHeight);
    }
};

// The flame step alone, called as the render event calls it.
void AnimerFlammesFullFire(benchmark::State& state) {
    Fire fire;
    for (auto _ : state) fire.form->dmyBrasaRender(fire.form->dmyBrasa, nullptr);
    state.counters["flames"] = fire.form->dmyBrasa->childrenCount() - 3;
}
BENCHMARK(AnimerFlammesFullFire);

// The walk with no flame step and nothing moving: every world matrix comes from the cache.
void BuildFrameStill(benchmark::State& state) {
    Fire fire;
    fire.form->dmyBrasa->setOnRender(nullptr);
    for (auto _ : state) {
        fire.form->viewport->buildFrame(fire.list, kWidth, kHeight);
        benchmark::DoNotOptimize(fire.list.items.data());
    }
    state.counters["items"] = static_cast<double>(fire.list.items.size());
}
BENCHMARK(BuildFrameStill);

// The walk with the scene turned a frame's worth each time: every matrix below the turning node is rebuilt.
void BuildFrameTurning(benchmark::State& state) {
    Fire fire;
    fire.form->dmyBrasa->setOnRender(nullptr);
    for (auto _ : state) {
        fire.tick();
        fire.form->viewport->buildFrame(fire.list, kWidth, kHeight);
        benchmark::DoNotOptimize(fire.list.items.data());
    }
}
BENCHMARK(BuildFrameTurning);

// A whole frame's CPU work before GL: animations, flame step, walk and render list.
void FrameWithFire(benchmark::State& state) {
    Fire fire;
    for (auto _ : state) {
        fire.frame();
        benchmark::DoNotOptimize(fire.list.items.data());
    }
    state.counters["items"] = static_cast<double>(fire.list.items.size());
}
BENCHMARK(FrameWithFire);

}  // namespace

BENCHMARK_MAIN();
