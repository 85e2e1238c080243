/*
 * Expands one seed into four words of state, then turns each raw 64-bit draw into a float or an
 * integer.
 */
#include "engine/core/random.h"

namespace engine {

namespace {
uint64_t splitmix(uint64_t& x) {
    uint64_t z = (x += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::reseed(uint64_t seed) {
    uint64_t x = seed;
    // The mixer is one-to-one, so four successive outputs cannot all be zero, a state next() could
    // never leave.
    for (auto& s : s_) s = splitmix(x);
}

uint64_t Random::next() {
    const uint64_t result = rotl(s_[1] * 5, 7) * 9;
    const uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return result;
}

float Random::range(float a, float b) {
    // 24 bits over a closed grid: both bounds can come out exactly.
    constexpr uint32_t kMax = (1u << 24) - 1;
    uint32_t u = uint32_t(next() >> 40);
    float t = float(u) / float(kMax);
    float lo = a < b ? a : b, hi = a < b ? b : a;
    // Interpolating at t = 1 can round to a neighbour of hi.
    if (u == kMax) return hi;
    return lo + (hi - lo) * t;
}

int Random::range_int(int lo, int hi) {
    if (hi <= lo) return lo;
    // Widened first, since hi - lo can overflow int.
    uint64_t span = uint64_t(int64_t(hi) - int64_t(lo));
    return int(int64_t(lo) + int64_t(next() % span));
}

}  // namespace engine
