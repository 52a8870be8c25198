/*
 * Checks how a command line becomes screensaver options: which spellings are accepted, what the
 * defaults are, and the exact text of each refusal. The tests go through parse(), and the refusal
 * test adds errorOf(), which turns a thrown OptionError into a string to compare. Accepted and
 * refused lines sit in tables, so a new case is usually one more row. No state passes from one
 * test to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/screensaver/options.h"

namespace brasa::screensaver {
namespace {

using Target = SaverOptions::Target;

ParsedCommand parse(const std::vector<std::string_view>& args) { return parseCommandLine(args); }

// Lets a table compare refusals as plain text. Only OptionError is caught, so another exception
// type escapes and fails the test.
std::string errorOf(const std::vector<std::string_view>& args) {
    try {
        parse(args);
    } catch (const OptionError& e) {
        return e.what();
    }
    // Reached only when parsing throws nothing; a line wrongly accepted then shows up as a text
    // mismatch against the expected error.
    return "(accepted)";
}

TEST(SaverOptions, NoArgumentBurnsInAWindowOfItsOwnInACalm) {
    const ParsedCommand c = parse({});
    EXPECT_EQ(c.action, ParsedCommand::Action::Run);
    EXPECT_EQ(c.options.target, Target::OwnWindow);
    EXPECT_EQ(c.options.wind, 5);
    EXPECT_FALSE(c.options.gusts);
    EXPECT_FALSE(c.options.showFps);
}

TEST(SaverOptions, ReadsTheDaemonsSpellings) {
    struct Row {
        const char* name;
        std::vector<std::string_view> args;
        Target target;
        // Compared only in rows whose target is WindowId; the 0 in the other rows is filler.
        std::uint64_t windowId;
        double wind;
        bool gusts, fps;
    };
    const Row rows[] = {
        {"root", {"--root"}, Target::Root, 0, 5, false, false},
        {"root, one dash", {"-root"}, Target::Root, 0, 5, false, false},
        {"window id in hex", {"--window-id", "0x3a00007"}, Target::WindowId, 0x3a00007, 5, false, false},
        {"window id, one dash, capital X", {"-window-id", "0X1C"}, Target::WindowId, 0x1c, 5, false, false},
        {"window id in decimal, inline", {"--window-id=60817415"}, Target::WindowId, 60817415, 5, false, false},
        {"the largest X11 window id", {"--window-id", "0x1FFFFFFF"}, Target::WindowId, 0x1fffffff, 5, false, false},
        {"the largest X11 window id in decimal", {"-window-id", "536870911"}, Target::WindowId, 0x1fffffff, 5, false,
         false},
        {"window id after root wins", {"--root", "--window-id", "0x10"}, Target::WindowId, 0x10, 5, false, false},
        {"window id before root wins", {"-window-id", "0x10", "-root"}, Target::WindowId, 0x10, 5, false, false},
        {"wind, gusts and fps", {"--wind", "7.5", "--gusts", "--fps"}, Target::OwnWindow, 0, 7.5, true, true},
        {"one dash each", {"-wind=0", "-gusts", "-fps", "-root"}, Target::Root, 0, 0, true, true},
        {"full right", {"--wind", "10"}, Target::OwnWindow, 0, 10, false, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const SaverOptions o = parse(r.args).options;
        EXPECT_EQ(o.target, r.target);
        if (r.target == Target::WindowId) {
            EXPECT_EQ(o.windowId, r.windowId);
        }
        // Exact comparison of doubles works here because 0, 5, 7.5 and 10 all have exact binary
        // forms; a row with 0.1, say, would rely on both sides rounding alike.
        EXPECT_EQ(o.wind, r.wind);
        EXPECT_EQ(o.gusts, r.gusts);
        EXPECT_EQ(o.showFps, r.fps);
    }
}

TEST(SaverOptions, RefusesWhatItCannotUseSayingWhich) {
    struct Row {
        std::vector<std::string_view> args;
        const char* error;
    };
    // The rows sit at the edges: 0x20000000 is one above the largest accepted id, 0x1FFFFFFF, and
    // 0x100000000 needs 33 bits, so cutting it to 32 would leave 0. "nan" compares false with both
    // 0 and 10, so a test for "below 0 or above 10" alone would let it through. "-0.5" must be
    // read as the value of --wind despite its leading dash.
    const Row rows[] = {
        {{"--wind", "11"}, "--wind: expected a number from 0 to 10, found \"11\""},
        {{"--wind", "-0.5"}, "--wind: expected a number from 0 to 10, found \"-0.5\""},
        {{"--wind", "nan"}, "--wind: expected a number from 0 to 10, found \"nan\""},
        {{"--wind"}, "--wind: expected a value after it"},
        {{"--window-id"}, "--window-id: expected a value after it"},
        {{"--window-id", "0"}, "--window-id: expected a window id such as 0x3a00007 or 60817415, found \"0\""},
        {{"--window-id", "0x"}, "--window-id: expected a window id such as 0x3a00007 or 60817415, found \"0x\""},
        {{"--window-id", "12abc"}, "--window-id: expected a window id such as 0x3a00007 or 60817415, found \"12abc\""},
        {{"--window-id", "0x20000000"},
         "--window-id: expected a window id such as 0x3a00007 or 60817415, found \"0x20000000\""},
        {{"--window-id", "0x100000000"},
         "--window-id: expected a window id such as 0x3a00007 or 60817415, found \"0x100000000\""},
        {{"--gusts=yes"}, "--gusts: takes no value, found \"yes\""},
        {{"--fullscreen"}, "unknown option \"--fullscreen\"; brasa-screensaver --help lists them"},
        {{"-delay", "10000"}, "unknown option \"-delay\"; brasa-screensaver --help lists them"},
        {{"root"}, "unexpected argument \"root\"; options start with --"},
        {{"-"}, "unexpected argument \"-\"; options start with --"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.error);
        EXPECT_EQ(errorOf(r.args), r.error);
    }
}

// A request for help or version outranks errors on either side of it: the wind of 99 would be
// refused on its own. When both are asked for, help wins in either order.
TEST(SaverOptions, HelpAndVersionAnswerEvenOnALineWithMistakes) {
    EXPECT_EQ(parse({"--bogus", "--help"}).action, ParsedCommand::Action::Help);
    EXPECT_EQ(parse({"-h"}).action, ParsedCommand::Action::Help);
    EXPECT_EQ(parse({"--version", "--wind", "99"}).action, ParsedCommand::Action::Version);
    EXPECT_EQ(parse({"--version", "--help"}).action, ParsedCommand::Action::Help);
    EXPECT_EQ(parse({"--help", "--version"}).action, ParsedCommand::Action::Help);
    EXPECT_EQ(parse({"-h", "-version"}).action, ParsedCommand::Action::Help);
    EXPECT_NE(usageText().find("--window-id ID"), std::string::npos);
    // With a start position of 0, rfind can match only at the very beginning, so this is a prefix
    // check; text without the prefix gives npos.
    EXPECT_EQ(versionText().rfind("brasa-screensaver ", 0), 0u);
}

}  // namespace
}  // namespace brasa::screensaver
