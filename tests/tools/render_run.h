#pragma once
// Runs the built brasa-render on the offscreen driver and reads back what it wrote: exit status, output,
// the files of a scratch folder and their pixels.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/png_image.h"
#include "scratch_dir.h"

extern char** environ;

namespace brasa::test {

struct RunResult {
    int status = -1;  // exit status, or 128 + signal
    std::string out, err;
};

// Starts the program with `args`, its output going to files in `logs`; returns its process id.
inline pid_t startRender(const std::vector<std::string>& args, const ScratchDir& logs) {
    // The pictures must not depend on whatever display the test runner happens to have.
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    std::vector<std::string> argv{BRASA_RENDER_PROGRAM};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, (logs / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, (logs / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, cargv[0], &actions, nullptr, cargv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (error != 0) throw std::runtime_error("cannot start " + argv[0]);
    return pid;
}

inline RunResult finishRender(pid_t pid, const ScratchDir& logs) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {}
    RunResult r;
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.out = readText(logs.path() / "stdout");
    r.err = readText(logs.path() / "stderr");
    return r;
}

inline RunResult runRender(const std::vector<std::string>& args) {
    ScratchDir logs;
    return finishRender(startRender(args, logs), logs);
}

inline Image readPng(const std::string& path) {
    const auto bytes = readBytes(path);
    return decodePng(bytes, path);
}

struct Rgb {
    int r, g, b;
    bool grey() const { return r == g && g == b; }
};

inline Rgb pixel(const Image& img, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * img.width + x) * 4;
    return {img.rgba[i], img.rgba[i + 1], img.rgba[i + 2]};
}

// True when every pixel of the rectangle is the same in both pictures.
inline bool sameArea(const Image& a, const Image& b, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const Rgb p = pixel(a, x, y), q = pixel(b, x, y);
            if (p.r != q.r || p.g != q.g || p.b != q.b) return false;
        }
    return true;
}

}  // namespace brasa::test
