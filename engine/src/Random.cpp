// Random: one seedable generator (64-bit Mersenne twister) with float draws built from 24
// random bits, so every value is exactly representable and 1 is never produced.
#include "engine/Random.h"

#include <cmath>

namespace eng {

Random& Random::instance() {
    static Random random;
    return random;
}

Random::Random() : engine_(kDefaultSeed) {}

void Random::seed(uint64_t n) {
    seed_ = n;
    engine_.seed(n);
}

uint32_t Random::next32() {
    return static_cast<uint32_t>(engine_() >> 32);
}

float Random::nextFloat() {
    return float(next32() >> 8) * (1.0f / 16777216.0f);
}

float Random::range(float a, float b) {
    if (!(a < b)) return a;
    float v = a + (b - a) * nextFloat();
    // a + (b - a) * u can round up to b for wide ranges; the range stays half-open.
    if (v >= b) v = std::nextafter(b, a);
    return v;
}

int Random::index(int n) {
    if (n <= 0) return 0;
    // Lemire's multiply-shift keeps the draw unbiased enough for lists of any game size.
    return static_cast<int>((uint64_t(next32()) * uint64_t(n)) >> 32);
}

}  // namespace eng
