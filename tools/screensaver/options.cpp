/*
 * Turns the command line into a ParsedCommand and supplies the help and version texts.
 * parseCommandLine first finds out which action is asked for; only for a run does it use the
 * option table, whose lambdas write into the command's options or set local flags. The target is
 * settled from those flags after the arguments have been read.
 */
#include "tools/screensaver/options.h"

#include <brasa_version.h>

#include <charconv>

namespace brasa::screensaver {

namespace {

using tools::failOption;
using tools::quoted;

const tools::OptionSyntax kSyntax{.program = "brasa-screensaver",
                                  .oneDash = true,
                                  .helpNames = {"--help", "-help", "-h"},
                                  .versionNames = {"--version", "-version"}};

}  // namespace

bool readWindowId(std::string_view text, std::uint64_t& id) {
    int base = 10;
    // from_chars does not accept a 0x prefix itself, so it is cut off here. 0x3a00007 and 60817415
    // give the same id.
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    // from_chars stops at the first character it cannot use, so `end` must be checked too: "12ab"
    // in decimal stores 12 in `id` yet is refused. `id` therefore means something only when true
    // is returned.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    // X11 ids are 29 bits wide; anything larger cannot name a window.
    return error == std::errc() && end == text.data() + text.size() && id != 0 && id <= 0x1FFFFFFF;
}

ParsedCommand parseCommandLine(std::span<const std::string_view> args) {
    ParsedCommand command;
    command.action = tools::requestedAction(args, kSyntax);
    // For help or version the options keep their defaults.
    if (command.action != ParsedCommand::Action::Run) return command;

    SaverOptions& o = command.options;
    bool root = false, windowId = false;
    const tools::Option options[] = {
        {"--root", false, [&](std::string_view) { root = true; }},
        {"--window-id", true,
         [&](std::string_view v) {
             if (!readWindowId(v, o.windowId))
                 failOption("--window-id", "expected a window id such as 0x3a00007 or 60817415, found " + quoted(v));
             windowId = true;
         }},
        {"--wind", true, [&](std::string_view v) { o.wind = tools::readWind("--wind", v); }},
        {"--gusts", false, [&](std::string_view) { o.gusts = true; }},
        {"--fps", false, [&](std::string_view) { o.showFps = true; }},
    };
    tools::readOptions(args, kSyntax, options);
    // Decided only now because the flags may be set in either order; `windowId` is tested first,
    // which lets it win over `root`.
    o.target = windowId ? SaverOptions::Target::WindowId
               : root   ? SaverOptions::Target::Root
                        : SaverOptions::Target::OwnWindow;
    return command;
}

std::string usageText() {
    return "Usage: brasa-screensaver [OPTION]...\n"
           "The brasa campfire as a screensaver display mode. With no option it burns in a window of its own.\n"
           "\n"
           "  --root            draw into the window XSCREENSAVER_WINDOW names, else into the root window\n"
           "  --window-id ID    draw into the window ID (0x... or decimal); wins over --root\n"
           "  --wind V          the wind, 0 (full left) to 10 (full right) (default 5, calm)\n"
           "  --gusts           the wind wanders on its own, slowly, starting from --wind\n"
           "  --fps             print the frame rate on the picture\n"
           "  --help            show this text and exit\n"
           "  --version         show the version and exit\n"
           "\n"
           "Each option may also be written with one dash (-root, -window-id ID, ...).\n"
           "SIGTERM or SIGINT ends it after the frame in progress, with status 0.\n"
           "Exit status: 0 ended, 1 the display or the window could not be used, 2 a wrong option.\n";
}

// BRASA_VERSION must be a string literal: it is joined to its neighbours at compile time.
std::string versionText() { return "brasa-screensaver " BRASA_VERSION "\n"; }

}  // namespace brasa::screensaver
