/*
 * Starts other processes with posix_spawn and turns what comes back into figures: the text
 * printed, the time of starting and the peak resident memory. runChild reads a copy's output
 * through a pipe until it ends, while peakOver gives a program a fixed time and then asks it to
 * close. timeStarts and peaksAsUsersStart sit on top, alternating the program with its floor and
 * gathering one sample a run. A child that fails raises std::runtime_error, so no figure is taken
 * from it.
 */
#include "bench/fresh_processes.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>

#include "bench/timing.h"

extern char** environ;

namespace brasa::bench {

ChildResult runChild(const std::vector<std::string>& arguments) {
    int out[2];
    if (pipe(out) != 0) throw std::runtime_error("brasa-bench: cannot make a pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args = {const_cast<char*>("brasa-bench")};
    for (const std::string& a : arguments) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ChildResult result;
    // Read before the spawn, so creating and loading the process count in the start time.
    result.started = monotonicNanoseconds();
    pid_t pid = 0;
    // /proc/self/exe is the running executable itself, whatever path it was started by. Passing
    // environ hands on the SDL_VIDEODRIVER that main sets for --offscreen.
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's write end must go before the reading: while it is open, read never reports the
    // end and the loop below would wait forever.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        throw std::runtime_error(std::string("brasa-bench: cannot start a copy of itself: ") + std::strerror(spawned));
    }
    char buffer[256];
    // Read to the end before waiting: a child that filled the pipe would block, and wait4 with it.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.out.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4 gives the usage of this one child; getrusage over all children would give the largest
    // of those run so far.
    wait4(pid, &status, 0, &usage);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || result.out.empty())
        throw std::runtime_error("brasa-bench: a fresh copy (" + arguments.front() + ") did not finish its work");
    // Linux counts ru_maxrss in KiB: 204800 becomes 200 MiB.
    result.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
    return result;
}

Starts timeStarts(const BenchOptions& o, int width, int height) {
    Starts s;
    const std::string seed = std::to_string(o.seed), after = std::to_string(o.afterFirst);
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    for (int i = 0; i < o.starts; ++i) {
        for (int k = 0; k < 2; ++k) {
            // Round 0 runs program then floor, round 1 floor then program, so neither gains from
            // its place.
            const bool program = (k + i) % 2 == 0;
            const ChildResult r =
                program ? runChild({"--child-program", "--seed", seed, "--after-first", after, "--size", size})
                        : runChild({"--child-floor", "--size", size, "--after-first", after});
            // The child prints an instant in nanoseconds: 5240000000 printed against a start at
            // 5000000000 gives 240 ms.
            const double ms = static_cast<double>(std::atoll(r.out.c_str()) - r.started) / 1e6;
            (program ? s.programMs : s.floorMs).push_back(ms);
            (program ? s.programMiB : s.floorMiB).push_back(r.peakMiB);
        }
    }
    return s;
}

namespace {

// Starts `path` with `arguments`, lets it run `seconds`, asks it to close and returns its peak resident memory.
double peakOver(const char* path, const std::vector<std::string>& arguments, double seconds) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> args = {const_cast<char*>(path)};
    for (const std::string& a : arguments) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, path, &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error(std::string("brasa-bench: cannot start ") + path + ": " + std::strerror(spawned));
    int status = 0;
    rusage usage{};
    // Ended early, it failed: its peak would not cover a running window.
    const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    bool ended = false;
    while (!ended && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // WNOHANG returns 0 while the child runs. Once it returns pid the child is reaped, so the
        // pid must not be signalled after that; the throw below sees to it.
        ended = wait4(pid, &status, WNOHANG, &usage) == pid;
    }
    if (ended) throw std::runtime_error(std::string("brasa-bench: ") + path + " ended before it was asked to close");
    kill(pid, SIGTERM);
    wait4(pid, &status, 0, &usage);
    // A process that SIGTERM kills outright has not exited in this sense, so it fails here too: it
    // must catch the signal and exit with 0.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string("brasa-bench: ") + path + " did not close well when asked");
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

}  // namespace

Peaks peaksAsUsersStart(int runs, int width, int height) {
    Peaks p;
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    for (int i = 0; i < runs; ++i) {
        for (int k = 0; k < 2; ++k) {
            // The floor's 1000000 further frames would need 100000 a second to run out within
            // kPeakSeconds, so it is still drawing when asked to close.
            if ((k + i) % 2 == 0) p.programMiB.push_back(peakOver(BRASA_PROGRAM_PATH, {}, kPeakSeconds));
            else
                p.floorMiB.push_back(peakOver("/proc/self/exe",
                                              {"--child-floor", "--size", size, "--after-first", "1000000"},
                                              kPeakSeconds));
        }
    }
    return p;
}

}  // namespace brasa::bench
