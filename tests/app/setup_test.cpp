/*
 * Checks which PNG names imagesNamedIn() draws from a form description, and that
 * releaseEmbeddedFilePages() lowers the memory the embedded files occupy without changing their
 * bytes. The memory test depends on its order: it sums each file to bring the pages in and to
 * record what they hold, measures, releases, measures again, and only then reads the files a
 * second time. Both measurements come from /proc/self/smaps, so the test needs Linux.
 */
#include "app/setup.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <numeric>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "assets/embedded.h"
#include "core/description_reader.h"
#include "platform/png_image.h"

namespace brasa {
namespace {

// The view borrows the embedded bytes instead of copying them, and takes its length from the span,
// so no closing zero is needed.
std::string_view text(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// The comparison covers order as well as content: ground, bark, forest, flame is not alphabetical,
// so a sorted list would fail.
TEST(ImagesNamedIn, TheMainFormNamesItsFourImagesInOrder) {
    EXPECT_EQ(imagesNamedIn(text(assets::find("principale.brasa")), "principale.brasa"),
              (std::vector<std::string>{"ground.png", "bark.png", "forest.png", "flame.png"}));
}

// In the second case x.png is named at depths one and three but listed once, before y.png. The
// third yields nothing: a file of another type, a plain string that is no asset(), and an
// extension with no name before it.
TEST(ImagesNamedIn, EachPngOnceAtAnyDepthAndNoOtherFiles) {
    const struct {
        const char* description;
        std::vector<std::string> names;
    } cases[] = {
        {"object a: TDummy\nend\n", {}},
        {"object a: TDummy\n  Texture = asset(\"x.png\")\n  object b: TDummy\n    Texture = asset(\"y.png\")\n"
         "    object c: TDummy\n      Texture = asset(\"x.png\")\n    end\n  end\nend\n",
         {"x.png", "y.png"}},
        {"object a: TDummy\n  Resource = asset(\"styles.brasa\")\n  Caption = \"z.png\"\n  Texture = asset(\".png\")\nend\n",
         {}},
    };
    for (const auto& c : cases) EXPECT_EQ(imagesNamedIn(c.description, "test"), c.names) << c.description;
    // The object lacks its closing end, and that must raise an error instead of giving an empty
    // list.
    EXPECT_THROW(imagesNamedIn("object a: TDummy\n", "test"), DescriptionError);
}

// Resident kilobytes of this process's mappings that overlap [from, to).
long residentKilobytes(std::uintptr_t from, std::uintptr_t to) {
    // If the file cannot be opened the loop never runs and the total is 0, which fails the
    // caller's check on the drop instead of passing it.
    std::ifstream smaps("/proc/self/smaps");
    long total = 0;
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long begin = 0, end = 0;
        char dash = 0;
        // A mapping starts with a line like "7f00-7f10 r--p". Three conversions and the dash are
        // required because field names can begin with a hex digit too, as the A of "Anonymous:"
        // does.
        if (std::sscanf(line.c_str(), "%lx%c%lx", &begin, &dash, &end) == 3 && dash == '-') {
            // Both ranges are half open, so a mapping that ends exactly at from is left out. One
            // that overlaps only in part still has its whole Rss counted.
            inside = begin < to && end > from;
            continue;
        }
        long kb = 0;
        if (inside && std::sscanf(line.c_str(), "Rss: %ld kB", &kb) == 1) total += kb;
    }
    return total;
}

TEST(EmbeddedFilePages, LeaveResidentMemoryAndReadTheSameAfter) {
    const std::vector<std::string> names = assets::names();
    // Starting from the opposite extremes lets the first file set both ends. The span then runs
    // from the lowest file to the highest, with whatever lies between them.
    std::uintptr_t from = UINTPTR_MAX, to = 0;
    std::vector<unsigned long> sums;
    for (const std::string& name : names) {
        const auto bytes = assets::find(name);
        from = std::min(from, reinterpret_cast<std::uintptr_t>(bytes.data()));
        to = std::max(to, reinterpret_cast<std::uintptr_t>(bytes.data() + bytes.size()));
        sums.push_back(std::accumulate(bytes.begin(), bytes.end(), 0ul));  // every page read, so resident
    }
    const long before = residentKilobytes(from, to);
    releaseEmbeddedFilePages();
    const long after = residentKilobytes(from, to);
    // The ground's and the bark's PNG alone are over 2.5 MB.
    EXPECT_GT(before - after, 2048) << "resident before " << before << " kB, after " << after << " kB";
    // Read again, every byte is what it was, and the largest image still decodes.
    for (std::size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        const auto bytes = assets::find(names[i]);
        EXPECT_EQ(std::accumulate(bytes.begin(), bytes.end(), 0ul), sums[i]);
    }
    const Image ground = decodePng(assets::find("ground.png"), "ground.png");
    EXPECT_EQ(ground.rgba.size(), static_cast<std::size_t>(ground.width) * ground.height * 4);
}

}  // namespace
}  // namespace brasa
