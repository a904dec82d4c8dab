// ParticleSystem: reads particle designer lists and runs the emitter simulation.
#include "engine/ParticleSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/Codec.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/PlistParser.h"
#include "engine/Random.h"
#include "engine/Texture2D.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {
// The particles' stream of the game's one random source: seeding the game seeds them too,
// and however many particles a run makes, the game's own draws stay those of its seed.
Random::Stream& draws() {
    // The stream is looked up on the first call; later calls reuse the same reference.
    static Random::Stream& stream = Random::instance().stream(Random::StreamKey::Particles);
    return stream;
}

// A finite float from the list, or the fallback (outside data may say "nan" or 1e999).
float num(const PlistValue& d, const char* key, float fallback = 0.f) {
    float v = d[key].asFloat(fallback);
    return std::isfinite(v) ? v : fallback;
}

// An integer setting of the list, range-checked before it is narrowed; a value outside the
// range is logged and replaced by the nearest bound when it is a count (`capped`), by
// `fallback` when it picks one of a few choices or is no number at all.
int64_t setting(const PlistValue& d, const char* key, int64_t low, int64_t high, int64_t fallback,
                const std::string& what, bool capped = true) {
    bool inRange = true;
    int64_t v = d[key].asIntegerWithin(low, high, fallback, &inRange);
    // For a choice the nearest bound would be an unrelated option, so the fallback is used: a
    // positionType of 7 becomes 0, not 2. A count such as maxParticles keeps the bound.
    if (!inRange && !capped) v = fallback;
    if (!inRange)
        Log::print("ParticleSystem: %s of %s is outside %lld to %lld; %lld is used", key,
                   what.c_str(), (long long)low, (long long)high, (long long)v);
    return v;
}

// 64-bit FNV-1a: names embedded image data in the texture cache.
uint64_t digestOf(const std::string& text) {
    uint64_t h = 0xcbf29ce484222325ull;
    // The unsigned char keeps bytes above 127 from being sign-extended, and the product wraps at
    // 64 bits as the hash expects.
    for (unsigned char c : text) h = (h ^ c) * 0x100000001b3ull;
    return h;
}

Color4F clampColor(Color4F c) {
    auto k = [](float v) { return std::clamp(v, 0.f, 1.f); };
    return {k(c.r), k(c.g), k(c.b), k(c.a)};
}
}  // namespace

float ParticleSystem::random01() {
    return draws().nextFloat();
}

ParticleSystem::~ParticleSystem() {
    if (texture_) texture_->release();
}

bool ParticleSystem::initWithTotalParticles(int count) {
    if (!Node::init()) return false;
    setTotalParticles(count);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    active_ = true;
    scheduleUpdate();  // paused until the system is on the stage
    return true;
}

// Finds and parses the list, then hands it on with its folder, so that a texture lying beside it
// can be found.
bool ParticleSystem::initWithFile(const std::string& plist) {
    std::string full = FileUtils::getInstance()->fullPathForFilename(plist);
    if (full.empty()) {
        Log::print("ParticleSystem: %s not found", plist.c_str());
        return false;
    }
    PlistValue dict = PlistParser::parseFile(full);
    if (!dict.isDict()) {
        Log::print("ParticleSystem: %s cannot be read", plist.c_str());
        return false;
    }
    auto slash = full.find_last_of('/');
    // The folder keeps its trailing slash, so a file name can be appended directly:
    // "fx/fire.plist" gives "fx/".
    return initWithDictionary(dict, slash == std::string::npos ? "" : full.substr(0, slash + 1));
}

// Reads each setting with a default for a missing key, then finds the texture. It returns false
// without a texture, although the settings have been stored by then.
bool ParticleSystem::initWithDictionary(const PlistValue& d, const std::string& dir) {
    const std::string what = dir.empty() ? std::string("a particle list") : dir;
    const int maxParticles = int(setting(d, "maxParticles", 0, kMaxParticles, 0, what));
    // Comes before the settings because it initialises the node and sets totalParticles_, which
    // the emission rate below is computed from.
    if (!initWithTotalParticles(maxParticles)) return false;
    angle_ = num(d, "angle");
    angleVar_ = num(d, "angleVariance");
    duration_ = num(d, "duration", kDurationInfinity);
    blend_.src =
        unsigned(setting(d, "blendFuncSource", 0, 0xffff, BlendFunc::kSrcAlpha, what, false));
    blend_.dst = unsigned(
        setting(d, "blendFuncDestination", 0, 0xffff, BlendFunc::kOneMinusSrcAlpha, what, false));
    blend_.toBlendMode(what.c_str());  // says once if the pair cannot be drawn as written
    startColor_ = {num(d, "startColorRed", 1), num(d, "startColorGreen", 1),
                   num(d, "startColorBlue", 1), num(d, "startColorAlpha", 1)};
    startColorVar_ = {num(d, "startColorVarianceRed"), num(d, "startColorVarianceGreen"),
                      num(d, "startColorVarianceBlue"), num(d, "startColorVarianceAlpha")};
    endColor_ = {num(d, "finishColorRed", 1), num(d, "finishColorGreen", 1),
                 num(d, "finishColorBlue", 1), num(d, "finishColorAlpha", 1)};
    endColorVar_ = {num(d, "finishColorVarianceRed"), num(d, "finishColorVarianceGreen"),
                    num(d, "finishColorVarianceBlue"), num(d, "finishColorVarianceAlpha")};
    startSize_ = num(d, "startParticleSize", 1);
    startSizeVar_ = num(d, "startParticleSizeVariance");
    // A list without a finish size gets the marker value that makes initParticle() hold the size
    // constant.
    endSize_ = num(d, "finishParticleSize", kStartSizeEqualToEndSize);
    endSizeVar_ = num(d, "finishParticleSizeVariance");
    // The designer's source position is where the emitter stands; callers usually move it.
    setPosition(Vec2(num(d, "sourcePositionx"), num(d, "sourcePositiony")));
    posVar_ = Vec2(num(d, "sourcePositionVariancex"), num(d, "sourcePositionVariancey"));
    startSpin_ = num(d, "rotationStart");
    startSpinVar_ = num(d, "rotationStartVariance");
    endSpin_ = num(d, "rotationEnd");
    endSpinVar_ = num(d, "rotationEndVariance");
    mode_ = setting(d, "emitterType", 0, 1, 0, what, false) == 1 ? EmitterMode::Radius
                                                                 : EmitterMode::Gravity;
    gravity_ = Vec2(num(d, "gravityx"), num(d, "gravityy"));
    speed_ = num(d, "speed");
    speedVar_ = num(d, "speedVariance");
    radialAccel_ = num(d, "radialAcceleration");
    radialAccelVar_ = num(d, "radialAccelVariance");
    tangentialAccel_ = num(d, "tangentialAcceleration");
    tangentialAccelVar_ = num(d, "tangentialAccelVariance");
    // In radius mode particles travel from the list's maximum radius to its minimum, so the
    // maximum is the start.
    startRadius_ = num(d, "maxRadius");
    startRadiusVar_ = num(d, "maxRadiusVariance");
    endRadius_ = num(d, "minRadius");
    endRadiusVar_ = num(d, "minRadiusVariance");
    rotatePerSecond_ = num(d, "rotatePerSecond");
    rotatePerSecondVar_ = num(d, "rotatePerSecondVariance");
    life_ = std::max(0.f, num(d, "particleLifespan", 1));
    lifeVar_ = num(d, "particleLifespanVariance");
    // By default the rate keeps the system just about full: 200 particles living 2 seconds give
    // 100 per second. A zero life gives rate 0, which also avoids the division. A rate in the list
    // takes precedence.
    emissionRate_ = life_ > 0.f ? float(totalParticles_) / life_ : 0.f;
    if (d.has("emissionRate")) emissionRate_ = std::max(0.f, num(d, "emissionRate", emissionRate_));
    switch (setting(d, "positionType", 0, 2, 0, what, false)) {
        case 1:
            positionType_ = PositionType::Relative;
            break;
        case 2:
            positionType_ = PositionType::Grouped;
            break;
        default:
            positionType_ = PositionType::Free;
    }

    // The texture: a file beside the list (or on the search path), else the embedded image.
    std::string texName = d["textureFileName"].asString();
    Texture2D* tex = nullptr;
    // A name that leaves the resource folder is not opened, but the embedded image below may still
    // supply the texture.
    if (!texName.empty() && !FileUtils::isContainedName(texName)) {
        Log::print(
            "ParticleSystem: the texture name %s of %s leaves the resource folder; it is "
            "not opened",
            texName.c_str(), what.c_str());
    } else if (!texName.empty()) {
        FileUtils* fu = FileUtils::getInstance();
        // The list's own folder is tried before the search path, so a texture beside the list wins
        // over one of the same name elsewhere.
        std::string beside = dir + texName;
        if (!dir.empty() && fu->isFileExist(beside))
            tex = TextureCache::getInstance()->addImage(beside);
        else if (fu->isFileExist(texName))
            tex = TextureCache::getInstance()->addImage(texName);
    }
    if (!tex && d.has("textureImageData")) {
        // Lists of different tools embed different images under the same default name: the
        // key names this list's folder and the image itself.
        const std::string& embedded = d["textureImageData"].asString();
        // Sixteen hex digits and the terminating zero.
        char digest[17];
        std::snprintf(digest, sizeof digest, "%016llx",
                      static_cast<unsigned long long>(digestOf(embedded)));
        const std::string key = "particle:" + dir + texName + "#" + digest;
        // A list loaded before finds its image here and skips the decoding.
        tex = TextureCache::getInstance()->textureForKey(key);
        std::vector<uint8_t> packed, bytes;
        if (!tex && codec::base64Decode(embedded, packed) && !packed.empty()) {
            // Designers gzip the image; an uncompressed one is accepted too.
            if (!codec::inflate(packed.data(), packed.size(), bytes, 16u << 20)) bytes = packed;
            Image img;
            if (img.initWithData(bytes.data(), bytes.size()))
                tex = TextureCache::getInstance()->addImage(img, key);
        }
        if (!tex)
            Log::print("ParticleSystem: the embedded image of %s is damaged", texName.c_str());
    }
    if (!tex) {
        Log::print("ParticleSystem: no texture for the particles (%s)", texName.c_str());
        return false;
    }
    setTexture(tex);
    return true;
}

// Clamps the count to 0 to kMaxParticles. Lowering it drops the live particles at the end of the
// array at once.
void ParticleSystem::setTotalParticles(int n) {
    if (n > kMaxParticles) {
        Log::print("ParticleSystem: %d particles asked, %d allowed", n, kMaxParticles);
        n = kMaxParticles;
    }
    totalParticles_ = std::max(0, n);
    if (int(particles_.size()) > totalParticles_) particles_.resize(std::size_t(totalParticles_));
    // Reserving the full count here means that emitting does not reallocate the array.
    particles_.reserve(std::size_t(totalParticles_));
}

void ParticleSystem::setTexture(Texture2D* texture) {
    if (texture == texture_) return;
    // The new texture is retained before the old one is released, and the system holds one
    // reference until it is replaced or destroyed.
    if (texture) texture->retain();
    if (texture_) texture_->release();
    texture_ = texture;
}

// Starts the run again from nothing: live particles vanish at once and emission resumes.
void ParticleSystem::resetSystem() {
    active_ = true;
    elapsed_ = 0.f;
    emitCounter_ = 0.f;
    particles_.clear();
}

// Ends emission only. Live particles play out in update(), which can remove the node once the last
// has died.
void ParticleSystem::stopSystem() {
    active_ = false;
    elapsed_ = duration_;
    emitCounter_ = 0.f;
}

void ParticleSystem::onEnter() {
    Node::onEnter();
    scheduleUpdate();  // again, in case an earlier cleanup took it away
}

void ParticleSystem::onExit() {
    Node::onExit();
}

// The point particles are tied to: the node's origin in world space for Free, its position in the
// parent for Relative, and zero for Grouped. initParticle() stores it at birth and drawPosition()
// compares it with the current one.
Vec2 ParticleSystem::referencePoint() const {
    switch (positionType_) {
        case PositionType::Free:
            return convertToWorldSpace(Vec2());
        case PositionType::Relative:
            return getPosition();
        default:
            return Vec2();
    }
}

Vec2 ParticleSystem::drawPosition(const Particle& p, const Vec2& currentRef) const {
    if (positionType_ == PositionType::Grouped) return p.pos;
    // Takes back the emitter's movement since birth. For an emitter with no rotation or scale,
    // born at x = 100 and now at 130, a particle at 5 is drawn at -25, which is still 105 in the
    // world.
    return p.pos + (p.startPos - currentRef);
}

bool ParticleSystem::addParticle() {
    if (isFull()) return false;
    particles_.emplace_back();
    initParticle(particles_.back());
    return true;
}

// Fills in a new particle: start values, and changes per second that bring it to its end values
// over its life. The variances draw from the shared particle stream, even when they are zero, so
// adding or reordering draws changes what a given seed produces.
void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::max(0.f, life_ + lifeVar_ * randomMinus1To1());
    // Keeps the divisions below finite for a life of zero. timeToLive itself stays zero, so such a
    // particle is dropped at the next step.
    const float ttl = std::max(p.timeToLive, 1e-4f);
    p.pos = Vec2(sourcePosition_.x + posVar_.x * randomMinus1To1(),
                 sourcePosition_.y + posVar_.y * randomMinus1To1());
    auto vary = [](const Color4F& c, const Color4F& v) {
        return clampColor({c.r + v.r * randomMinus1To1(), c.g + v.g * randomMinus1To1(),
                           c.b + v.b * randomMinus1To1(), c.a + v.a * randomMinus1To1()});
    };
    Color4F start = vary(startColor_, startColorVar_);
    Color4F end = vary(endColor_, endColorVar_);
    p.color = start;
    p.deltaColor = {(end.r - start.r) / ttl, (end.g - start.g) / ttl, (end.b - start.b) / ttl,
                    (end.a - start.a) / ttl};
    float startSize = std::max(0.f, startSize_ + startSizeVar_ * randomMinus1To1());
    p.size = startSize;
    // The marker is tested before any variance is added, as it would not be recognised afterwards.
    // Otherwise the change is spread over the life: from 10 to 30 in 2 seconds is 10 per second.
    if (endSize_ == kStartSizeEqualToEndSize) {
        p.deltaSize = 0.f;
    } else {
        float endSize = std::max(0.f, endSize_ + endSizeVar_ * randomMinus1To1());
        p.deltaSize = (endSize - startSize) / ttl;
    }
    float startSpin = startSpin_ + startSpinVar_ * randomMinus1To1();
    float endSpin = endSpin_ + endSpinVar_ * randomMinus1To1();
    p.rotation = startSpin;
    p.deltaRotation = (endSpin - startSpin) / ttl;
    p.startPos = referencePoint();
    const float a = degToRad(angle_ + angleVar_ * randomMinus1To1());
    if (mode_ == EmitterMode::Gravity) {
        float s = speed_ + speedVar_ * randomMinus1To1();
        p.dir = Vec2(std::cos(a), std::sin(a)) * s;
        p.radialAccel = radialAccel_ + radialAccelVar_ * randomMinus1To1();
        p.tangentialAccel = tangentialAccel_ + tangentialAccelVar_ * randomMinus1To1();
    } else {
        float startRadius = startRadius_ + startRadiusVar_ * randomMinus1To1();
        float endRadius = endRadius_ + endRadiusVar_ * randomMinus1To1();
        p.radius = startRadius;
        // The marker is again checked on the plain setting, not on the varied value.
        p.deltaRadius =
            endRadius_ == kStartRadiusEqualToEndRadius ? 0.f : (endRadius - startRadius) / ttl;
        p.angle = a;
        // Holds radians per second in spite of its name, to match p.angle, which update() advances
        // with it.
        p.degreesPerSecond = degToRad(rotatePerSecond_ + rotatePerSecondVar_ * randomMinus1To1());
    }
}

// Emits what is due, then ages and moves every particle, including those just born, by the whole
// dt. The finish check comes last.
void ParticleSystem::update(float dt) {
    // Written this way round so that a NaN step is turned away along with zero and negative ones.
    if (!(dt > 0.f)) return;
    if (active_ && emissionRate_ > 0.f) {
        // Seconds between two particles. At 50 per second this is 0.02, so a step of 0.05 from an
        // empty counter emits two and carries about 0.01 over.
        const float rate = 1.f / emissionRate_;
        if (!isFull()) emitCounter_ += dt;
        while (!isFull() && emitCounter_ > rate) {
            addParticle();
            emitCounter_ -= rate;
        }
        // A full system keeps at most one interval of waiting time, so freed places are not filled
        // by a burst of overdue particles.
        if (isFull()) emitCounter_ = std::min(emitCounter_, rate);
        elapsed_ += dt;
        if (duration_ != kDurationInfinity && duration_ < elapsed_) stopSystem();
    }
    for (std::size_t i = 0; i < particles_.size();) {
        Particle& p = particles_[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0.f) {
            // Order does not matter for drawing particles; swap-remove keeps this linear.
            particles_[i] = particles_.back();
            particles_.pop_back();
            // The index stays put because the particle moved into this place has not been stepped
            // yet.
            continue;
        }
        if (mode_ == EmitterMode::Gravity) {
            Vec2 radial;
            float len = p.pos.length();
            // A particle exactly at the origin has no outward direction, and dividing by its zero
            // length would give NaN.
            if (len > 0.f) radial = p.pos / len;
            // The outward direction turned a quarter left: (1, 0) becomes (0, 1).
            Vec2 tangential(-radial.y, radial.x);
            Vec2 accel = radial * p.radialAccel + tangential * p.tangentialAccel + gravity_;
            // Velocity changes before position, so this step's acceleration already counts in its
            // movement.
            p.dir += accel * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // The position is rebuilt from angle and radius each step, replacing the one set at
            // birth. Both signs are negative: angle 0 with radius 50 gives (-50, 0).
            p.pos = Vec2(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color.r += p.deltaColor.r * dt;
        p.color.g += p.deltaColor.g * dt;
        p.color.b += p.deltaColor.b * dt;
        p.color.a += p.deltaColor.a * dt;
        // Rounding or a long step could push a shrinking particle below zero, so the size is held
        // there.
        p.size = std::max(0.f, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        ++i;
    }
    // Waits until emission has stopped and the last particle is gone, so the effect does not cut
    // off early.
    if (!active_ && particles_.empty() && autoRemoveOnFinish_) {
        unscheduleUpdate();
        // Removal may drop the last reference to this system, so it must stay the final action and
        // no member may be used after it.
        if (getParent()) removeFromParentAndCleanup(true);
    }
}

}  // namespace eng
