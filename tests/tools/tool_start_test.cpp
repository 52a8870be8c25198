// The start the tools share: what the command line leads to, and what a stop signal does before and once the
// tool's loop runs.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/tool_start.h"

namespace brasa::tools {
namespace {

struct Counted {
    int count = 0;
};

ParsedCommand<Counted> parseCounted(std::span<const std::string_view> args) {
    ParsedCommand<Counted> command;
    const OptionSyntax syntax{.program = "counter"};
    command.action = requestedAction(args, syntax);
    if (command.action != Action::Run) return command;
    const Option options[] = {{"--count", true, [&](std::string_view v) {
                                   if (!readWhole(v, command.options.count)) failOption("--count", "not a count");
                               }}};
    readOptions(args, syntax, options);
    return command;
}
std::string counterUsage() { return "Usage: counter [--count N]\n"; }
std::string counterVersion() { return "counter 1\n"; }

TEST(ToolStart, TheLineLeadsToTheHelpTheVersionAnErrorOrTheRun) {
    struct Row {
        const char* name;
        std::vector<const char*> argv;
        int status;
        std::string out, err;
        int ranWith;  // -1: the tool did not run
    };
    const Row rows[] = {
        {"run", {"counter", "--count", "3"}, 5, "", "", 3},
        {"help", {"counter", "--count", "x", "--help"}, 0, "Usage: counter [--count N]\n", "", -1},
        {"version", {"counter", "--version"}, 0, "counter 1\n", "", -1},
        {"wrong option", {"counter", "--count", "x"}, kExitUsage, "", "counter: --count: not a count\n", -1},
        {"unknown option", {"counter", "--bogus"}, kExitUsage, "",
         "counter: unknown option \"--bogus\"; counter --help lists them\n", -1},
    };
    const ToolCommandLine<Counted> tool{"counter", parseCounted, counterUsage, counterVersion};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        std::vector<char*> argv;
        for (const char* a : r.argv) argv.push_back(const_cast<char*>(a));
        int ranWith = -1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        const int status = startTool(static_cast<int>(argv.size()), argv.data(), tool, [&](const Counted& c) {
            ranWith = c.count;
            return 5;
        });
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, r.status);
        EXPECT_EQ(out, r.out);
        EXPECT_EQ(err, r.err);
        EXPECT_EQ(ranWith, r.ranWith);
    }
}

// Each case runs in a process of its own (the stop flag is the process's), which ends with the status it
// reached: 0 when the signal ended it at once, 10 + whether the flag was raised when it went on.
void stopCase(BeforeLoop beforeLoop, bool loopStarted) {
    stopOnSignals({SIGTERM}, beforeLoop);
    if (loopStarted) loopRunning();
    const bool before = stopRequested();
    std::raise(SIGTERM);
    std::exit(before ? 1 : 10 + (stopRequested() ? 1 : 0));
}

TEST(ToolStartDeathTest, AStopSignalRaisesTheFlagOrEndsAToolWithNothingToCloseYet) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(stopCase(BeforeLoop::Flag, false), testing::ExitedWithCode(11), "");
    EXPECT_EXIT(stopCase(BeforeLoop::Flag, true), testing::ExitedWithCode(11), "");
    EXPECT_EXIT(stopCase(BeforeLoop::EndProcess, false), testing::ExitedWithCode(0), "");
    EXPECT_EXIT(stopCase(BeforeLoop::EndProcess, true), testing::ExitedWithCode(11), "");
}

}  // namespace
}  // namespace brasa::tools
