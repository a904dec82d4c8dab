// Particle systems from designer lists: the values read, emission and ageing, textures by
// file or embedded, finishing and removing themselves, a batch of systems in one draw call,
// and damaged lists refused.
#include "engine/ParticleSystem.h"

#include <gtest/gtest.h>

#include <fstream>

#include "RenderTestSupport.h"
#include "engine/Log.h"
#include "engine/Node.h"
#include "engine/ParticleBatchNode.h"
#include "engine/ParticleSystemQuad.h"
#include "engine/PlistParser.h"
#include "engine/Random.h"
#include "engine/Texture2D.h"

using eng::ParticleSystem;
using eng::ParticleSystemQuad;

namespace {

// Builds particle systems from designer lists, steps them by hand and checks the outcome through
// counts, particle data, drawn pixels, draw calls or log lines. No scene or clock drives a system:
// time passes only while run calls update. The random source is one shared instance, so it is
// seeded afresh for each test, and the tests that compare draws seed it again themselves. Refusals
// are told apart by their log text, since a null result alone does not say why a list was turned
// down.
class ParticleSystemTest : public enginetest::DrawingTest {
  protected:
    void SetUp() override {
        DrawingTest::SetUp();
        eng::Random::instance().seed(7);
    }
    // Steps by a fixed dt, so half a second is about 30 updates whatever the speed of the machine.
    // The float sum may add or drop a step, which is why callers allow some slack in their counts.
    static void run(ParticleSystem* ps, float seconds, float dt = 1.f / 60.f) {
        for (float t = 0; t < seconds; t += dt) ps->update(dt);
    }
};

TEST_F(ParticleSystemTest, LoadsADesignerListAndEmits) {
    ParticleSystemQuad* ps = ParticleSystemQuad::create("sparks.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getTotalParticles(), 40);
    EXPECT_FLOAT_EQ(ps->getDuration(), ParticleSystem::kDurationInfinity);
    EXPECT_EQ(ps->getEmitterMode(), ParticleSystem::EmitterMode::Gravity);
    EXPECT_EQ(ps->getGravity(), eng::Vec2(0, -50));
    EXPECT_EQ(ps->getBlendFunc().toBlendMode(), eng::BlendMode::Additive);  // 770 / 1
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 40.f);       // max particles over their life
    EXPECT_EQ(ps->getPosition(), eng::Vec2(160, 240));  // the designer's source position
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
    // Loading emits nothing by itself; particles appear only with updates.
    EXPECT_EQ(ps->getParticleCount(), 0);
    run(ps, 0.5f);
    // 40 a second for 0.5 s gives 20, and none has died yet.
    EXPECT_NEAR(ps->getParticleCount(), 20, 2);
    // Launched upwards (angle 90 +- 20 degrees) at about 60 points a second.
    for (const auto& p : ps->particles()) {
        // Gravity of -50 takes at most 25 off the upward speed in half a second, while a launch 20
        // degrees off vertical starts at about 60 * cos 20 = 56, so the sign cannot flip yet.
        EXPECT_GT(p.dir.y, 0.f);
        // Positions count from the emission point, not from the screen's corner: the emitter
        // stands at x = 160, well past this bound of 70.
        EXPECT_LT(std::abs(p.pos.x), 10.f + 60.f);
        EXPECT_GE(p.size, 0.f);
    }
    // Long enough for births and deaths to balance: 40 a second with lives of about a second keeps
    // the system near its limit of 40.
    run(ps, 3.f);
    EXPECT_LE(ps->getParticleCount(), 40);  // never more than the list allows
    EXPECT_GE(ps->getParticleCount(), 30);
}

TEST_F(ParticleSystemTest, EmbeddedTextureIsUsedWhenTheFileIsMissing) {
    ParticleSystemQuad* ps = ParticleSystemQuad::create("sparks_embedded.plist");
    ASSERT_NE(ps, nullptr);
    ASSERT_NE(ps->getTexture(), nullptr);
    EXPECT_EQ(ps->getTexture()->getPixelsWide(), 8);
    EXPECT_EQ(ps->getTexture()->getPixelsHigh(), 8);
}

// Lists particle designers wrote, published with other engines' tests (tests/engine/
// fixtures/public/README.md). Each embeds its image, none of them as the same thing: a gzip'd
// PNG, a zlib stream holding one stored block, a gzip'd big-endian TIFF; numbers written as
// reals or as integers; the blend pairs of additive, premultiplied and plain adding.
struct PublicParticleCase {
    const char* plist;
    int total;
    // The raw factor pair as the list gives it, compared exactly.
    unsigned src, dst;
    // Different pairs can share a nearest mode: source alpha with one and one with one both come
    // out as Additive. The pair is therefore checked as well as the mode.
    eng::BlendMode nearest;
    ParticleSystem::EmitterMode mode;
    // One number serves for width and height, as these images are square.
    int textureSide;
};

TEST_F(ParticleSystemTest, ReadsTheListsOtherDesignersWrote) {
    using eng::BlendFunc;
    using Mode = ParticleSystem::EmitterMode;
    const PublicParticleCase cases[] = {
        {"public/debian.plist", 500, BlendFunc::kSrcAlpha, BlendFunc::kOne,
         eng::BlendMode::Additive, Mode::Gravity, 32},
        {"public/Upsidedown.plist", 206, BlendFunc::kOne, BlendFunc::kOneMinusSrcAlpha,
         eng::BlendMode::Alpha, Mode::Gravity, 64},
        {"public/LavaFlow.plist", 861, BlendFunc::kSrcAlpha, BlendFunc::kOne,
         eng::BlendMode::Additive, Mode::Gravity, 64},
        {"public/emissionPart.plist", 100, BlendFunc::kOne, BlendFunc::kOne,
         eng::BlendMode::Additive, Mode::Gravity, 64},
    };
    for (const PublicParticleCase& c : cases) {
        SCOPED_TRACE(c.plist);
        // A new capture for each list, so a line logged by one is not blamed on the next.
        eng::LogCapture log;
        ParticleSystemQuad* ps = ParticleSystemQuad::create(c.plist);
        ASSERT_NE(ps, nullptr);
        // The text after << is evaluated only when the check fails, so front() is not called on an
        // empty list of lines.
        EXPECT_TRUE(log.lines().empty()) << log.lines().front().text;
        EXPECT_EQ(ps->getTotalParticles(), c.total);
        // The outer parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        EXPECT_EQ(ps->getBlendFunc(), (BlendFunc{c.src, c.dst}));
        EXPECT_EQ(ps->getBlendFunc().nearest(), c.nearest);
        EXPECT_EQ(ps->getEmitterMode(), c.mode);
        ASSERT_NE(ps->getTexture(), nullptr);
        EXPECT_EQ(ps->getTexture()->getPixelsWide(), c.textureSide);
        EXPECT_EQ(ps->getTexture()->getPixelsHigh(), c.textureSide);
        run(ps, 1.f);
        EXPECT_GT(ps->getParticleCount(), 0);
        EXPECT_LE(ps->getParticleCount(), c.total);
    }
}

TEST_F(ParticleSystemTest, StoppedSystemsFinishAndRemoveThemselves) {
    eng::Node* parent = eng::Node::create();
    ParticleSystemQuad* ps = ParticleSystemQuad::create("sparks.plist");
    parent->addChild(ps);
    ps->setAutoRemoveOnFinish(true);
    run(ps, 1.f);
    ASSERT_GT(ps->getParticleCount(), 0);
    ps->stopSystem();
    // Stopping ends emission at once, but the living particles stay and age out; the system leaves
    // its parent only after the last one is gone.
    EXPECT_FALSE(ps->isActive());
    int before = ps->getParticleCount();
    run(ps, 0.1f);
    EXPECT_LE(ps->getParticleCount(), before);  // no new ones
    run(ps, 2.f);                               // longer than any life (1.2 s)
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    // Drained only here because the run above goes on updating the system after it has left its
    // parent. Neither ps nor parent is used past this point.
    eng::AutoreleasePool::instance().drain();
    // A finite duration stops by itself, and a reset starts it again.
    ParticleSystemQuad* burst = ParticleSystemQuad::create("sparks.plist");
    // Replaces the endless duration that the list sets.
    burst->setDuration(0.2f);
    run(burst, 0.5f);
    EXPECT_FALSE(burst->isActive());
    // The particles of the first 0.2 s are still alive at 0.5 s, so a count of 0 afterwards shows
    // that the reset clears them as well as restarting emission.
    burst->resetSystem();
    EXPECT_TRUE(burst->isActive());
    EXPECT_EQ(burst->getParticleCount(), 0);
}

TEST_F(ParticleSystemTest, FreeParticlesStayBehindAMovingEmitter) {
    ParticleSystemQuad* freeSys = ParticleSystemQuad::create("sparks.plist");
    ParticleSystemQuad* grouped = ParticleSystemQuad::create("sparks.plist");
    grouped->setPositionType(ParticleSystem::PositionType::Grouped);
    // With no gravity, speed or position spread, particles stay where they were emitted, so any
    // shift in the picture comes from moving the emitter.
    freeSys->setGravity(eng::Vec2());
    freeSys->setSpeed(0.f);
    grouped->setGravity(eng::Vec2());
    grouped->setSpeed(0.f);
    freeSys->setPosVar(eng::Vec2());
    grouped->setPosVar(eng::Vec2());
    freeSys->setPosition(100, 100);
    grouped->setPosition(100, 100);
    run(freeSys, 0.1f);
    run(grouped, 0.1f);
    // Moved after the last update: the existing particles must be placed correctly at drawing
    // time, without another step to correct them.
    freeSys->setPosition(150, 100);
    grouped->setPosition(150, 100);
    // Drawn at their emission point: 50 points left of the moved emitter for free particles.
    ASSERT_GT(freeSys->getParticleCount(), 0);
    // Draws one system on black and returns the middle of the lit columns, those with red above
    // 40. The middle does not depend on particle size: a glow from 90 to 110 gives 100.
    auto bounds = [&](ParticleSystemQuad* ps) {
        enginetest::SoftwareCanvas canvas(300, 200);
        canvas.renderer().beginFrame(eng::Color4B{0, 0, 0, 255});
        ps->visit(canvas.renderer(), eng::AffineTransform::identity());
        canvas.renderer().endFrame();
        eng::Image img = canvas.capture();
        int lo = 300, hi = -1;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 300; ++x)
                if (img.pixelAt(x, y)[0] > 40) lo = std::min(lo, x), hi = std::max(hi, x);
        return (lo + hi) / 2;
    };
    EXPECT_NEAR(bounds(freeSys), 100, 4);
    EXPECT_NEAR(bounds(grouped), 150, 4);
}

TEST_F(ParticleSystemTest, ABatchOfSystemsOnOneTextureIsOneDrawCall) {
    // The capacity of 500 leaves ample room for three systems of 40 particles each.
    eng::ParticleBatchNode* batch = eng::ParticleBatchNode::create("spark.png", 500);
    ASSERT_NE(batch, nullptr);
    for (int i = 0; i < 3; ++i) {
        ParticleSystemQuad* ps = ParticleSystemQuad::create("sparks.plist");
        ps->setPosition(50.f + 100.f * float(i), 100.f);
        batch->addChild(ps);
        run(ps, 0.5f);
    }
    // Nothing is read back from this renderer, only its count of draw calls, so it is given no
    // canvas.
    eng::Renderer r(nullptr);
    r.beginFrame(eng::Color4B{});
    batch->visit(r, eng::AffineTransform::identity());
    r.endFrame();
    EXPECT_EQ(r.lastFrameDrawCalls(), 1);
}

TEST_F(ParticleSystemTest, DamagedListsAreRefused) {
    eng::Log::setQuiet(true);
    eng::LogCapture log;
    EXPECT_EQ(ParticleSystemQuad::create("no_such_particles.plist"), nullptr);
    EXPECT_TRUE(log.contains("not found"));
    std::string damaged = ::testing::TempDir() + "damaged_particles.plist";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // create reads it. The dict and plist tags are left open.
    std::ofstream(damaged) << "<plist><dict><key>maxParticles</key><real>40</real>";
    EXPECT_EQ(ParticleSystemQuad::create(damaged), nullptr);
    EXPECT_TRUE(log.contains("damaged"));
    // Hostile values: a huge count is capped, nonsense numbers fall back, no texture fails.
    eng::PlistValue d = eng::PlistParser::parse(
        "<plist><dict><key>maxParticles</key><integer>99999999</integer>"
        "<key>particleLifespan</key><string>nan</string>"
        "<key>textureImageData</key><string>!!!!</string></dict></plist>");
    EXPECT_EQ(ParticleSystemQuad::createWithDictionary(d), nullptr);
    // The count is capped and reading goes on; it is the lack of a usable texture that makes the
    // result null.
    EXPECT_TRUE(log.contains("maxParticles of a particle list is outside 0 to"));
    EXPECT_TRUE(log.contains("no texture"));
    eng::Log::setQuiet(false);
    std::remove(damaged.c_str());
}

// Where, how fast, how big and how long-lived every live particle is.
std::vector<float> looksOf(const ParticleSystem* ps) {
    // Seven floats for each particle, in the system's own order, so two equal vectors mean the
    // same particles in the same order.
    std::vector<float> v;
    for (const auto& p : ps->particles())
        v.insert(v.end(), {p.pos.x, p.pos.y, p.dir.x, p.dir.y, p.size, p.timeToLive, p.color.a});
    return v;
}

// The particles draw from their stream of the game's one random source: a seed gives the same
// particles whatever the game drew before them, and however many particles ran, the game's own
// draws are those of its seed.
TEST_F(ParticleSystemTest, ParticlesFollowTheGameSeedAndNeverTakeTheGamesDraws) {
    auto& random = eng::Random::instance();
    auto particlesOf = [&](uint64_t seed, int gameDrawsFirst) {
        // Seeding comes before creation and before the game's draws, so each call starts from the
        // same state whatever earlier calls did.
        random.seed(seed);
        for (int i = 0; i < gameDrawsFirst; ++i) random.nextFloat();
        ParticleSystemQuad* ps = ParticleSystemQuad::create("sparks.plist");
        if (!ps) return std::vector<float>{};
        run(ps, 1.f);
        return looksOf(ps);
    };
    const std::vector<float> first = particlesOf(7, 0);
    // More than 100 floats means at least 15 particles, so the comparisons below cannot pass on
    // empty vectors, which is also what a failed load returns.
    ASSERT_GT(first.size(), 100u);
    EXPECT_EQ(particlesOf(7, 0), first);
    EXPECT_EQ(particlesOf(7, 25), first) << "the game's draws do not move the particles";
    EXPECT_NE(particlesOf(8, 0), first);

    // Takes two game draws in each of four rounds, with a system created and run between rounds if
    // asked. Had the particles used the game's stream, the draws from the second round on would
    // differ.
    auto gameDraws = [&](bool withParticles) {
        random.seed(7);
        std::vector<float> v;
        for (int i = 0; i < 4; ++i) {
            v.push_back(random.nextFloat());
            v.push_back(float(random.index(1000)));
            if (!withParticles) continue;
            ParticleSystemQuad* ps = ParticleSystemQuad::create("sparks.plist");
            EXPECT_NE(ps, nullptr);
            if (ps) run(ps, 0.5f);
        }
        return v;
    };
    EXPECT_EQ(gameDraws(true), gameDraws(false));
}

}  // namespace

namespace {

// Peak resident memory in kB, read from Linux's process status. A peak does not fall when memory
// is freed, so even a short-lived buffer shows. It gives 0 where the file or the entry is absent.
long peakRssKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    return 0;
}

TEST_F(ParticleSystemTest, ListsOfOtherToolsEmbeddingDifferentImagesUnderOneNameEachDrawTheirOwn) {
    eng::LogCapture log;
    // Both lists give their embedded image the same name, so a texture shared by name alone would
    // hand the second system the first one's picture.
    eng::RefPtr<ParticleSystemQuad> a = ParticleSystemQuad::create("tool_a_particles.plist");
    eng::RefPtr<ParticleSystemQuad> b = ParticleSystemQuad::create("tool_b_particles.plist");
    ASSERT_TRUE(a && b);  // the second starts with a byte-order mark
    ASSERT_NE(a->getTexture(), b->getTexture());
    EXPECT_EQ(a->getTexture()->getPixelsWide(), 57);
    EXPECT_EQ(b->getTexture()->getPixelsWide(), 32);
    // The same list again shares its texture.
    eng::RefPtr<ParticleSystemQuad> again = ParticleSystemQuad::create("tool_a_particles.plist");
    EXPECT_EQ(again->getTexture(), a->getTexture());
    EXPECT_FALSE(log.contains("not found")) << "an embedded image is no missing file";
}

TEST_F(ParticleSystemTest, AHugeEmbeddedImageIsRefusedFromItsHeaderBeforeAnyPixelIsMade) {
    // Taken before loading, so only growth counts. The limit below is 64 MB in kB, while 20000 x
    // 20000 pixels at 4 bytes each need 1.6 GB.
    const long before = peakRssKb();
    eng::Log::setQuiet(true);
    eng::LogCapture log;
    EXPECT_EQ(ParticleSystemQuad::create("huge_embedded.plist"), nullptr);
    eng::Log::setQuiet(false);
    EXPECT_TRUE(log.contains("is 20000x20000, outside the sizes accepted; not decoded"));
    // Decoding it would have taken well over a gigabyte.
    EXPECT_LT(peakRssKb() - before, 64 * 1024);
}

TEST_F(ParticleSystemTest, NumbersOutsideTheirRangeAreCappedOrRefusedWithALogLine) {
    struct Case {
        const char* maxParticles;
        int expected;
    };
    // The first value is one past the largest 32-bit int; the second is 2^32 + 1, which would turn
    // into 1 if cut to 32 bits. Too large is capped, while negative or not a number becomes 0.
    const Case cases[] = {
        {"<integer>2147483648</integer>", ParticleSystem::kMaxParticles},
        {"<integer>4294967297</integer>", ParticleSystem::kMaxParticles},
        {"<real>1e30</real>", ParticleSystem::kMaxParticles},
        {"<real>nan</real>", 0},
        {"<integer>-3</integer>", 0},
    };
    eng::Log::setQuiet(true);
    for (const Case& c : cases) {
        eng::LogCapture log;
        eng::PlistValue d =
            eng::PlistParser::parse(std::string("<dict><key>maxParticles</key>") + c.maxParticles +
                                    "<key>emitterType</key><integer>4294967297</integer>"
                                    "<key>textureFileName</key><string>spark.png</string></dict>");
        // The folder lets spark.png be found, so the system is still created, even with a count of
        // 0, and its corrected values can be read.
        eng::RefPtr<ParticleSystemQuad> p =
            ParticleSystemQuad::createWithDictionary(d, enginetest::fixturesDir() + "/");
        ASSERT_TRUE(p) << c.maxParticles;
        EXPECT_EQ(p->getTotalParticles(), c.expected) << c.maxParticles;
        EXPECT_TRUE(log.contains("maxParticles of")) << c.maxParticles;
        EXPECT_TRUE(log.contains("emitterType of")) << c.maxParticles;  // not radius mode
        EXPECT_EQ(p->getEmitterMode(), ParticleSystem::EmitterMode::Gravity);
    }
    eng::Log::setQuiet(false);
}

TEST_F(ParticleSystemTest, ATextureNameLeavingTheResourceFolderIsNotOpened) {
    // A climb from the start, an absolute path, and a climb hidden behind a folder: a/../.. ends
    // one level above the resource folder.
    for (const char* name : {"../../../etc/passwd", "/etc/passwd", "a/../../spark.png"}) {
        eng::LogCapture log;
        eng::Log::setQuiet(true);
        eng::PlistValue d =
            eng::PlistParser::parse(std::string("<dict><key>maxParticles</key><integer>5</integer>"
                                                "<key>textureFileName</key><string>") +
                                    name + "</string></dict>");
        // The list embeds no image to fall back on, so refusing the name leaves no texture and the
        // result is null.
        EXPECT_EQ(ParticleSystemQuad::createWithDictionary(d, enginetest::fixturesDir() + "/"),
                  nullptr)
            << name;
        eng::Log::setQuiet(false);
        // The text matters: a file that was merely missing would also give null.
        EXPECT_TRUE(log.contains("leaves the resource folder")) << name;
    }
}

}  // namespace
