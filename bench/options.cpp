/*
 * Turns brasa-bench's arguments into a ParsedCommand, and holds the help and version texts.
 * parseCommandLine first settles which action is asked for; only for a run does it build a table
 * of options, whose handlers check their text and write straight into the command's BenchOptions.
 * Wrong values are reported through failOption with the range expected and the text found. A last
 * check, made once the whole line is read, covers what depends on two options together.
 */
#include "bench/options.h"

#include <brasa_version.h>

#include <cstdint>
#include <string>

namespace brasa::bench {

namespace {

using tools::failOption;
using tools::quoted;
using tools::readWhole;

// The upper bounds keep every count, and the pacing run's length in milliseconds, within an int, and the frame
// loops' sums from overflowing; each is far beyond any run worth waiting for.
constexpr int kMostFrames = 1000000;
// The floor program's window, in logical pixels: the renderer's largest target a side.
constexpr int kMostSide = 8192;

// A count from `least` to `most`, in plain decimal: no sign, spaces or anything after the digits.
int count(std::string_view option, std::string_view text, int least, int most) {
    int v = 0;
    // Both bounds are allowed values. They are compared only when readWhole succeeded, so text
    // that is no number fails whatever v holds: for --round, from 1 to 1000000, both "0" and "20x"
    // are refused.
    if (!readWhole(text, v) || v < least || v > most)
        failOption(option, "expected a whole number from " + std::to_string(least) + " to " + std::to_string(most) +
                               ", found " + quoted(text));
    return v;
}

// Shared by requestedAction and readOptions, so both passes over the arguments follow the same
// syntax.
const tools::OptionSyntax kSyntax{.program = "brasa-bench"};

}  // namespace

ParsedCommand parseCommandLine(std::span<const std::string_view> args) {
    ParsedCommand command;
    // Settled before the options: for an action other than Run, none of the handlers below is
    // called and the options keep their defaults.
    command.action = tools::requestedAction(args, kSyntax);
    if (command.action != ParsedCommand::Action::Run) return command;

    // A reference into the command that is returned, so what the handlers store needs no copying
    // back. They hold references to this function's locals and must not outlive the call.
    BenchOptions& o = command.options;
    // Makes the handler for a --child-* option: it keeps the child c to choose and ignores its
    // text, as these options take no value. They all set the one field o.child, so the last
    // handler called decides.
    const auto child = [&o](BenchOptions::Child c) { return [&o, c](std::string_view) { o.child = c; }; };
    // Each entry is the name, whether a value follows, and the handler. The least values come from
    // how the figures are used: --round starts at 1 because timeFrames advances by it and would
    // never end at 0, and --frames at 1 because the last line printed needs a median of timed
    // frames. Where 0 is allowed for --starts, --pace and --size-frames, it skips that
    // measurement.
    const tools::Option options[] = {
        {"--offscreen", false, [&](std::string_view) { o.offscreen = true; }},
        {"--frames", true, [&](std::string_view v) { o.frames = count("--frames", v, 1, kMostFrames); }},
        {"--warmup", true, [&](std::string_view v) { o.warmup = count("--warmup", v, 0, kMostFrames); }},
        {"--round", true, [&](std::string_view v) { o.round = count("--round", v, 1, kMostFrames); }},
        {"--starts", true, [&](std::string_view v) { o.starts = count("--starts", v, 0, 1000); }},
        {"--seed", true,
         [&](std::string_view v) {
             // Read straight into o.seed instead of through count, whose int could not hold the
             // range up to UINT64_MAX.
             if (!readWhole(v, o.seed))
                 failOption("--seed",
                            "expected a whole number from 0 to " + std::to_string(UINT64_MAX) + ", found " + quoted(v));
         }},
        {"--pace", true, [&](std::string_view v) { o.paceSeconds = count("--pace", v, 0, 3600); }},
        {"--after-first", true, [&](std::string_view v) { o.afterFirst = count("--after-first", v, 0, kMostFrames); }},
        {"--size-frames", true, [&](std::string_view v) { o.sizeFrames = count("--size-frames", v, 0, kMostFrames); }},
        {"--refresh", true, [&](std::string_view v) { o.refreshHz = count("--refresh", v, 0, 1000); }},
        {"--picture-percent", true,
         [&](std::string_view v) { o.picturePercent = count("--picture-percent", v, 10, 100); }},
        {"--pictures", true,
         [&](std::string_view v) {
             // An empty name is refused because main takes an empty picturesDir to mean that no
             // pictures were asked for, so the option would be dropped in silence.
             if (v.empty()) failOption("--pictures", "expected a folder, found an empty name");
             o.picturesDir = v;
         }},
        {"--size", true,
         [&](std::string_view v) {
             // Fills both sides from one text: 1280x720 gives width 1280 and height 720. Each side
             // is at least 1, which lets the check after the table tell from the width that a size
             // was given.
             if (!tools::readSize(v, kMostSide, o.width, o.height))
                 failOption("--size", "expected WIDTHxHEIGHT with both from 1 to " + std::to_string(kMostSide) +
                                          ", found " + quoted(v));
         }},
        {"--child-program", false, child(BenchOptions::Child::Program)},
        {"--child-floor", false, child(BenchOptions::Child::OneLayerFloor)},
        {"--child-pacing", false, child(BenchOptions::Child::Pacing)},
        {"--child-pictures", false, child(BenchOptions::Child::Pictures)},
    };
    tools::readOptions(args, kSyntax, options);

    // Checked after all the options are read, since --size may come before its --child-* option:
    // in "--size 454x593 --child-floor" the child is still None when the size is stored. An
    // ordinary run compares the sizes in kComparedSizes, so a size given without a child is
    // refused.
    if (o.width > 0 && o.child == BenchOptions::Child::None)
        failOption("--size", "sets the window of a fresh copy brasa-bench starts; it goes with --child-program, "
                             "--child-floor, --child-pacing or --child-pictures");
    return command;
}

// The defaults, ranges and sizes in this text are written by hand. A change to BenchOptions'
// defaults, to the bounds in parseCommandLine, to kMostSide or to kComparedSizes has to be made
// here as well.
std::string usageText() {
    return "Usage: brasa-bench [OPTION]...\n"
           "Times the campfire's frame against the least frames a renderer could draw, and prints the figures.\n"
           "\n"
           "  --offscreen  draw with no display (SDL's offscreen driver, EGL); by default a window on $DISPLAY\n"
           "  --frames N   timed frames of each case (default 300)\n"
           "  --warmup N   frames drawn before timing, while the fire grows (default 120)\n"
           "  --round N    frames of one case before the next one's turn (default 20)\n"
           "  --starts N   fresh processes of the program and of the one-layer floor program, timed from start to\n"
           "               first frame, their peak memory read at exit (default 5 each; 0 skips)\n"
           "  --after-first N  frames each fresh process draws after its first, so that its peak memory covers a\n"
           "               running fire (default 150)\n"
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
           "               brasa-bench starts its fresh copies: their window in logical pixels, each side 1 to 8192\n"
           "  --help       print this help and exit\n"
           "  --version    print the version and exit\n"
           "\n"
           "The last line printed is \"fps=N ms_per_frame=N\" for the full frame.\n"
           "Exit status: 0 on success, 1 when the frames cannot be drawn, 2 for a wrong option.\n";
}

// The first piece is made a std::string so that + joins text, which it cannot do between two plain
// literals.
std::string versionText() { return std::string("brasa-bench ") + BRASA_VERSION + "\n"; }

}  // namespace brasa::bench
