/*
 * Tests the path from pixels to finished files: pictures are encoded as PNG, reduced to a palette,
 * joined into animations and written through temporaries that get their real name on commit.
 * Encoded bytes are checked two ways, by decoding them and by walking their chunks with
 * splitPngChunks. For animations, readApng gathers the control fields and compressed data of the
 * frames, and that data is wrapped as a plain PNG again so that decodePng can read a frame by
 * itself. The disk tests work in a ScratchDir and compare its listing, so a leftover temporary
 * shows up as an extra name.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/png_image.h"
#include "scratch_dir.h"
#include "tools/render/apng_writer.h"
#include "tools/render/output_files.h"
#include "tools/render/palette.h"
#include "tools/render/png_encoder.h"

namespace brasa::render {
namespace {

using test::readBytes;
using test::ScratchDir;

// Takes the first four bytes, most significant first, as PNG stores its integers. The span may be
// longer, which lets readApng pass the rest of a chunk, but not shorter.
std::uint32_t bigEndian32(std::span<const std::uint8_t> b) {
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | std::uint32_t(b[3]);
}

// A picture whose every pixel differs from its neighbours and from the same pixel of another `seed`.
RgbPicture pattern(int w, int h, int seed) {
    RgbPicture p{w, h, {}};
    // Rows run top to bottom, three bytes a pixel, and the casts wrap modulo 256. Pixel (1, 0) of
    // seed 3 is {100, 3, 14}.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.rgb.insert(p.rgb.end(), {std::uint8_t(x * 7 + seed * 31), std::uint8_t(y * 13 + seed),
                                       std::uint8_t((x ^ y) * 5 + seed * 3)});
    return p;
}

// Drops the alpha byte so that a decoded image compares directly with RgbPicture::rgb. An alpha
// other than 255 fails the calling test, but the conversion goes on.
std::vector<std::uint8_t> rgbOf(const Image& img) {
    std::vector<std::uint8_t> rgb;
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        rgb.insert(rgb.end(), {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]});
        EXPECT_EQ(img.rgba[i + 3], 255);
    }
    return rgb;
}

// Keeps file order and repeats, so tests can check both where a chunk stands and how often it
// occurs.
std::vector<std::string> chunkTypes(std::span<const std::uint8_t> png) {
    std::vector<std::string> types;
    for (const PngChunkView& c : splitPngChunks(png)) types.push_back(c.type);
    return types;
}

TEST(PngEncoder, KeepsEveryPixelAndGivesTheSameBytesForTheSamePixels) {
    // A width of 37 makes rows of 111 bytes, no multiple of four, so padding left at a row's end
    // would shift the pixels after it.
    for (const auto& [w, h] : {std::pair{1, 1}, std::pair{37, 5}, std::pair{64, 48}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        const RgbPicture picture = pattern(w, h, 3);
        const auto png = encodePng(picture);
        const Image back = decodePng(png, "encoded");
        EXPECT_EQ(back.width, w);
        EXPECT_EQ(back.height, h);
        EXPECT_EQ(rgbOf(back), picture.rgb);
        EXPECT_EQ(encodePng(picture), png);
        // Nothing that records when or where it was made.
        const auto types = chunkTypes(png);
        EXPECT_EQ(types.front(), "IHDR");
        EXPECT_EQ(types.back(), "IEND");
        for (const auto& t : types) EXPECT_TRUE(t == "IHDR" || t == "IDAT" || t == "IEND") << t;
        // 8-bit RGB, not interlaced.
        const auto ihdr = splitPngChunks(png).front().data;
        // IHDR holds width and height in bytes 0 to 7, then bit depth at 8, colour type at 9 and
        // the interlace method at 12.
        EXPECT_EQ(ihdr[8], 8);
        EXPECT_EQ(ihdr[9], 2);
        EXPECT_EQ(ihdr[12], 0);
    }
    // A 2 x 2 picture needs 12 bytes; one too few must be refused rather than read past the end.
    EXPECT_THROW(encodePng(RgbPicture{2, 2, std::vector<std::uint8_t>(11)}), std::logic_error);
}

TEST(PngEncoder, ChunkSplitterRefusesDamagedFiles) {
    const auto png = encodePng(pattern(8, 8, 1));
    // The cuts below are computed from this layout. A chunk takes 12 bytes besides its data
    // (length, type and checksum, four each), and IEND has no data, so it is the file's last 12
    // bytes.
    ASSERT_EQ(splitPngChunks(png).size(), 3u);  // IHDR, IDAT, IEND
    // Where each chunk begins: the signature's 8 bytes, then IHDR's 12 + 13.
    const std::size_t idat = 8 + 12 + 13, iend = png.size() - 12;
    struct Row {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    const auto first = [&](std::size_t n) {
        return std::vector<std::uint8_t>(png.begin(), png.begin() + std::ptrdiff_t(n));
    };
    // What is left after the last whole chunk decides the message: 6 bytes cannot hold the 12 a
    // chunk needs at least, 14 can but not the data its length announces, and with 0 left the
    // missing IEND is what remains to report.
    const Row rows[] = {
        {"cut inside the end chunk", first(png.size() - 6), "a chunk is cut short"},
        {"cut inside the image data", first(idat + 14), "a chunk runs past the end"},
        {"cut inside the image data's length and type", first(idat + 6), "a chunk is cut short"},
        {"cut where the end chunk begins", first(iend), "no IEND at the end"},
        {"cut where the image data begins", first(idat), "no IEND at the end"},
        {"the signature alone", first(8), "no IEND at the end"},
        {"no signature", std::vector<std::uint8_t>(png.begin() + 1, png.end()), "no PNG signature"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        try {
            splitPngChunks(row.bytes);
            // Reached when nothing was thrown. Unlike FAIL, ADD_FAILURE does not leave the test,
            // so the remaining rows still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(row.error), std::string::npos) << e.what();
        }
    }
}

TEST(Palette, APictureWithFewColoursKeepsExactlyThem) {
    RgbPicture p{4, 2, {}};
    // The third colour is one step of blue away from the first, so a palette that merges near
    // colours fails here.
    const std::vector<PaletteColour> used{{10, 20, 30}, {200, 100, 0}, {10, 20, 31}};
    for (int i = 0; i < 8; ++i) {
        const auto& c = used[i % 3];
        p.rgb.insert(p.rgb.end(), c.begin(), c.end());
    }
    // 3 is an exact fit; with room for 16 or 256 the palette must still hold three colours,
    // without filler entries.
    for (int size : {3, 16, 256}) {
        SCOPED_TRACE(size);
        const Palette palette = Palette::forPicture(p, size);
        EXPECT_EQ(palette.colours().size(), 3u);
        const auto indices = palette.indices(p);
        ASSERT_EQ(indices.size(), 8u);
        // The comparison goes through the index because the order of the palette's entries is not
        // promised.
        for (int i = 0; i < 8; ++i) EXPECT_EQ(palette.colours()[indices[i]], used[i % 3]) << "pixel " << i;
    }
}

TEST(Palette, ManyColoursShareTheGivenNumberAndStayNear) {
    // A smooth gradient over all three channels: 64 x 64 distinct colours.
    RgbPicture p{64, 64, {}};
    // No channel goes above 252, so nothing wraps and the 4096 pixels really have different
    // colours, more than the largest palette can hold.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            p.rgb.insert(p.rgb.end(), {std::uint8_t(x * 4), std::uint8_t(y * 4), std::uint8_t((x + y) * 2)});
    struct Row {
        int size;
        // The largest difference of one channel allowed. The quantizer weighs the error as the eye sees it, not
        // channel by channel, and its releases differ (Debian 13's strays up to 18 and 29 here, Debian 12's 12
        // and 24): the bounds hold for both with room, and still catch a palette that misses the gradient.
        int worstStep;
    };
    for (const Row& r : {Row{256, 24}, Row{64, 36}, Row{2, 160}}) {
        SCOPED_TRACE(r.size);
        const Palette palette = Palette::forPicture(p, r.size);
        EXPECT_EQ(palette.colours().size(), static_cast<std::size_t>(r.size));
        const auto indices = palette.indices(p);
        int worst = 0;
        // The channels count one by one: a pixel off by {3, 20, 5} scores 20, not the sum.
        for (std::size_t i = 0; i < indices.size(); ++i)
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(int(palette.colours()[indices[i]][c]) - int(p.rgb[i * 3 + c])));
        EXPECT_LE(worst, r.worstStep);
        // The same pixels always give the same palette.
        EXPECT_EQ(Palette::forPicture(p, r.size).colours(), palette.colours());
    }
    // These are the first sizes outside the accepted range; 2 and 256 passed above. Indices are
    // single bytes, so a 257th colour could not be addressed.
    EXPECT_THROW(Palette::forPicture(p, 1), std::invalid_argument);
    EXPECT_THROW(Palette::forPicture(p, 257), std::invalid_argument);
    // Pixels short of the picture's size are refused before they are read.
    EXPECT_THROW(Palette::forPicture(RgbPicture{64, 64, std::vector<std::uint8_t>(64 * 63 * 3)}, 16),
                 std::invalid_argument);
}

TEST(PngEncoder, PaletteFilesDecodeToThePaletteColours) {
    const std::vector<PaletteColour> colours{{0, 0, 0}, {255, 128, 7}, {9, 200, 90}};
    const std::vector<std::uint8_t> indices{0, 1, 2, 2, 1, 0};
    const auto png = encodeIndexedPng(3, 2, indices, colours);
    const auto chunks = splitPngChunks(png);
    EXPECT_EQ(chunks[0].data[9], 3);  // palette colour type
    EXPECT_EQ(chunks[1].type, "PLTE");
    // Three colours of three bytes each: the palette is stored at its own length, not filled up to
    // 256 entries.
    EXPECT_EQ(chunks[1].data.size(), 9u);
    const Image back = decodePng(png, "indexed");
    std::vector<std::uint8_t> expected;
    for (std::uint8_t i : indices) expected.insert(expected.end(), colours[i].begin(), colours[i].end());
    EXPECT_EQ(rgbOf(back), expected);
    // Index 3 has no entry in a palette of three, whose last index is 2. The next line asks for 3
    // x 3 pixels but hands over six indices.
    EXPECT_THROW(encodeIndexedPng(3, 2, std::vector<std::uint8_t>{0, 1, 2, 3, 1, 0}, colours), std::logic_error);
    EXPECT_THROW(encodeIndexedPng(3, 3, indices, colours), std::logic_error);
}

TEST(FrameDelay, IsTheStoredFractionNearestOneFrame) {
    struct Row {
        double fps;
        int numerator, denominator;
    };
    // Both parts are 16-bit fields in the file, so delays run from 1/65535 s to 65535 s, and rates
    // of 1e6 and 1e-6 stop at those ends instead of becoming 0 or overflowing. In between the
    // fraction is in lowest terms: 2.5 frames a second is 0.4 s, stored as 2/5.
    for (const Row& r : {Row{100, 1, 100}, Row{25, 1, 25}, Row{60, 1, 60}, Row{29.97, 100, 2997},
                         Row{0.5, 2, 1}, Row{2.5, 2, 5}, Row{65535, 1, 65535}, Row{1e6, 1, 65535},
                         Row{1e-6, 65535, 1}}) {
        SCOPED_TRACE(r.fps);
        const FrameDelay d = frameDelay(r.fps);
        EXPECT_EQ(d.numerator, r.numerator);
        EXPECT_EQ(d.denominator, r.denominator);
    }
    // Where no fraction is exact, the nearest one.
    const FrameDelay third = frameDelay(1 / 0.0333333333333);
    // The rate is a hair off 30, so the quotient is checked and not which fraction was picked for
    // it.
    EXPECT_NEAR(double(third.numerator) / third.denominator, 0.0333333333333, 1e-9);
}

// One frame of an animated PNG as a plain PNG: its header and its image data, made into a file that any
// decoder reads.
struct ApngFrame {
    std::uint32_t width = 0, height = 0, x = 0, y = 0;
    // No byte reads as -1, so a dispose or blend field that was not filled in cannot pass for the
    // 0 the tests expect.
    int delayNumerator = 0, delayDenominator = 0, dispose = -1, blend = -1;
    // The frame's compressed stream, joined from its IDAT or fdAT chunks without the sequence
    // numbers of the latter.
    std::vector<std::uint8_t> data;
};

struct ApngFile {
    std::vector<std::string> types;
    // An animation that loops forever stores 0 plays, so the start value is something else;
    // otherwise a missing acTL would go unnoticed.
    std::uint32_t announcedFrames = 0, plays = 99;
    // The numbers of fcTL and fdAT chunks in file order; IDAT carries none. With one data chunk a
    // frame, three frames give 0 for the first fcTL, then 1 and 2, then 3 and 4.
    std::vector<std::uint32_t> sequence;
    std::vector<ApngFrame> frames;
    std::vector<std::uint8_t> ihdr;
    // Set when exactly one fcTL stands before the first IDAT, which makes the still image the
    // animation's first frame.
    bool firstFrameIsTheStill = false;

    // Reuses the file's own IHDR, so the frame must cover the whole picture. It writes no PLTE;
    // the palette test builds its files itself for that reason.
    std::vector<std::uint8_t> framePng(std::size_t i) const {
        std::vector<std::uint8_t> png{137, 80, 78, 71, 13, 10, 26, 10};
        appendPngChunk(png, "IHDR", ihdr);
        appendPngChunk(png, "IDAT", frames[i].data);
        appendPngChunk(png, "IEND", {});
        return png;
    }
};

// Expects an fcTL ahead of the first IDAT, because image data is added to the frame of the latest
// fcTL read.
ApngFile readApng(std::span<const std::uint8_t> bytes) {
    ApngFile f;
    bool sawIdat = false;
    for (const PngChunkView& c : splitPngChunks(bytes)) {
        f.types.push_back(c.type);
        if (c.type == "IHDR") f.ihdr.assign(c.data.begin(), c.data.end());
        if (c.type == "acTL") {
            f.announcedFrames = bigEndian32(c.data);
            f.plays = bigEndian32(c.data.subspan(4));
        }
        if (c.type == "fcTL") {
            f.sequence.push_back(bigEndian32(c.data));
            ApngFrame fr;
            fr.width = bigEndian32(c.data.subspan(4));
            fr.height = bigEndian32(c.data.subspan(8));
            fr.x = bigEndian32(c.data.subspan(12));
            fr.y = bigEndian32(c.data.subspan(16));
            // The delay is two 16-bit values, high byte first: 1/25 s is stored as 0, 1, 0, 25.
            fr.delayNumerator = c.data[20] << 8 | c.data[21];
            fr.delayDenominator = c.data[22] << 8 | c.data[23];
            fr.dispose = c.data[24];
            fr.blend = c.data[25];
            f.frames.push_back(fr);
        }
        if (c.type == "IDAT") {
            // The first IDAT alone decides this; further ones just continue the same image.
            if (!f.frames.empty() && !sawIdat) f.firstFrameIsTheStill = f.frames.size() == 1;
            sawIdat = true;
            f.frames.back().data.insert(f.frames.back().data.end(), c.data.begin(), c.data.end());
        }
        if (c.type == "fdAT") {
            f.sequence.push_back(bigEndian32(c.data));
            // An fdAT starts with its four-byte sequence number. The rest is what an IDAT would
            // hold, and leaving the number in would break the compressed stream.
            f.frames.back().data.insert(f.frames.back().data.end(), c.data.begin() + 4, c.data.end());
        }
    }
    return f;
}

TEST(ApngWriter, EveryFrameDecodesToItsPicturesAndShowsForOneFrameTime) {
    ScratchDir dir;
    OutputFiles files;
    const std::string path = dir / "fire.apng";
    std::vector<RgbPicture> pictures;
    {
        PendingFile file = files.begin(path);
        // The frame count is given up front because acTL, which announces it, comes before the
        // frames in the file.
        ApngWriter apng(file, 3, 25);
        for (int i = 0; i < 3; ++i) {
            pictures.push_back(pattern(40, 30, i));
            apng.addFrame(encodePng(pictures.back()));
        }
        // Must come before the commit: finish() throws when frames are missing, and the pending
        // file is then dropped instead of appearing under its name.
        apng.finish();
        files.commit(file);
    }
    const auto bytes = readBytes(path);
    const ApngFile f = readApng(bytes);

    // The animation control comes before any image data, and each frame's control before its data.
    ASSERT_GE(f.types.size(), 7u);
    EXPECT_EQ(f.types[0], "IHDR");
    EXPECT_EQ(f.types[1], "acTL");
    EXPECT_EQ(f.types[2], "fcTL");
    EXPECT_EQ(f.types[3], "IDAT");
    EXPECT_EQ(f.types.back(), "IEND");
    EXPECT_TRUE(f.firstFrameIsTheStill);
    EXPECT_EQ(f.announcedFrames, 3u);
    EXPECT_EQ(f.plays, 0u);
    // One sequence over the frame controls and the frame data, from 0 without gaps.
    for (std::size_t i = 0; i < f.sequence.size(); ++i) EXPECT_EQ(f.sequence[i], i);

    ASSERT_EQ(f.frames.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const ApngFrame& fr = f.frames[i];
        EXPECT_EQ(fr.width, 40u);
        EXPECT_EQ(fr.height, 30u);
        EXPECT_EQ(fr.x, 0u);
        EXPECT_EQ(fr.y, 0u);
        EXPECT_EQ(fr.delayNumerator, 1);
        EXPECT_EQ(fr.delayDenominator, 25);
        // 0 and 0 mean that the canvas is left as it is and the next frame overwrites it, alpha
        // included. With frames of full size, nothing of an earlier picture shows through, so a
        // frame decoded by itself equals what a viewer shows.
        EXPECT_EQ(fr.dispose, 0);
        EXPECT_EQ(fr.blend, 0);
        EXPECT_EQ(rgbOf(decodePng(f.framePng(i), "frame")), pictures[i].rgb);
    }
    // A viewer without animation shows the first frame.
    EXPECT_EQ(rgbOf(decodePng(bytes, "still")), pictures[0].rgb);
}

TEST(ApngWriter, PaletteFramesShareTheFirstFramesPalette) {
    ScratchDir dir;
    OutputFiles files;
    const std::vector<PaletteColour> colours{{0, 0, 0}, {250, 120, 10}, {20, 200, 90}, {255, 255, 255}};
    const std::vector<std::vector<std::uint8_t>> frames{{0, 1, 2, 3, 3, 2}, {3, 3, 1, 1, 0, 2}};
    {
        PendingFile file = files.begin(dir / "p.apng");
        ApngWriter apng(file, 2, 10);
        for (const auto& f : frames) apng.addFrame(encodeIndexedPng(3, 2, f, colours));
        apng.finish();
        files.commit(file);
    }
    const auto bytes = readBytes(dir / "p.apng");
    const ApngFile f = readApng(bytes);
    // The palette comes once, before the image data.
    ASSERT_GE(f.types.size(), 5u);
    // One PLTE serves the whole animation, as an fdAT frame has no place for a palette of its own,
    // and it has to stand before the IDAT.
    EXPECT_EQ((std::vector<std::string>(f.types.begin(), f.types.begin() + 5)),
              (std::vector<std::string>{"IHDR", "acTL", "PLTE", "fcTL", "IDAT"}));
    EXPECT_EQ(std::count(f.types.begin(), f.types.end(), "PLTE"), 1);
    ASSERT_EQ(f.frames.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The frame's indices mean nothing without the palette, so this file gets a PLTE between
        // header and data. The colours go in by index order, three bytes each.
        std::vector<std::uint8_t> png{137, 80, 78, 71, 13, 10, 26, 10};
        appendPngChunk(png, "IHDR", f.ihdr);
        std::vector<std::uint8_t> plte;
        for (const auto& c : colours) plte.insert(plte.end(), c.begin(), c.end());
        appendPngChunk(png, "PLTE", plte);
        appendPngChunk(png, "IDAT", f.frames[i].data);
        appendPngChunk(png, "IEND", {});
        std::vector<std::uint8_t> expected;
        for (std::uint8_t k : frames[i]) expected.insert(expected.end(), colours[k].begin(), colours[k].end());
        EXPECT_EQ(rgbOf(decodePng(png, "frame")), expected);
    }

    PendingFile other = files.begin(dir / "q.apng");
    ApngWriter apng(other, 2, 10);
    apng.addFrame(encodeIndexedPng(3, 2, frames[0], colours));
    std::vector<PaletteColour> changed = colours;
    // One step in one channel is enough to be refused: the second frame uses index 3 and would be
    // shown in the first frame's colour for it.
    changed[3] = {254, 255, 255};
    EXPECT_THROW(apng.addFrame(encodeIndexedPng(3, 2, frames[1], changed)), std::logic_error);
}

TEST(ApngWriter, RefusesFramesThatDoNotMatchWhatWasAnnounced) {
    ScratchDir dir;
    OutputFiles files;
    PendingFile file = files.begin(dir / "a.apng");
    {
        ApngWriter apng(file, 2, 100);
        apng.addFrame(encodePng(pattern(8, 8, 0)));
        // One row too many. The refused frame must not count, which the next lines rely on:
        // finish() still finds one frame of two, and the following addFrame() is taken as the
        // second.
        EXPECT_THROW(apng.addFrame(encodePng(pattern(8, 9, 1))), std::logic_error);
        // A failed finish() leaves the writer usable, so the missing frame can still be added and
        // finish() called again.
        EXPECT_THROW(apng.finish(), std::logic_error);
        apng.addFrame(encodePng(pattern(8, 8, 1)));
        // The size is right here, but both announced frames are already in.
        EXPECT_THROW(apng.addFrame(encodePng(pattern(8, 8, 2))), std::logic_error);
        EXPECT_NO_THROW(apng.finish());
    }
    EXPECT_THROW(ApngWriter(file, 0, 100), std::invalid_argument);
}

TEST(OutputFiles, FilesAppearOnlyWhenCompleteAndCanBeTakenBack) {
    ScratchDir dir;
    const std::vector<std::uint8_t> bytes{1, 2, 3, 4};
    OutputFiles files;
    {
        PendingFile pending = files.begin(dir / "b.png");
        pending.write(bytes);
        // Written but not committed: only a hidden temporary exists.
        const auto names = dir.names();
        ASSERT_EQ(names.size(), 1u);
        // rfind with position 0 tests for a prefix; what follows "tmp-" is left open.
        EXPECT_EQ(names[0].rfind(".b.png.tmp-", 0), 0u) << names[0];
    }
    // Dropped without a commit: gone.
    EXPECT_TRUE(dir.names().empty());

    files.write(dir / "a.png", bytes);
    // The stream is a temporary that closes at the end of this statement, so the older content is
    // on disk before it is replaced.
    std::ofstream(dir / "c.png") << "older";
    files.write(dir / "c.png", bytes);  // replaces what was there
    EXPECT_EQ((dir.names()), (std::vector<std::string>{"a.png", "c.png"}));
    EXPECT_EQ(readBytes(dir / "c.png"), bytes);
    // The dropped b.png is not counted, and c.png counts although a file of that name existed
    // before.
    EXPECT_EQ(files.written().size(), 2u);

    std::ofstream(dir / "not-ours.png") << "x";
    // Removes what this object wrote and nothing else in the folder. The replaced c.png goes too;
    // its older content does not come back.
    files.removeAll();
    EXPECT_EQ(dir.names(), std::vector<std::string>{"not-ours.png"});
    EXPECT_TRUE(files.written().empty());
}

TEST(OutputFiles, WriteFailuresNameTheFileAndTheReason) {
    ScratchDir dir;
    OutputFiles files;
    // A folder stands where the file should go, so the name is taken by something that a file
    // cannot replace.
    std::filesystem::create_directory(dir.path() / "taken.png");
    try {
        files.write(dir / "taken.png", std::vector<std::uint8_t>{1});
        FAIL() << "a folder of that name was replaced";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "cannot write \"" + (dir / "taken.png") + "\": Is a directory");
    }
    // The failed write must leave no temporary next to the folder.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"taken.png"});
    // With the folder missing, begin() itself throws, before there is anything to write.
    EXPECT_THROW(files.begin(dir / "missing/a.png"), std::runtime_error);
}

TEST(OutputFiles, WritableFoldersAreTriedForReal) {
    ScratchDir dir;
    std::ofstream(dir / "file") << "x";
    EXPECT_EQ(whyNotWritable(dir.str()), "");
    EXPECT_EQ(whyNotWritable(dir / "missing"), "no such folder");
    EXPECT_EQ(whyNotWritable(dir / "file"), "not a folder");
    // Even root cannot make files there.
    EXPECT_NE(whyNotWritable("/proc"), "");
    // The trial leaves nothing behind.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"file"});
}

TEST(OutputFiles, MissingFoldersAreMadeWithTheirParentsAndCanBeTakenBack) {
    ScratchDir dir;
    std::ofstream(dir / "file") << "x";
    std::filesystem::create_directory(dir.path() / "there");
    struct Row {
        // The path asked for, the reason expected back, and the folders expected to be newly made,
        // outermost first.
        std::string path;
        std::string why;
        std::vector<std::string> made;
    };
    // Folders already there are not reported: "there//d/" yields one entry, its doubled slash kept
    // and the trailing one dropped. When a file blocks the way further up, the reason names that
    // file and not the path asked for.
    const std::vector<Row> rows{
        {dir.str(), "", {}},
        {dir / "there", "", {}},
        {dir / "a/b/c", "", {dir / "a", dir / "a/b", dir / "a/b/c"}},
        {dir / "there//d/", "", {dir / "there//d"}},
        {dir / "file", "not a folder", {}},
        {dir / "file/e", "\"" + (dir / "file") + "\" is not a folder", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        std::vector<std::string> made;
        EXPECT_EQ(makeFolders(row.path, made), row.why);
        EXPECT_EQ(made, row.made);
        if (row.why.empty()) {
            EXPECT_TRUE(std::filesystem::is_directory(row.path));
        }
    }

    // The list only grows, so a caller can make several paths and take them all back.
    std::vector<std::string> made;
    EXPECT_EQ(makeFolders(dir / "h/i", made), "");
    // h and h/i exist by now, so this call adds two entries behind the two from before. The "file"
    // in this path is a new folder, unrelated to the file made at the top.
    EXPECT_EQ(makeFolders(dir / "h/i/file/j", made), "");
    EXPECT_EQ(made, (std::vector<std::string>{dir / "h", dir / "h/i", dir / "h/i/file", dir / "h/i/file/j"}));
    // The system's reason, naming the part it could not make.
    std::vector<std::string> none;
    // Just the start is compared, since the words after the colon come from the system.
    EXPECT_EQ(makeFolders("/proc/brasa-render-test", none).rfind("cannot make \"/proc/brasa-render-test\": ", 0), 0u);
    // A folder that could not be made must stay off the list, or taking back would try to remove
    // it.
    EXPECT_TRUE(none.empty());

    // Taking back removes the folders made, innermost first, but not one something else was put into.
    std::ofstream(dir / "a/b/kept") << "x";
    // The list is outermost first, as makeFolders fills it, and is worked from its end because a
    // folder can go once those inside it are gone. Here c is empty and goes, b holds "kept" and
    // stays, and so does a.
    removeFolders({dir / "a", dir / "a/b", dir / "a/b/c"});
    EXPECT_TRUE(std::filesystem::exists(dir / "a/b/kept"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a/b/c"));
    removeFolders(made);
    EXPECT_FALSE(std::filesystem::exists(dir / "h"));
}

}  // namespace
}  // namespace brasa::render
