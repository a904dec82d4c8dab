// The game's one random source: repeatable by seed, its ranges stay half-open, and the
// streams split from its seed repeat with it and move no other draws.
#include "engine/Random.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Reseeds the shared generator and compares the draws that follow. The tests use one instance, so
// each seeds it before drawing and none relies on what another left behind. Lists of draws stand
// in for a generator's position: equal lists show the same start, differing ones another seed, key
// or position.
TEST(Random, SameSeedSameDrawsOtherSeedOtherDraws) {
    auto& r = eng::Random::instance();
    auto draw = [&r](uint64_t seed) {
        r.seed(seed);
        std::vector<float> v;
        for (int i = 0; i < 64; ++i) v.push_back(r.nextFloat());
        return v;
    };
    const auto first = draw(7), again = draw(7), other = draw(8);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // The three lists are initialised left to right, so 8 is the last seed given.
    EXPECT_EQ(r.currentSeed(), 8u);
}

TEST(Random, RangesNeverReachTheirUpperEnd) {
    auto& r = eng::Random::instance();
    r.seed(1);
    int hist[5] = {};
    for (int i = 0; i < 200000; ++i) {
        float u = r.nextFloat();
        ASSERT_GE(u, 0.f);
        ASSERT_LT(u, 1.f);
        // A wide range in float rounds a + (b - a) * u up to b unless guarded.
        float w = r.range(1e7f, 1e7f + 1.f);
        // Floats near 1e7 lie 1 apart, so 1e7f is the one value this range can return; a u of 0.75
        // would round to the upper end without the guard.
        ASSERT_GE(w, 1e7f);
        ASSERT_LT(w, 1e7f + 1.f);
        float s = r.range(-2.f, 3.f);
        ASSERT_GE(s, -2.f);
        ASSERT_LT(s, 3.f);
        float p = r.stream(eng::Random::StreamKey::Particles).nextFloat();
        ASSERT_GE(p, 0.f);
        ASSERT_LT(p, 1.f);
        int k = r.index(5);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 5);
        ++hist[k];
    }
    // 200000 draws over 5 indices average 40000 each, with a standard deviation near 179, so 1500
    // leaves ample room for chance.
    for (int n : hist) EXPECT_NEAR(n, 40000, 1500);  // every index is drawn about as often
    // Equal or reversed bounds give back the first argument, and an empty index range gives 0.
    EXPECT_EQ(r.range(4.f, 4.f), 4.f);
    EXPECT_EQ(r.range(5.f, 4.f), 5.f);
    EXPECT_EQ(r.index(0), 0);
}

TEST(Random, StreamsSplitFromTheSeedRepeatWithItAndMoveNoOtherDraws) {
    using Key = eng::Random::StreamKey;
    auto& r = eng::Random::instance();
    auto take = [](eng::Random::Stream& s) {
        std::vector<uint64_t> v;
        for (int i = 0; i < 16; ++i) v.push_back(s.next());
        return v;
    };
    r.seed(7);
    const float firstGameDraw = r.nextFloat();
    r.seed(7);
    eng::Random::Stream player = r.split(Key::Player);
    const auto playerDraws = take(player);
    eng::Random::Stream& particles = r.stream(Key::Particles);
    const auto particleDraws = take(particles);
    EXPECT_NE(playerDraws, particleDraws);
    EXPECT_EQ(r.nextFloat(), firstGameDraw) << "the streams took none of the game's draws";

    r.seed(7);
    EXPECT_EQ(&r.stream(Key::Particles), &particles) << "the kept stream stays where it was";
    EXPECT_EQ(take(particles), particleDraws) << "seeding restarts the kept stream";
    eng::Random::Stream again = r.split(Key::Player);
    EXPECT_EQ(take(again), playerDraws);
    eng::Random::Stream owned = r.split(Key::Particles);
    EXPECT_EQ(take(owned), particleDraws) << "a split starts where the kept stream started";
    // The kept stream has already given its first 16 draws and goes on with the next 16; had the
    // split rewound it, the lists would match.
    EXPECT_NE(take(particles), particleDraws) << "and leaves the kept one where it was";

    r.seed(8);
    eng::Random::Stream other = r.split(Key::Player);
    EXPECT_NE(take(other), playerDraws);
    EXPECT_NE(take(particles), particleDraws);
}

}  // namespace
