#pragma once
// The start the command-line tools share: the command line read, --help and --version answered, a wrong option
// reported, the exit statuses, and the stop on a signal.

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/command_line.h"

namespace brasa::tools {

constexpr int kExitFailure = 1;  // what the tool was asked to do could not be done
constexpr int kExitUsage = 2;    // a wrong option

// "PROGRAM: message" on standard error.
void say(std::string_view program, const std::string& message);

// A tool's command line: its name and how its options are read and explained.
template <class Options>
struct ToolCommandLine {
    std::string_view program;
    ParsedCommand<Options> (*parse)(std::span<const std::string_view> args);
    std::string (*usage)();
    std::string (*version)();
};

// Reads the command line, prints the help or the version when asked for (status 0) and a wrong option's message
// after the program's name (status kExitUsage); otherwise returns the status `run` gives for the options read.
template <class Options, class Run>
int startTool(int argc, char** argv, const ToolCommandLine<Options>& tool, Run&& run) {
    const std::vector<std::string_view> args(argv + std::min(argc, 1), argv + argc);
    ParsedCommand<Options> command;
    try {
        command = tool.parse(args);
    } catch (const OptionError& e) {
        say(tool.program, e.what());
        return kExitUsage;
    }
    switch (command.action) {
    case Action::Help: std::fputs(tool.usage().c_str(), stdout); return 0;
    case Action::Version: std::fputs(tool.version().c_str(), stdout); return 0;
    case Action::Run: break;
    }
    return run(command.options);
}

// What a stop signal does before the tool's loop is there to read the stop flag.
enum class BeforeLoop {
    Flag,        // raises the flag all the same: the loop finds it on its first look
    EndProcess,  // ends the process at once with status 0: there is nothing of the tool's to close yet
};

// From here on `signals` raise the stop flag (or, before loopRunning(), do what `beforeLoop` says). A stop asked
// for by a signal is served by the tool's loop between two frames, so the frame in progress is finished and
// everything is closed in order. Set before SDL starts, which then leaves these signals alone.
void stopOnSignals(std::initializer_list<int> signals, BeforeLoop beforeLoop = BeforeLoop::Flag);
// The tool's loop runs and reads the stop flag.
void loopRunning();
// Whether a signal asked the tool to stop.
bool stopRequested();

}  // namespace brasa::tools
