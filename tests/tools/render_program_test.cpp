// The built brasa-render, run as a user would, on the offscreen driver: what it writes, what the pictures
// show and how it fails.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "render_run.h"
#include "tools/render/png_encoder.h"

namespace brasa::test {
namespace {

using Args = std::vector<std::string>;

Args with(const ScratchDir& out, Args more) {
    more.insert(more.begin(), {"--out", out.str(), "--quiet"});
    return more;
}

void expectSuccess(const RunResult& r) {
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "");
}

// Rectangles as fractions of the picture, so the same areas can be named at any size.
struct Area {
    double x0, y0, x1, y1;
};
bool sameArea(const Image& a, const Image& b, Area r) {
    return test::sameArea(a, b, int(r.x0 * a.width), int(r.y0 * a.height), int(r.x1 * a.width), int(r.y1 * a.height));
}
// How far apart two pictures are in an area: the largest difference of a colour, and the mean one.
struct Difference {
    int largest = 0;
    double mean = 0;
};
Difference difference(const Image& a, const Image& b, Area r) {
    Difference d;
    long long sum = 0, count = 0;
    for (int y = int(r.y0 * a.height); y < int(r.y1 * a.height); ++y)
        for (int x = int(r.x0 * a.width); x < int(r.x1 * a.width); ++x) {
            const Rgb p = pixel(a, x, y), q = pixel(b, x, y);
            for (int c : {std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)}) {
                d.largest = std::max(d.largest, c);
                sum += c;
                ++count;
            }
        }
    d.mean = count ? double(sum) / double(count) : 0;
    return d;
}
// Far above the tallest flame, the forest band and the sky of the sphere.
constexpr Area kTopRows{0, 0, 1, 0.17};
// The gravel at the lower corners, left and right of the fire and above the bar.
constexpr Area kLowerLeft{0, 0.78, 0.12, 0.94};
constexpr Area kLowerRight{0.88, 0.78, 1, 0.94};
// Where the flames are once the fire has grown.
constexpr Area kFire{0.35, 0.25, 0.65, 0.6};

TEST(RenderProgram, SameArgumentsGiveTheSameBytesAndAnotherSeedOnlyAnotherFire) {
    ScratchDir a, b, c;
    const Args args{"--scale", "0.5", "--start-frame", "80", "--frames", "2"};
    expectSuccess(runRender(with(a, args)));
    expectSuccess(runRender(with(b, args)));
    Args seed2 = args;
    seed2.insert(seed2.end(), {"--seed", "2"});
    expectSuccess(runRender(with(c, seed2)));

    const std::vector<std::string> names{"frame-0080.png", "frame-0081.png"};
    ASSERT_EQ(a.names(), names);
    ASSERT_EQ(b.names(), names);
    ASSERT_EQ(c.names(), names);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(readBytes(a / name), readBytes(b / name));
        const Image one = readPng(a / name), two = readPng(c / name);
        EXPECT_FALSE(sameArea(one, two, kFire));
        EXPECT_TRUE(sameArea(one, two, kTopRows));
        EXPECT_TRUE(sameArea(one, two, kLowerLeft));
        EXPECT_TRUE(sameArea(one, two, kLowerRight));
    }
}

TEST(RenderProgram, CentreColumnAtTurn0ShowsForestGroundAndTheBarWithItsThumb) {
    ScratchDir out;
    expectSuccess(runRender(with(out, {"--turn", "0"})));
    const Image img = readPng(out / "frame-0001.png");
    ASSERT_EQ(img.width, 454);
    ASSERT_EQ(img.height, 593);
    constexpr int x = 227;

    // The forest band of the sphere: green above red and blue all the way down to the clearing.
    for (int y = 0; y < 235; ++y) {
        const Rgb p = pixel(img, x, y);
        ASSERT_TRUE(p.g > p.r && p.g > p.b) << "row " << y << ": " << p.r << "," << p.g << "," << p.b;
    }
    // Below it, the front log and the gravel in front of it, bark and stone under a white light: blue is
    // their weakest colour, and none is the bar's grey.
    for (int y = 250; y < 560; ++y) {
        const Rgb p = pixel(img, x, y);
        ASSERT_TRUE(p.b < p.r && p.b <= p.g && !p.grey()) << "row " << y << ": " << p.r << "," << p.g << "," << p.b;
    }
    // The bar's layout takes the bottom 30 rows, and its rounded rectangle leaves 2 of them to the scene
    // above and below.
    for (int y : {563, 564, 591, 592}) EXPECT_FALSE(pixel(img, x, y).grey()) << "row " << y;
    // The rounded rectangle: a dark outline and a gradient from light at the top to dark at the bottom.
    for (int y = 565; y < 591; ++y) EXPECT_TRUE(pixel(img, x, y).grey()) << "row " << y;
    EXPECT_LT(pixel(img, x, 565).r, 0x20);
    EXPECT_LT(pixel(img, x, 590).r, 0x20);
    for (int y = 566; y < 571; ++y) EXPECT_GE(pixel(img, x, y).r, 0x90) << "row " << y;
    // The thumb, centred on this column at wind 5: its outline, and its fill darkening downwards.
    EXPECT_LE(pixel(img, x, 571).r, 0x28);
    EXPECT_LE(pixel(img, x, 582).r, 0x28);
    for (int y = 573; y < 582; ++y)
        EXPECT_LT(pixel(img, x, y).r, pixel(img, x, y - 1).r) << "row " << y;
    EXPECT_GE(pixel(img, x, 572).r, 0x50);
    EXPECT_LE(pixel(img, x, 581).r, 0x38);
}

// The thumb's outline (xFF202020) is darker than anything else in the bar: the groove's own outline is
// xFF303030 and its fill runs from xFF303030 to xFF606060, the bar's from xFF393939 to xFFA7A7A7.
double thumbCentreOnRow(const Image& img, int y, int x0, int x1) {
    int first = -1, last = -1;
    for (int x = x0; x < x1; ++x) {
        const Rgb p = pixel(img, x, y);
        if (p.grey() && p.r <= 0x2A) {
            if (first < 0) first = x;
            last = x;
        }
    }
    if (first < 0) return -1;
    return (first + last + 1) / 2.0;  // the outline's pixels are inside its edges
}

TEST(RenderProgram, TheThumbSitsWhereTheWindPutsIt) {
    struct Row {
        const char* wind;
        double centre;
    };
    for (const Row& r : {Row{"0", 69.5}, Row{"5", 227}, Row{"10", 384}}) {
        SCOPED_TRACE(std::string("--wind ") + r.wind);
        ScratchDir out;
        expectSuccess(runRender(with(out, {"--wind", r.wind})));
        const Image img = readPng(out / "frame-0001.png");
        // Inside the bar's rounded rectangle, which runs from x 50 to 404 with 50-pixel margins.
        EXPECT_NEAR(thumbCentreOnRow(img, 577, 52, 402), r.centre, 1.0);
        // The thumb is 12 pixels tall about row 577: nothing that dark on the bar's rows above it.
        EXPECT_EQ(thumbCentreOnRow(img, 569, 52, 402), -1);
    }
}

TEST(RenderProgram, PicturesHaveTheDevicePixelsOfTheSizeAtTheScale) {
    struct Row {
        Args args;
        int width, height;
    };
    for (const Row& r : {Row{{}, 454, 593}, Row{{"--scale", "1.5"}, 681, 890}, Row{{"--size", "227x296"}, 227, 296},
                         Row{{"--size", "200x160", "--scale", "1.25"}, 250, 200}}) {
        SCOPED_TRACE(r.args.empty() ? "defaults" : r.args[0] + " " + r.args[1]);
        ScratchDir out;
        expectSuccess(runRender(with(out, r.args)));
        const Image img = readPng(out / "frame-0001.png");
        EXPECT_EQ(img.width, r.width);
        EXPECT_EQ(img.height, r.height);
        // The bar is drawn at every size: its thumb outline on the row through the thumb's centre.
        bool found = false;
        for (int y = r.height * 9 / 10; y < r.height && !found; ++y)
            found = thumbCentreOnRow(img, y, r.width / 10, r.width * 9 / 10) > 0;
        EXPECT_TRUE(found);
    }
}

TEST(RenderProgram, TurnAndFramesShareOneClockTurning18DegreesPerSecond) {
    struct Row {
        const char* name;
        Args a, b;
        bool sameScene;
    };
    const std::vector<Row> rows{
        {"a head start of 18 degrees is 100 frames at 100 fps", {"--turn", "18"}, {"--start-frame", "101"}, true},
        {"one degree more shows", {"--turn", "19"}, {"--start-frame", "101"}, false},
        {"one frame at 50 fps is two at 100", {"--fps", "50"}, {"--start-frame", "2"}, true},
        {"a whole turn more is the same picture", {"--turn", "378"}, {"--turn", "18"}, true},
        {"turning back 90 is turning on 270", {"--turn", "-90"}, {"--turn", "270"}, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ScratchDir a, b;
        Args argsA = r.a, argsB = r.b;
        for (Args* args : {&argsA, &argsB}) args->insert(args->end(), {"--scale", "0.5"});
        expectSuccess(runRender(with(a, argsA)));
        expectSuccess(runRender(with(b, argsB)));
        ASSERT_EQ(a.names().size(), 1u);
        ASSERT_EQ(b.names().size(), 1u);
        const Image one = readPng(a / a.names()[0]), two = readPng(b / b.names()[0]);
        // The animation adds up its own time tick by tick, so the two clocks can differ in the last bits
        // of the angle and a few texels by one level; a degree moves every texel.
        for (const Area& area : {kTopRows, kLowerLeft}) {
            const Difference d = difference(one, two, area);
            if (r.sameScene) EXPECT_LE(d.largest, 2);
            else EXPECT_GE(d.mean, 4.0);
        }
    }
}

TEST(RenderProgram, AnimatedPngHoldsTheWrittenFramesAtTheFrameRate) {
    ScratchDir out;
    const std::string apng = out / "fire.apng";
    expectSuccess(runRender(with(out, {"--scale", "0.5", "--start-frame", "5", "--frames", "3", "--fps", "25",
                                       "--apng", apng})));
    const std::vector<std::string> frames{"frame-0005.png", "frame-0006.png", "frame-0007.png"};
    std::vector<std::string> expectedNames = frames;
    expectedNames.insert(expectedNames.begin(), "fire.apng");
    ASSERT_EQ(out.names(), expectedNames);

    const auto bytes = readBytes(apng);
    const auto chunks = render::splitPngChunks(bytes);
    std::vector<std::vector<std::uint8_t>> data;
    std::vector<std::uint8_t> ihdr;
    int announced = 0;
    for (const auto& c : chunks) {
        if (c.type == "IHDR") ihdr.assign(c.data.begin(), c.data.end());
        if (c.type == "acTL") announced = c.data[3];
        if (c.type == "fcTL") {
            EXPECT_EQ(c.data[20] << 8 | c.data[21], 1);
            EXPECT_EQ(c.data[22] << 8 | c.data[23], 25);
            data.emplace_back();
        }
        if (c.type == "IDAT") data.back().insert(data.back().end(), c.data.begin(), c.data.end());
        if (c.type == "fdAT") data.back().insert(data.back().end(), c.data.begin() + 4, c.data.end());
    }
    EXPECT_EQ(announced, 3);
    ASSERT_EQ(data.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(frames[i]);
        std::vector<std::uint8_t> png{137, 80, 78, 71, 13, 10, 26, 10};
        render::appendPngChunk(png, "IHDR", ihdr);
        render::appendPngChunk(png, "IDAT", data[i]);
        render::appendPngChunk(png, "IEND", {});
        EXPECT_EQ(decodePng(png, "apng frame").rgba, readPng(out / frames[i]).rgba);
    }
}

TEST(RenderProgram, APaletteShrinksTheAnimationButNotTheFrameFiles) {
    ScratchDir out;
    const std::string apng = out / "fire.apng";
    expectSuccess(runRender(with(out, {"--scale", "0.5", "--start-frame", "60", "--frames", "2", "--apng", apng,
                                       "--colors", "32"})));
    const auto bytes = readBytes(apng);
    std::size_t paletteBytes = 0;
    std::vector<std::uint8_t> plte, ihdr, firstFrame;
    for (const auto& c : render::splitPngChunks(bytes)) {
        if (c.type == "PLTE") plte.assign(c.data.begin(), c.data.end()), paletteBytes = c.data.size();
        if (c.type == "IHDR") ihdr.assign(c.data.begin(), c.data.end());
        if (c.type == "IDAT") firstFrame.insert(firstFrame.end(), c.data.begin(), c.data.end());
    }
    EXPECT_EQ(paletteBytes, 32u * 3);
    ASSERT_EQ(ihdr.size(), 13u);
    EXPECT_EQ(ihdr[9], 3);  // palette colour type
    // The frame files keep every colour.
    const auto fileBytes = readBytes(out / "frame-0060.png");
    EXPECT_EQ(render::splitPngChunks(fileBytes).front().data[9], 2);  // RGB

    // The animation's first frame is the file's picture with each pixel replaced by a palette colour
    // near it: one texel in a noisy texture may be far off, the whole is close.
    std::vector<std::uint8_t> png{137, 80, 78, 71, 13, 10, 26, 10};
    render::appendPngChunk(png, "IHDR", ihdr);
    render::appendPngChunk(png, "PLTE", plte);
    render::appendPngChunk(png, "IDAT", firstFrame);
    render::appendPngChunk(png, "IEND", {});
    const Image reduced = decodePng(png, "apng frame"), full = readPng(out / "frame-0060.png");
    const Difference d = difference(reduced, full, {0, 0, 1, 1});
    EXPECT_GT(d.largest, 0);
    EXPECT_LT(d.mean, 8.0);
    // Its two frames take less room than one of them in full colour.
    EXPECT_LT(bytes.size(), fileBytes.size());
}

TEST(RenderProgram, WrongArgumentsFailWithOneLineAndWriteNothing) {
    struct Row {
        Args args;  // after --out DIR
        std::string message;
    };
    const std::vector<Row> rows{
        {{"--bogus"}, "unknown option \"--bogus\"; brasa-render --help lists them"},
        {{"--frames"}, "--frames: expected a value after it"},
        {{"--size", "0x10"}, "--size: expected WIDTHxHEIGHT with both above 0, found \"0x10\""},
        {{"--size", "454by593"}, "--size: expected WIDTHxHEIGHT with both above 0, found \"454by593\""},
        {{"--scale", "0"}, "--scale: expected a number above 0, found \"0\""},
        {{"--scale", "-2"}, "--scale: expected a number above 0, found \"-2\""},
        {{"--frames", "0"}, "--frames: expected a whole number above 0, found \"0\""},
        {{"--fps", "0"}, "--fps: expected a number from 0.01 to 1000, found \"0\""},
        {{"--fps", "-1"}, "--fps: expected a number from 0.01 to 1000, found \"-1\""},
        {{"--fps", "1e-17", "--frames", "2"}, "--fps: expected a number from 0.01 to 1000, found \"1e-17\""},
        {{"--wind", "11"}, "--wind: expected a number from 0 to 10, found \"11\""},
        {{"--wind", "-1"}, "--wind: expected a number from 0 to 10, found \"-1\""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        ScratchDir out;
        Args args{"--out", out.str()};
        args.insert(args.end(), r.args.begin(), r.args.end());
        const RunResult result = runRender(args);
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, "brasa-render: " + r.message + "\n");
        EXPECT_EQ(result.out, "");
        EXPECT_TRUE(out.names().empty());
    }
}

TEST(RenderProgram, FoldersThatTakeNoFilesAreRefusedBeforeDrawing) {
    ScratchDir scratch;
    std::ofstream(scratch / "plain-file") << "x";
    struct Row {
        Args args;
        std::string message;
    };
    const std::vector<Row> rows{
        {{"--frames", "2"}, "--out: missing: name the folder to write the frames into"},
        {{"--out", scratch / "plain-file"},
         "--out: cannot write into \"" + (scratch / "plain-file") + "\": not a folder"},
        {{"--out", scratch / "plain-file/frames"}, "--out: cannot write into \"" + (scratch / "plain-file/frames") +
                                                        "\": \"" + (scratch / "plain-file") + "\" is not a folder"},
        // The frames' folder is made, and taken back when the animation's folder turns out to be missing.
        {{"--out", scratch / "new/frames", "--apng", scratch / "new/frames/missing/fire.apng"},
         "--apng: cannot write into \"" + (scratch / "new/frames/missing") + "\": no such folder"},
        {{"--out", "/proc"}, "--out: cannot write into \"/proc\": "},
        {{"--out", scratch.str(), "--apng", scratch / "missing/fire.apng"},
         "--apng: cannot write into \"" + (scratch / "missing") + "\": no such folder"},
        {{"--out", scratch.str(), "--apng", scratch.str()},
         "--apng: \"" + scratch.str() + "\" is a folder; expected a file name"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.message);
        const RunResult result = runRender(r.args);
        EXPECT_EQ(result.status, 2);
        // One line, starting with the argument at fault; the system's own reason may follow.
        EXPECT_EQ(result.err.rfind("brasa-render: " + r.message, 0), 0u) << result.err;
        EXPECT_EQ(result.err.find('\n'), result.err.size() - 1) << result.err;
        EXPECT_EQ(scratch.names(), std::vector<std::string>{"plain-file"});
    }
}

TEST(RenderProgram, AMissingFolderIsMadeWithItsParents) {
    ScratchDir scratch;
    const std::string out = scratch / "renders/today/";
    const RunResult r = runRender({"--out", out, "--quiet", "--scale", "0.25", "--frames", "2"});
    expectSuccess(r);
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "frame-0001.png"));
    EXPECT_TRUE(std::filesystem::is_regular_file(out + "frame-0002.png"));
    EXPECT_EQ(scratch.names(), std::vector<std::string>{"renders"});
}

TEST(RenderProgram, AFrameThatCannotBeWrittenTakesBackTheWholeRun) {
    ScratchDir out;
    // Something that is not ours already holds the second frame's name.
    std::filesystem::create_directory(out.path() / "frame-0002.png");
    const RunResult r = runRender(with(out, {"--scale", "0.25", "--frames", "3", "--apng", out / "fire.apng"}));
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "brasa-render: frame 2: cannot write \"" + (out / "frame-0002.png") + "\": Is a directory\n");
    EXPECT_EQ(out.names(), std::vector<std::string>{"frame-0002.png"});
}

// Interrupted by any of the signals that end a run, it takes its files back.
TEST(RenderProgram, AnInterruptedRunTakesBackItsFiles) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        ScratchDir out, logs;
        // Into a folder the run makes, which it takes back too.
        const std::string made = out / "made/here";
        const pid_t pid = startRender({"--out", made, "--quiet", "--scale", "0.25", "--frames", "100000", "--apng",
                                       made + "/fire.apng"},
                                      logs);
        // Waits until some frames are written, so there is something to take back.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!std::filesystem::exists(made + "/frame-000003.png") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        const bool started = std::filesystem::exists(made + "/frame-000003.png");
        ::kill(pid, signal);
        const RunResult r = finishRender(pid, logs);
        ASSERT_TRUE(started) << "no third frame within 60 s";
        EXPECT_EQ(r.status, 130);
        EXPECT_NE(r.err.find("brasa-render: interrupted at frame "), std::string::npos) << r.err;
        EXPECT_TRUE(out.names().empty());
    }
}

TEST(RenderProgram, HelpAndVersionGoToStandardOutput) {
    // Asked for both, in either order, the program prints its help.
    for (const std::vector<std::string>& line :
         {std::vector<std::string>{"--help"}, {"--help", "--version"}, {"--version", "--help"}}) {
        SCOPED_TRACE(line.back());
        const RunResult help = runRender(line);
        EXPECT_EQ(help.status, 0);
        EXPECT_EQ(help.err, "");
        EXPECT_EQ(help.out.rfind("Usage: brasa-render --out DIR [OPTION]...\n", 0), 0u);
        EXPECT_NE(help.out.find("--start-frame M"), std::string::npos);
    }

    const RunResult version = runRender({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "brasa-render 1.0.0.0\n");
    EXPECT_EQ(version.err, "");
}

}  // namespace
}  // namespace brasa::test
