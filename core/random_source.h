#pragma once
// Random numbers, injected so that the fire is deterministic under test: the program's generator seeded at
// start-up, a scripted one in tests.

#include <cstdint>

namespace brasa {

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

// A seed for a run nobody asked to repeat: the high-resolution clock's count at the call.
std::uint64_t seedFromClock();

}  // namespace brasa
