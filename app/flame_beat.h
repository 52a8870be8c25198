#pragma once
// FlameBeat: how many steps the fire owes when a frame is drawn: one for every whole 10 ms beat of the animation
// clock since its last step, so that the flames rise and shrink at the same pace whatever the frame rate.

namespace brasa {

class FlameBeat {
public:
    static constexpr double kBeatSeconds = 0.010;
    // After a stall (the window out of sight, the machine suspended) the fire catches up this many steps at most,
    // and lets the other beats go: a burst of thousands of steps would stall the frame that catches up.
    static constexpr int kMostStepsAtOnce = 10;

    // The steps owed at `seconds` on the animation clock: the first call owes one (the fire starts with the first
    // frame), every later call one for each whole beat passed since the last step, at most kMostStepsAtOnce.
    // A clock set back before the last step, or moved further from the first step than a double counts beats
    // exactly (some 2.8 million years), owes nothing and counts its beats from there on; a time that is no
    // number (NaN, infinite) owes nothing, and the beats count afresh from the next one that is.
    int stepsAt(double seconds);
    // Steps owed so far, in all.
    long long stepsTaken() const { return stepsTaken_; }

private:
    int owedAt(double seconds);

    bool started_ = false;
    // The time of the first step; beat n falls at origin_ + n beats, whenever the frames come.
    double origin_ = 0;
    // Beats since the origin that are stepped or let go.
    long long beatsTaken_ = 0;
    long long stepsTaken_ = 0;
    // The last time was no number: the next one that is starts the count again.
    bool rebase_ = false;
};

}  // namespace brasa
