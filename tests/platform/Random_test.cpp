// The game's one random source: repeatable by seed, and its ranges stay half-open.
#include "engine/Random.h"

#include <gtest/gtest.h>

namespace {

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
        ASSERT_GE(w, 1e7f);
        ASSERT_LT(w, 1e7f + 1.f);
        float s = r.range(-2.f, 3.f);
        ASSERT_GE(s, -2.f);
        ASSERT_LT(s, 3.f);
        int k = r.index(5);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 5);
        ++hist[k];
    }
    for (int n : hist) EXPECT_NEAR(n, 40000, 1500);  // every index is drawn about as often
    EXPECT_EQ(r.range(4.f, 4.f), 4.f);
    EXPECT_EQ(r.range(5.f, 4.f), 5.f);
    EXPECT_EQ(r.index(0), 0);
}

}  // namespace
