#pragma once
// Time and randomness, injected so that animations and the fire are deterministic under test.

#include <cstdint>
#include <vector>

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

class Random {
public:
    virtual ~Random() = default;
    virtual double real() = 0;    // uniform in [0, 1)
    virtual int below(int n) = 0;  // uniform in 0 .. n - 1
};

// The program's one generator: 64-bit Mersenne twister, seeded once at start-up.
class UniformRandom : public Random {
public:
    explicit UniformRandom(std::uint64_t seed);
    double real() override;
    int below(int n) override;

private:
    std::uint64_t state_[312];
    int index_;
    std::uint64_t next();
};

}  // namespace brasa
