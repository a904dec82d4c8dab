// Random: one seedable generator (64-bit Mersenne twister) with float draws built from 24
// random bits, so every value is exactly representable and 1 is never produced; the streams
// split from its seed are SplitMix64.
#include "engine/Random.h"

#include <cmath>

namespace eng {

namespace {
constexpr uint64_t kGolden = 0x9e3779b97f4a7c15ull;
}

Random& Random::instance() {
    static Random random;
    return random;
}

Random::Random() : engine_(kDefaultSeed) {}

void Random::seed(uint64_t n) {
    seed_ = n;
    engine_.seed(n);
    for (auto& [key, stream] : streams_) stream = split(key);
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

Random::Stream Random::split(StreamKey key) const {
    return Stream(seed_ * kGolden + static_cast<uint64_t>(key));
}

Random::Stream& Random::stream(StreamKey key) {
    auto it = streams_.find(key);
    if (it == streams_.end()) it = streams_.emplace(key, split(key)).first;
    return it->second;
}

uint64_t Random::Stream::next() {
    uint64_t z = (state_ += kGolden);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

uint64_t Random::unpredictableSeed() {
    std::random_device device;
    return (uint64_t(device()) << 32) ^ device();
}

}  // namespace eng
