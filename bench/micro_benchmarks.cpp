// brasa-microbench: the program's own CPU work per frame, with no GL: the flame step over a full fire, the
// scene walk with its matrix cache and the wind bar's picture, on the real form and a fake window system.
//   brasa-microbench [Google Benchmark options, e.g. --benchmark_repetitions=5]

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "app/principale.h"
#include "scene/plane.h"
#include "scene/sphere.h"
#include "app/setup.h"
#include "core/application.h"
#include "controls/layout.h"
#include "controls/track_bar.h"
#include "core/random_source.h"
#include "platform/control_layer.h"
#include "scene/control3d.h"
#include "scene/gl/frame_plan.h"
#include "scene/gl/mesh_bounds.h"
#include "scene/gl/occlusion.h"
#include "scene/mesh.h"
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
    // What a paint does without GL: the animations move on to the frame's instant, the flame step fires, the walk
    // fills the list.
    void frame() {
        clock.advance(kFrameSeconds);
        app->frames().update(*form);
        app->animationClock().releaseFinished();
        form->viewport->buildFrame(list, kWidth, kHeight);
    }
};

// The flame step alone, called as the render event calls it, a beat of the clock apart: one step a call.
void AnimerFlammesFullFire(benchmark::State& state) {
    Fire fire;
    for (auto _ : state) {
        fire.clock.advance(kFrameSeconds);
        fire.app->frames().pacer().frameBegins(nullptr);  // the frame's instant, which the step reads
        fire.form->dmyBrasaRender(fire.form->dmyBrasa, nullptr);
    }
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

// The renderer's own work before it draws, without GL: the frame plan of a full fire (instances, runs, the
// globe's triangles checked against the ground for those hidden under it), and that check alone.
void FramePlanFullFire(benchmark::State& state) {
    Fire fire;
    fire.frame();
    std::vector<MeshFacts> facts;
    facts.reserve(fire.list.items.size());
    std::vector<const Mesh*> measured;
    std::vector<const MeshFacts*> meshes;
    // Meshes of equal content share one measure, as they share one upload in the renderer (the flames).
    auto same = [](const Mesh& a, const Mesh& b) {
        return a.vertices.size() == b.vertices.size() && a.indices == b.indices &&
               std::memcmp(a.vertices.data(), b.vertices.data(), a.vertices.size() * sizeof(MeshVertex)) == 0;
    };
    for (const RenderItem& item : fire.list.items) {
        std::size_t k = 0;
        while (k < measured.size() && !same(*measured[k], *item.mesh)) ++k;
        if (k == measured.size()) {
            measured.push_back(item.mesh.get());
            facts.push_back(measureMeshFacts(*item.mesh));
        }
        meshes.push_back(&facts[k]);
    }
    FramePlanner planner;
    FramePlan plan;
    for (auto _ : state) {
        planner.plan(fire.list, meshes, plan);
        benchmark::DoNotOptimize(plan.runs.data());
    }
    state.counters["runs"] = static_cast<double>(plan.runs.size());
}
BENCHMARK(FramePlanFullFire);

void GlobeUnderTheGround(benchmark::State& state) {
    Fire fire;
    fire.frame();
    const RenderItem* ground = nullptr;
    const RenderItem* globe = nullptr;
    for (const RenderItem& item : fire.list.items) {
        if (item.mesh.get() == &fire.form->sol->mesh()) ground = &item;
        if (item.mesh.get() == &fire.form->fond->mesh()) globe = &item;
    }
    Occluder o;
    if (!ground || !globe || !placeOccluder(measureFlatOutline(*ground->mesh), ground->model, o)) {
        state.SkipWithError("no ground or globe in the frame");
        return;
    }
    const std::vector<Occluder> occluders{o};
    std::vector<std::uint32_t> kept;
    for (auto _ : state) {
        keepUnhidden(*globe->mesh, globe->model, occluders, fire.list, kept);
        benchmark::DoNotOptimize(kept.data());
    }
    state.counters["vertices"] = static_cast<double>(globe->mesh->vertices.size());
    state.counters["kept"] = static_cast<double>(kept.size() / 3);
    state.counters["triangles"] = static_cast<double>(globe->mesh->indices.size() / 3);
}
BENCHMARK(GlobeUnderTheGround);

// The wind bar's picture drawn again with cairo after its thumb moved, as each frame of a drag draws it.
void WindBarThumbMoved(benchmark::State& state) {
    Fire fire;
    ControlLayer bar(*fire.form->layVent);
    double value = 5;
    for (auto _ : state) {
        value = value == 5 ? 6 : 5;
        fire.form->TrackBar1->setValue(value);
        const LayerImage& drawn = bar.render(1, kWidth, kHeight);
        benchmark::DoNotOptimize(&drawn);
    }
    if (bar.redraws() < static_cast<int>(state.iterations())) state.SkipWithError("the bar was not drawn again");
}
BENCHMARK(WindBarThumbMoved);

// A frame with the bar unchanged: the picture drawn before is handed out again.
void WindBarUnchanged(benchmark::State& state) {
    Fire fire;
    ControlLayer bar(*fire.form->layVent);
    for (auto _ : state) {
        const LayerImage& kept = bar.render(1, kWidth, kHeight);
        benchmark::DoNotOptimize(&kept);
    }
    if (bar.redraws() != 1) state.SkipWithError("the bar was drawn again unchanged");
}
BENCHMARK(WindBarUnchanged);

}  // namespace

BENCHMARK_MAIN();
