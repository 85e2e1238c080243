#pragma once
// The one seeded generator of an application. The same seed gives the same draws on every
// machine (no standard-library distributions, whose results differ between libraries).
#include <cstdint>

namespace engine {

class Random {
public:
    explicit Random(uint64_t seed = 1) { reseed(seed); }
    void reseed(uint64_t seed);
    /// Next raw 64 bits (xoshiro256**).
    uint64_t next();
    /// Uniform float between a and b, both included, in either order.
    float range(float a, float b);
    /// Uniform integer in [lo, hi) (hi exclusive); lo when hi <= lo.
    int range_int(int lo, int hi);
    /// True with probability p.
    bool chance(float p) { return range(0.f, 1.f) < p; }

private:
    uint64_t s_[4]{};
};

}  // namespace engine
