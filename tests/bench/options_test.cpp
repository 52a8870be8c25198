// brasa-bench refuses counts it could not hold before it draws anything: each count becomes an int, and the
// pacing run's length an int of milliseconds.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace {

struct Refusal {
    const char* name;
    std::string arguments;
    std::string message;
};

TEST(BenchOptions, CountsTooLargeForTheProgramAreRefusedWithTheOptionNamed) {
    const Refusal cases[] = {
        {"frames just over the bound", "--frames 1000001",
         "--frames: expected a whole number of at most 1000000, found \"1000001\""},
        {"frames past an int", "--frames 4294967296",
         "--frames: expected a whole number of at most 1000000, found \"4294967296\""},
        {"frames past a long long", "--frames 99999999999999999999",
         "--frames: expected a whole number of at most 1000000, found \"99999999999999999999\""},
        {"warm-up", "--warmup 2147483648", "--warmup: expected a whole number of at most 1000000"},
        {"round", "--round 1000001", "--round: expected a whole number of at most 1000000"},
        {"starts", "--starts 1001", "--starts: expected a whole number of at most 1000"},
        {"frames after the first", "--after-first 2147483648",
         "--after-first: expected a whole number of at most 1000000"},
        {"pace whose milliseconds pass an int", "--pace 2147484",
         "--pace: expected a whole number of at most 3600, found \"2147484\""},
        {"pace just over the bound", "--pace 3601", "--pace: expected a whole number of at most 3600"},
        {"below the least still says so", "--round 0", "--round: expected a whole number of at least 1, found \"0\""},
    };
    for (const Refusal& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command = std::string(BRASA_BENCH_PROGRAM) + " --offscreen " + c.arguments + " 2>&1";
        FILE* pipe = ::popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        std::array<char, 512> buffer{};
        for (std::size_t n; (n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0;) out.append(buffer.data(), n);
        const int status = ::pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status)) << out;
        EXPECT_EQ(WEXITSTATUS(status), 2) << out;
        EXPECT_EQ(out.rfind("brasa-bench: " + c.message, 0), 0u) << out;
    }
}

}  // namespace
