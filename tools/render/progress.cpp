/*
 * Turns a count of finished frames into text for the caller to print: update decides from the
 * times passed in whether a report is due, and line formats it from its arguments alone.
 */
#include "tools/render/progress.h"

#include <cstdio>

namespace brasa::render {

ProgressMeter::ProgressMeter(int total, bool terminal, double startSeconds)
    : total_(total), terminal_(terminal), start_(startSeconds) {}

std::string ProgressMeter::line(int done, int total, double framesPerSecond) {
    // `done` must lie in 0..`total`, or a bar length goes negative. 120 of 300 fills 120 * 30 /
    // 300 = 12 marks; a total of 0 counts as full.
    const int filled = total > 0 ? static_cast<int>(static_cast<long long>(done) * kBarWidth / total) : kBarWidth;
    std::string bar = "[" + std::string(static_cast<std::size_t>(filled), '#') +
                      std::string(static_cast<std::size_t>(kBarWidth - filled), '.') + "]";
    const int digits = static_cast<int>(std::to_string(total).size());
    char counts[96];
    std::snprintf(counts, sizeof counts, " %*d/%d frames  %.1f frames/s", digits, done, total, framesPerSecond);
    return bar + counts;
}

std::string ProgressMeter::update(int done, double nowSeconds) {
    const double elapsed = nowSeconds - start_;
    const bool last = done >= total_;
    if (!shown_ && elapsed < kQuietSeconds) return {};
    if (!last && shown_ && nowSeconds - lastShown_ < (terminal_ ? kTerminalPeriod : kLogPeriod)) return {};
    shown_ = true;
    lastShown_ = nowSeconds;
    // The average since the start, not since the last report: 120 frames in 4 s give 30.
    const double rate = elapsed > 0 ? done / elapsed : 0;
    if (!terminal_) return line(done, total_, rate) + "\n";
    // Redrawn over itself; the closing newline leaves the final figures on screen.
    return "\r" + line(done, total_, rate) + (last ? "\n" : "");
}

}  // namespace brasa::render
