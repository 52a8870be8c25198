// The same frame of the real form from two independent software GL drivers, llvmpipe and softpipe: what the
// program draws must not lean on one driver's quirks, so the two pictures agree up to rounding and the edges
// of multisampling.

#include <gtest/gtest.h>
#include <spawn.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb;
};

Picture readPpm(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::string magic;
    Picture pic;
    int maxValue = 0;
    f >> magic >> pic.width >> pic.height >> maxValue;
    f.get();
    if (magic != "P6" || maxValue != 255 || pic.width <= 0 || pic.height <= 0) return {};
    pic.rgb.resize(static_cast<std::size_t>(pic.width) * static_cast<std::size_t>(pic.height) * 3);
    f.read(reinterpret_cast<char*>(pic.rgb.data()), static_cast<std::streamsize>(pic.rgb.size()));
    if (!f) return {};
    return pic;
}

struct ChildRun {
    int status = -1;
    std::string out;
};

// Runs the frame dumper with GALLIUM_DRIVER set to `driver`; stdout is kept, stderr goes to the test's.
ChildRun renderWith(const std::string& driver, const fs::path& picture) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "GALLIUM_DRIVER=", 15) != 0 && std::strncmp(*e, "SDL_VIDEODRIVER=", 16) != 0) env.emplace_back(*e);
    env.push_back("GALLIUM_DRIVER=" + driver);
    env.push_back("SDL_VIDEODRIVER=offscreen");
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    const fs::path outFile = picture.string() + ".out";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::string program = BRASA_RELIABILITY_FRAME, path = picture.string(), steps = "150", seed = "20";
    char* argv[] = {program.data(), path.data(), steps.data(), seed.data(), nullptr};
    pid_t pid = 0;
    ChildRun run;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data()) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    std::ifstream f(outFile);
    run.out.assign(std::istreambuf_iterator<char>(f), {});
    return run;
}

TEST(GlDrivers, LlvmpipeAndSoftpipeDrawTheSameFrame) {
    char pattern[] = "/tmp/brasa-gl-drivers-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;

    struct Row {
        const char* driver;
        Picture picture;
    };
    Row rows[] = {{"llvmpipe", {}}, {"softpipe", {}}};
    for (Row& row : rows) {
        SCOPED_TRACE(row.driver);
        const ChildRun run = renderWith(row.driver, dir / (std::string(row.driver) + ".ppm"));
        ASSERT_EQ(run.status, 0);
        // The driver asked for is the one that drew: otherwise this would compare a driver with itself.
        ASSERT_NE(run.out.find(row.driver), std::string::npos) << "renderer: " << run.out;
        row.picture = readPpm(dir / (std::string(row.driver) + ".ppm"));
        ASSERT_EQ(row.picture.width, 454);
        ASSERT_EQ(row.picture.height, 593);
    }
    const Picture& a = rows[0].picture;
    const Picture& b = rows[1].picture;

    // Mean absolute difference per channel, and the share of pixels whose channels all lie within 8.
    double sum = 0;
    long long close = 0, differing = 0;
    int worst = 0;
    const std::size_t pixels = a.rgb.size() / 3;
    for (std::size_t p = 0; p < pixels; ++p) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
            const int d = std::abs(int(a.rgb[p * 3 + c]) - int(b.rgb[p * 3 + c]));
            sum += d;
            largest = std::max(largest, d);
        }
        close += largest <= 8;
        differing += largest > 0;
        worst = std::max(worst, largest);
    }
    const double mean = sum / double(a.rgb.size());
    const double share = double(close) / double(pixels);
    std::printf("[ drivers  ] llvmpipe vs softpipe: mean |difference| %.4f per channel, %.4f %% of pixels within 8, "
                "%lld pixels differ at all, largest difference %d\n",
                mean, 100 * share, differing, worst);
    EXPECT_LT(mean, 2.0);
    EXPECT_GE(share, 0.99);

    // The frame is the fire's, not an empty window both drivers would agree on: its flames are bright.
    long long bright = 0;
    for (std::size_t p = 0; p < pixels; ++p) bright += a.rgb[p * 3] > 200 && a.rgb[p * 3 + 1] > 120;
    EXPECT_GT(bright, 500);

    std::error_code ignored;
    fs::remove_all(dir, ignored);
}

}  // namespace
