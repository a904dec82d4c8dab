// Random: the game's one random source. Every draw in play comes from here so that a run is
// repeated exactly by seeding it again (the launcher's --seed, the tests' fixtures). A part
// whose draws must not move the game's (the particles, the built-in player) draws from a
// stream split from the same seed under a key of its own: the same seed gives the stream the
// same draws, and however many it takes, no other stream's draws change.
#pragma once

#include <cstdint>
#include <map>
#include <random>

namespace eng {

class Random {
  public:
    static Random& instance();

    // Restarts the sequence and every stream the source keeps; the same seed gives the same
    // draws.
    void seed(uint64_t n);
    uint64_t currentSeed() const { return seed_; }

    // Uniform in [0, 1); never 1.
    float nextFloat();
    // Uniform in [a, b); never b. An empty range (a >= b) gives a.
    float range(float a, float b);
    // Uniform integer in [0, n - 1]; 0 when n <= 0.
    int index(int n);

    // The game's own draws as a standard random bit generator (std::shuffle).
    using result_type = uint32_t;
    static constexpr result_type min() { return 0; }
    static constexpr result_type max() { return UINT32_MAX; }
    result_type operator()() { return next32(); }

    // The parts that draw apart from the game, each under its own key.
    enum class StreamKey : uint64_t {
        Player = 0x632be59bd9b4e019ull,     // the built-in player's aim and attention
        Particles = 0x8a5cd789635d2dffull,  // what every particle looks like and where it goes
    };
    // SplitMix64 over a state split from the seed: one word of state, so a split costs
    // nothing, and streams of different keys never meet in any run's length.
    class Stream {
      public:
        uint64_t next();
        // Uniform in [0, 1); never 1.
        float nextFloat() { return float(next() >> 40) * (1.0f / 16777216.0f); }

        using result_type = uint64_t;
        static constexpr result_type min() { return 0; }
        static constexpr result_type max() { return UINT64_MAX; }
        result_type operator()() { return next(); }

      private:
        friend class Random;
        explicit Stream(uint64_t state) : state_(state) {}
        uint64_t state_;
    };
    // A new stream of `key`, split from the current seed, for an owner that keeps it (each
    // built-in player starts its draws anew).
    Stream split(StreamKey key) const;
    // The stream of `key` the source keeps and restarts with every seed(), for draws that no
    // one object owns (the particles). The reference stays valid for the program's life.
    Stream& stream(StreamKey key);

    // A seed no one chose, from the system's entropy: a run without --seed.
    static uint64_t unpredictableSeed();

    // The seed used until seed() is called.
    static constexpr uint64_t kDefaultSeed = 20130724u;

  private:
    Random();
    uint32_t next32();
    std::mt19937_64 engine_;
    uint64_t seed_ = kDefaultSeed;
    std::map<StreamKey, Stream> streams_;  // nodes stay put, so their references hold
};

}  // namespace eng
