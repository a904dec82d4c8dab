/*
 * Checks when counted objects are destroyed, by comparing the number of live ones with a base.
 * Each test drains the pool before taking the base, since objects left over from earlier would
 * otherwise vanish at the next drain and upset the difference. What createAutoreleased returns is
 * held by the pool until a drain; a retain or a RefPtr carries it past that.
 */
#include "engine/Ref.h"

#include <gtest/gtest.h>

namespace {
class Probe : public eng::Ref {
public:
    bool init() { return true; }
    bool init(bool ok) { return ok; }
};
}  // namespace

TEST(Ref, AutoreleasedObjectLivesUntilDrainUnlessRetained) {
    auto& pool = eng::AutoreleasePool::instance();
    pool.drain();
    const auto base = eng::Ref::liveCount();
    Probe* kept = eng::createAutoreleased<Probe>();
    Probe* dropped = eng::createAutoreleased<Probe>();
    kept->retain();
    EXPECT_EQ(eng::Ref::liveCount(), base + 2);
    EXPECT_TRUE(pool.contains(dropped));
    pool.drain();
    EXPECT_EQ(eng::Ref::liveCount(), base + 1);
    // The drain gave back the pool's reference and left the one from retain, so the release below
    // destroys the object.
    EXPECT_EQ(kept->getReferenceCount(), 1u);
    kept->release();
    EXPECT_EQ(eng::Ref::liveCount(), base);
}

TEST(Ref, AFailedSetUpLeavesNothingBehind) {
    auto& pool = eng::AutoreleasePool::instance();
    pool.drain();
    const auto base = eng::Ref::liveCount();
    EXPECT_EQ(eng::createAutoreleased<Probe>(false), nullptr);
    EXPECT_EQ(eng::createAutoreleasedWith<Probe>([](Probe&) { return false; }), nullptr);
    EXPECT_EQ(eng::Ref::liveCount(), base);
    Probe* made = eng::createAutoreleasedWith<Probe>([](Probe& p) { return p.init(true); });
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(pool.contains(made));
    pool.drain();
    EXPECT_EQ(eng::Ref::liveCount(), base);
}

TEST(Ref, RefPtrRetainsAndReleases) {
    auto& pool = eng::AutoreleasePool::instance();
    pool.drain();
    const auto base = eng::Ref::liveCount();
    {
        eng::RefPtr<Probe> p(eng::createAutoreleased<Probe>());
        pool.drain();
        EXPECT_EQ(eng::Ref::liveCount(), base + 1);
        eng::RefPtr<Probe> q = p;
        // Both pointers let go at the end of the block.
        EXPECT_EQ(p->getReferenceCount(), 2u);
    }
    EXPECT_EQ(eng::Ref::liveCount(), base);
}
