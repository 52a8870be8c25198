// Runs a fuzz entry once on each file named on the command line (or found in a named folder), so crashes the
// fuzzers once found stay fixed in the ordinary build. A failure shows as the process dying or throwing, or as an
// allocation no input should need.

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace fs = std::filesystem;

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRASA_REPLAY_UNDER_ASAN 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(BRASA_REPLAY_UNDER_ASAN)
// The fuzzers count one allocation past 2 GiB as a fault, but a replay without them would just let a forged size
// allocate (and usually succeed). So here, as in libFuzzer's -malloc_limit_mb, any single block larger than
// anything these inputs legitimately need ends the run. AddressSanitizer builds keep its own allocator.
extern "C" void* __libc_malloc(std::size_t);
extern "C" void* __libc_calloc(std::size_t, std::size_t);
extern "C" void* __libc_realloc(void*, std::size_t);

namespace {
constexpr std::size_t kLargestBlock = std::size_t(256) << 20;

[[noreturn]] void blockTooLarge() {
    // No allocation on this path: write(2) and abort.
    const char message[] = "replay: an input asked for a single block over 256 MiB\n";
    (void)!write(2, message, sizeof message - 1);
    std::abort();
}
}  // namespace

extern "C" void* malloc(std::size_t n) {
    if (n > kLargestBlock) blockTooLarge();
    return __libc_malloc(n);
}
extern "C" void* calloc(std::size_t count, std::size_t n) {
    if (n != 0 && count > kLargestBlock / n) blockTooLarge();
    return __libc_calloc(count, n);
}
extern "C" void* realloc(void* p, std::size_t n) {
    if (n > kLargestBlock) blockTooLarge();
    return __libc_realloc(p, n);
}
#endif

int main(int argc, char** argv) {
    std::vector<fs::path> files;
    for (int i = 1; i < argc; ++i) {
        const fs::path arg = argv[i];
        if (fs::is_directory(arg)) {
            for (const auto& entry : fs::directory_iterator(arg))
                if (entry.is_regular_file() && entry.path().filename().string().front() != '.') files.push_back(entry.path());
        } else if (fs::is_regular_file(arg)) {
            files.push_back(arg);
        } else {
            std::fprintf(stderr, "%s: no file or folder \"%s\"\n", argv[0], argv[i]);
            return 2;
        }
    }
    // A wrong path must not pass as "nothing to replay".
    if (files.empty()) {
        std::fprintf(stderr, "%s: no input files\n", argv[0]);
        return 2;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        std::printf("replaying %s (%zu bytes)\n", file.c_str(), bytes.size());
        std::fflush(stdout);
        // A copy of exactly the file's size, so reads past the end hit the sanitizers' redzone.
        std::vector<std::uint8_t> data(bytes.begin(), bytes.end());
        LLVMFuzzerTestOneInput(data.empty() ? nullptr : data.data(), data.size());
    }
    std::printf("replayed %zu files\n", files.size());
    return 0;
}
