// brasa-render: draws the campfire offscreen on a virtual clock and writes the frames as PNG files.
//   brasa-render --out DIR [--frames N] [--fps F] [--seed S] [--wind V] [--turn DEG] [--size WxH] ...
// Exit status: 0 done, 1 a frame could not be drawn or written, 2 a wrong option, 130 interrupted.

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "tools/render/apng_writer.h"
#include "tools/render/offscreen_scene.h"
#include "tools/render/options.h"
#include "tools/render/output_files.h"
#include "tools/render/palette.h"
#include "tools/render/png_encoder.h"
#include "tools/render/progress.h"
#include "tools/tool_start.h"

namespace {

using namespace brasa::render;
using brasa::tools::kExitFailure;
using brasa::tools::kExitUsage;
using brasa::tools::stopRequested;

constexpr int kExitInterrupted = 130;

void say(const std::string& message) { brasa::tools::say("brasa-render", message); }

// The folders the run writes into must take files before the first frame is drawn, so a typo fails at once
// and leaves nothing behind. The frames' folder is made, with its parents, if missing; `made` lists what was made,
// for a run that fails to take back. Our quoted() is named in full: given a std::string, argument-dependent
// lookup would also find std::quoted wherever a standard header brings in <iomanip> (GCC 14's do), and that
// one, taking the string as it is, would win.
std::optional<std::string> checkDestinations(const RenderOptions& o, std::vector<std::string>& made) {
    std::string why = makeFolders(o.outDir, made);
    if (why.empty()) why = whyNotWritable(o.outDir);
    if (!why.empty()) return "--out: cannot write into " + brasa::tools::quoted(o.outDir) + ": " + why;
    if (!o.apngPath.empty()) {
        struct stat st {};
        if (::stat(o.apngPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            return "--apng: " + brasa::tools::quoted(o.apngPath) + " is a folder; expected a file name";
        const std::size_t slash = o.apngPath.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : o.apngPath.substr(0, slash);
        if (const std::string apngWhy = whyNotWritable(folder); !apngWhy.empty())
            return "--apng: cannot write into " + brasa::tools::quoted(folder) + ": " + apngWhy;
    }
    return std::nullopt;
}

// frame-0001.png ... with as many digits as the last number needs, at least four, so names sort in order.
std::string frameFileName(const std::string& dir, int number, int lastNumber) {
    const int digits = std::max(4, static_cast<int>(std::to_string(lastNumber).size()));
    std::string n = std::to_string(number);
    n.insert(0, static_cast<std::size_t>(digits) - std::min(n.size(), static_cast<std::size_t>(digits)), '0');
    return (dir.ends_with('/') ? dir : dir + "/") + "frame-" + n + ".png";
}

double secondsNow() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int render(const RenderOptions& o, const std::vector<std::string>& madeFolders) {
    OutputFiles files;
    std::optional<PendingFile> apngFile;
    std::optional<ApngWriter> apng;
    std::optional<Palette> palette;
    int frame = 0;
    try {
        OffscreenScene scene(o);
        if (!o.apngPath.empty()) {
            apngFile.emplace(files.begin(o.apngPath));
            apng.emplace(*apngFile, o.frames, o.fps);
        }
        const int total = o.totalFrames();
        ProgressMeter progress(total, ::isatty(STDERR_FILENO) == 1, secondsNow());
        for (frame = 1; frame <= total; ++frame) {
            if (stopRequested()) break;
            const RgbPicture picture = scene.drawNextFrame(frame >= o.startFrame);
            if (frame >= o.startFrame) {
                const std::vector<std::uint8_t> png = encodePng(picture);
                files.write(frameFileName(o.outDir, frame, total), png);
                if (apng && o.apngColors) {
                    // One palette serves the whole file; the first frame written, with the fire already
                    // burning in a typical run, has the colours the others need.
                    if (!palette) palette = Palette::forPicture(picture, o.apngColors);
                    apng->addFrame(encodeIndexedPng(picture.width, picture.height, palette->indices(picture),
                                                    palette->colours()));
                } else if (apng) {
                    apng->addFrame(png);
                }
            }
            if (!o.quiet) {
                const std::string report = progress.update(frame, secondsNow());
                if (!report.empty()) std::fputs(report.c_str(), stderr);
            }
        }
        if (stopRequested()) {
            if (!o.quiet) std::fputs("\n", stderr);
            // The animation's unfinished temporary goes first, so that a folder this run made is empty again.
            apng.reset();
            apngFile.reset();
            files.removeAll();
            removeFolders(madeFolders);
            say("interrupted at frame " + std::to_string(frame) + "; the files of this run are removed");
            return kExitInterrupted;
        }
        if (apng) {
            apng->finish();
            files.commit(*apngFile);
        }
        return 0;
    } catch (const std::exception& e) {
        apng.reset();
        apngFile.reset();
        files.removeAll();
        removeFolders(madeFolders);
        say((frame > 0 ? "frame " + std::to_string(frame) + ": " : std::string()) + e.what());
        return kExitFailure;
    }
}

}  // namespace

int main(int argc, char** argv) {
    const brasa::tools::ToolCommandLine<RenderOptions> tool{"brasa-render", parseCommandLine, usageText, versionText};
    return brasa::tools::startTool(argc, argv, tool, [](const RenderOptions& options) {
        std::vector<std::string> madeFolders;
        if (const auto problem = checkDestinations(options, madeFolders)) {
            removeFolders(madeFolders);
            say(*problem);
            return kExitUsage;
        }
        // An interrupted run takes its files back like a failed one, instead of leaving half a sequence.
        brasa::tools::stopOnSignals({SIGINT, SIGTERM, SIGHUP});
        return render(options, madeFolders);
    });
}
