// brasa-bench's command line: each option reaches its field; counts it could not hold are refused before it
// draws anything (each count becomes an int, and the pacing run's length an int of milliseconds).

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "bench/options.h"

namespace {

using brasa::bench::BenchOptions;
using brasa::bench::OptionError;
using brasa::bench::ParsedCommand;
using brasa::bench::parseCommandLine;

// What a shell command printed on its standard output, and its wait status.
struct ShellRun {
    // Standard output only; a command that wants its error output here as well must redirect it
    // with 2>&1.
    std::string out;
    // Stays -1 when the command could not be started. On Linux WIFEXITED(-1) is false, so the
    // callers' first assertion stops the test there.
    int status = -1;
};

// Runs the command through the shell and reads its output to the end before pclose() waits for it.
// Reading first matters: a program that fills the pipe would otherwise block, or be cut off when
// the pipe closes.
ShellRun runShell(const std::string& command) {
    ShellRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    std::array<char, 512> buffer{};
    // Appending by count keeps exactly what was read. fread() returns 0 at the end of the output
    // or on an error, and either one ends the loop.
    for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) run.out.append(buffer.data(), n);
    run.status = ::pclose(pipe);
    return run;
}

// The arguments are pasted into a shell command unquoted, so the spaces in them separate words.
// The message is the start of what the program must print after its own name, and may stop short
// of the "found" part.
struct Refusal {
    const char* name;
    std::string arguments;
    std::string message;
};

// These values are chosen for how a narrower type would misread them. 4294967296 is 2 to the 32nd
// and would become 0 in a 32-bit int, and 2147483648 is one past the largest int. A pace of
// 2147484 seconds is 2147484000 milliseconds, past 2147483647, although the seconds alone would
// fit.
TEST(BenchOptions, CountsTooLargeForTheProgramAreRefusedWithTheOptionNamed) {
    const Refusal cases[] = {
        {"frames just over the bound", "--frames 1000001",
         "--frames: expected a whole number from 1 to 1000000, found \"1000001\""},
        {"frames past an int", "--frames 4294967296",
         "--frames: expected a whole number from 1 to 1000000, found \"4294967296\""},
        {"frames past a long long", "--frames 99999999999999999999",
         "--frames: expected a whole number from 1 to 1000000, found \"99999999999999999999\""},
        {"warm-up", "--warmup 2147483648", "--warmup: expected a whole number from 0 to 1000000"},
        {"round", "--round 1000001", "--round: expected a whole number from 1 to 1000000"},
        {"starts", "--starts 1001", "--starts: expected a whole number from 0 to 1000"},
        {"frames after the first", "--after-first 2147483648",
         "--after-first: expected a whole number from 0 to 1000000"},
        {"pace whose milliseconds pass an int", "--pace 2147484",
         "--pace: expected a whole number from 0 to 3600, found \"2147484\""},
        {"pace just over the bound", "--pace 3601", "--pace: expected a whole number from 0 to 3600"},
        {"frames at each size", "--size-frames 1000001", "--size-frames: expected a whole number from 0 to 1000000"},
        {"a refresh no display has", "--refresh 1001", "--refresh: expected a whole number from 0 to 1000"},
        {"a picture larger than whole", "--picture-percent 101",
         "--picture-percent: expected a whole number from 10 to 100"},
        {"a picture too small to judge", "--picture-percent 9",
         "--picture-percent: expected a whole number from 10 to 100, found \"9\""},
        {"below the least", "--round 0", "--round: expected a whole number from 1 to 1000000, found \"0\""},
        {"a seed past 64 bits", "--seed 18446744073709551616",
         "--seed: expected a whole number from 0 to 18446744073709551615, found \"18446744073709551616\""},
        {"an unknown option", "--fast", "unknown option \"--fast\"; brasa-bench --help lists them"},
        {"a value forgotten before the next option", "--frames --round 3", "--frames: expected a value after it"},
        {"a value at the end", "--seed", "--seed: expected a value after it"},
        {"a value given to a switch", "--offscreen=yes", "--offscreen: takes no value, found \"yes\""},
        {"a word that is no option", "frames", "unexpected argument \"frames\"; options start with --"},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        // The real program is run, so the exit status and the printed text are covered along with
        // the parser. The leading --offscreen is itself valid, so the refusal must come from the
        // arguments that follow it.
        const std::string command = std::string(BRASA_BENCH_PROGRAM) + " --offscreen " + c.arguments + " 2>&1";
        const auto [out, status] = runShell(command);
        // WEXITSTATUS means something only after a normal exit, so a program ended by a signal has
        // to stop the test here.
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 2) << out;
        // rfind() with position 0 matches only at the very beginning, so the refusal must be the
        // first thing printed, before any other output.
        EXPECT_EQ(out.rfind("brasa-bench: " + c.message, 0), 0u) << out;
    }
}

// Each option reaches its own field, at its bounds too, and the internal ones the parent passes its children.
TEST(BenchOptions, ReadsEachOptionIntoItsField) {
    // Each row pairs a command line with a function that looks at the fields it should have set.
    // The lambdas capture nothing, which is what lets them convert to the plain function pointer
    // in the table.
    const struct {
        const char* name;
        std::vector<std::string_view> args;
        void (*check)(const BenchOptions&);
    } cases[] = {
        {"nothing: the defaults", {}, [](const BenchOptions& o) {
             // With no arguments the parser must succeed and leave these values. A change to a
             // default in the options has to be made here too.
             EXPECT_FALSE(o.offscreen);
             EXPECT_EQ(o.frames, 300);
             EXPECT_EQ(o.warmup, 120);
             EXPECT_EQ(o.round, 20);
             EXPECT_EQ(o.starts, 5);
             EXPECT_EQ(o.afterFirst, 150);
             EXPECT_EQ(o.paceSeconds, 6);
             EXPECT_EQ(o.sizeFrames, 60);
             EXPECT_EQ(o.refreshHz, 0);
             EXPECT_EQ(o.seed, 1u);
             EXPECT_EQ(o.child, BenchOptions::Child::None);
         }},
        {"every public option at its upper bound",
         {"--offscreen", "--frames", "1000000", "--warmup", "1000000", "--round", "1000000", "--starts", "1000",
          "--seed", "18446744073709551615", "--pace", "3600", "--size-frames", "1000000", "--refresh", "1000"},
         [](const BenchOptions& o) {
             EXPECT_TRUE(o.offscreen);
             EXPECT_EQ(o.frames, 1000000);
             EXPECT_EQ(o.warmup, 1000000);
             EXPECT_EQ(o.round, 1000000);
             EXPECT_EQ(o.starts, 1000);
             // The largest 64-bit unsigned value, 2 to the 64th minus 1. It would not survive a
             // signed 64-bit type or a double on the way to the field.
             EXPECT_EQ(o.seed, 18446744073709551615u);
             EXPECT_EQ(o.paceSeconds, 3600);
             EXPECT_EQ(o.sizeFrames, 1000000);
             EXPECT_EQ(o.refreshHz, 1000);
         }},
        {"zeros where they skip",
         {"--warmup", "0", "--starts", "0", "--pace", "0", "--after-first", "0", "--size-frames", "0"},
         [](const BenchOptions& o) {
             // Zero is the lower bound for these five options, unlike --frames and --round, whose
             // least value is 1.
             EXPECT_EQ(o.sizeFrames, 0);
             EXPECT_EQ(o.warmup, 0);
             EXPECT_EQ(o.starts, 0);
             EXPECT_EQ(o.paceSeconds, 0);
             EXPECT_EQ(o.afterFirst, 0);
         }},
        {"the floor program's child", {"--child-floor", "--size", "454x593", "--after-first", "7"},
         [](const BenchOptions& o) {
             // Options for a child arrive through the same parser as the public ones: the child
             // switch sets the kind, and --size fills both width and height.
             EXPECT_EQ(o.child, BenchOptions::Child::OneLayerFloor);
             EXPECT_EQ(o.width, 454);
             EXPECT_EQ(o.height, 593);
             EXPECT_EQ(o.afterFirst, 7);
         }},
        {"values after an equals sign, a later repeat winning", {"--frames=7", "--seed=3", "--frames", "8"},
         [](const BenchOptions& o) {
             // --frames=7 is read first and then replaced by the separate 8, so both spellings
             // write the same field. The seed, given once with an equals sign, keeps its 3.
             EXPECT_EQ(o.frames, 8);
             EXPECT_EQ(o.seed, 3u);
         }},
        {"the program's child", {"--child-program", "--seed", "42"}, [](const BenchOptions& o) {
             EXPECT_EQ(o.child, BenchOptions::Child::Program);
             EXPECT_EQ(o.seed, 42u);
         }},
        {"the pacing child", {"--child-pacing", "--pace", "2", "--size", "1920x1080", "--refresh", "60"},
         [](const BenchOptions& o) {
             // Differing sides, 1920 and 1080, would reveal a width and height stored the wrong
             // way round.
             EXPECT_EQ(o.child, BenchOptions::Child::Pacing);
             EXPECT_EQ(o.paceSeconds, 2);
             EXPECT_EQ(o.width, 1920);
             EXPECT_EQ(o.height, 1080);
             EXPECT_EQ(o.refreshHz, 60);
         }},
        {"the pictures child", {"--child-pictures", "--size", "1280x720", "--picture-percent", "59", "--pictures", "out"},
         [](const BenchOptions& o) {
             EXPECT_EQ(o.child, BenchOptions::Child::Pictures);
             EXPECT_EQ(o.width, 1280);
             EXPECT_EQ(o.picturePercent, 59);
             // The directory is kept as it was written, with no path added to it.
             EXPECT_EQ(o.picturesDir, "out");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedCommand command = parseCommandLine(c.args);
        // Checked before the fields, because help and version requests come back through the same
        // result with another action.
        EXPECT_EQ(command.action, ParsedCommand::Action::Run);
        c.check(command.options);
    }
}

// The floor copy's window is read as the other tools read sizes: two plain whole numbers, each within the
// largest target the renderer makes, and nothing else on the value.
TEST(BenchOptions, SizesAreWholeNumbersWithinBounds) {
    // A width of 0 can mark the refused rows because no accepted size has a side below 1. The row
    // past an int is picked to wrap: 4294967750 is 2 to the 32nd plus 454, so a parser that cut it
    // to 32 bits would see the ordinary 454x593 and accept it.
    const struct {
        const char* name;
        std::string_view size;
        int width, height;  // 0: refused
    } cases[] = {
        {"the program's window", "454x593", 454, 593},
        {"the smallest", "1x1", 1, 1},
        {"the largest", "8192x8192", 8192, 8192},
        {"one wider than the largest", "8193x593", 0, 0},
        {"one taller than the largest", "454x8193", 0, 0},
        {"past an int", "4294967750x593", 0, 0},
        {"past a long long", "99999999999999999999x593", 0, 0},
        {"text after it", "454x593junk", 0, 0},
        {"a second x", "454x593x2", 0, 0},
        {"a sign", "+454x593", 0, 0},
        {"a negative height", "454x-593", 0, 0},
        {"spaces", " 454x593", 0, 0},
        {"a zero side", "0x593", 0, 0},
        {"not a size", "454by593", 0, 0},
        {"no height", "454x", 0, 0},
        {"empty", "", 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // --size is refused without an option that starts a fresh copy, so --child-floor goes
        // first; otherwise every row would fail for that reason and not for its size.
        const std::vector<std::string_view> args{"--child-floor", "--size", c.size};
        try {
            const BenchOptions o = parseCommandLine(args).options;
            // Reached only when the size was accepted, so a row marked as refused fails here and
            // reports what it was read as.
            EXPECT_NE(c.width, 0) << "read as " << o.width << "x" << o.height;
            EXPECT_EQ(o.width, c.width);
            EXPECT_EQ(o.height, c.height);
        } catch (const OptionError& e) {
            // The reverse case: a row with a real width must not end up here, and the parser's own
            // message is shown if it does.
            EXPECT_EQ(c.width, 0) << e.what();
            EXPECT_EQ(std::string(e.what()),
                      "--size: expected WIDTHxHEIGHT with both from 1 to 8192, found \"" + std::string(c.size) + "\"");
        }
    }
    // Two refusals that do not depend on the size's text: no value at all, and a proper size with
    // no fresh copy to apply it to.
    const struct {
        const char* name;
        std::vector<std::string_view> args;
        const char* error;
    } refusals[] = {
        {"no value", {"--child-floor", "--size"}, "--size: expected a value after it"},
        {"without a fresh copy", {"--size", "454x593"},
         "--size: sets the window of a fresh copy brasa-bench starts; it goes with --child-program, --child-floor, "
         "--child-pacing or --child-pictures"},
    };
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        try {
            parseCommandLine(r.args);
            // A refusal leaves by the exception, so getting this far means the line was accepted.
            // The failure is recorded and the loop goes on to the next row.
            ADD_FAILURE() << "accepted";
        } catch (const OptionError& e) {
            EXPECT_EQ(std::string(e.what()), r.error);
        }
    }
}

// --help lists every option a user may give, and the one the fresh copies are given.
TEST(BenchOptions, HelpListsTheOptions) {
    const std::string help = brasa::bench::usageText();
    for (const char* option : {"--offscreen", "--frames N", "--warmup N", "--round N", "--starts N", "--seed S",
                               "--pace S", "--after-first N", "--size WxH", "--help", "--version"}) {
        SCOPED_TRACE(option);
        // The two spaces in front tie the match to an indented entry of the list; a mention inside
        // a sentence, after a single space, does not count.
        EXPECT_NE(help.find(std::string("  ") + option), std::string::npos) << help;
    }
}

// Whole numbers are plain decimal digits and nothing else, as the other tools read them: what strtoll would
// also take (spaces, a sign, a hex prefix) is refused, saying what was found.
TEST(BenchOptions, CountsAreDigitsAlone) {
    // "-5" must be taken as the value of --round and refused as a number, whereas a following word
    // that starts with two dashes, as in "--frames --round 3", counts as a forgotten value. The
    // empty text is likewise a value that was given, so the message quotes it as found instead of
    // asking for one.
    for (const std::string_view text : {" 5", "5 ", "+5", "-0", "-5", "0x10", "5e2", "2.5", ""}) {
        SCOPED_TRACE(std::string("\"") + std::string(text) + "\"");
        const std::vector<std::string_view> args{"--round", text};
        try {
            parseCommandLine(args);
            ADD_FAILURE() << "accepted";
        } catch (const OptionError& e) {
            // The whole message is compared, so the rejected text must be repeated untouched,
            // spaces and sign included.
            EXPECT_EQ(std::string(e.what()),
                      "--round: expected a whole number from 1 to 1000000, found \"" + std::string(text) + "\"");
        }
    }
}

// --help and --version answer whatever else is on the line, mistakes included, the help over the version.
TEST(BenchOptions, HelpAndVersionAnswerWhateverElseIsOnTheLine) {
    // Only the action is returned, and an OptionError would escape the lambda and fail the test,
    // so these lines also show that the mistakes beside --help and --version raise nothing.
    const auto action = [](std::vector<std::string_view> args) { return parseCommandLine(args).action; };
    EXPECT_EQ(action({"--help"}), ParsedCommand::Action::Help);
    // A frame count of 0 is below the least allowed and would be refused by itself; here the help
    // must win although the mistake comes before it.
    EXPECT_EQ(action({"--frames", "0", "--help"}), ParsedCommand::Action::Help);
    EXPECT_EQ(action({"--version"}), ParsedCommand::Action::Version);
    EXPECT_EQ(action({"--bogus", "--version"}), ParsedCommand::Action::Version);
    // Version comes first on this line and help still wins, so the choice does not follow the
    // order of the arguments.
    EXPECT_EQ(action({"--version", "--help"}), ParsedCommand::Action::Help);
    EXPECT_EQ(brasa::bench::versionText().rfind("brasa-bench ", 0), 0u);
}

// As users start it: --version and --help print to standard output and end with status 0.
TEST(BenchOptions, TheProgramAnswersHelpAndVersion) {
    const struct {
        const char* option;
        std::string expected;
    } cases[] = {
        {"--version", brasa::bench::versionText()},
        {"--help", brasa::bench::usageText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        // Error output is thrown away, so text printed to the wrong stream leaves the captured
        // output short and fails the comparison.
        const std::string command = std::string(BRASA_BENCH_PROGRAM) + " " + c.option + " 2>/dev/null";
        const auto [out, status] = runShell(command);
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 0) << out;
        // Here the output must equal the text in full, unlike the refusals, which are matched only
        // at their start. Any extra line, even a blank one, fails.
        EXPECT_EQ(out, c.expected);
    }
}

}  // namespace
