#pragma once
// Time, injected so that animations are deterministic under test: the system clock in the program, a manual
// one in tests and the offscreen renderer.

namespace brasa {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double nowSeconds() = 0;
};

// A clock that moves only when told to: tests and the offscreen renderer.
class ManualClock : public Clock {
public:
    explicit ManualClock(double start = 0) : now_(start) {}
    double nowSeconds() override { return now_; }
    void advance(double seconds) { now_ += seconds; }
    void set(double seconds) { now_ = seconds; }

private:
    double now_;
};

}  // namespace brasa
