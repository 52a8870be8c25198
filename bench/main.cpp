// brasa-bench: how fast the program draws its frame, against the least frames a renderer could draw.
//   brasa-bench [--offscreen] [--frames N] [--warmup N] [--round N] [--starts N] [--seed S] [--pace S]
// Draws the real form, scene, bar and renderer as fast as it goes (the flame step once a frame, the scene
// turning on a virtual clock 10 ms a frame), interleaved in rounds with the two reference frames on the
// same window, and prints per-case medians. The last line is "fps=<number> ms_per_frame=<number>" for the
// full frame. Exit status: 0 done, 1 failed, 2 a wrong option.
//
// Start to first frame and peak resident memory are measured on fresh processes started in turns: a copy of
// the program, and the least program that draws the same first frame's layer (the one-layer floor program:
// the same window and 4-sample target, one textured program, one 875 x 1000 image, one full-window quad).
// Each child draws as many frames again after its first, so peak memory covers a running fire too. Frame
// pacing runs the real program's own message loop on the real clock in a fresh process, its window shown,
// and records when each frame was presented.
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
#include <limits>
#include <future>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_painter.h"
#include "app/principale.h"
#include "app/setup.h"
#include "assets/embedded.h"
#include "bench/bench_scene.h"
#include "bench/reference_frames.h"
#include "controls/input.h"
#include "core/application.h"
#include "core/window_system.h"
#include "platform/atk/accessibility_bridge.h"
#include "platform/image_preloader.h"
#include "platform/png_image.h"
#include "platform/sdl_window_system.h"
#include "platform/system_clock.h"
#include "scene/gl/renderer.h"

extern char** environ;

namespace {

using brasa::bench::BenchScene;
using brasa::bench::ReferenceFrames;
using brasa::Image;
using brasa::decodePng;

struct Options {
    bool offscreen = false;
    int frames = 300;  // timed frames of each case
    int warmup = 120;  // frames drawn first: the fire needs about 100 to reach its full size
    int round = 20;    // frames of one case before the next case takes over
    int starts = 5;    // fresh processes of each program timed from start to first frame
    int afterFirst = 150;  // frames each fresh process draws after its first, for its peak memory
    double paceSeconds = 6;  // seconds of presented frames recorded by the message loop (0 skips)
    std::uint64_t seed = 1;
    int width = 0, height = 0;  // internal: the one-layer floor program's window, logical pixels
    // Internal: the child process of a start-up or pacing measurement.
    enum class Child { None, Program, OneLayerFloor, Pacing } child = Child::None;
};

const char* const kUsage =
    "usage: brasa-bench [--offscreen] [--frames N] [--warmup N] [--round N] [--starts N] [--seed S] [--pace S]\n"
    "  --offscreen  draw with no display (SDL's offscreen driver, EGL); by default a window on $DISPLAY\n"
    "  --frames N   timed frames of each case (default 300)\n"
    "  --warmup N   frames drawn before timing, while the fire grows (default 120)\n"
    "  --round N    frames of one case before the next one's turn (default 20)\n"
    "  --starts N   fresh processes of the program and of the one-layer floor program, timed from start to\n"
    "               first frame, their peak memory read at exit (default 5 each; 0 skips)\n"
    "  --seed S     seeds the fire's random source (default 1)\n"
    "  --pace S     seconds of the program's own message loop whose presented frames are timed (default 6;\n"
    "               0 skips)\n";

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

// A whole number, or nothing when the text is not one. Too large for a long long reads as the largest one,
// which every upper bound refuses.
bool readWholeNumber(std::string_view text, long long& out) {
    char* end = nullptr;
    const std::string s(text);
    const long long v = std::strtoll(s.c_str(), &end, 10);
    if (s.empty() || *end != '\0') return false;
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
        if (a == "--child-program" || a == "--child-floor" || a == "--child-pacing") {
            o.child = a == "--child-program"  ? Options::Child::Program
                      : a == "--child-floor" ? Options::Child::OneLayerFloor
                                             : Options::Child::Pacing;
            continue;
        }
        if (a == "--size" && i + 1 < argc) {
            if (std::sscanf(argv[i + 1], "%dx%d", &o.width, &o.height) != 2 || o.width < 1 || o.height < 1)
                return "--size: expected <width>x<height>, found \"" + std::string(argv[i + 1]) + "\"";
            ++i;
            continue;
        }
        struct Numeric {
            std::string_view name;
            long long minimum, maximum;
            std::function<void(long long)> set;
        };
        // The upper bounds keep every count, and the pacing run's length in milliseconds, within an int, and
        // the frame loops' sums from overflowing; each is far beyond any run worth waiting for.
        constexpr long long kMostFrames = 1000000;
        const Numeric numerics[] = {
            {"--frames", 1, kMostFrames, [&](long long v) { o.frames = static_cast<int>(v); }},
            {"--warmup", 0, kMostFrames, [&](long long v) { o.warmup = static_cast<int>(v); }},
            {"--round", 1, kMostFrames, [&](long long v) { o.round = static_cast<int>(v); }},
            {"--starts", 0, 1000, [&](long long v) { o.starts = static_cast<int>(v); }},
            {"--seed", 0, std::numeric_limits<long long>::max(),
             [&](long long v) { o.seed = static_cast<std::uint64_t>(v); }},
            {"--pace", 0, 3600, [&](long long v) { o.paceSeconds = static_cast<double>(v); }},
            {"--after-first", 0, kMostFrames, [&](long long v) { o.afterFirst = static_cast<int>(v); }},
        };
        bool known = false;
        for (const Numeric& n : numerics) {
            if (a != n.name) continue;
            known = true;
            long long v = 0;
            const bool given = i + 1 < argc;
            const std::string found = given ? ", found \"" + std::string(argv[i + 1]) + "\"" : ", found nothing";
            if (!given || !readWholeNumber(argv[i + 1], v) || v < n.minimum)
                return std::string(a) + ": expected a whole number of at least " + std::to_string(n.minimum) + found;
            if (v > n.maximum)
                return std::string(a) + ": expected a whole number of at most " + std::to_string(n.maximum) + found;
            n.set(v);
            ++i;
        }
        if (!known) return "unknown option \"" + std::string(a) + "\"";
    }
    return {};
}

void reportFirstFrame() {
    std::printf("%lld\n", monotonicNanoseconds());
    std::fflush(stdout);
}

// A fresh copy of the program: as far as its first frame on screen, then the moment it was done, on the
// clock the parent reads too; then more frames of the growing fire, for the peak memory.
int programChild(const Options& o) {
    BenchScene scene(o.seed);
    scene.drawFrame();
    scene.finish();
    reportFirstFrame();
    // As the program does once its first frame is on screen: with no accessibility bus (as under a bare
    // Xvfb) this only looks for one.
    brasa::keepLargeBlocksOffTheHeap();
    const std::unique_ptr<brasa::AccessibilityBridge> accessibility =
        brasa::AccessibilityBridge::start(scene.form(), "brasa");
    for (int i = 0; i < o.afterFirst; ++i) {
        scene.drawFrame();
        scene.pumpEvents();
    }
    scene.finish();
    return 0;
}

// The least program that draws what the program's first frame needs at the least: the same window, the
// same 4-sample target, one textured program, one 875 x 1000 image decoded while the window comes up and
// uploaded, one quad over the whole window, presented and finished. It keeps no decoded copy of the image.
int oneLayerFloorChild(const Options& o) {
    std::future<Image> decoded =
        std::async(std::launch::async, [] { return decodePng(brasa::assets::find("forest.png"), "forest.png"); });
    brasa::SdlWindowSystem windows(1.0f);
    std::unique_ptr<brasa::NativeWindow> window = windows.createWindow("Brasa", o.width, o.height);
    window->show();
    std::optional<ReferenceFrames> frame;
    {
        const Image image = decoded.get();
        frame.emplace(image);
    }
    const int width = window->deviceWidth(), height = window->deviceHeight();
    const auto draw = [&] {
        frame->drawOneLayer(width, height);
        window->swapBuffers();
    };
    draw();
    glFinish();
    reportFirstFrame();
    for (int i = 0; i < o.afterFirst; ++i) {
        draw();
        brasa::WindowEvent e;
        while (windows.pollEvent(e)) {
        }
    }
    glFinish();
    frame.reset();
    return 0;
}

// The program's own painter, noting when each frame was presented (the swap returned) and the process's
// CPU time then.
class PresentRecorder : public brasa::FramePainter {
public:
    void windowCreated(brasa::TForm& form) override { painter_.windowCreated(form); }
    void buildFrame(brasa::TForm& form) override { painter_.buildFrame(form); }
    void submitFrame(brasa::TForm& form) override { painter_.submitFrame(form); }
    void present(brasa::TForm& form) override {
        painter_.present(form);
        presented.push_back({seconds(CLOCK_MONOTONIC), seconds(CLOCK_PROCESS_CPUTIME_ID)});
    }
    void windowClosing(brasa::TForm& form) override { painter_.windowClosing(form); }

    struct Present {
        double wall, cpu;
    };
    std::vector<Present> presented;

private:
    brasa::GlFramePainter painter_;
};

// The program as it runs: its message loop, the animation timer at its 10 ms cadence, the real clock and
// the window shown. After 2 s of warm-up (shader variants, the fire growing), prints the median and 99th
// percentile of the times between presented frames, the frames timed and the process's CPU share.
int pacingChild(const Options& o) {
    using namespace brasa;
    constexpr double kWarmUpSeconds = 2;
    const std::unique_ptr<ImagePreloader> images = decodeFormImagesAhead();
    UniformRandom random(o.seed);
    SdlWindowSystem windows;
    SystemClock clock;
    TApplication application(windows, clock, random);
    PresentRecorder painter;
    FormInput input;
    setUpApplication(application, images.get());
    application.setPainter(&painter);
    application.setInputHandler(&input);
    application.frames().onFirstFrame = keepLargeBlocksOffTheHeap;
    application.CreateForm(fPrincipale);
    const double begun = seconds(CLOCK_MONOTONIC);
    application.startTimer(static_cast<int>((kWarmUpSeconds + o.paceSeconds) * 1000), [&] { application.Terminate(); });
    application.Run();
    std::vector<double> gaps;
    const PresentRecorder::Present* first = nullptr;
    const PresentRecorder::Present* last = nullptr;
    for (std::size_t i = 1; i < painter.presented.size(); ++i) {
        if (painter.presented[i - 1].wall - begun < kWarmUpSeconds) continue;
        if (!first) first = &painter.presented[i - 1];
        last = &painter.presented[i];
        gaps.push_back((painter.presented[i].wall - painter.presented[i - 1].wall) * 1e3);
    }
    if (gaps.size() < 10 || !first || !last) {
        std::fprintf(stderr, "brasa-bench: the message loop presented %zu frames in %.1f s\n", gaps.size(),
                     o.paceSeconds);
        return 1;
    }
    std::vector<double> sorted = gaps;
    std::sort(sorted.begin(), sorted.end());
    const double p99 = sorted[std::min(sorted.size() - 1, static_cast<std::size_t>(0.99 * static_cast<double>(sorted.size())))];
    std::printf("%.4f %.4f %.4f %zu %.2f\n", median(gaps), p99, sorted.back(), gaps.size(),
                100 * (last->cpu - first->cpu) / (last->wall - first->wall));
    return 0;
}

struct ChildResult {
    std::string out;
    long long started = 0;   // monotonic nanoseconds when it was spawned
    double peakMiB = 0;      // its peak resident memory
};

// Runs a fresh copy of this program with `arguments` and waits for it to end.
ChildResult runChild(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("brasa-bench: cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args = {const_cast<char*>("brasa-bench")};
    for (const std::string& a : arguments) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ChildResult result;
    result.started = monotonicNanoseconds();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error(std::string("brasa-bench: cannot start a copy of itself: ") + std::strerror(spawned));
    }
    char buffer[256];
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || result.out.empty())
        throw std::runtime_error("brasa-bench: a fresh copy (" + arguments.front() + ") did not finish its work");
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    return result;
}

struct Starts {
    std::vector<double> programMs, floorMs, programMiB, floorMiB;
};

// Milliseconds from starting a fresh process to its first frame presented and finished (loading, the display
// connection, the GL context, images, shader compiles, one frame), the program and the one-layer floor
// program in turns, each starting first every other time; and each one's peak resident memory.
Starts timeStarts(const Options& o, int width, int height) {
    Starts s;
    const std::string seed = std::to_string(o.seed), after = std::to_string(o.afterFirst);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    for (int i = 0; i < o.starts; ++i) {
        for (int k = 0; k < 2; ++k) {
            const bool program = (k + i) % 2 == 0;
            const ChildResult r =
                program ? runChild({"--child-program", "--seed", seed, "--after-first", after})
                        : runChild({"--child-floor", "--size", size, "--after-first", after});
            const double ms = static_cast<double>(std::atoll(r.out.c_str()) - r.started) / 1e6;
            (program ? s.programMs : s.floorMs).push_back(ms);
            (program ? s.programMiB : s.floorMiB).push_back(r.peakMiB);
        }
    }
    return s;
}

struct Case {
    const char* name;
    std::function<void()> draw;
    std::vector<double> wallMs, processCpuMs;
};

int run(const Options& o) {
    // The message loop's pacing first, while no other window of ours is open.
    std::vector<double> pacing;
    if (o.paceSeconds > 0) {
        const ChildResult r = runChild({"--child-pacing", "--pace", std::to_string(static_cast<int>(o.paceSeconds)),
                                        "--seed", std::to_string(o.seed)});
        pacing.resize(5);
        std::sscanf(r.out.c_str(), "%lf %lf %lf %lf %lf", &pacing[0], &pacing[1], &pacing[2], &pacing[3], &pacing[4]);
    }

    BenchScene scene(o.seed);
    brasa::GlFramePainter& painter = scene.painter();
    brasa::NativeWindow& window = scene.window();
    const int width = window.deviceWidth(), height = window.deviceHeight();
    const Starts starts = timeStarts(o, window.clientWidth(), window.clientHeight());
    ReferenceFrames references(*scene.backgroundImage());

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
             const double update = scene.frames().lastUpdateSeconds();
             walkMs.push_back((update + t.walk) * 1e3);
             sceneMs.push_back(t.scene * 1e3);
             overlayMs.push_back(t.overlay * 1e3);
             prepareMs.push_back(t.prepare * 1e3);
             ownMs.push_back((update + t.walk + t.prepare) * 1e3);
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
    scene.frames().setMeasuring(true);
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
    scene.frames().setMeasuring(false);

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
    if (!starts.programMs.empty()) {
        const auto range = [](const std::vector<double>& v) {
            char text[64];
            std::snprintf(text, sizeof text, "%.1f .. %.1f", *std::min_element(v.begin(), v.end()),
                          *std::max_element(v.begin(), v.end()));
            return std::string(text);
        };
        const double program = median(starts.programMs), floorStart = median(starts.floorMs);
        std::printf("\nfresh processes, %zu of each in turns (medians):\n", starts.programMs.size());
        std::printf("start to first frame, ms     program %8.1f (%s), one-layer floor program %8.1f (%s)\n", program,
                    range(starts.programMs).c_str(), floorStart, range(starts.floorMs).c_str());
        std::printf("start / one-layer floor start %8.3f\n", program / floorStart);
        const double programMiB = median(starts.programMiB), floorMiB = median(starts.floorMiB);
        std::printf("peak resident memory, MiB    program %8.1f, one-layer floor program %8.1f (%d frames each)\n",
                    programMiB, floorMiB, 1 + o.afterFirst);
        std::printf("peak memory over the floor's, MiB %8.1f\n", programMiB - floorMiB);
    }
    if (!pacing.empty()) {
        std::printf("\nmessage loop, %s driver, %.0f s after 2 s of warm-up: %.0f frames presented\n",
                    scene.videoDriver(), o.paceSeconds, pacing[3]);
        std::printf("time between presented frames, ms: median %.3f, 99th percentile %.3f (%.3f x median), longest "
                    "%.3f\n", pacing[0], pacing[1], pacing[1] / pacing[0], pacing[2]);
        std::printf("process CPU while shown      %8.1f %% of one core\n", pacing[4]);
    }
    std::printf("this process's peak resident memory, MiB %8.1f\n", static_cast<double>(usage.ru_maxrss) / 1024);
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
        switch (o.child) {
            case Options::Child::Program: return programChild(o);
            case Options::Child::OneLayerFloor: return oneLayerFloorChild(o);
            case Options::Child::Pacing: return pacingChild(o);
            case Options::Child::None: break;
        }
        return run(o);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "brasa-bench: %s\n", e.what());
        return 1;
    }
}
