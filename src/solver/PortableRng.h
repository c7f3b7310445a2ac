#pragma once
// A random generator whose numbers are the same with every compiler, standard library and
// host (the browser included): xoshiro256** seeded through SplitMix64, and ranges made
// from it by rejection, in integers only. The std:: distributions differ between standard
// libraries, so a seed would give other levels elsewhere.
#include <cstdint>

namespace tumblo {

class PortableRng {
public:
    explicit PortableRng(uint64_t seed) {
        for (uint64_t& s : s_) s = SplitMix(seed);
    }

    static uint64_t SplitMix(uint64_t& x) {
        uint64_t z = (x += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }

    // Two numbers mixed into one seed, so that (seed, level, attempt) give unrelated streams.
    static uint64_t Mix(uint64_t a, uint64_t b) {
        uint64_t x = a;
        x = SplitMix(x) ^ b;
        return SplitMix(x);
    }

    uint64_t Next() {
        const uint64_t result = Rotl(s_[1] * 5, 7) * 9;
        const uint64_t t = s_[1] << 17;
        s_[2] ^= s_[0];
        s_[3] ^= s_[1];
        s_[1] ^= s_[2];
        s_[0] ^= s_[3];
        s_[2] ^= t;
        s_[3] = Rotl(s_[3], 45);
        return result;
    }

    // Uniform in lo..hi, both included.
    int32_t Range(int32_t lo, int32_t hi) {
        const uint64_t span = static_cast<uint64_t>(int64_t{hi} - lo) + 1;
        const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
        uint64_t v;
        do v = Next();
        while (v >= limit);
        return static_cast<int32_t>(lo + static_cast<int64_t>(v % span));
    }

    // True with a chance of `perMille` in a thousand.
    bool Chance(int32_t perMille) { return Range(0, 999) < perMille; }

private:
    static uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
    uint64_t s_[4];
};

}  // namespace tumblo
