#pragma once
// ProgressMeter: decides when a long run reports how far it is, and words the report. It keeps quiet for
// the first second, so short runs print nothing at all.

#include <string>

namespace brasa::render {

class ProgressMeter {
public:
    static constexpr double kQuietSeconds = 1.0;
    // A terminal gets one line redrawn in place this often; a log gets a new line this often.
    static constexpr double kTerminalPeriod = 0.1;
    static constexpr double kLogPeriod = 5.0;
    static constexpr int kBarWidth = 30;

    // `startSeconds` is when the run began, on the same clock as the times given to update().
    ProgressMeter(int total, bool terminal, double startSeconds);

    // What to print now that `done` frames are done at `nowSeconds`; empty when nothing is due. The last
    // frame always closes a report that was started, with a newline.
    std::string update(int done, double nowSeconds);

    // The report itself: "[#######.......]  120/300 frames  45.2 frames/s".
    static std::string line(int done, int total, double framesPerSecond);

private:
    int total_;
    bool terminal_;
    double start_;
    double lastShown_ = -1;
    bool shown_ = false;
};

}  // namespace brasa::render
