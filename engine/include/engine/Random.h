// Random: the game's one random source. Every draw in play comes from here so that a run is
// repeated exactly by seeding it again (the launcher's --seed, the tests' fixtures).
#pragma once

#include <cstdint>
#include <random>

namespace eng {

class Random {
  public:
    static Random& instance();

    // Restarts the sequence; the same seed gives the same draws.
    void seed(uint64_t n);
    uint64_t currentSeed() const { return seed_; }

    // Uniform in [0, 1); never 1.
    float nextFloat();
    // Uniform in [a, b); never b. An empty range (a >= b) gives a.
    float range(float a, float b);
    // Uniform integer in [0, n - 1]; 0 when n <= 0.
    int index(int n);

    // The seed used until seed() is called.
    static constexpr uint64_t kDefaultSeed = 20130724u;

  private:
    Random();
    uint32_t next32();
    std::mt19937_64 engine_;
    uint64_t seed_ = kDefaultSeed;
};

}  // namespace eng
