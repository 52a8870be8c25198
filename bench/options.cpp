#include "bench/options.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <string>

namespace brasa::bench {

namespace {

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

struct Numeric {
    std::string_view name;
    long long minimum, maximum;
    std::function<void(long long, BenchOptions&)> set;
};

// The upper bounds keep every count, and the pacing run's length in milliseconds, within an int, and the frame
// loops' sums from overflowing; each is far beyond any run worth waiting for.
constexpr long long kMostFrames = 1000000;
// The floor program's window, in logical pixels: the renderer's largest target a side.
constexpr int kMostSide = 8192;

const Numeric kNumerics[] = {
    {"--frames", 1, kMostFrames, [](long long v, BenchOptions& o) { o.frames = static_cast<int>(v); }},
    {"--warmup", 0, kMostFrames, [](long long v, BenchOptions& o) { o.warmup = static_cast<int>(v); }},
    {"--round", 1, kMostFrames, [](long long v, BenchOptions& o) { o.round = static_cast<int>(v); }},
    {"--starts", 0, 1000, [](long long v, BenchOptions& o) { o.starts = static_cast<int>(v); }},
    {"--seed", 0, std::numeric_limits<long long>::max(),
     [](long long v, BenchOptions& o) { o.seed = static_cast<std::uint64_t>(v); }},
    {"--pace", 0, 3600, [](long long v, BenchOptions& o) { o.paceSeconds = static_cast<double>(v); }},
    {"--after-first", 0, kMostFrames, [](long long v, BenchOptions& o) { o.afterFirst = static_cast<int>(v); }},
    {"--size-frames", 0, kMostFrames, [](long long v, BenchOptions& o) { o.sizeFrames = static_cast<int>(v); }},
    {"--refresh", 0, 1000, [](long long v, BenchOptions& o) { o.refreshHz = static_cast<double>(v); }},
    {"--picture-percent", 10, 100, [](long long v, BenchOptions& o) { o.picturePercent = static_cast<int>(v); }},
};

}  // namespace

ParsedCommand parseCommandLine(std::span<const std::string_view> args) {
    ParsedCommand command;
    BenchOptions& o = command.options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        const bool hasValue = i + 1 < args.size();
        if (a == "--help") {
            command.action = ParsedCommand::Action::Help;
            return command;
        }
        if (a == "--offscreen") {
            o.offscreen = true;
            continue;
        }
        if (a == "--child-program" || a == "--child-floor" || a == "--child-pacing" || a == "--child-pictures") {
            o.child = a == "--child-program"  ? BenchOptions::Child::Program
                      : a == "--child-floor" ? BenchOptions::Child::OneLayerFloor
                      : a == "--child-pacing" ? BenchOptions::Child::Pacing
                                              : BenchOptions::Child::Pictures;
            continue;
        }
        if (a == "--pictures") {
            if (!hasValue || args[i + 1].empty())
                throw OptionError("--pictures: expected a folder, found nothing");
            o.picturesDir = std::string(args[i + 1]);
            ++i;
            continue;
        }
        if (a == "--size") {
            if (!hasValue || !tools::readSize(args[i + 1], kMostSide, o.width, o.height))
                throw OptionError("--size: expected WIDTHxHEIGHT with both from 1 to " + std::to_string(kMostSide) +
                                  (hasValue ? ", found \"" + std::string(args[i + 1]) + "\"" : ", found nothing"));
            ++i;
            continue;
        }
        const Numeric* numeric = nullptr;
        for (const Numeric& n : kNumerics)
            if (a == n.name) numeric = &n;
        if (!numeric) throw OptionError("unknown option \"" + std::string(a) + "\"");
        long long v = 0;
        const std::string found = hasValue ? ", found \"" + std::string(args[i + 1]) + "\"" : ", found nothing";
        if (!hasValue || !readWholeNumber(args[i + 1], v) || v < numeric->minimum)
            throw OptionError(std::string(a) + ": expected a whole number of at least " +
                              std::to_string(numeric->minimum) + found);
        if (v > numeric->maximum)
            throw OptionError(std::string(a) + ": expected a whole number of at most " +
                              std::to_string(numeric->maximum) + found);
        numeric->set(v, o);
        ++i;
    }
    if (o.width > 0 && o.child == BenchOptions::Child::None)
        throw OptionError("--size: sets the window of a fresh copy brasa-bench starts; it goes with --child-program, "
                          "--child-floor, --child-pacing or --child-pictures");
    return command;
}

std::string usageText() {
    return "usage: brasa-bench [--offscreen] [--frames N] [--warmup N] [--round N] [--starts N] [--seed S] [--pace S]\n"
           "                   [--size-frames N] [--refresh HZ] [--picture-percent P] [--pictures DIR]\n"
           "  --offscreen  draw with no display (SDL's offscreen driver, EGL); by default a window on $DISPLAY\n"
           "  --frames N   timed frames of each case (default 300)\n"
           "  --warmup N   frames drawn before timing, while the fire grows (default 120)\n"
           "  --round N    frames of one case before the next one's turn (default 20)\n"
           "  --starts N   fresh processes of the program and of the one-layer floor program, timed from start to\n"
           "               first frame, their peak memory read at exit (default 5 each; 0 skips)\n"
           "  --seed S     seeds the fire's random source (default 1)\n"
           "  --pace S     seconds of the program's own message loop whose presented frames are timed, at each size\n"
           "               (default 6; 0 skips)\n"
           "  --size-frames N  timed frames of each case at each size, 454x593, 1280x720 and 1920x1080 (default 60;\n"
           "               0 skips)\n"
           "  --refresh HZ the message loop's window reports a display of HZ frames a second (default 0: what the\n"
           "               display reports; Xvfb reports none)\n"
           "  --picture-percent P  at 1280x720 and 1920x1080, the 3D picture drawn at P % of the window's width and\n"
           "               height (10 to 100), timed beside the whole one and compared with it (default: the scale the\n"
           "               message loop settled on, else the least it may choose)\n"
           "  --pictures DIR  writes the picture drawn at that scale beside the whole one, DIR/scaled-WxH.png\n"
           "  --size WxH   with --child-program, --child-floor, --child-pacing or --child-pictures, which is how\n"
           "               brasa-bench starts its fresh copies: their window in logical pixels, each side 1 to 8192\n";
}

}  // namespace brasa::bench
