#include "tools/screensaver/options.h"

#include <brasa_version.h>

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace brasa::screensaver {

namespace {

std::string quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

[[noreturn]] void fail(std::string_view option, const std::string& what) {
    throw OptionError(std::string(option) + ": " + what);
}

using tools::readReal;

bool takesValue(std::string_view name) { return name == "--window-id" || name == "--wind"; }

}  // namespace

bool readWindowId(std::string_view text, std::uint64_t& id) {
    int base = 10;
    if (text.starts_with("0x") || text.starts_with("0X")) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    // X11 ids are 29 bits wide; anything larger cannot name a window.
    return error == std::errc() && end == text.data() + text.size() && id != 0 && id <= 0x1FFFFFFF;
}

ParsedCommand parseCommandLine(std::span<const std::string_view> args) {
    ParsedCommand command;
    SaverOptions& o = command.options;
    // --help and --version answer even on a line that has mistakes.
    for (std::string_view a : args) {
        if (a == "--help" || a == "-help" || a == "-h") command.action = ParsedCommand::Action::Help;
        else if ((a == "--version" || a == "-version") && command.action != ParsedCommand::Action::Help)
            command.action = ParsedCommand::Action::Version;
    }
    if (command.action != ParsedCommand::Action::Run) return command;

    bool root = false, windowId = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (!arg.starts_with("-") || arg == "-" || arg == "--")
            throw OptionError("unexpected argument " + quoted(arg) + "; options start with --");
        // One dash or two: both spellings are in use among display modes.
        std::string name = arg.starts_with("--") ? std::string(arg) : "-" + std::string(arg);
        std::string_view value;
        bool inlineValue = false;
        if (const std::size_t eq = name.find('='); eq != std::string::npos) {
            value = arg.substr(arg.find('=') + 1);
            name.resize(eq);
            inlineValue = true;
        }
        const bool known = name == "--root" || name == "--window-id" || name == "--wind" || name == "--gusts" ||
                           name == "--fps";
        if (!known) throw OptionError("unknown option " + quoted(arg) + "; brasa-screensaver --help lists them");
        if (!takesValue(name)) {
            if (inlineValue) fail(name, "takes no value, found " + quoted(value));
        } else if (!inlineValue) {
            if (i + 1 >= args.size()) fail(name, "expected a value after it");
            value = args[++i];
        }
        if (name == "--root") {
            root = true;
        } else if (name == "--window-id") {
            if (!readWindowId(value, o.windowId))
                fail(name, "expected a window id such as 0x3a00007 or 60817415, found " + quoted(value));
            windowId = true;
        } else if (name == "--wind") {
            // The wind bar's own range: 0 full left, 5 calm, 10 full right.
            if (!readReal(value, o.wind) || o.wind < 0 || o.wind > 10)
                fail(name, "expected a number from 0 to 10, found " + quoted(value));
        } else if (name == "--gusts") {
            o.gusts = true;
        } else if (name == "--fps") {
            o.showFps = true;
        }
    }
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

std::string versionText() { return "brasa-screensaver " BRASA_VERSION "\n"; }

}  // namespace brasa::screensaver
