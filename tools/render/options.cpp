/*
 * Builds a checked RenderOptions from the arguments. parseCommandLine first settles which action
 * is asked for and goes on only for a run. It then hands readOptions a table whose handlers each
 * convert one value, check it by itself and store it straight into the command being returned.
 * Rules that join several options are tested after the whole line is read, because options may
 * come in any order. Each mistake found here goes through failOption under the option it concerns,
 * and the handlers count on that call not returning.
 */
#include "tools/render/options.h"

#include <brasa_version.h>

#include <climits>
#include <cstdio>

#include "platform/device_scale.h"

namespace brasa::render {

namespace {

using tools::failOption;
using tools::quoted;
using tools::readReal;
using tools::readWhole;

// The range test runs only once readWhole has succeeded, so v is a number that was really read:
// "0" reads well and is then refused by v < 1.
int positiveInt(std::string_view option, std::string_view text) {
    int v = 0;
    if (!readWhole(text, v) || v < 1) failOption(option, "expected a whole number above 0, found " + quoted(text));
    return v;
}

double positiveReal(std::string_view option, std::string_view text) {
    double v = 0;
    // Written as !(v > 0) and not v <= 0 so that a NaN is refused too: each ordered comparison
    // with NaN is false.
    if (!readReal(text, v) || !(v > 0)) failOption(option, "expected a number above 0, found " + quoted(text));
    return v;
}

// Any size an int holds is read here; the size in device pixels, once the scale is known, is what is bounded.
void readSize(std::string_view text, RenderOptions& o) {
    if (!tools::readSize(text, INT_MAX, o.width, o.height))
        failOption("--size", "expected WIDTHxHEIGHT with both above 0, found " + quoted(text));
}

const tools::OptionSyntax kSyntax{.program = "brasa-render"};

}  // namespace

int RenderOptions::deviceWidth() const { return logicalToDevice(width, static_cast<float>(scale)); }
int RenderOptions::deviceHeight() const { return logicalToDevice(height, static_cast<float>(scale)); }

ParsedCommand parseCommandLine(std::span<const std::string_view> args) {
    ParsedCommand command;
    command.action = tools::requestedAction(args, kSyntax);
    // For the other actions the options keep their defaults, so outDir is still empty and must not
    // be relied on.
    if (command.action != ParsedCommand::Action::Run) return command;

    // A reference into command: the handlers below capture it, so what they store is in the object
    // returned.
    RenderOptions& o = command.options;
    // The second field says whether the option takes a value; --quiet takes none, and its handler
    // ignores the argument.
    const tools::Option options[] = {
        {"--out", true,
         [&](std::string_view v) {
             if (v.empty()) failOption("--out", "expected a folder, found an empty name");
             o.outDir = v;
         }},
        {"--frames", true, [&](std::string_view v) { o.frames = positiveInt("--frames", v); }},
        {"--fps", true,
         [&](std::string_view v) {
             // The accepted range is spelled out and negated, which turns NaN away along with
             // values outside it. The limits in the message are plain text and must follow
             // kLeastFps and kMostFps by hand.
             if (!readReal(v, o.fps) || !(o.fps >= kLeastFps && o.fps <= kMostFps))
                 failOption("--fps", "expected a number from 0.01 to 1000, found " + quoted(v));
         }},
        {"--seed", true,
         [&](std::string_view v) {
             if (!readWhole(v, o.seed))
                 failOption("--seed",
                            "expected a whole number from 0 to " + std::to_string(UINT64_MAX) + ", found " + quoted(v));
         }},
        {"--wind", true, [&](std::string_view v) { o.wind = tools::readWind("--wind", v); }},
        {"--turn", true,
         [&](std::string_view v) {
             // No range is needed, since secondsToTurn() reduces the angle to one turn: -90
             // becomes 270 degrees, which is 15 s at 18 degrees a second.
             if (!readReal(v, o.turn)) failOption("--turn", "expected an angle in degrees, found " + quoted(v));
         }},
        {"--size", true, [&](std::string_view v) { readSize(v, o); }},
        {"--scale", true,
         [&](std::string_view v) {
             // A value such as 1e-50 passes as a double but becomes 0 as a float, hence the second
             // test below.
             o.scale = positiveReal("--scale", v);
             // The window system takes the scale as a float; one that vanishes there is no scale at all.
             if (!(static_cast<float>(o.scale) > 0))
                 failOption("--scale", "expected a number above 0, found " + quoted(v));
         }},
        {"--start-frame", true,
         [&](std::string_view v) {
             if (!readWhole(v, o.startFrame) || o.startFrame < 1 || o.startFrame > kMostStartFrame)
                 failOption("--start-frame", "expected a whole number from 1 to " + std::to_string(kMostStartFrame) +
                                                 ", found " + quoted(v));
         }},
        {"--apng", true,
         [&](std::string_view v) {
             // An empty apngPath means that no animation is wanted, so an empty name let through
             // would silently drop the option.
             if (v.empty()) failOption("--apng", "expected a file name, found an empty name");
             o.apngPath = v;
         }},
        {"--colors", true,
         [&](std::string_view v) {
             // 0 must be refused here because the field uses it for full colour.
             // Palette::forPicture() throws outside the same 2 to 256.
             if (!readWhole(v, o.apngColors) || o.apngColors < 2 || o.apngColors > 256)
                 failOption("--colors", "expected a whole number from 2 to 256, found " + quoted(v));
         }},
        {"--quiet", false, [&](std::string_view) { o.quiet = true; }},
    };
    tools::readOptions(args, kSyntax, options);

    // The handler refuses an empty name, so outDir is empty here only when --out was not given.
    if (o.outDir.empty()) failOption("--out", "missing: name the folder to write the frames into");
    if (o.apngColors && o.apngPath.empty()) failOption("--colors", "applies to the animated PNG only; add --apng FILE");
    // Added up as long long because the sum may not fit an int: start frame 100000 with 2147483647
    // frames makes 2147583646. Past this check, totalFrames() cannot overflow.
    if (static_cast<long long>(o.startFrame) - 1 + o.frames > INT_MAX)
        failOption("--frames",
                   "with --start-frame " + std::to_string(o.startFrame) + ", more frames than can be counted");
    const int dw = o.deviceWidth(), dh = o.deviceHeight();
    // Both ends matter: a tiny scale can be as wrong as a huge one. Width 4096 at scale 2 gives
    // exactly 8192 and passes, 4097 gives 8194 and does not.
    if (dw < 1 || dh < 1 || dw > kMaxDeviceSide || dh > kMaxDeviceSide) {
        char scale[32];
        // %g prints 1.5 where std::to_string would print 1.500000, and its six significant digits
        // fit the buffer for any double.
        std::snprintf(scale, sizeof scale, "%g", o.scale);
        // At scale 1 only the size can be at fault; otherwise the scale is named. The default size
        // at scale 20 gives 9080x11860 and is reported under --scale.
        failOption(o.scale == 1 ? "--size" : "--scale",
                   std::to_string(o.width) + "x" + std::to_string(o.height) + " at scale " + scale + " gives " +
                       std::to_string(dw) + "x" + std::to_string(dh) + " device pixels; each side must be from 1 to " +
                       std::to_string(kMaxDeviceSide));
    }
    return command;
}

// Only the start frame limit is taken from its constant. The defaults and other ranges are typed
// into the text, so a change in RenderOptions or in the handlers has to be repeated here.
std::string usageText() {
    return "Usage: brasa-render --out DIR [OPTION]...\n"
           "Draws the brasa campfire offscreen on a virtual clock and writes each frame as DIR/frame-NNNN.png.\n"
           "The same options give the same files.\n"
           "\n"
           "  --out DIR          folder to write the frames into (required; made if missing)\n"
           "  --frames N         frames to write (default 1)\n"
           "  --fps F            frames per second, 0.01 to 1000: the clock moves 1/F s per frame\n"
           "                     (default 100)\n"
           "  --seed S           seed of the random numbers that place and move the flames (default 1)\n"
           "  --wind V           wind bar value, 0 (full left) to 10 (full right) (default 5, calm)\n"
           "  --turn DEG         angle the scene has turned before the first frame (default 0)\n"
           "  --size WxH         picture size in logical pixels (default 454x593)\n"
           "  --scale K          device pixels per logical pixel (default 1); the files are device pixels\n"
           "  --start-frame M    number of the first frame written, at most " +
           std::to_string(kMostStartFrame) +
           "; the frames before\n"
           "                     it are drawn but not written (default 1)\n"
           "  --apng FILE        also write the frames as one animated PNG\n"
           "  --colors N         store the animated PNG with a palette of N colours, 2 to 256, chosen\n"
           "                     from its first frame: a far smaller file (default: full colour)\n"
           "  --quiet            print no progress\n"
           "  --help             print this help and exit\n"
           "  --version          print the version and exit\n"
           "\n"
           "Exit status: 0 on success, 1 when a frame cannot be drawn or written, 2 for a wrong option,\n"
           "130 when interrupted.\n";
}

std::string versionText() { return std::string("brasa-render ") + BRASA_VERSION + "\n"; }

}  // namespace brasa::render
