#include "tools/tool_start.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

namespace brasa::tools {

namespace {

// Written by the signal handler, on whichever thread the signal lands (the image preloader's, SDL's timer
// thread, the GL driver's), and read by the loop on the main thread: lock-free atomics are safe in a handler
// and seen across threads, where a volatile sig_atomic_t is only promised to the thread it interrupts.
std::atomic<bool> stopFlag{false};
std::atomic<bool> looping{false};
std::atomic<bool> endBeforeLoop{false};
static_assert(std::atomic<bool>::is_always_lock_free, "the stop flags are set from a signal handler");

void onStopSignal(int) {
    if (endBeforeLoop.load() && !looping.load()) _exit(0);
    stopFlag.store(true);
}

}  // namespace

void say(std::string_view program, const std::string& message) {
    std::fprintf(stderr, "%.*s: %s\n", static_cast<int>(program.size()), program.data(), message.c_str());
}

void stopOnSignals(std::initializer_list<int> signals, BeforeLoop beforeLoop) {
    endBeforeLoop.store(beforeLoop == BeforeLoop::EndProcess);
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    for (int s : signals) sigaction(s, &action, nullptr);
}

void loopRunning() { looping.store(true); }

bool stopRequested() { return stopFlag.load(); }

}  // namespace brasa::tools
