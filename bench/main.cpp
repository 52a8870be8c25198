// brasa-bench: how fast the program draws its frame, against the least frames a renderer could draw.
//   brasa-bench [--offscreen] [--frames N] [--warmup N] [--round N] [--starts N] [--seed S]
// Draws the real form, scene, bar and renderer as fast as it goes (the flame step once a frame, the scene
// turning on a virtual clock 10 ms a frame), interleaved in rounds with the two reference frames on the
// same window, and prints per-case medians. The last line is "fps=<number> ms_per_frame=<number>" for the
// full frame. Exit status: 0 done, 1 failed, 2 a wrong option.
//
// Our own CPU per frame is read with the thread clock around code that makes no GL call: the flame step,
// scene walk and render list (the painter), and the renderer turning the list into runs. The GL calls are
// timed apart, since llvmpipe shades vertices and bins triangles on the calling thread inside them: that
// time is the driver's as much as ours. Its rasteriser threads show only in the process CPU column.

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_painter.h"
#include "bench/bench_scene.h"
#include "bench/reference_frames.h"
#include "core/window_system.h"
#include "scene/gl/renderer.h"

extern char** environ;

namespace {

using brasa::bench::BenchScene;
using brasa::bench::ReferenceFrames;

struct Options {
    bool offscreen = false;
    int frames = 300;  // timed frames of each case
    int warmup = 120;  // frames drawn first: the fire needs about 100 to reach its full size
    int round = 20;    // frames of one case before the next case takes over
    int starts = 5;    // fresh processes timed from start to first frame
    std::uint64_t seed = 1;
    bool firstFrameOnly = false;  // internal: the child process of a start-up measurement
};

const char* const kUsage =
    "usage: brasa-bench [--offscreen] [--frames N] [--warmup N] [--round N] [--starts N] [--seed S]\n"
    "  --offscreen  draw with no display (SDL's offscreen driver, EGL); by default a window on $DISPLAY\n"
    "  --frames N   timed frames of each case (default 300)\n"
    "  --warmup N   frames drawn before timing, while the fire grows (default 120)\n"
    "  --round N    frames of one case before the next one's turn (default 20)\n"
    "  --starts N   fresh processes timed from start to first frame (default 5; 0 skips)\n"
    "  --seed S     seeds the fire's random source (default 1)\n";

double seconds(clockid_t clock) {
    timespec ts{};
    clock_gettime(clock, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

long long monotonicNanoseconds() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<long long>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

bool readCount(std::string_view text, long long minimum, long long& out) {
    char* end = nullptr;
    const std::string s(text);
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0' || v < minimum) return false;
    out = v;
    return true;
}

// Returns an error message, empty when the command line is good.
std::string parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view a = argv[i];
        if (a == "--help") {
            std::fputs(kUsage, stdout);
            std::exit(0);
        }
        if (a == "--offscreen") {
            o.offscreen = true;
            continue;
        }
        if (a == "--first-frame-only") {
            o.firstFrameOnly = true;
            continue;
        }
        struct Numeric {
            std::string_view name;
            long long minimum;
            std::function<void(long long)> set;
        };
        const Numeric numerics[] = {
            {"--frames", 1, [&](long long v) { o.frames = static_cast<int>(v); }},
            {"--warmup", 0, [&](long long v) { o.warmup = static_cast<int>(v); }},
            {"--round", 1, [&](long long v) { o.round = static_cast<int>(v); }},
            {"--starts", 0, [&](long long v) { o.starts = static_cast<int>(v); }},
            {"--seed", 0, [&](long long v) { o.seed = static_cast<std::uint64_t>(v); }},
        };
        bool known = false;
        for (const Numeric& n : numerics) {
            if (a != n.name) continue;
            known = true;
            long long v = 0;
            if (i + 1 >= argc || !readCount(argv[i + 1], n.minimum, v))
                return std::string(a) + ": expected a whole number of at least " + std::to_string(n.minimum) +
                       (i + 1 < argc ? ", found \"" + std::string(argv[i + 1]) + "\"" : ", found nothing");
            n.set(v);
            ++i;
        }
        if (!known) return "unknown option \"" + std::string(a) + "\"";
    }
    return {};
}

// The child of a start-up measurement: as far as the program's first frame on screen, then the moment
// it was done, on the clock the parent reads too.
int firstFrameOnly(const Options& o) {
    BenchScene scene(o.seed);
    scene.drawFrame();
    scene.finish();
    std::printf("%lld\n", monotonicNanoseconds());
    return 0;
}

// Milliseconds from starting a fresh copy of this program to its first frame presented and finished:
// loading, the display connection, the GL context, the form and its images, shader compiles, one frame.
std::vector<double> timeStarts(const Options& o) {
    std::vector<double> ms;
    for (int i = 0; i < o.starts; ++i) {
        int out[2];
        if (pipe(out) != 0) throw std::runtime_error("brasa-bench: cannot make a pipe");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string seed = std::to_string(o.seed);
        std::vector<char*> args = {const_cast<char*>("brasa-bench"), const_cast<char*>("--first-frame-only"),
                                   const_cast<char*>("--seed"), const_cast<char*>(seed.c_str()), nullptr};
        const long long started = monotonicNanoseconds();
        pid_t pid = 0;
        const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        if (spawned != 0) {
            close(out[0]);
            throw std::runtime_error(std::string("brasa-bench: cannot start a copy of itself: ") +
                                     std::strerror(spawned));
        }
        std::string text;
        char buffer[64];
        for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
        close(out[0]);
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
            throw std::runtime_error("brasa-bench: a fresh start did not reach its first frame");
        ms.push_back(static_cast<double>(std::atoll(text.c_str()) - started) / 1e6);
    }
    return ms;
}

struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<double> wallMs, processCpuMs;
};

int run(const Options& o) {
    std::vector<double> starts = timeStarts(o);

    BenchScene scene(o.seed);
    brasa::GlFramePainter& painter = scene.painter();
    brasa::NativeWindow& window = scene.window();
    const int width = window.deviceWidth(), height = window.deviceHeight();
    ReferenceFrames references(scene.backgroundImage());

    for (int i = 0; i < o.warmup; ++i) scene.drawFrame();
    scene.finish();

    std::vector<double> walkMs, sceneMs, overlayMs, uiThreadMs, prepareMs, ownMs;
    std::vector<int> drawCalls, sceneRuns;
    std::array<Case, 3> cases = {{
        {"full", [&] {
             const double t0 = seconds(CLOCK_THREAD_CPUTIME_ID);
             scene.drawFrame();
             uiThreadMs.push_back((seconds(CLOCK_THREAD_CPUTIME_ID) - t0) * 1e3);
             const auto& t = painter.lastTimes();
             walkMs.push_back(t.walk * 1e3);
             sceneMs.push_back(t.scene * 1e3);
             overlayMs.push_back(t.overlay * 1e3);
             prepareMs.push_back(t.prepare * 1e3);
             ownMs.push_back((t.walk + t.prepare) * 1e3);
             drawCalls.push_back(painter.renderer()->frameDrawCalls());
             sceneRuns.push_back(painter.renderer()->drawCalls());
         }, {}, {}},
        {"one-layer", [&] {
             references.drawOneLayer(width, height);
             window.swapBuffers();
         }, {}, {}},
        {"floor", [&] {
             references.drawFloor(width, height);
             window.swapBuffers();
         }, {}, {}},
    }};
    // Each reference draws a few frames untimed first: its shaders compile on first use.
    for (Case& c : cases)
        for (int i = 0; i < 3; ++i) c.draw();
    scene.finish();
    uiThreadMs.clear(), walkMs.clear(), sceneMs.clear(), overlayMs.clear(), drawCalls.clear(), sceneRuns.clear();
    prepareMs.clear(), ownMs.clear();

    const int uploadsBefore = painter.renderer()->keptUploads();
    painter.setMeasuring(true);
    for (int done = 0, r = 0; done < o.frames; done += o.round, ++r) {
        const int n = std::min(o.round, o.frames - done);
        scene.pumpEvents();
        // Each round starts with the next case, so no case always follows the same one.
        for (std::size_t k = 0; k < cases.size(); ++k) {
            Case& c = cases[(k + static_cast<std::size_t>(r)) % cases.size()];
            for (int i = 0; i < n; ++i) {
                const double cpu0 = seconds(CLOCK_PROCESS_CPUTIME_ID), wall0 = seconds(CLOCK_MONOTONIC);
                c.draw();
                // The driver draws on threads of its own: the frame is over only when they are done.
                scene.finish();
                const double wall1 = seconds(CLOCK_MONOTONIC), cpu1 = seconds(CLOCK_PROCESS_CPUTIME_ID);
                c.wallMs.push_back((wall1 - wall0) * 1e3);
                c.processCpuMs.push_back((cpu1 - cpu0) * 1e3);
            }
        }
    }
    painter.setMeasuring(false);

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const double full = median(cases[0].wallMs), oneLayer = median(cases[1].wallMs), floor = median(cases[2].wallMs);
    std::vector<double> calls(drawCalls.begin(), drawCalls.end()), runs(sceneRuns.begin(), sceneRuns.end());

    std::printf("brasa-bench: %d x %d device pixels, %d samples, video driver %s, GL renderer %s\n", width, height,
                painter.renderer()->samples(), scene.videoDriver(),
                reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("%d timed frames a case after %d warm-up frames, in rounds of %d; medians\n\n", o.frames, o.warmup,
                o.round);
    std::printf("%-10s %12s %10s %22s\n", "case", "ms/frame", "fps", "process CPU ms/frame");
    for (const Case& c : cases) {
        const double ms = median(c.wallMs);
        std::printf("%-10s %12.3f %10.1f %22.3f\n", c.name, ms, 1000 / ms, median(c.processCpuMs));
    }
    std::printf("\nfull / one-layer           %8.3f\n", full / oneLayer);
    std::printf("full / floor               %8.3f\n", full / floor);
    // Beyond the scene's runs: the bar, and the picture's copy when it cannot be resolved into the window.
    std::printf("draw calls per frame       %8.0f (the scene's runs %.0f, the rest 2D)\n", median(calls), median(runs));
    std::printf("globe triangles left out   %8d (kept triangles uploaded again in %d of %d frames)\n",
                painter.renderer()->trianglesLeftOut(), painter.renderer()->keptUploads() - uploadsBefore,
                o.frames);
    std::printf("UI thread CPU per full frame, ms (thread clock, medians):\n");
    std::printf("  flame step + scene walk + render list   %8.4f\n", median(walkMs));
    std::printf("  3D submission (driver's share included) %8.4f\n", median(sceneMs));
    std::printf("    of which the list turned into runs    %8.4f\n", median(prepareMs));
    std::printf("  bar overlay (driver's share included)   %8.4f\n", median(overlayMs));
    std::printf("  whole frame on the UI thread, present   %8.4f\n", median(uiThreadMs));
    std::printf("our own code per frame, ms                %8.4f (walk + runs; GL calls not counted)\n",
                median(ownMs));
    if (!starts.empty()) {
        std::printf("start to first frame, ms  %8.1f (median of %zu fresh starts, %.1f .. %.1f)\n", median(starts),
                    starts.size(), *std::min_element(starts.begin(), starts.end()),
                    *std::max_element(starts.begin(), starts.end()));
    }
    std::printf("peak resident memory, MiB %8.1f\n", static_cast<double>(usage.ru_maxrss) / 1024);
    std::printf("fps=%.2f ms_per_frame=%.4f\n", 1000 / full, full);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Options o;
    if (const std::string problem = parse(argc, argv, o); !problem.empty()) {
        std::fprintf(stderr, "brasa-bench: %s\n%s", problem.c_str(), kUsage);
        return 2;
    }
    if (o.offscreen) {
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
    } else if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("brasa-bench: no display to open a window on; set DISPLAY or use --offscreen\n", stderr);
        return 1;
    }
    try {
        return o.firstFrameOnly ? firstFrameOnly(o) : run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brasa-bench: %s\n", e.what());
        return 1;
    }
}
