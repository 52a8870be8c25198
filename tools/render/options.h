#pragma once
// RenderOptions: what brasa-render's command line asks for, read and checked before anything starts.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tools/command_line.h"

namespace brasa::render {

// A picture larger than this a side is refused up front rather than failing deep inside the GL driver.
constexpr int kMaxDeviceSide = 8192;
// The frames before the first one written are drawn all the same, some 10 ms each at the usual size on a
// software driver: this many take a quarter of an hour there, a number such as 2000000000 would take months.
constexpr int kMostStartFrame = 100000;
// The frame rates the virtual clock is moved at: from a frame every 100 s (the fire takes its most steps at once
// after a stall, whatever the gap) to a thousand a second (ten frames a beat of the fire, most of them the same
// fire). Outside them the clock's times would make no sense to the animations, nor the delays of an animated PNG.
constexpr double kLeastFps = 0.01;
constexpr double kMostFps = 1000;

struct RenderOptions {
    std::string outDir;       // required
    int frames = 1;           // frames written
    double fps = 100;         // the virtual clock moves 1/fps s per frame
    std::uint64_t seed = 1;   // seeds the one random source of the run
    double wind = 5;          // TrackBar1's value, 0..10
    double turn = 0;          // degrees the scene has turned before the first frame
    int width = 454, height = 593;  // logical client size
    double scale = 1;         // device pixels per logical pixel
    int startFrame = 1;       // number of the first frame written; the ones before are drawn only
    std::string apngPath;     // empty: no animated PNG
    int apngColors = 0;       // 0: the animated PNG keeps full colour; else its palette size, 2..256
    bool quiet = false;

    // Frames drawn in all, the unwritten lead-in included.
    int totalFrames() const { return startFrame - 1 + frames; }
    // The picture's size in device pixels: the logical size times the scale, rounded up.
    int deviceWidth() const;
    int deviceHeight() const;
};

using tools::OptionError;
using ParsedCommand = tools::ParsedCommand<RenderOptions>;

// Reads the arguments after the program's name. Both "--name value" and "--name=value" are accepted; a
// later repeat of an option wins. --help and --version win over everything else on the line, even over
// mistakes, so that they always answer. Throws OptionError for anything else that is wrong.
ParsedCommand parseCommandLine(std::span<const std::string_view> args);

// The text --help prints.
std::string usageText();
// The line --version prints.
std::string versionText();

}  // namespace brasa::render
