/*
 * Compares the files built into the program with the repository files they were made from, then
 * checks the list of names and the lookup by name. The table of cases drives the byte comparison
 * and the check that the expected names are listed, while names() is walked separately to reach
 * files the table leaves out. The originals are read when the test runs, so the source tree must
 * still be at BRASA_SOURCE_DIR.
 */
#include "assets/embedded.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened comes back as an empty vector, not as an error, so the caller must
// check for that.
std::vector<std::uint8_t> readSourceFile(const std::string& relative) {
    std::ifstream in(std::string(BRASA_SOURCE_DIR) + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lookup name and the path are kept apart because the name drops the directories:
// assets/icon/brasa-256.png is found as brasa-256.png.
struct EmbeddedCase {
    const char* name;
    const char* source;  // path in the repository
};

// Every image the program needs, and the committed file it must be a byte-exact copy of.
const EmbeddedCase kEmbedded[] = {
    {"ground.png", "assets/ground.png"},
    {"bark.png", "assets/bark.png"},
    {"forest.png", "assets/forest.png"},
    {"flame.png", "assets/flame.png"},
    {"brasa-256.png", "assets/icon/brasa-256.png"},
    {"brasa-48.png", "assets/icon/brasa-48.png"},
    {"brasa-32.png", "assets/icon/brasa-32.png"},
    {"brasa-24.png", "assets/icon/brasa-24.png"},
    {"brasa-16.png", "assets/icon/brasa-16.png"},
};

TEST(Embedded, HoldsEachAssetByteForByte) {
    for (const EmbeddedCase& c : kEmbedded) {
        SCOPED_TRACE(c.name);
        const std::vector<std::uint8_t> expected = readSourceFile(c.source);
        ASSERT_FALSE(expected.empty()) << "cannot read " << c.source;
        const std::span<const std::uint8_t> bytes = brasa::assets::find(c.name);
        // The sizes must agree before the bytes are compared: std::equal is given no end for the
        // second range and would read past a shorter one.
        ASSERT_EQ(bytes.size(), expected.size());
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), expected.begin()));
    }
}

TEST(Embedded, NamesAreSortedUniqueAndFindable) {
    const std::vector<std::string> names = brasa::assets::names();
    // Sortedness also supports the next check, since adjacent_find sees only equal neighbours and
    // a sorted list puts duplicates side by side.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
    for (const EmbeddedCase& c : kEmbedded)
        EXPECT_NE(std::find(names.begin(), names.end(), c.name), names.end()) << c.name;
    // Every listed name must resolve, including descriptions added to assets/ later.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(brasa::assets::find(name).empty());
    }
}

TEST(Embedded, UnknownNameThrowsNamingIt) {
    // Near misses of real names must not match: no prefix, case or path tolerance.
    const char* const unknown[] = {"missing.png", "ground", "ground.png.bak", "Ground.png", "assets/ground.png", ""};
    for (const char* name : unknown) {
        SCOPED_TRACE(name);
        try {
            brasa::assets::find(name);
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error& e) {
            // The name is quoted exactly as it was asked for, so even the empty one shows up in
            // the message, as a pair of quotes.
            EXPECT_EQ(std::string(e.what()), "assets::find(): no embedded file \"" + std::string(name) + "\"");
        }
    }
}

}  // namespace
