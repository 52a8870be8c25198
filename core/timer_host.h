#pragma once
// Repeating timers for controls (e.g. the track bar's click repeat), served by the form's message loop.

#include <functional>

namespace brasa {

class TimerHost {
public:
    virtual ~TimerHost() = default;
    // Calls `tick` every `periodMs` milliseconds until stopped; returns the timer's id (never 0).
    virtual int startTimer(int periodMs, std::function<void()> tick) = 0;
    // Changes a running timer's period; the next tick comes `periodMs` after this call.
    virtual void setTimerPeriod(int id, int periodMs) = 0;
    virtual void stopTimer(int id) = 0;
};

}  // namespace brasa
