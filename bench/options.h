#pragma once
// BenchOptions: what brasa-bench's command line asks for, read and checked before anything is drawn.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tools/command_line.h"

namespace brasa::bench {

struct BenchOptions {
    bool offscreen = false;
    int frames = 300;  // timed frames of each case
    int warmup = 120;  // frames drawn first: the fire needs about 100 to reach its full size
    int round = 20;    // frames of one case before the next case takes over
    int starts = 5;    // fresh processes of each program timed from start to first frame
    int afterFirst = 150;  // frames each fresh process draws after its first, for its peak memory
    double paceSeconds = 6;  // seconds of presented frames recorded by the message loop, at each size (0 skips)
    int sizeFrames = 60;     // timed frames of each case at each of the sizes compared (0 skips them)
    double refreshHz = 0;    // the display refresh the message loop's window reports; 0: the display's own
    // The 3D picture's width and height at the large sizes, percent of the window's, where the full frame is
    // timed again and its picture compared with the whole one; 0: the scale the message loop settled on when
    // paced, else the least it may choose at that size.
    int picturePercent = 0;
    // Where the scaled and whole pictures are written side by side, one PNG a large size; empty: not written.
    std::string picturesDir;
    std::uint64_t seed = 1;
    int width = 0, height = 0;  // internal: the one-layer floor program's or the pacing child's window, logical pixels
    // Internal: the child process of a start-up or pacing measurement.
    enum class Child { None, Program, OneLayerFloor, Pacing, Pictures } child = Child::None;
};

using tools::OptionError;
using ParsedCommand = tools::ParsedCommand<BenchOptions>;

// Reads the arguments after the program's name, as the other tools read theirs: "--name value" or
// "--name=value", a later repeat wins, and --help and --version answer whatever else is on the line. Throws
// OptionError naming the option for a wrong one.
ParsedCommand parseCommandLine(std::span<const std::string_view> args);

// The text --help prints.
std::string usageText();
// The line --version prints.
std::string versionText();

}  // namespace brasa::bench
