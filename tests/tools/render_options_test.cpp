/*
 * Checks how a command line becomes a ParsedCommand, and the exact message when it is refused.
 * Accepted lines go through parse and are compared field by field; refused ones go through
 * errorOf, which turns the OptionError into a string, so whole tables of lines can be compared
 * with their messages. Arguments are passed as string views without the program's name in front.
 * The help text is read as well, to keep its list of options in step with the parser.
 */
#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tools/render/options.h"

namespace brasa::render {
namespace {

ParsedCommand parse(const std::vector<std::string_view>& args) { return parseCommandLine(args); }

// Gives the message of the OptionError, or "(accepted)" when nothing is thrown, so one table can
// hold both outcomes. The text is copied into the returned string before the exception goes away.
// Another type of exception is not caught here and fails the test that called.
std::string errorOf(const std::vector<std::string_view>& args) {
    try {
        parse(args);
    } catch (const OptionError& e) {
        return e.what();
    }
    return "(accepted)";
}

TEST(RenderOptions, DefaultsDrawOneFrameOfTheWindowAsItOpens) {
    // The folder is the one option without a default, so this is the shortest line that draws
    // anything. The options are copied out because the ParsedCommand is a temporary that ends with
    // this statement.
    const RenderOptions o = parse({"--out", "d"}).options;
    EXPECT_EQ(o.outDir, "d");
    EXPECT_EQ(o.frames, 1);
    EXPECT_EQ(o.fps, 100);
    EXPECT_EQ(o.seed, 1u);
    EXPECT_EQ(o.wind, 5);
    EXPECT_EQ(o.turn, 0);
    EXPECT_EQ(o.width, 454);
    EXPECT_EQ(o.height, 593);
    EXPECT_EQ(o.scale, 1);
    EXPECT_EQ(o.startFrame, 1);
    EXPECT_EQ(o.apngPath, "");
    EXPECT_EQ(o.apngColors, 0);
    EXPECT_FALSE(o.quiet);
    EXPECT_EQ(o.totalFrames(), 1);
}

TEST(RenderOptions, TheFrameRateIsTakenUpToItsBounds) {
    // Both bounds are themselves allowed, and an exponent is read as part of the number. The
    // comparison is exact: the parsed text must give the same double as the literal beside it.
    for (const auto& [text, fps] : {std::pair{"0.01", 0.01}, std::pair{"1000", 1000.0}, std::pair{"1e3", 1000.0}}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse({"--out", "d", "--fps", text}).options.fps, fps);
    }
}

TEST(RenderOptions, ReadsEveryOptionInBothForms) {
    // The two lines say the same thing, once with each value as its own argument and once joined
    // by an equals sign, so one set of expectations serves both. The seed is the largest 64-bit
    // unsigned number, which would lose digits if it were read through a double.
    const std::vector<std::vector<std::string_view>> lines{
        {"--out", "shots", "--frames", "50", "--fps", "29.97", "--seed", "18446744073709551615", "--wind", "10",
         "--turn", "-30.5", "--size", "227x296", "--scale", "1.5", "--start-frame", "150", "--apng", "a.png",
         "--colors", "64", "--quiet"},
        {"--out=shots", "--frames=50", "--fps=29.97", "--seed=18446744073709551615", "--wind=10", "--turn=-30.5",
         "--size=227x296", "--scale=1.5", "--start-frame=150", "--apng=a.png", "--colors=64", "--quiet"},
    };
    for (const auto& line : lines) {
        SCOPED_TRACE(line[0]);
        const ParsedCommand c = parse(line);
        EXPECT_EQ(c.action, ParsedCommand::Action::Run);
        const RenderOptions& o = c.options;
        EXPECT_EQ(o.outDir, "shots");
        EXPECT_EQ(o.frames, 50);
        EXPECT_EQ(o.fps, 29.97);
        EXPECT_EQ(o.seed, 18446744073709551615u);
        EXPECT_EQ(o.wind, 10);
        EXPECT_EQ(o.turn, -30.5);
        EXPECT_EQ(o.width, 227);
        EXPECT_EQ(o.height, 296);
        EXPECT_EQ(o.scale, 1.5);
        EXPECT_EQ(o.startFrame, 150);
        EXPECT_EQ(o.apngPath, "a.png");
        EXPECT_EQ(o.apngColors, 64);
        EXPECT_TRUE(o.quiet);
        // The number of the last frame, counted from frame 1: 150 + 50 - 1 = 199. The frames
        // before the first written one are part of it.
        EXPECT_EQ(o.totalFrames(), 199);
    }
}

TEST(RenderOptions, LaterRepeatWinsAndNegativeValuesAreValues) {
    // A repeat replaces the earlier value even when it is written in the other form, as with the
    // folder here. The -90 after --turn is its value, since a single dash does not start an
    // option.
    const RenderOptions o = parse({"--frames", "3", "--out", "a", "--turn", "-90", "--frames", "7", "--out=b"}).options;
    EXPECT_EQ(o.frames, 7);
    EXPECT_EQ(o.outDir, "b");
    EXPECT_EQ(o.turn, -90);
}

// Sides are rounded up, not to the nearest: 593 * 1.25 = 741.25 gives 742. Halves go up as well,
// so 3x5 at 0.5 is 1.5 by 2.5 and gives 2x3. A whole product must stay as it is: 10 at 1.1 is 11,
// not 12. A minute product is not raised to a full pixel, though: the table of wrong arguments
// expects 454x593 at 0.000001 to give 0x0, which is then refused.
TEST(RenderOptions, DevicePicturesAreTheLogicalSizeTimesTheScaleRoundedUp) {
    struct Row {
        const char* size;
        const char* scale;
        int width, height;
    };
    for (const Row& r : {Row{"454x593", "1", 454, 593}, Row{"454x593", "1.5", 681, 890},
                         Row{"454x593", "1.25", 568, 742}, Row{"10x10", "1.1", 11, 11}, Row{"3x5", "0.5", 2, 3}}) {
        SCOPED_TRACE(std::string(r.size) + " at " + r.scale);
        const RenderOptions o = parse({"--out", "d", "--size", r.size, "--scale", r.scale}).options;
        EXPECT_EQ(o.deviceWidth(), r.width);
        EXPECT_EQ(o.deviceHeight(), r.height);
    }
}

// Help outranks version in either order, and both outrank mistakes on the line, even ones that
// come before them. So a bad value or an unknown option must not be thrown until the whole line
// has been searched for these two.
TEST(RenderOptions, HelpAndVersionAnswerWhateverElseIsOnTheLine) {
    EXPECT_EQ(parse({"--help"}).action, ParsedCommand::Action::Help);
    EXPECT_EQ(parse({"--version"}).action, ParsedCommand::Action::Version);
    EXPECT_EQ(parse({"--frames", "0", "--bogus", "--help"}).action, ParsedCommand::Action::Help);
    EXPECT_EQ(parse({"--version", "--help"}).action, ParsedCommand::Action::Help);
    EXPECT_EQ(parse({"--help", "--version"}).action, ParsedCommand::Action::Help);
    EXPECT_EQ(parse({"--help", "--out", "d", "--version"}).action, ParsedCommand::Action::Help);
    EXPECT_EQ(parse({"--size", "0x0", "--version"}).action, ParsedCommand::Action::Version);
    EXPECT_EQ(versionText(), "brasa-render 1.0.0.0\n");
}

// The messages are compared whole, so a change of wording in the parser must be made here too.
// Each starts with the option at fault, or quotes the argument if it is no known option, and
// repeats the value as it was typed.
TEST(RenderOptions, WrongArgumentsAreNamedWithWhatWasExpectedAndFound) {
    struct Row {
        std::vector<std::string_view> args;
        std::string message;
    };
    // A following argument that starts with two dashes is not taken as a value, so "--out --frames
    // 2" lacks its folder, while "-3" is taken and then refused as a number. Numbers must use up
    // the whole text, which rules out "25fps" and "2.5" frames. A picture that is too large is
    // blamed on --size at scale 1 and on --scale otherwise, even if the size is the default: 454 *
    // 20 = 9080. At scale 1e30 the sides stop at the largest int instead of overflowing.
    const std::vector<Row> rows{
        {{}, "--out: missing: name the folder to write the frames into"},
        {{"--frames", "2"}, "--out: missing: name the folder to write the frames into"},
        {{"--out"}, "--out: expected a value after it"},
        {{"--out", "--frames", "2"}, "--out: expected a value after it"},
        {{"--out="}, "--out: expected a folder, found an empty name"},
        {{"--out", "d", "--bogus"}, "unknown option \"--bogus\"; brasa-render --help lists them"},
        {{"--out", "d", "-f", "2"}, "unexpected argument \"-f\"; options start with --"},
        {{"--out", "d", "extra"}, "unexpected argument \"extra\"; options start with --"},
        {{"--out", "d", "--quiet=yes"}, "--quiet: takes no value, found \"yes\""},
        {{"--out", "d", "--frames", "0"}, "--frames: expected a whole number above 0, found \"0\""},
        {{"--out", "d", "--frames", "-3"}, "--frames: expected a whole number above 0, found \"-3\""},
        {{"--out", "d", "--frames", "2.5"}, "--frames: expected a whole number above 0, found \"2.5\""},
        {{"--out", "d", "--frames", "99999999999"}, "--frames: expected a whole number above 0, found \"99999999999\""},
        {{"--out", "d", "--frames", "+4"}, "--frames: expected a whole number above 0, found \"+4\""},
        {{"--out", "d", "--fps", "0"}, "--fps: expected a number from 0.01 to 1000, found \"0\""},
        {{"--out", "d", "--fps", "-25"}, "--fps: expected a number from 0.01 to 1000, found \"-25\""},
        {{"--out", "d", "--fps", "inf"}, "--fps: expected a number from 0.01 to 1000, found \"inf\""},
        {{"--out", "d", "--fps", "25fps"}, "--fps: expected a number from 0.01 to 1000, found \"25fps\""},
        {{"--out", "d", "--fps", "1e-17"}, "--fps: expected a number from 0.01 to 1000, found \"1e-17\""},
        {{"--out", "d", "--fps", "0.0099"}, "--fps: expected a number from 0.01 to 1000, found \"0.0099\""},
        {{"--out", "d", "--fps", "1000.5"}, "--fps: expected a number from 0.01 to 1000, found \"1000.5\""},
        {{"--out", "d", "--fps", "1e300"}, "--fps: expected a number from 0.01 to 1000, found \"1e300\""},
        {{"--out", "d", "--seed", "-1"}, "--seed: expected a whole number from 0 to 18446744073709551615, found \"-1\""},
        {{"--out", "d", "--seed", "18446744073709551616"},
         "--seed: expected a whole number from 0 to 18446744073709551615, found \"18446744073709551616\""},
        {{"--out", "d", "--wind", "10.5"}, "--wind: expected a number from 0 to 10, found \"10.5\""},
        {{"--out", "d", "--wind", "-0.1"}, "--wind: expected a number from 0 to 10, found \"-0.1\""},
        {{"--out", "d", "--wind", "calm"}, "--wind: expected a number from 0 to 10, found \"calm\""},
        {{"--out", "d", "--turn", "nan"}, "--turn: expected an angle in degrees, found \"nan\""},
        {{"--out", "d", "--size", "0x10"}, "--size: expected WIDTHxHEIGHT with both above 0, found \"0x10\""},
        {{"--out", "d", "--size", "10x0"}, "--size: expected WIDTHxHEIGHT with both above 0, found \"10x0\""},
        {{"--out", "d", "--size", "454"}, "--size: expected WIDTHxHEIGHT with both above 0, found \"454\""},
        {{"--out", "d", "--size", "454X593"}, "--size: expected WIDTHxHEIGHT with both above 0, found \"454X593\""},
        {{"--out", "d", "--size", "454x593x2"}, "--size: expected WIDTHxHEIGHT with both above 0, found \"454x593x2\""},
        {{"--out", "d", "--size", " 454x593"}, "--size: expected WIDTHxHEIGHT with both above 0, found \" 454x593\""},
        {{"--out", "d", "--scale", "0"}, "--scale: expected a number above 0, found \"0\""},
        {{"--out", "d", "--scale", "-1.5"}, "--scale: expected a number above 0, found \"-1.5\""},
        {{"--out", "d", "--scale", "1e-60"}, "--scale: expected a number above 0, found \"1e-60\""},
        {{"--out", "d", "--scale", "0.000001"},
         "--scale: 454x593 at scale 1e-06 gives 0x0 device pixels; each side must be from 1 to 8192"},
        {{"--out", "d", "--size", "9000x10"},
         "--size: 9000x10 at scale 1 gives 9000x10 device pixels; each side must be from 1 to 8192"},
        {{"--out", "d", "--scale", "20"},
         "--scale: 454x593 at scale 20 gives 9080x11860 device pixels; each side must be from 1 to 8192"},
        {{"--out", "d", "--start-frame", "0"}, "--start-frame: expected a whole number from 1 to 100000, found \"0\""},
        {{"--out", "d", "--scale", "1e30"},
         "--scale: 454x593 at scale 1e+30 gives 2147483647x2147483647 device pixels; each side must be from 1 to 8192"},
        {{"--out", "d", "--start-frame", "100001"},
         "--start-frame: expected a whole number from 1 to 100000, found \"100001\""},
        {{"--out", "d", "--start-frame", "2000000000"},
         "--start-frame: expected a whole number from 1 to 100000, found \"2000000000\""},
        {{"--out", "d", "--start-frame", "99999999999999999999"},
         "--start-frame: expected a whole number from 1 to 100000, found \"99999999999999999999\""},
        {{"--out", "d", "--start-frame", "100000", "--frames", "2147383649"},
         "--frames: with --start-frame 100000, more frames than can be counted"},
        {{"--out", "d", "--apng="}, "--apng: expected a file name, found an empty name"},
        {{"--out", "d", "--apng"}, "--apng: expected a value after it"},
        {{"--out", "d", "--apng", "a", "--colors", "1"}, "--colors: expected a whole number from 2 to 256, found \"1\""},
        {{"--out", "d", "--apng", "a", "--colors", "257"},
         "--colors: expected a whole number from 2 to 256, found \"257\""},
        {{"--out", "d", "--colors", "64"}, "--colors: applies to the animated PNG only; add --apng FILE"},
    };
    for (const Row& r : rows) {
        std::string line;
        for (auto a : r.args) line += std::string(a) + " ";
        // Many rows share a message, so the trace shows the whole command line to tell which one
        // failed.
        SCOPED_TRACE(line);
        EXPECT_EQ(errorOf(r.args), r.message);
    }
}

// Pairs the last accepted value with the first refused one. From frame 100000, 2147383648 frames
// end at 2147483647, the largest int, and one more would overflow. The limit of 8192 is on device
// pixels, after scaling: 4096 at scale 2 just fits, and 4097 gives 8194. At the low end, 1x1 at
// 0.5 is rounded up to one pixel and accepted.
TEST(RenderOptions, LimitsHoldAtTheirEdges) {
    struct Row {
        std::vector<std::string_view> args;
        std::string message;  // "(accepted)" when the line is taken
    };
    const std::vector<Row> rows{
        // The first frame at most the bounded lead-in; the last frame's number, start + frames - 1, must fit in
        // an int.
        {{"--out", "d", "--start-frame", "100000", "--frames", "1"}, "(accepted)"},
        {{"--out", "d", "--start-frame", "100001", "--frames", "1"},
         "--start-frame: expected a whole number from 1 to 100000, found \"100001\""},
        {{"--out", "d", "--start-frame", "100000", "--frames", "2147383648"}, "(accepted)"},
        {{"--out", "d", "--start-frame", "100000", "--frames", "2147383649"},
         "--frames: with --start-frame 100000, more frames than can be counted"},
        {{"--out", "d", "--start-frame", "1", "--frames", "2147483647"}, "(accepted)"},
        // Each side of the picture, in device pixels, up to the largest one allowed.
        {{"--out", "d", "--size", "8192x10"}, "(accepted)"},
        {{"--out", "d", "--size", "10x8192"}, "(accepted)"},
        {{"--out", "d", "--size", "8193x10"},
         "--size: 8193x10 at scale 1 gives 8193x10 device pixels; each side must be from 1 to 8192"},
        {{"--out", "d", "--size", "10x8193"},
         "--size: 10x8193 at scale 1 gives 10x8193 device pixels; each side must be from 1 to 8192"},
        {{"--out", "d", "--size", "4096x10", "--scale", "2"}, "(accepted)"},
        {{"--out", "d", "--size", "4097x10", "--scale", "2"},
         "--scale: 4097x10 at scale 2 gives 8194x20 device pixels; each side must be from 1 to 8192"},
        {{"--out", "d", "--size", "1x1", "--scale", "0.5"}, "(accepted)"},
    };
    for (const Row& r : rows) {
        std::string line;
        for (auto a : r.args) line += std::string(a) + " ";
        SCOPED_TRACE(line);
        EXPECT_EQ(errorOf(r.args), r.message);
    }
}

TEST(RenderOptions, HelpListsExactlyTheOptionsTheReaderTakes) {
    const std::string usage = usageText();
    std::set<std::string> listed;
    const std::regex option("--[a-z][a-z-]*");
    // Collects every word with two leading dashes, in the prose as well as in the list, and the
    // set drops repeats. The iterator keeps pointers into both the text and the pattern, so both
    // must be named variables that outlive the loop.
    for (auto it = std::sregex_iterator(usage.begin(), usage.end(), option); it != std::sregex_iterator(); ++it)
        listed.insert(it->str());
    const std::set<std::string> expected{"--out",  "--frames", "--fps",         "--seed", "--wind",
                                         "--turn", "--size",   "--scale",       "--start-frame",
                                         "--apng", "--colors", "--quiet",       "--help",
                                         "--version"};
    // Equality works in both directions: a new option in the help text must be added to this set,
    // and one that disappears from it is noticed.
    EXPECT_EQ(listed, expected);
    // Each listed option is known to the reader (an unknown one would say so before its value is read).
    for (const std::string& name : listed) {
        SCOPED_TRACE(name);
        // The "x" need not suit the option. A complaint about the value, or about a stray argument
        // after --quiet, still shows that the name was recognised.
        EXPECT_EQ(errorOf({"--out", "d", name, "x"}).find("unknown option"), std::string::npos);
    }
}

}  // namespace
}  // namespace brasa::render
