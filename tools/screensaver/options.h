#pragma once
// SaverOptions: what brasa-screensaver's command line asks for. The names are those a screensaver daemon
// passes to its display modes: --root, --window-id ID, --fps, each also with a single dash.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tools/command_line.h"

namespace brasa::screensaver {

struct SaverOptions {
    enum class Target {
        OwnWindow,  // a window of its own, 454 x 593, resizable
        Root,       // the window XSCREENSAVER_WINDOW names, else the root window
        WindowId,   // the window `windowId`
    };
    Target target = Target::OwnWindow;
    std::uint64_t windowId = 0;
    double wind = 5;      // the wind bar's value, 0..10; where the gusts start from
    bool gusts = false;   // the wind wanders on its own
    bool showFps = false; // the frame rate printed on the picture
};

using tools::OptionError;
using ParsedCommand = tools::ParsedCommand<SaverOptions>;

// Reads the arguments after the program's name. "--name value", "--name=value" and the one-dash forms
// are all accepted. --window-id wins over --root whatever their order: a settings program previewing a
// mode adds its own window to a command line that may already say --root. Throws OptionError.
ParsedCommand parseCommandLine(std::span<const std::string_view> args);

// A window id as X11 programs write it: hexadecimal with 0x, or decimal; 0 and anything else is refused.
// Returns false when `text` is not one.
bool readWindowId(std::string_view text, std::uint64_t& id);

std::string usageText();
std::string versionText();

}  // namespace brasa::screensaver
