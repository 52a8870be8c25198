/*
 * Turns one 64-bit seed into a repeatable stream of numbers. next() serves the 312 state words in
 * turn and renews them when they run out; real() and below() draw from it, so call order matters.
 */
#include "core/random_source.h"

#include <chrono>

namespace brasa {

// MT19937-64, written out so that a seed gives the same numbers with every standard library.
UniformRandom::UniformRandom(std::uint64_t seed) : index_(312) {
    state_[0] = seed;
    for (int i = 1; i < 312; ++i)
        state_[i] = 6364136223846793005ULL * (state_[i - 1] ^ (state_[i - 1] >> 62)) + static_cast<std::uint64_t>(i);
}

std::uint64_t UniformRandom::next() {
    constexpr std::uint64_t kUpper = 0xFFFFFFFF80000000ULL, kLower = 0x7FFFFFFFULL;
    if (index_ >= 312) {
        // Renews in place, so ascending order matters: from i = 156 on, the word 156 places ahead
        // wraps round to one already renewed.
        for (int i = 0; i < 312; ++i) {
            const std::uint64_t x = (state_[i] & kUpper) | (state_[(i + 1) % 312] & kLower);
            std::uint64_t xa = x >> 1;
            if (x & 1) xa ^= 0xB5026F5AA96619E9ULL;
            state_[i] = state_[(i + 156) % 312] ^ xa;
        }
        index_ = 0;
    }
    std::uint64_t y = state_[index_++];
    y ^= (y >> 29) & 0x5555555555555555ULL;
    y ^= (y << 17) & 0x71D67FFFEDA60000ULL;
    y ^= (y << 37) & 0xFFF7EEE000000000ULL;
    y ^= y >> 43;
    return y;
}

// Keeps the top 53 bits, which a double holds exactly, so the largest result is 1 - 2^-53.
double UniformRandom::real() { return static_cast<double>(next() >> 11) * (1.0 / 9007199254740992.0); }

int UniformRandom::below(int n) {
    if (n <= 0) return 0;
    return static_cast<int>(real() * n);
}

std::uint64_t seedFromClock() {
    return static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

}  // namespace brasa
